/*
 * Builds a panel in one row: a column of toggle buttons, a vertical line and the message grid. The
 * buttons start without an image and the grid without data, so a derived class has to supply both.
 * Clicks reach that class through virtual hooks bound at the end of the constructor.
 */
#include "ui/layouts/log_panel_layout.h"

#include "wx+/layout_helpers.h"

#include <wx/sizer.h>
#include <wx/statline.h>

namespace mrq
{
namespace
{
kiv::ToggleButton* makeFilterButton(wxWindow* parent)
{
    return new kiv::ToggleButton(parent, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxSize(-1, -1), wxBU_AUTODRAW);
}
}

LogPanelGenerated::LogPanelGenerated(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                     const wxString& name) :
    wxPanel(parent, id, pos, size, style, name)
{
    kiv::setSysBackground(*this, wxSYS_COLOUR_WINDOW);
    auto* topSizer = new wxBoxSizer(wxHORIZONTAL);

    auto* filterButtons = new wxBoxSizer(wxVERTICAL);
    m_bpButtonErrors = makeFilterButton(this);
    filterButtons->Add(m_bpButtonErrors, 0, wxALIGN_CENTER_HORIZONTAL, 5);
    m_bpButtonWarnings = makeFilterButton(this);
    filterButtons->Add(m_bpButtonWarnings, 0, wxALIGN_CENTER_HORIZONTAL, 5);
    m_bpButtonInfo = makeFilterButton(this);
    filterButtons->Add(m_bpButtonInfo, 0, wxALIGN_CENTER_HORIZONTAL, 5);
    topSizer->Add(filterButtons, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxLEFT, 5);

    // In a horizontal sizer wxEXPAND acts on the height, so the line runs the full height of the
    // panel.
    topSizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0, wxEXPAND, 5);

    m_gridMessages = new kiv::Grid(this);
    // One scroll unit is 5 pixels both ways: position 10 lies 50 pixels from the start.
    m_gridMessages->SetScrollRate(5, 5);
    topSizer->Add(m_gridMessages, 1, wxEXPAND, 5);

    kiv::finishPanel(*this, *topSizer);

    m_bpButtonErrors->Bind(wxEVT_BUTTON, &LogPanelGenerated::onErrors, this);
    m_bpButtonWarnings->Bind(wxEVT_BUTTON, &LogPanelGenerated::onWarnings, this);
    m_bpButtonInfo->Bind(wxEVT_BUTTON, &LogPanelGenerated::onInfo, this);
}
}
