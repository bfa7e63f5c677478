// The layout of the log view: a column of three filter buttons (errors, warnings, information) beside
// the grid of messages, which takes all spare width. Each button's click reaches its hook, whose
// default lets the click continue; nothing is connected on the grid. The log panel derives from it and
// gives buttons and grid their states, images and data. GUI thread only.
#pragma once

#include "wx+/buttons.h"
#include "wx+/grid.h"

#include <wx/panel.h>

namespace mrq
{
class LogPanelGenerated : public wxPanel
{
public:
    LogPanelGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = wxTAB_TRAVERSAL, const wxString& name = wxEmptyString);
    ~LogPanelGenerated() override = default;

    // What the hand-written window fills in and reads, in the order of creation.
    kiv::ToggleButton* m_bpButtonErrors;
    kiv::ToggleButton* m_bpButtonWarnings;
    kiv::ToggleButton* m_bpButtonInfo;
    kiv::Grid* m_gridMessages;

protected:
    virtual void onErrors(wxCommandEvent& event) { event.Skip(); }
    virtual void onWarnings(wxCommandEvent& event) { event.Skip(); }
    virtual void onInfo(wxCommandEvent& event) { event.Skip(); }
};
}
