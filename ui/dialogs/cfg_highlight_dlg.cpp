#include "ui/dialogs/cfg_highlight_dlg.h"

#include "kiv/dpi_scale.h"
#include "wx+/dialog_helpers.h"
#include "wx+/popup_dialog_cfg.h"
#include "wx+/spin_ctrl_fix.h"

#include <algorithm>

namespace mrq
{
CfgHighlightDlg::CfgHighlightDlg(wxWindow* parent, int& cfgHistSyncOverdueDays) :
    CfgHighlightDlgGenerated(parent), cfgHistSyncOverdueDays_(cfgHistSyncOverdueDays)
{
    new kiv::MouseMoveWindow(*this);
    kiv::layoutStandardButtons(*m_sizerStdButtons, kiv::StandardButtons().setAccept(m_buttonOkay).setCancel(m_buttonCancel));

    m_staticTextHighlight->Wrap(kiv::dipToPixels(300));
    kiv::fixSpinCtrl(*m_spinCtrlOverdueDays);
    m_spinCtrlOverdueDays->SetValue(cfgHistSyncOverdueDays);

    GetSizer()->SetSizeHints(this);
    Center();
    m_spinCtrlOverdueDays->SetFocus();
}

void CfgHighlightDlg::onOkay(wxCommandEvent&)
{
    // Typed text the spin has not yet taken in may lie beyond its range.
    cfgHistSyncOverdueDays_ = std::clamp(m_spinCtrlOverdueDays->GetValue(), m_spinCtrlOverdueDays->GetMin(), m_spinCtrlOverdueDays->GetMax());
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
