/*
 * Builds the whole pane in one constructor and does no work afterwards: the controls to be changed
 * later are left in public pointers. Captions lie directly on the pane, while the figures lie in
 * three inner panels of another background colour, each with a grid of its own. wx fills a grid in
 * the order of the Add calls, so that order decides which figure ends up level with which caption.
 * The inner panels are finished first and the pane last, once its own sizer holds everything.
 */
#include "ui/layouts/compare_progress_layout.h"

#include "ui/layouts/layout_building.h"
#include "wx+/layout_helpers.h"

namespace mrq
{
using namespace layout;

// The member pointers have no value before this body has run, so a derived class can use them from
// its own constructor body on, but not in the arguments it passes here. They own nothing: wx
// deletes child windows with their parent, and a sizer deletes the sizers added to it.
CompareProgressDlgGenerated::CompareProgressDlgGenerated(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                                         long style, const wxString& name) :
    wxPanel(parent, id, pos, size, style, name)
{
    kiv::setSysBackground(*this, wxSYS_COLOUR_WINDOW);
    kiv::drawSysFrame(*this);
    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    // Shares the spare height equally with the spacer added last: 60 spare pixels put 30 above the
    // status line and 30 below the row. The border of 5 has no effect here, because the flags name
    // no side for it.
    topSizer->Add(0, 0, 1, 0, 5);

    // The placeholder merely gives the text a size for the first layout; after a longer text is
    // set, the sizers must be laid out again.
    m_staticTextStatus = makeText(this, L"dummy");
    topSizer->Add(m_staticTextStatus, 0, wxTOP | wxRIGHT | wxLEFT, 10);

    auto* statsRow = new wxBoxSizer(wxHORIZONTAL);
    statsRow->Add(10, 0, 0, 0, 5);

    wxFlexGridSizer* countLabels = makeFlexGrid(2, 0);
    m_staticTextProcessed = makeText(this, L"Processed:");
    countLabels->Add(m_staticTextProcessed, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxRIGHT, 5);
    m_staticTextRemaining = makeText(this, L"Remaining:");
    countLabels->Add(m_staticTextRemaining, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxRIGHT, 5);
    statsRow->Add(countLabels, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 10);

    // Controls placed by this panel's sizer need the panel itself as parent, not the pane. Style 0
    // leaves out wxTAB_TRAVERSAL, as nothing inside takes the focus.
    m_panelItemStats = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    kiv::setSysBackground(*m_panelItemStats, wxSYS_COLOUR_BTNFACE);
    auto* itemStatsSizer = new wxBoxSizer(wxHORIZONTAL);
    // Two columns, filled row by row: items and bytes processed, then items and bytes remaining.
    // This matches the order of the captions to the left; swapping Add calls would put a figure
    // beside the wrong one.
    wxFlexGridSizer* itemStats = makeFlexGrid(0, 2);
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
    statsRow->Add(m_panelItemStats, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 10);

    m_panelTimeStats = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    kiv::setSysBackground(*m_panelTimeStats, wxSYS_COLOUR_BTNFACE);
    auto* timeStatsSizer = new wxBoxSizer(wxHORIZONTAL);
    wxFlexGridSizer* timeStats = makeFlexGrid(0, 1);
    // Icon and time share one grid cell through this nested sizer, so the single column keeps
    // elapsed above remaining.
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
    statsRow->Add(m_panelTimeStats, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 10);

    wxFlexGridSizer* issueLabels = makeFlexGrid(2, 0);
    m_staticTextErrors = makeText(this, L"Errors:");
    issueLabels->Add(m_staticTextErrors, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxRIGHT, 5);
    m_staticTextWarnings = makeText(this, L"Warnings:");
    issueLabels->Add(m_staticTextWarnings, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxRIGHT, 5);
    statsRow->Add(issueLabels, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 10);

    m_panelErrorStats = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    kiv::setSysBackground(*m_panelErrorStats, wxSYS_COLOUR_BTNFACE);
    auto* errorStatsSizer = new wxBoxSizer(wxHORIZONTAL);
    // Here the icons have a column of their own: the first two children form the errors row, the
    // next two the warnings row, in the order of the captions.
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
    statsRow->Add(m_panelErrorStats, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 10);

    wxFlexGridSizer* errorHandling = makeFlexGrid(2, 0);
    // The caption is kept in no member, so the group is best shown or hidden through this sizer,
    // which covers icon, caption and count at once.
    m_sizerErrorsRetry = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapRetryErrors = makeBitmap(this);
    m_sizerErrorsRetry->Add(m_bitmapRetryErrors, 0, wxALIGN_CENTER_VERTICAL, 5);
    m_sizerErrorsRetry->Add(makeText(this, L"Automatic retry"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    m_staticTextRetryCount = makeText(this, L"dummy");
    m_sizerErrorsRetry->Add(m_staticTextRetryCount, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    errorHandling->Add(m_sizerErrorsRetry, 0, wxALIGN_CENTER_VERTICAL, 10);
    m_sizerErrorsIgnore = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapIgnoreErrors = makeBitmap(this);
    m_sizerErrorsIgnore->Add(m_bitmapIgnoreErrors, 0, wxALIGN_CENTER_VERTICAL, 5);
    m_sizerErrorsIgnore->Add(makeText(this, L"Ignore errors"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    errorHandling->Add(m_sizerErrorsIgnore, 0, wxALIGN_CENTER_VERTICAL, 10);
    statsRow->Add(errorHandling, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 10);

    m_sizerProgressGraph = new wxBoxSizer(wxHORIZONTAL);
    wxFlexGridSizer* legend = makeFlexGrid(2, 0);
    legend->Add(makeText(this, L"Bytes:"), 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxRIGHT, 5);
    legend->Add(makeText(this, L"Items:"), 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxRIGHT, 5);
    m_sizerProgressGraph->Add(legend, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 5);
    m_panelProgressGraph = new kiv::Graph2D(this, wxID_ANY, wxDefaultPosition, wxSize(-1, -1), 0);
    kiv::setSysBackground(*m_panelProgressGraph, wxSYS_COLOUR_BTNFACE);
    m_sizerProgressGraph->Add(m_panelProgressGraph, 1, wxEXPAND, 5);
    // Proportion 1 is needed both here and on the graph inside the group: this one brings the
    // row's spare width to the group, the inner one passes it on past the legend. Centred rather
    // than expanded, the group keeps its minimum height.
    statsRow->Add(m_sizerProgressGraph, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 10);

    topSizer->Add(statsRow, 0, wxEXPAND, 5);
    topSizer->Add(0, 0, 1, 0, 5);
    kiv::finishPanel(*this, *topSizer);
}
}
