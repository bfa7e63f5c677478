// The main window's overview grid, its centre panel (the three file grids in their splitter over the
// status row) and its search bar.
#include "ui/layouts/main_dialog_layout.h"

#include "ui/layouts/layout_building.h"
#include "wx+/layout_helpers.h"

#include <wx/statline.h>

namespace mrq
{
using namespace layout;

// Shared by the overview grid and the three file grids, so that they scroll alike. The caller
// stores the pointer and adds the grid to a sizer; the parent window owns it.
kiv::Grid* MainDialogGenerated::makeGrid(wxWindow* parent)
{
    auto* grid = new kiv::Grid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, wxASCII_STR(wxPanelNameStr));
    grid->SetScrollRate(5, 5);
    return grid;
}

namespace
{
// A folder group of the status row: the icon, 2 pixels, the count.
wxBoxSizer* makeFoldersGroup(wxWindow* parent, wxStaticBitmap*& icon, wxStaticText*& count)
{
    // The icon and the count are handed back through the reference parameters, which are the
    // window's own members. The returned sizer is kept as well, so that the group can be hidden or
    // shown as a whole.
    auto* group = new wxBoxSizer(wxHORIZONTAL);
    icon = makeBitmap(parent);
    group->Add(icon, 0, wxALIGN_CENTER_VERTICAL, 5);
    group->Add(2, 0, 0, 0, 5);
    count = makeText(parent, L"dummy");
    group->Add(count, 0, wxALIGN_CENTER, 5);
    return group;
}

// A files group: its own 10 pixels before the icon, so that it keeps them when the folder group
// before it is hidden; then the count and, 4 pixels on, the data size.
wxBoxSizer* makeFilesGroup(wxWindow* parent, wxStaticBitmap*& icon, wxStaticText*& count, wxStaticText*& bytes)
{
    // With an icon of 16 pixels, a count of 30 and a size text of 50, the group is 10 + 16 + 2 +
    // 30 + 4 + 50 = 112 pixels wide.
    auto* group = new wxBoxSizer(wxHORIZONTAL);
    group->Add(10, 0, 0, 0, 5);
    icon = makeBitmap(parent);
    group->Add(icon, 0, wxALIGN_CENTER_VERTICAL, 5);
    group->Add(2, 0, 0, 0, 5);
    count = makeText(parent, L"dummy");
    group->Add(count, 0, wxALIGN_CENTER, 5);
    group->Add(4, 0, 0, 0, 5);
    bytes = makeText(parent, L"dummy");
    group->Add(bytes, 0, wxALIGN_CENTER_VERTICAL, 5);
    return group;
}

wxStaticLine* makeVerticalLine(wxWindow* parent)
{
    return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
}
}

void MainDialogGenerated::buildOverviewGrid()
{
    overviewGrid = makeGrid(this);
}

