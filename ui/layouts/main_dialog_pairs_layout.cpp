// The main window's top button panel and its folder pairs panel (the first pair and the scrolled area
// of the further pairs).
#include "ui/layouts/main_dialog_layout.h"

#include "ui/layouts/folder_pair_building.h"
#include "ui/layouts/layout_building.h"
#include "ui/widgets/folder_selector.h"
#include "wx+/layout_helpers.h"

namespace mrq
{
using namespace layout;

namespace
{
// The label is translated here, so callers pass the untranslated text; one already translated
// would go through tr a second time.
kiv::BitmapTextButton* makeBoldTextButton(wxWindow* parent, const wchar_t* label)
{
    auto* button = new kiv::BitmapTextButton(parent, wxID_ANY, tr(label), wxDefaultPosition, wxSize(-1, -1), 0);
    kiv::setBoldFont(*button);
    button->SetToolTip(tr(L"dummy"));
    return button;
}
}

// Three groups of proportion 1 stand side by side with 8 pixels between them, so they get equal
// widths as long as their contents fit. In a row 616 pixels wide, each gets (616 - 16) / 3 = 200.
// Equal widths keep the settings buttons in the middle however long the translated labels of the
// outer buttons are.
void MainDialogGenerated::buildTopButtonsPanel()
{
    topButtonsPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*topButtonsPanel, wxSYS_COLOUR_WINDOW);
    auto* panelSizer = new wxBoxSizer(wxHORIZONTAL);
    topButtonsSizer = new wxBoxSizer(wxHORIZONTAL);

    auto* compareGroup = new wxBoxSizer(wxHORIZONTAL);
    // The stretching spacer takes the group's spare width and pushes the button to the right, next
    // to the settings group. The sync group needs none, as its button starts at the left.
    compareGroup->Add(0, 0, 1, 0, 5);
    cancelButton = new wxButton(topButtonsPanel, wxID_CANCEL, tr(L"Cancel"), wxDefaultPosition, wxSize(-1, -1), 0);
    kiv::setBoldFont(*cancelButton);
    kiv::setSysForeground(*cancelButton, wxSYS_COLOUR_BTNTEXT);
    cancelButton->Enable(false);
    // Cancel and Compare share one place: a sizer gives hidden windows no room, so only Compare
    // takes space at first. After a swap of the two, the sizer has to be laid out again, since
    // Show and Hide alone do not move the neighbours.
    cancelButton->Hide();
    compareGroup->Add(cancelButton, 0, wxEXPAND, 5);
    compareButton = makeBoldTextButton(topButtonsPanel, L"Compare");
    compareGroup->Add(compareButton, 0, wxEXPAND, 5);
    topButtonsSizer->Add(compareGroup, 1, wxEXPAND, 5);
    topButtonsSizer->Add(8, 8, 0, 0, 5);

    auto* settingsGroup = new wxBoxSizer(wxHORIZONTAL);
    compareSettingsButton = makeTippedButton(topButtonsPanel, L"dummy");
    settingsGroup->Add(compareSettingsButton, 0, wxEXPAND, 5);
    compareMenuButton = makeBitmapButton(topButtonsPanel);
    settingsGroup->Add(compareMenuButton, 0, wxEXPAND, 5);
    // The two stretching spacers divide the spare width evenly around the filter pair, and the
    // fixed 8 pixels remain when there is none. With 30 pixels to spare, each gap is 8 + 15 = 23
    // wide.
    settingsGroup->Add(0, 0, 1, 0, 5);
    settingsGroup->Add(8, 0, 0, 0, 5);
    filterButton = makeTippedButton(topButtonsPanel, L"dummy");
    settingsGroup->Add(filterButton, 0, wxEXPAND, 5);
    filterMenuButton = makeBitmapButton(topButtonsPanel);
    settingsGroup->Add(filterMenuButton, 0, wxEXPAND, 5);
    settingsGroup->Add(8, 0, 0, 0, 5);
    settingsGroup->Add(0, 0, 1, 0, 5);
    syncSettingsButton = makeTippedButton(topButtonsPanel, L"dummy");
    settingsGroup->Add(syncSettingsButton, 0, wxEXPAND, 5);
    syncMenuButton = makeBitmapButton(topButtonsPanel);
    settingsGroup->Add(syncMenuButton, 0, wxEXPAND, 5);
    topButtonsSizer->Add(settingsGroup, 1, wxEXPAND, 5);
    topButtonsSizer->Add(8, 8, 0, 0, 5);

    auto* syncGroup = new wxBoxSizer(wxHORIZONTAL);
    syncButton = makeBoldTextButton(topButtonsPanel, L"Synchronize");
    syncGroup->Add(syncButton, 0, wxEXPAND, 5);
    topButtonsSizer->Add(syncGroup, 1, wxEXPAND, 5);

    // Proportion 1 gives the row the panel's full width, while the vertical alignment keeps it at
    // its own height in the middle of a taller panel.
    panelSizer->Add(topButtonsSizer, 1, wxALIGN_CENTER_VERTICAL, 5);
    kiv::finishPanel(*topButtonsPanel, *panelSizer);
}

