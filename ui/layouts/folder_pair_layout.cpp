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
    auto* rowSizer = new wxBoxSizer(wxHORIZONTAL);

    leftPanel = makeSidePanel(this);
    auto* leftSizer = new wxBoxSizer(wxHORIZONTAL);
    arrangePairButton = makeTippedButton(leftPanel, L"Arrange folder pair");
    leftSizer->Add(arrangePairButton, 0, wxEXPAND, 5);
    removePairButton = makeTippedButton(leftPanel, L"Remove folder pair");
    leftSizer->Add(removePairButton, 0, wxEXPAND, 5);
    leftFolderBox = makeFolderBox(leftPanel);
    leftSizer->Add(leftFolderBox, 1, wxALIGN_CENTER_VERTICAL, 5);
    leftBrowseButton = makeBrowseButton(leftPanel);
    leftSizer->Add(leftBrowseButton, 0, wxEXPAND, 5);
    leftCloudButton = makeTippedButton(leftPanel, L"Access online storage");
    leftSizer->Add(leftCloudButton, 0, wxEXPAND, 5);
    kiv::finishPanel(*leftPanel, *leftSizer);
    rowSizer->Add(leftPanel, 0, wxLEFT | wxEXPAND, 5);

    auto* middlePanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxASCII_STR(wxPanelNameStr));
    auto* middleSizer = new wxBoxSizer(wxHORIZONTAL);
    localCompareButton = makeTippedButton(middlePanel, L"dummy");
    middleSizer->Add(localCompareButton, 0, wxEXPAND, 5);
    localFilterButton = makeTippedButton(middlePanel, L"dummy");
    middleSizer->Add(localFilterButton, 0, wxEXPAND, 5);
    localSyncButton = makeTippedButton(middlePanel, L"dummy");
    middleSizer->Add(localSyncButton, 0, wxEXPAND, 5);
    kiv::finishPanel(*middlePanel, *middleSizer);
    rowSizer->Add(middlePanel, 0, wxLEFT | wxRIGHT | wxEXPAND, 5);

    rightPanel = makeSidePanel(this);
    auto* rightSizer = new wxBoxSizer(wxHORIZONTAL);
    rightFolderBox = makeFolderBox(rightPanel);
    rightSizer->Add(rightFolderBox, 1, wxALIGN_CENTER_VERTICAL, 5);
    rightBrowseButton = makeBrowseButton(rightPanel);
    rightSizer->Add(rightBrowseButton, 0, wxEXPAND, 5);
    rightCloudButton = makeTippedButton(rightPanel, L"Access online storage");
    rightSizer->Add(rightCloudButton, 0, wxEXPAND, 5);
    kiv::finishPanel(*rightPanel, *rightSizer);
    rowSizer->Add(rightPanel, 1, wxRIGHT | wxEXPAND, 5);

    // Not fitted: the row keeps the size its owner gives it.
    SetSizer(rowSizer);
    Layout();
}
}
