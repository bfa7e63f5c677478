// Setting after how many days without a run a configuration stands out in the configuration list.
// OK answers 1 and gives the caller the number, limited to 0..2,000,000,000; Cancel, the close box
// and Escape answer 0 and leave it alone. GUI thread only.
#pragma once

#include "ui/layouts/highlight_layout.h"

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
};
}
