// The layout of the comparison's progress pane: a status line over one row of counters (items and
// bytes, times, errors and warnings, the automatic-retry and ignore-errors groups) and the progress
// graph, centred vertically between two stretch spacers; all spare width goes to the graph. A raised
// panel without tab traversal; it connects no events. The pane's own class derives from it and fills
// in images, counters and curves. GUI thread only.
#pragma once

#include "wx+/graph.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace mrq
{
class CompareProgressDlgGenerated : public wxPanel
{
public:
    CompareProgressDlgGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                                const wxSize& size = wxDefaultSize, long style = wxBORDER_NONE, const wxString& name = wxEmptyString);
    ~CompareProgressDlgGenerated() override = default;

    // What the hand-written window fills in and reads, in the order of creation.
    wxStaticText* m_staticTextStatus;
    wxStaticText* m_staticTextProcessed;
    wxStaticText* m_staticTextRemaining;
    wxPanel* m_panelItemStats;
    wxStaticBitmap* m_bitmapItemStat;
    wxStaticText* m_staticTextItemsProcessed;
    wxStaticText* m_staticTextBytesProcessed;
    wxStaticText* m_staticTextItemsRemaining;
    wxStaticText* m_staticTextBytesRemaining;
    wxPanel* m_panelTimeStats;
    wxStaticBitmap* m_bitmapTimeStat;
    wxStaticText* m_staticTextTimeElapsed;
    wxStaticText* m_staticTextTimeRemaining;
    wxStaticText* m_staticTextErrors;
    wxStaticText* m_staticTextWarnings;
    wxPanel* m_panelErrorStats;
    wxStaticBitmap* m_bitmapErrors;
    wxStaticText* m_staticTextErrorCount;
    wxStaticBitmap* m_bitmapWarnings;
    wxStaticText* m_staticTextWarningCount;
    wxBoxSizer* m_sizerErrorsRetry;
    wxStaticBitmap* m_bitmapRetryErrors;
    wxStaticText* m_staticTextRetryCount;
    wxBoxSizer* m_sizerErrorsIgnore;
    wxStaticBitmap* m_bitmapIgnoreErrors;
    wxBoxSizer* m_sizerProgressGraph;
    kiv::Graph2D* m_panelProgressGraph;
};
}
