// The layout of the synchronisation progress window's content: a header with the phase, the overall
// percentage and the minimise button; the status text; the progress panel with the bytes and items
// graphs around the counters and the error-handling row with the choice of what follows the run; the
// result notebook; and the row with "Auto-close", "&Pause", "Stop" (wxID_CANCEL) and "Close"
// (disabled, wxID_OK). Progress panel and notebook share the spare height, the two graphs theirs. It connects
// no events: the window that holds it binds what it needs. GUI thread only.
#pragma once

#include "wx+/graph.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace mrq
{
class SyncProgressPanelGenerated : public wxPanel
{
public:
    SyncProgressPanelGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                               const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL, const wxString& name = wxEmptyString);
    ~SyncProgressPanelGenerated() override = default;

    wxBoxSizer* m_sizerRoot;
    wxStaticBitmap* m_bitmapStatus;
    wxStaticText* m_staticTextPhase;
    wxStaticText* m_staticTextPercentTotal;
    wxBitmapButton* m_bpButtonMinimizeToTray;
    wxBoxSizer* m_sizerStatusText;
    wxStaticText* m_staticTextStatus;
    wxPanel* m_panelProgress;
    kiv::Graph2D* m_panelGraphBytes;
    wxStaticBitmap* m_bitmapGraphKeyBytes;
    wxStaticBitmap* m_bitmapGraphKeyItems;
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
    wxBoxSizer* m_sizerReservedWidth;
    kiv::Graph2D* m_panelGraphItems;
    wxBoxSizer* m_sizerErrorHandling;
    wxBoxSizer* m_sizerErrorsRetry;
    wxStaticBitmap* m_bitmapRetryErrors;
    wxStaticText* m_staticTextRetryCount;
    wxBoxSizer* m_sizerErrorsIgnore;
    wxStaticBitmap* m_bitmapIgnoreErrors;
    wxChoice* m_choicePostSyncAction;
    wxNotebook* m_notebookResult;
    wxStaticLine* m_staticlineFooter;
    wxBoxSizer* m_sizerStdButtons;
    wxCheckBox* m_checkBoxAutoClose;
    wxButton* m_buttonClose;
    wxButton* m_buttonPause;
    wxButton* m_buttonStop;
};
}
