/*
 * Asks whether to delete items and how, with the check box as the single source of the choice.
 * updateView derives picture, question and button text from it, once in the constructor and again
 * on each toggle. onConfirm copies the choice to the caller's flag, which must outlive the dialog
 * run by ShowModal.
 */
#include "ui/dialogs/delete_dlg.h"

#include "kiv/dpi_scale.h"
#include "kiv/icons/shell_icons.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "ui/dialogs/dialog_keys.h"
#include "ui/dialogs/item_dialog_look.h"
#include "ui/view/item_dialog_rules.h"
#include "wx+/dialog_helpers.h"
#include "wx+/extract_image.h"
#include "wx+/image_resources.h"
#include "wx+/popup_dialog_cfg.h"
#include "wx+/shown_pictures.h"

#include <wx/wupdlock.h>

namespace mrq
{
namespace
{
wxImage getSystemTrashIcon(int pixelHeight) // throw SysError
{
    return kiv::extractWxImage(kiv::getTrashIcon(pixelHeight));
}

// The desktop's trash can, where its icon theme has one.
std::optional<wxImage> getDesktopTrashImage(const std::function<wxImage(int)>& trashIcon)
{
    const wxImage& own = kiv::loadImage("delete_recycler");
    try
    {
        // The height of the program's own picture is requested, or 48 scaled pixels if that is
        // missing, so both choices look alike in size. A SysError or an invalid icon ends in
        // nullopt, and updateView then uses the program's picture.
        wxImage icon = (trashIcon ? trashIcon : getSystemTrashIcon)(own.IsOk() ? own.GetHeight() : kiv::dipToPixels(48));
        if (icon.IsOk())
            return icon;
    }
    catch (const kiv::SysError&)
    {
    }
    return std::nullopt;
}
}

// The services are stored first because the opening time and the trash picture are taken from
// them. An empty now would throw std::bad_function_call here.
DeleteDialog::DeleteDialog(wxWindow* parent, const std::wstring& itemList, int itemCount, bool& useRecycleBin, DeleteDialogServices services) :
    DeleteDlgGenerated(parent),
    itemCount_(itemCount),
    services_(std::move(services)),
    opened_(services_.now()),
    desktopTrashImage_(getDesktopTrashImage(services_.trashIcon)),
    useRecycleBin_(useRecycleBin)
{
    new kiv::MouseMoveWindow(*this);
    kiv::setMainInstructionFont(*m_staticTextHeader);

    // A multi-line GTK text view has no length limit to lift.
    m_textCtrlItemList->SetMinSize({kiv::dipToPixels(500), kiv::dipToPixels(200)});
    m_textCtrlItemList->ChangeValue(kiv::trimCopy(itemList));

    m_checkBoxRecycleBin->SetValue(useRecycleBin);
    // Runs before the fitting below, so the dialog is sized for the actual question and button
    // text.
    updateView();
    bindMainButtonKey(*this, *m_buttonDelete);

    GetSizer()->SetSizeHints(this);
    Center();
    m_buttonDelete->SetFocus();
}

void DeleteDialog::updateView()
{
    wxWindowUpdateLocker frozen(this);
    const bool recycle = m_checkBoxRecycleBin->GetValue();
    const DeleteQuestion question = getDeleteQuestion(recycle, itemCount_);
    if (recycle && desktopTrashImage_)
    {
        kiv::setImage(*m_bitmapHeader, *desktopTrashImage_);
        kiv::tellShownPictures(*m_bitmapHeader, {}); // the desktop's
    }
    else
    {
        // Reached with recycle set only when the desktop gave no picture.
        const wxImage& image = kiv::loadImage(recycle ? "delete_recycler" : question.imageName);
        kiv::setImage(*m_bitmapHeader, image);
        kiv::tellShownPictures(*m_bitmapHeader, {{"", image, wxNullColour}});
    }
    setHeaderText(*m_staticTextHeader, question.header, kiv::dipToPixels(460));
    m_buttonDelete->SetLabelText(question.confirmLabel);
    Layout();
    Refresh();
}

void DeleteDialog::onToggleRecycleBin(wxCommandEvent&)
{
    updateView();
}

void DeleteDialog::onConfirm(wxCommandEvent&)
{
    // Both times come from the same clock, so a clock supplied by the caller governs the check. A
    // rejected click leaves the dialog open and the flag unchanged, and a later one is judged
    // anew.
    if (isClickTooEarly(opened_, services_.now()))
        return;
    useRecycleBin_ = m_checkBoxRecycleBin->GetValue();
    EndModal(static_cast<int>(kiv::ConfirmationButton::accept));
}

void DeleteDialog::onCancel(wxCommandEvent&)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}

void DeleteDialog::onClose(wxCloseEvent&)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}
}