// Controls are created from left to right, which is also the order in which the Tab key visits
// them by default. The two side panels have proportion 1 and the centre 0, so the sides share the
// width that the centre leaves. At 1000 pixels, a centre panel of 100 with its borders of 5 takes
// 110, and each side gets 445 including its own border.
void MainDialogGenerated::buildFolderPairsPanel()
{
    folderPairsPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_STATIC | wxTAB_TRAVERSAL);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    auto* firstPair = new wxBoxSizer(wxHORIZONTAL);

    firstPairLeftPanel = makeSidePanel(folderPairsPanel);
    wxFlexGridSizer* leftSideGrid = makeFlexGrid(0, 2, 0, 0);
    leftSideGrid->AddGrowableCol(1);
    leftSideGrid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_ALL);
    // The grid fills row by row, so this empty cell puts the path label in the second column,
    // above the folder box. Without it, every later item would move one cell forward and the label
    // would stand over the pair buttons.
    leftSideGrid->Add(0, 0, 1, wxEXPAND, 5);
    leftFolderLabel = makeResolvedPathLabel(firstPairLeftPanel, tr(L"dummy"));
    leftSideGrid->Add(leftFolderLabel, 0, wxALL | wxEXPAND, 2);
    auto* pairButtons = new wxBoxSizer(wxHORIZONTAL);
    addPairButton = makeTippedButton(firstPairLeftPanel, L"Add folder pair");
    pairButtons->Add(addPairButton, 0, wxEXPAND, 5);
    removePairButton = makeTippedButton(firstPairLeftPanel, L"Remove folder pair");
    pairButtons->Add(removePairButton, 0, wxEXPAND, 5);
    leftSideGrid->Add(pairButtons, 0, wxEXPAND, 5);
    auto* leftFolder = new wxBoxSizer(wxHORIZONTAL);
    // The struct only carries the pointers out of the helper; the members keep them for the
    // window's later use.
    const FolderControls left = addFolderControls(firstPairLeftPanel, *leftFolder);
    leftFolderBox = left.box;
    leftBrowseButton = left.browse;
    leftCloudButton = left.cloud;
    leftSideGrid->Add(leftFolder, 0, wxEXPAND, 5);
    kiv::finishPanel(*firstPairLeftPanel, *leftSideGrid);
    // Both side panels are aligned at the bottom, so their folder rows stay on one line even if
    // one of the path labels above them is taller.
    firstPair->Add(firstPairLeftPanel, 1, wxLEFT | wxALIGN_BOTTOM, 5);

    firstPairCenterPanel = new wxPanel(folderPairsPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* centerSizer = new wxBoxSizer(wxVERTICAL);
    swapSidesButton = makeTippedButton(firstPairCenterPanel, L"dummy");
    centerSizer->Add(swapSidesButton, 0, wxEXPAND, 5);
    auto* localButtons = new wxBoxSizer(wxHORIZONTAL);
    const LocalSettingsButtons local = addLocalSettingsButtons(firstPairCenterPanel, *localButtons);
    localCompareButton = local.compare;
    localFilterButton = local.filter;
    localSyncButton = local.sync;
    centerSizer->Add(localButtons, 1, wxALIGN_CENTER_HORIZONTAL, 5);
    kiv::finishPanel(*firstPairCenterPanel, *centerSizer);
    firstPair->Add(firstPairCenterPanel, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);

    firstPairRightPanel = makeSidePanel(folderPairsPanel);
    auto* rightSizer = new wxBoxSizer(wxVERTICAL);
    rightFolderLabel = makeResolvedPathLabel(firstPairRightPanel, tr(L"dummy"));
    rightSizer->Add(rightFolderLabel, 0, wxALL | wxEXPAND, 2);
    auto* rightFolder = new wxBoxSizer(wxHORIZONTAL);
    const FolderControls right = addFolderControls(firstPairRightPanel, *rightFolder);
    rightFolderBox = right.box;
    rightBrowseButton = right.browse;
    rightCloudButton = right.cloud;
    rightSizer->Add(rightFolder, 0, wxEXPAND, 5);
    kiv::finishPanel(*firstPairRightPanel, *rightSizer);
    firstPair->Add(firstPairRightPanel, 1, wxRIGHT | wxALIGN_BOTTOM, 5);
    panelSizer->Add(firstPair, 0, wxEXPAND, 5);

    extraPairsScrollPanel = new wxScrolledWindow(folderPairsPanel, wxID_ANY, wxDefaultPosition, wxSize(-1, -1), wxHSCROLL | wxVSCROLL,
                                                 wxASCII_STR(wxPanelNameStr));
    // A scrolled window shows no scroll bars until it has a scroll rate; here one step is 5 pixels
    // in both directions.
    extraPairsScrollPanel->SetScrollRate(5, 5);
    // With a minimum height of 0 the area claims no room while it has no pairs, and the panel can
    // shrink to the first pair alone.
    extraPairsScrollPanel->SetMinSize(wxSize(-1, 0));
    extraPairsSizer = new wxBoxSizer(wxVERTICAL);
    kiv::finishPanel(*extraPairsScrollPanel, *extraPairsSizer);
    // Only this area has a vertical proportion, so it takes the height that is added to the panel
    // while the first pair keeps its own.
    panelSizer->Add(extraPairsScrollPanel, 1, wxEXPAND, 5);

    kiv::finishPanel(*folderPairsPanel, *panelSizer);
}
}
