#include "ui/layouts/sync_progress_layout.h"

#include "ui/layouts/layout_building.h"
#include "wx+/dialog_helpers.h"
#include "wx+/layout_helpers.h"

namespace mrq
{
using namespace layout;

SyncProgressPanelGenerated::SyncProgressPanelGenerated(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                                       long style, const wxString& name) :
    wxPanel(parent, id, pos, size, style, name)
{
    m_sizerRoot = new wxBoxSizer(wxVERTICAL);

    auto* header = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*header, wxSYS_COLOUR_WINDOW);
    auto* headerSizer = new wxBoxSizer(wxVERTICAL);
    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    titleRow->Add(0, 0, 1, 0, 5);
    m_bitmapStatus = makeBitmap(header);
    titleRow->Add(m_bitmapStatus, 0, wxALIGN_CENTER_VERTICAL, 5);
    auto* phaseSizer = new wxBoxSizer(wxHORIZONTAL);
    m_staticTextPhase = makeBoldText(header, L"Synchronizing...");
    phaseSizer->Add(m_staticTextPhase, 0, wxALIGN_BOTTOM, 5);
    m_staticTextPercentTotal = makeText(header, L"dummy");
    phaseSizer->Add(m_staticTextPercentTotal, 0, wxALIGN_BOTTOM, 5);
    titleRow->Add(phaseSizer, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    auto* minimizeSizer = new wxBoxSizer(wxHORIZONTAL);
    minimizeSizer->Add(0, 0, 1, 0, 5);
    m_bpButtonMinimizeToTray = makeBitmapButton(header);
    m_bpButtonMinimizeToTray->SetToolTip(tr(L"Minimize to notification area"));
    minimizeSizer->Add(m_bpButtonMinimizeToTray, 0, wxALIGN_CENTER_VERTICAL, 5);
    titleRow->Add(minimizeSizer, 1, wxALIGN_CENTER_VERTICAL, 5);
    headerSizer->Add(titleRow, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    m_sizerStatusText = new wxBoxSizer(wxVERTICAL);
    m_staticTextStatus = makeText(header, L"dummy");
    m_sizerStatusText->Add(m_staticTextStatus, 0, wxEXPAND | wxLEFT, 15);
    m_sizerStatusText->Add(0, 10, 0, 0, 5);
    headerSizer->Add(m_sizerStatusText, 0, wxEXPAND, 5);
    kiv::finishPanel(*header, *headerSizer);
    m_sizerRoot->Add(header, 0, wxEXPAND, 5);

    m_panelProgress = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*m_panelProgress, wxSYS_COLOUR_WINDOW);
    auto* progressSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* progressColumn = new wxBoxSizer(wxVERTICAL);
    m_panelGraphBytes = new kiv::Graph2D(m_panelProgress, wxID_ANY, wxDefaultPosition, wxSize(-1, -1), 0);
    kiv::setSysBackground(*m_panelGraphBytes, wxSYS_COLOUR_WINDOW);
    progressColumn->Add(m_panelGraphBytes, 1, wxEXPAND | wxLEFT, 10);

    auto* statsRow = new wxBoxSizer(wxHORIZONTAL);
    auto* graphKeys = new wxBoxSizer(wxVERTICAL);
    auto* bytesKey = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapGraphKeyBytes = makeBitmap(m_panelProgress);
    bytesKey->Add(m_bitmapGraphKeyBytes, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    bytesKey->Add(makeText(m_panelProgress, L"Bytes"), 0, wxALIGN_CENTER_VERTICAL, 5);
    graphKeys->Add(bytesKey, 0, wxALL, 5);
    graphKeys->Add(0, 0, 1, 0, 5);
    auto* itemsKey = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapGraphKeyItems = makeBitmap(m_panelProgress);
    itemsKey->Add(m_bitmapGraphKeyItems, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    itemsKey->Add(makeText(m_panelProgress, L"Items"), 0, wxALIGN_CENTER_VERTICAL, 5);
    graphKeys->Add(itemsKey, 0, wxALL, 5);
    statsRow->Add(graphKeys, 1, wxEXPAND | wxRIGHT | wxLEFT, 5);

    auto* counters = new wxBoxSizer(wxHORIZONTAL);
    wxFlexGridSizer* countLabels = makeFlexGrid(2, 0);
    m_staticTextProcessed = makeText(m_panelProgress, L"Processed:");
    countLabels->Add(m_staticTextProcessed, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxRIGHT, 5);
    m_staticTextRemaining = makeText(m_panelProgress, L"Remaining:");
    countLabels->Add(m_staticTextRemaining, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxRIGHT, 5);
    counters->Add(countLabels, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 10);

    m_panelItemStats = new wxPanel(m_panelProgress, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    kiv::setSysBackground(*m_panelItemStats, wxSYS_COLOUR_BTNFACE);
    auto* itemStatsSizer = new wxBoxSizer(wxHORIZONTAL);
    wxFlexGridSizer* itemStats = makeFlexGrid(2, 0);
    auto* itemsProcessedCell = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapItemStat = makeBitmap(m_panelItemStats);
    itemsProcessedCell->Add(m_bitmapItemStat, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_staticTextItemsProcessed = makeBoldText(m_panelItemStats, L"dummy");
    itemsProcessedCell->Add(m_staticTextItemsProcessed, 0, wxALIGN_BOTTOM, 5);
    itemStats->Add(itemsProcessedCell, 0, wxEXPAND | wxALIGN_RIGHT, 5);
    m_staticTextBytesProcessed = makeText(m_panelItemStats, L"dummy");
    itemStats->Add(m_staticTextBytesProcessed, 0, wxALIGN_BOTTOM | wxALIGN_RIGHT, 5);
    m_staticTextItemsRemaining = makeBoldText(m_panelItemStats, L"dummy");
    itemStats->Add(m_staticTextItemsRemaining, 0, wxALIGN_BOTTOM | wxALIGN_RIGHT, 5);
    m_staticTextBytesRemaining = makeText(m_panelItemStats, L"dummy");
    itemStats->Add(m_staticTextBytesRemaining, 0, wxALIGN_BOTTOM | wxALIGN_RIGHT, 5);
    itemStatsSizer->Add(itemStats, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    kiv::finishPanel(*m_panelItemStats, *itemStatsSizer);
    counters->Add(m_panelItemStats, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 10);

    m_panelTimeStats = new wxPanel(m_panelProgress, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    kiv::setSysBackground(*m_panelTimeStats, wxSYS_COLOUR_BTNFACE);
    auto* timeStatsSizer = new wxBoxSizer(wxHORIZONTAL);
    wxFlexGridSizer* timeStats = makeFlexGrid(2, 0);
    auto* elapsedCell = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapTimeStat = makeBitmap(m_panelTimeStats);
    elapsedCell->Add(m_bitmapTimeStat, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_staticTextTimeElapsed = makeBoldText(m_panelTimeStats, L"dummy");
    elapsedCell->Add(m_staticTextTimeElapsed, 0, wxALIGN_BOTTOM, 5);
    timeStats->Add(elapsedCell, 0, wxEXPAND | wxALIGN_RIGHT, 5);
    m_staticTextTimeRemaining = makeBoldText(m_panelTimeStats, L"dummy");
    timeStats->Add(m_staticTextTimeRemaining, 0, wxALIGN_BOTTOM | wxALIGN_RIGHT, 5);
    timeStatsSizer->Add(timeStats, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    kiv::finishPanel(*m_panelTimeStats, *timeStatsSizer);
    counters->Add(m_panelTimeStats, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 10);

    wxFlexGridSizer* issueLabels = makeFlexGrid(2, 0);
    m_staticTextErrors = makeText(m_panelProgress, L"Errors:");
    issueLabels->Add(m_staticTextErrors, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxRIGHT, 5);
    m_staticTextWarnings = makeText(m_panelProgress, L"Warnings:");
    issueLabels->Add(m_staticTextWarnings, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxRIGHT, 5);
    counters->Add(issueLabels, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 10);

    m_panelErrorStats = new wxPanel(m_panelProgress, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    kiv::setSysBackground(*m_panelErrorStats, wxSYS_COLOUR_BTNFACE);
    auto* errorStatsSizer = new wxBoxSizer(wxHORIZONTAL);
    wxFlexGridSizer* errorStats = makeFlexGrid(0, 2);
    m_bitmapErrors = makeBitmap(m_panelErrorStats);
    errorStats->Add(m_bitmapErrors, 0, wxALIGN_CENTER_VERTICAL, 5);
    m_staticTextErrorCount = makeBoldText(m_panelErrorStats, L"dummy");
    errorStats->Add(m_staticTextErrorCount, 0, wxALIGN_BOTTOM | wxALIGN_RIGHT, 5);
    m_bitmapWarnings = makeBitmap(m_panelErrorStats);
    errorStats->Add(m_bitmapWarnings, 0, wxALIGN_CENTER_VERTICAL, 5);
    m_staticTextWarningCount = makeBoldText(m_panelErrorStats, L"dummy");
    errorStats->Add(m_staticTextWarningCount, 0, wxALIGN_BOTTOM | wxALIGN_RIGHT, 5);
    errorStatsSizer->Add(errorStats, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    kiv::finishPanel(*m_panelErrorStats, *errorStatsSizer);
    counters->Add(m_panelErrorStats, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 10);
    statsRow->Add(counters, 0, wxALIGN_CENTER_VERTICAL, 5);

    statsRow->Add(0, 0, 1, 0, 5);
    m_sizerReservedWidth = new wxBoxSizer(wxVERTICAL);
    m_sizerReservedWidth->Add(0, 0, 0, 0, 5);
    statsRow->Add(m_sizerReservedWidth, 0, 0, 5);
    progressColumn->Add(statsRow, 0, wxEXPAND, 5);

    m_panelGraphItems = new kiv::Graph2D(m_panelProgress, wxID_ANY, wxDefaultPosition, wxSize(-1, -1), 0);
    kiv::setSysBackground(*m_panelGraphItems, wxSYS_COLOUR_WINDOW);
    progressColumn->Add(m_panelGraphItems, 1, wxEXPAND | wxLEFT, 10);

    m_sizerErrorHandling = new wxBoxSizer(wxHORIZONTAL);
    m_sizerErrorsRetry = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapRetryErrors = makeBitmap(m_panelProgress);
    m_sizerErrorsRetry->Add(m_bitmapRetryErrors, 0, wxALIGN_CENTER_VERTICAL, 5);
    m_sizerErrorsRetry->Add(makeText(m_panelProgress, L"Automatic retry"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    m_staticTextRetryCount = makeText(m_panelProgress, L"dummy");
    m_sizerErrorsRetry->Add(m_staticTextRetryCount, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    m_sizerErrorHandling->Add(m_sizerErrorsRetry, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_sizerErrorsIgnore = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapIgnoreErrors = makeBitmap(m_panelProgress);
    m_sizerErrorsIgnore->Add(m_bitmapIgnoreErrors, 0, wxALIGN_CENTER_VERTICAL, 5);
    m_sizerErrorsIgnore->Add(makeText(m_panelProgress, L"Ignore errors"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    m_sizerErrorHandling->Add(m_sizerErrorsIgnore, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_sizerErrorHandling->Add(0, 0, 1, wxEXPAND, 5);
    m_sizerErrorHandling->Add(makeText(m_panelProgress, L"When finished:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_choicePostSyncAction = new wxChoice(m_panelProgress, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0);
    m_choicePostSyncAction->SetSelection(0);
    m_sizerErrorHandling->Add(m_choicePostSyncAction, 0, wxALIGN_CENTER_VERTICAL, 5);
    progressColumn->Add(m_sizerErrorHandling, 0, wxEXPAND | wxBOTTOM | wxRIGHT | wxLEFT, 10);

    progressSizer->Add(progressColumn, 1, wxEXPAND | wxLEFT, 5);
    kiv::finishPanel(*m_panelProgress, *progressSizer);
    m_sizerRoot->Add(m_panelProgress, 1, wxEXPAND, 5);

    // Fixed-width tabs have no effect with GTK; kept so that the notebook is the one the outline names.
    m_notebookResult = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_FIXEDWIDTH);
    kiv::setSysBackground(*m_notebookResult, wxSYS_COLOUR_WINDOW);
    m_sizerRoot->Add(m_notebookResult, 1, wxEXPAND, 5);

    m_staticlineFooter = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    m_sizerRoot->Add(m_staticlineFooter, 0, wxEXPAND, 5);

    m_sizerStdButtons = new wxBoxSizer(wxHORIZONTAL);
    m_sizerStdButtons->Add(0, 0, 1, wxEXPAND, 5);
    m_checkBoxAutoClose = new wxCheckBox(this, wxID_ANY, tr(L"Auto-close"), wxDefaultPosition, wxDefaultSize, 0);
    m_sizerStdButtons->Add(m_checkBoxAutoClose, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, 5);
    m_buttonClose = new wxButton(this, wxID_OK, tr(L"Close"));
    m_buttonClose->Enable(false);
    m_sizerStdButtons->Add(m_buttonClose, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 5);
    m_buttonPause = new wxButton(this, wxID_ANY, tr(L"&Pause"));
    m_sizerStdButtons->Add(m_buttonPause, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 5);
    m_buttonStop = new wxButton(this, wxID_CANCEL, tr(L"Stop"));
    m_sizerStdButtons->Add(m_buttonStop, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 5);
    kiv::layoutStandardButtons(*m_sizerStdButtons, kiv::StandardButtons().setAccept(m_buttonClose).setCancel(m_buttonStop));
    m_sizerRoot->Add(m_sizerStdButtons, 0, wxEXPAND, 5);

    kiv::finishPanel(*this, *m_sizerRoot);
}
}
