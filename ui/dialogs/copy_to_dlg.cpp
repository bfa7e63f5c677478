/*
 * Asks for the target of a copy and hands the answer back through the caller's references. The
 * constructor fills the controls from them, and onConfirm is the one place that writes target,
 * options and history, after the target has passed its check. The handlers finish with EndModal,
 * so the dialog has to be run with ShowModal.
 */
#include "ui/dialogs/copy_to_dlg.h"

#include "kiv/dpi_scale.h"
#include "kiv/i18n.h"
#include "kiv/utf.h"
#include "ui/dialogs/dialog_keys.h"
#include "ui/dialogs/item_dialog_look.h"
#include "ui/view/item_dialog_rules.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/popup_dialog.h"

#include <wx/wupdlock.h>

namespace mrq
{
// Four of the references are kept as members, so the caller's variables must outlive the dialog.
// The last selected folder and key file go to the folder selector instead and are not touched by
// onConfirm.
CopyToDialog::CopyToDialog(wxWindow* parent, const std::wstring& itemList, int itemCount, PathString& targetFolderPath,
                           PathString& targetFolderLastSelected, std::vector<PathString>& folderHistory, size_t folderHistoryMax,
                           PathString& sftpKeyFileLastSelected, bool& keepRelPaths, bool& overwriteIfExists) :
    CopyToDlgGenerated(parent),
    targetFolderPath_(targetFolderPath),
    folderHistory_(folderHistory),
    keepRelPaths_(keepRelPaths),
    overwriteIfExists_(overwriteIfExists)
{
    new kiv::MouseMoveWindow(*this);
    wxWindowUpdateLocker frozen(this);

    kiv::setMainInstructionFont(*m_staticTextHeader);
    kiv::setImage(*m_bitmapHeader, kiv::loadImage("copy_to"));

    // Copying is one operation at a time: online storage opened from here shows its count fixed at 1.
    targetFolder_ = std::make_unique<FolderSelector>(this, *this, *m_buttonBrowse, *m_bpButtonOnlineStorage, *m_comboBoxTargetFolder,
                                                     targetFolderLastSelected, sftpKeyFileLastSelected, nullptr, nullptr, nullptr,
                                                     [](const PathString&) { return size_t{1}; }, nullptr);
    // The history is shared by the dialog and the combo box, so onConfirm can add to the list that
    // the box shows.
    history_ = std::make_shared<HistoryList>(folderHistory, folderHistoryMax);
    m_comboBoxTargetFolder->setHistory(history_);

    // A multi-line GTK text view has no length limit to lift.
    m_textCtrlItemList->SetMinSize({kiv::dipToPixels(500), kiv::dipToPixels(200)});

    setHeaderText(*m_staticTextHeader, getCopyToQuestion(itemCount), kiv::dipToPixels(460));
    m_textCtrlItemList->ChangeValue(itemList);

    setFolderPathPhrase(targetFolderPath, m_comboBoxTargetFolder, *m_comboBoxTargetFolder, nullptr);
    m_checkBoxKeepRelativePaths->SetValue(keepRelPaths);
    m_checkBoxOverwriteExisting->SetValue(overwriteIfExists);
    bindMainButtonKey(*this, *m_buttonCopy);

    // Fitting needs the header wrapped and the texts in place, and centring needs the final size.
    GetSizer()->SetSizeHints(this);
    Center();
    m_buttonCopy->SetFocus();
}

void CopyToDialog::onConfirm(wxCommandEvent&)
{
    const PathString folderPhrase = targetFolder_->getPath();
    // A blank target returns before any reference is written and puts the focus where the user has
    // to type.
    if (isBlankTargetFolder(kiv::utfConvert<std::wstring>(folderPhrase)))
    {
        kiv::showNotificationDialog(this, kiv::DialogInfoType::info, kiv::PopupDialogCfg().setMainText(kiv::translate(L"Please enter a target folder.")));
        m_comboBoxTargetFolder->SetFocus();
        return;
    }
    // The target is added before getList below, so the history given to the caller already
    // contains it.
    history_->addItem(folderPhrase);
    targetFolderPath_ = folderPhrase;
    keepRelPaths_ = m_checkBoxKeepRelativePaths->GetValue();
    overwriteIfExists_ = m_checkBoxOverwriteExisting->GetValue();
    folderHistory_ = history_->getList();
    EndModal(static_cast<int>(kiv::ConfirmationButton::accept));
}

void CopyToDialog::onCancel(wxCommandEvent&)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}

void CopyToDialog::onClose(wxCloseEvent&)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}
}
