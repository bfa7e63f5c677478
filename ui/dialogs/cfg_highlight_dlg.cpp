/*
 * Shows the caller's number of days in a spin control and writes it back through the kept
 * reference on OK alone; Cancel and closing just end the modal loop.
 */
#include "ui/dialogs/cfg_highlight_dlg.h"

#include "kiv/dpi_scale.h"
#include "wx+/dialog_helpers.h"
#include "wx+/popup_dialog_cfg.h"
#include "wx+/spin_ctrl_fix.h"

namespace mrq
{
CfgHighlightDlg::CfgHighlightDlg(wxWindow* parent, int& cfgHistSyncOverdueDays) :
    CfgHighlightDlgGenerated(parent), cfgHistSyncOverdueDays_(cfgHistSyncOverdueDays), overdueDays_(*m_spinCtrlOverdueDays)
{
    new kiv::MouseMoveWindow(*this);

    // The text is wrapped before SetSizeHints, which fits the window to the height the wrapped
    // lines need.
    m_staticTextHighlight->Wrap(kiv::dipToPixels(300));
    kiv::fixSpinCtrl(*m_spinCtrlOverdueDays);
    overdueDays_.setValue(cfgHistSyncOverdueDays);

    GetSizer()->SetSizeHints(this);
    Center();
    m_spinCtrlOverdueDays->SetFocus();
}

void CfgHighlightDlg::onOkay(wxCommandEvent&)
{
    // StoredSpinValue reads the control here, the one place that changes the caller's number.
    cfgHistSyncOverdueDays_ = overdueDays_.getValue();
    EndModal(static_cast<int>(kiv::ConfirmationButton::accept));
}

void CfgHighlightDlg::onCancel(wxCommandEvent&)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}

void CfgHighlightDlg::onClose(wxCloseEvent&)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}
}
