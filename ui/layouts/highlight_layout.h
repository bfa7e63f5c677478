// The layout of choosing after how many days without a run a configuration is highlighted: the
// sentence and under it the number field (0..2000000000, centred) on the window-coloured panel, which
// keeps its best width, then Cancel and OK (bold, default). Three hooks, each letting the event
// continue by default. GUI thread only.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace mrq
{
class CfgHighlightDlgGenerated : public wxDialog
{
public:
    CfgHighlightDlgGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = defaultTitle(),
                             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);
    ~CfgHighlightDlgGenerated() override = default;

    static wxString defaultTitle();

    // What the hand-written window fills in and reads, in the order of creation.
    wxStaticText* m_staticTextHighlight;
    wxSpinCtrl* m_spinCtrlOverdueDays;
    wxBoxSizer* m_sizerStdButtons;
    wxButton* m_buttonOkay;
    wxButton* m_buttonCancel;

protected:
    virtual void onClose(wxCloseEvent& event) { event.Skip(); }
    virtual void onOkay(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
};
}