// Nests three levels: the grids in the splitter, the splitter above the status panel, and both in
// the centre panel. Each panel is finished once its own sizer is filled, the inner ones before the
// outer one.
void MainDialogGenerated::buildCenterPanel()
{
    centerPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* centerSizer = new wxBoxSizer(wxVERTICAL);

    gridSplitter = new TripleSplitter(centerPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* gridsSizer = new wxBoxSizer(wxHORIZONTAL);
    leftGrid = makeGrid(gridSplitter);
    // The outer grids have proportion 1 and the centre one 0. In a splitter 1000 pixels wide with
    // a centre grid of 100, the sizer gives each side 450.
    gridsSizer->Add(leftGrid, 1, wxEXPAND, 5);
    centerGrid = makeGrid(gridSplitter);
    gridsSizer->Add(centerGrid, 0, wxEXPAND, 5);
    rightGrid = makeGrid(gridSplitter);
    gridsSizer->Add(rightGrid, 1, wxEXPAND, 5);
    kiv::finishPanel(*gridSplitter, *gridsSizer);
    centerSizer->Add(gridSplitter, 1, wxEXPAND, 5);

    statusPanel = new wxPanel(centerPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_STATIC | wxTAB_TRAVERSAL);
    auto* statusSizer = new wxBoxSizer(wxHORIZONTAL);

    auto* leftHalf = new wxBoxSizer(wxHORIZONTAL);
    // This spacer and the one after the groups share the spare width evenly, which centres the
    // groups in their half: with 120 pixels to spare, 60 go to each side.
    leftHalf->Add(0, 0, 1, wxALIGN_CENTER_VERTICAL, 5);
    leftFoldersSizer = makeFoldersGroup(statusPanel, leftFoldersIcon, leftFoldersLabel);
    leftHalf->Add(leftFoldersSizer, 0, wxALIGN_CENTER_VERTICAL, 5);
    leftFilesSizer = makeFilesGroup(statusPanel, leftFilesIcon, leftFilesLabel, leftDataLabel);
    leftHalf->Add(leftFilesSizer, 0, wxALIGN_CENTER_VERTICAL, 5);
    leftHalf->Add(0, 0, 1, wxALIGN_CENTER_VERTICAL, 5);
    leftHalf->Add(makeVerticalLine(statusPanel), 0, wxTOP | wxEXPAND, 2);
    // Both halves have proportion 1, so the centre label stays in the middle as long as each
    // half's contents fit its share. In a row of 1052 pixels with a label of 200, the two gaps of
    // 26 leave 800, or 400 for each half.
    statusSizer->Add(leftHalf, 1, wxEXPAND, 5);

    statusSizer->Add(26, 0, 0, wxALIGN_CENTER_VERTICAL, 5);
    statusCenterLabel = makeText(statusPanel, L"dummy");
    statusSizer->Add(statusCenterLabel, 0, wxALIGN_CENTER, 5);
    statusSizer->Add(26, 0, 0, wxALIGN_CENTER_VERTICAL, 5);

    auto* rightHalf = new wxBoxSizer(wxHORIZONTAL);
    // The mirror image of the left half: the line comes first here, so that both lines stand next
    // to the centre label.
    rightHalf->Add(makeVerticalLine(statusPanel), 0, wxTOP | wxEXPAND, 2);
    rightHalf->Add(0, 0, 1, wxALIGN_CENTER_VERTICAL, 5);
    rightFoldersSizer = makeFoldersGroup(statusPanel, rightFoldersIcon, rightFoldersLabel);
    rightHalf->Add(rightFoldersSizer, 0, wxALIGN_CENTER_VERTICAL, 5);
    rightFilesSizer = makeFilesGroup(statusPanel, rightFilesIcon, rightFilesLabel, rightDataLabel);
    rightHalf->Add(rightFilesSizer, 0, wxALIGN_CENTER_VERTICAL, 5);
    rightHalf->Add(0, 0, 1, wxALIGN_CENTER_VERTICAL, 5);
    statusSizer->Add(rightHalf, 1, wxEXPAND, 5);

    kiv::finishPanel(*statusPanel, *statusSizer);
    centerSizer->Add(statusPanel, 0, wxEXPAND, 5);
    kiv::finishPanel(*centerPanel, *centerSizer);
}

// Makes only the bare panel, so that the frame's sizer can hold its place before the controls
// exist.
void MainDialogGenerated::buildSearchPanel()
{
    searchPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
}

// Needs searchPanel, the parent of every control made here. To be run once per window, since each
// run creates a new set of controls.
void MainDialogGenerated::buildSearchPanelContent()
{
    auto* searchSizer = new wxBoxSizer(wxHORIZONTAL);
    closeSearchButton = makeBitmapButton(searchPanel);
    closeSearchButton->SetToolTip(tr(L"Close search bar"));
    searchSizer->Add(closeSearchButton, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    searchSizer->Add(makeText(searchPanel, L"Find:"), 0, wxALIGN_CENTER_VERTICAL, 5);
    // Without wxTE_PROCESS_ENTER the field would send no wxEVT_TEXT_ENTER, the event that
    // searchHooks ties to onSearchEnter.
    searchEdit = new wxTextCtrl(searchPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, -1), wxTE_PROCESS_ENTER | wxWANTS_CHARS,
                                wxDefaultValidator, wxASCII_STR(wxTextCtrlNameStr));
    searchSizer->Add(searchEdit, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    matchCaseCheck = new wxCheckBox(searchPanel, wxID_ANY, tr(L"Match case"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                    wxASCII_STR(wxCheckBoxNameStr));
    // The check box takes the spare width, so the search field keeps its own width and both stay
    // at the left.
    searchSizer->Add(matchCaseCheck, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    kiv::finishPanel(*searchPanel, *searchSizer);
}
}
