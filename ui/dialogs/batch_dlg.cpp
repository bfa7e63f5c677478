/*
 * Lets the user edit the options of a batch job and hands them back only on saving. setConfig
 * writes a configuration into the controls and getConfig reads one from them, so the controls hold
 * the working state in between. After a change, updateGui derives the enabled states and image
 * colours from getConfig. The caller learns the outcome from the modal result, a BatchDialogResult
 * cast to int.
 */
#include "ui/dialogs/batch_dlg.h"

#include "kiv/dpi_scale.h"
#include "kiv/i18n.h"
#include "ui/dialogs/dialog_keys.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"

#include <wx/wupdlock.h>

namespace mrq
{
namespace
{
void setImageInColour(wxStaticBitmap& control, const char* name, bool inColour)
{
    kiv::setImageColouredIf(control, kiv::loadImage(name), inColour);
}
}

BatchDialog::BatchDialog(wxWindow* parent, BatchDialogConfig& dlgCfg, const kiv::PathString& installDir) :
    BatchDlgGenerated(parent, wxID_ANY, kiv::translate(L"Save as a Batch Job"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
    dlgCfgOut_(dlgCfg),
    postBatchAction_(*m_choicePostSyncAction, {{L"", kiv::translate(L"Do nothing"), PostBatchAction::none},
                                               {L"", kiv::translate(L"System: Sleep"), PostBatchAction::sleep},
                                               {L"", kiv::translate(L"System: Shut down"), PostBatchAction::shutdown}})
{
    new kiv::MouseMoveWindow(*this);
    {
        // Holds back repainting until the end of this block, so the dialog does not flicker while
        // it is filled and resized.
        wxWindowUpdateLocker frozen(this);

        // The label's text from the layout serves as the template and is overwritten by the
        // result, so this step suits a single run per dialog.
        m_staticTextHeader->SetLabelText(
            getBatchJobExplanation(m_staticTextHeader->GetLabelText().ToStdWstring(), installDir, kiv::translate(L"configuration file")));
        // Wrapping has to follow the new text and precede the sizing below, which depends on the
        // number of lines.
        m_staticTextHeader->Wrap(kiv::dipToPixels(520));
        kiv::setImage(*m_bitmapHeader, kiv::loadImage("cfg_batch"));

        setConfig(dlgCfg);

        bindMainButtonKey(*this, *m_buttonSaveAs);
        GetSizer()->SetSizeHints(this);
        Center();
        m_buttonSaveAs->SetFocus();
    }
}

// Setting check boxes and radio buttons from code sends no events, so the toggle handlers do not
// run. A stored autoClose that differs from runMinimized is therefore kept, and updateGui must be
// called explicitly at the end.
void BatchDialog::setConfig(const BatchDialogConfig& dlgCfg)
{
    m_checkBoxIgnoreErrors->SetValue(dlgCfg.ignoreErrors);
    m_radioBtnErrorDialogShow->SetValue(false);
    m_radioBtnErrorDialogCancel->SetValue(false);
    switch (dlgCfg.errorHandling)
    {
        case BatchErrorHandling::showPopup:
            m_radioBtnErrorDialogShow->SetValue(true);
            break;
        case BatchErrorHandling::cancel:
            m_radioBtnErrorDialogCancel->SetValue(true);
            break;
    }
    m_checkBoxRunMinimized->SetValue(dlgCfg.runMinimized);
    m_checkBoxAutoClose->SetValue(dlgCfg.autoClose);
    postBatchAction_.setSelectedValue(dlgCfg.postBatchAction);
    updateGui();
}

BatchDialogConfig BatchDialog::getConfig() const
{
    return {.runMinimized = m_checkBoxRunMinimized->GetValue(),
            .autoClose = m_checkBoxAutoClose->GetValue(),
            .errorHandling = m_radioBtnErrorDialogCancel->GetValue() ? BatchErrorHandling::cancel : BatchErrorHandling::showPopup,
            .postBatchAction = postBatchAction_.getSelectedValue(),
            .ignoreErrors = m_checkBoxIgnoreErrors->GetValue()};
}

void BatchDialog::updateGui()
{
    const BatchDialogLook look = getBatchDialogLook(getConfig());
    setImageInColour(*m_bitmapIgnoreErrors, "error_ignore_active", look.ignoreErrorsImageInColour);
    // Disabling the radio buttons leaves their choice in place, so getConfig still reports it and
    // it is there again when they are enabled.
    m_radioBtnErrorDialogShow->Enable(look.errorHandlingEnabled);
    m_radioBtnErrorDialogCancel->Enable(look.errorHandlingEnabled);
    setImageInColour(*m_bitmapMinimizeToTray, "minimize_to_tray", look.runMinimizedImageInColour);
}

void BatchDialog::onToggleRunMinimized(wxCommandEvent&)
{
    // Auto-close follows each change of this box but can still be set on its own: after ticking
    // "minimized", the user may untick auto-close, and that holds until the next toggle here.
    m_checkBoxAutoClose->SetValue(m_checkBoxRunMinimized->GetValue());
    updateGui();
}

void BatchDialog::onToggleIgnoreErrors(wxCommandEvent&)
{
    updateGui();
}

void BatchDialog::onSaveBatchJob(wxCommandEvent&)
{
    // The result is written only here and before the dialog ends, so cancelling or closing leaves
    // the caller's configuration as it was.
    dlgCfgOut_ = getConfig();
    EndModal(static_cast<int>(BatchDialogResult::saveAs));
}

void BatchDialog::onCancel(wxCommandEvent&)
{
    EndModal(static_cast<int>(BatchDialogResult::cancel));
}

void BatchDialog::onClose(wxCloseEvent&)
{
    EndModal(static_cast<int>(BatchDialogResult::cancel));
}
}
