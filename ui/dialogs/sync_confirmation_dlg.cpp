/*
 * Asks for consent before a synchronisation and reports the answer as the modal result.
 * showSyncConfirmationDlg reduces the statistics to plain figures, builds the dialog on them and
 * runs it. The constructor fills in the caption, variant and figures before it sizes the window.
 * The caller's flag is held by reference and changes only when the user starts.
 */
#include "ui/dialogs/sync_confirmation_dlg.h"

#include "kiv/dpi_scale.h"
#include "ui/dialogs/dialog_keys.h"
#include "ui/dialogs/item_dialog_look.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/popup_dialog_cfg.h"

#include <cmath>

namespace mrq
{
// Copies the counts out, so the dialog depends on plain numbers and can also be shown with made-up
// ones.
SyncConfirmationFigures getConfirmationFigures(const SyncStatistics& statistics)
{
    return {.createLeft = statistics.createCount<SelectSide::left>(),
            .createRight = statistics.createCount<SelectSide::right>(),
            .updateLeft = statistics.updateCount<SelectSide::left>(),
            .updateRight = statistics.updateCount<SelectSide::right>(),
            .deleteLeft = statistics.deleteCount<SelectSide::left>(),
            .deleteRight = statistics.deleteCount<SelectSide::right>(),
            .bytesToProcess = statistics.getBytesToProcess()};
}

SyncConfirmationDlg::SyncConfirmationDlg(wxWindow* parent, bool syncSelection, std::optional<SyncVariant> variant,
                                         const SyncConfirmationFigures& figures, bool& dontShowAgain) :
    SyncConfirmationDlgGenerated(parent), dontShowAgain_(dontShowAgain)
{
    new kiv::MouseMoveWindow(*this);

    kiv::setMainInstructionFont(*m_staticTextCaption);
    const SyncCaption caption = getSyncCaption(syncSelection);
    kiv::setImage(*m_bitmapSync, kiv::loadImage(caption.imageName));
    setHeaderText(*m_staticTextCaption, caption.text);
    SetTitle(caption.text); // what window lists and the window manager name it by

    m_staticTextSyncVariant->SetLabelText(getSyncVariantName(variant));
    // An empty image name means there is no picture for this variant, and the bitmap stays as the
    // layout made it. The size follows the screen: 16 pixels at 100 %, 20 at 125 %.
    if (const std::string_view variantImage = getSyncVariantImageName(variant); !variantImage.empty())
        kiv::setImage(*m_bitmapSyncVariant, kiv::loadImage(variantImage, -1, static_cast<int>(std::lround(16 * kiv::getDpiScaleFactor()))));

    m_checkBoxDontShowAgain->SetValue(dontShowAgain);
    bindMainButtonKey(*this, *m_buttonStartSync);
    // Must come before the size hints, because the numbers and their bold font change how much
    // room the labels need.
    showFigures(figures);

    GetSizer()->SetSizeHints(this);
    Center();
    m_buttonStartSync->SetFocus();
}

void SyncConfirmationDlg::showFigures(const SyncConfirmationFigures& figures)
{
    // Both arrays run from left to right as on screen, mirrored around the data column in the
    // middle. They are matched by index with the result of getStatisticsColumns, so all three must
    // keep the same order, and that result may hold no more than seven columns.
    wxStaticBitmap* const images[] = {m_bitmapDeleteLeft, m_bitmapUpdateLeft, m_bitmapCreateLeft, m_bitmapData,
                                      m_bitmapCreateRight, m_bitmapUpdateRight, m_bitmapDeleteRight};
    wxStaticText* const values[] = {m_staticTextDeleteLeft, m_staticTextUpdateLeft, m_staticTextCreateLeft, m_staticTextData,
                                    m_staticTextCreateRight, m_staticTextUpdateRight, m_staticTextDeleteRight};
    const auto columns = getStatisticsColumns(figures);
    for (size_t i = 0; i < columns.size(); ++i)
    {
        values[i]->SetLabelText(columns[i].value);
        setFontWeight(*values[i], columns[i].emphasised);
        setFigureImage(*images[i], columns[i].imageName, columns[i].emphasised);
    }
}

void SyncConfirmationDlg::onStartSync(wxCommandEvent&)
{
    // Stored before the modal loop ends, so the caller sees the new value as soon as ShowModal
    // returns.
    dontShowAgain_ = m_checkBoxDontShowAgain->GetValue();
    EndModal(static_cast<int>(kiv::ConfirmationButton::accept));
}

void SyncConfirmationDlg::onCancel(wxCommandEvent&)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}

// Ends the modal loop with the same answer as the Cancel button, without touching the flag.
void SyncConfirmationDlg::onClose(wxCloseEvent&)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}

int showSyncConfirmationDlg(wxWindow* parent, bool syncSelection, std::optional<SyncVariant> variant, const SyncStatistics& statistics,
                            bool& dontShowAgain)
{
    // The dialog can live on the stack because ShowModal returns only after one of the handlers
    // has called EndModal, and it passes on that handler's value.
    SyncConfirmationDlg dialog(parent, syncSelection, variant, getConfirmationFigures(statistics), dontShowAgain);
    return dialog.ShowModal();
}
}
