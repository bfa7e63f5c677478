#include "ui/layouts/folder_pair_layout.h"

#include "ui/layouts/folder_pair_building.h"
#include "ui/layouts/layout_building.h"
#include "wx+/layout_helpers.h"

#include <wx/sizer.h>

namespace mrq
{
using namespace layout;

FolderPairPanelGenerated::FolderPairPanelGenerated(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                                   const wxString& name) :
    wxPanel(parent, id, pos, size, style, name)
{
    makeControls();
}

FolderPairPanelGenerated::FolderPairPanelGenerated(wxWindow* parent, ControlsLater later) :
    wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(698, 67), 0, wxEmptyString)
{
    SetMinSize({1, later.rowHeight}); // its width is the scroll area's: the window's minimum does not follow it
}

void FolderPairPanelGenerated::makeControls()
{
    auto* rowSizer = new wxBoxSizer(wxHORIZONTAL);

    leftPanel = makeSidePanel(this);
    auto* leftSizer = new wxBoxSizer(wxHORIZONTAL);
    arrangePairButton = makeTippedButton(leftPanel, L"Arrange folder pair");
    leftSizer->Add(arrangePairButton, 0, wxEXPAND, 5);
    removePairButton = makeTippedButton(leftPanel, L"Remove folder pair");
    leftSizer->Add(removePairButton, 0, wxEXPAND, 5);
    const FolderControls left = addFolderControls(leftPanel, *leftSizer);
    leftFolderBox = left.box;
    leftBrowseButton = left.browse;
    leftCloudButton = left.cloud;
    kiv::finishPanel(*leftPanel, *leftSizer);
    rowSizer->Add(leftPanel, 0, wxLEFT | wxEXPAND, 5);

    auto* middlePanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxASCII_STR(wxPanelNameStr));
    auto* middleSizer = new wxBoxSizer(wxHORIZONTAL);
    const LocalSettingsButtons local = addLocalSettingsButtons(middlePanel, *middleSizer);
    localCompareButton = local.compare;
    localFilterButton = local.filter;
    localSyncButton = local.sync;
    kiv::finishPanel(*middlePanel, *middleSizer);
    rowSizer->Add(middlePanel, 0, wxLEFT | wxRIGHT | wxEXPAND, 5);

    rightPanel = makeSidePanel(this);
    auto* rightSizer = new wxBoxSizer(wxHORIZONTAL);
    const FolderControls right = addFolderControls(rightPanel, *rightSizer);
    rightFolderBox = right.box;
    rightBrowseButton = right.browse;
    rightCloudButton = right.cloud;
    kiv::finishPanel(*rightPanel, *rightSizer);
    rowSizer->Add(rightPanel, 1, wxRIGHT | wxEXPAND, 5);

    // Not fitted: the row keeps the size its owner gives it. Its minimum height is its controls', not
    // the height it was created with, which wxWidgets keeps as its minimum: in a sizer the row would
    // stay that high whatever height the desktop's font and theme give the controls. Its width is the
    // scroll area's, as a waiting row's: neither the created width nor the controls' widths, which
    // the owner sets, make the window's minimum.
    SetSizer(rowSizer);
    SetMinSize({1, -1});
    Layout();
}
}
