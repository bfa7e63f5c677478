// Setting after how many days without a run a configuration stands out in the configuration list.
// OK answers 1 and gives the caller the number typed, limited to 0..2,000,000,000 (a larger stored
// number left alone stays as it was); Cancel, the close box and Escape answer 0 and leave it alone.
// GUI thread only.
#pragma once

#include "ui/layouts/highlight_layout.h"
#include "wx+/spin_stored_value.h"

namespace mrq
{
class CfgHighlightDlg : public CfgHighlightDlgGenerated
{
public:
    CfgHighlightDlg(wxWindow* parent, int& cfgHistSyncOverdueDays);

private:
    void onClose(wxCloseEvent& event) override;
    void onOkay(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;

    int& cfgHistSyncOverdueDays_;
    kiv::StoredSpinValue<int> overdueDays_;
};
}
