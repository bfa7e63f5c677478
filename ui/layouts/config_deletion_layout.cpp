// The deletion handling of the synchronisation page: recycle bin, permanent deletion or versioning,
// the description of the chosen one, and the versioning panel with its folder, naming convention and
// naming example, and the limits on kept versions.
#include "ui/layouts/config_dialog_layout.h"

#include "ui/layouts/config_page_building.h"
#include "ui/layouts/layout_building.h"
#include "wx+/layout_helpers.h"

#include <initializer_list>

namespace mrq
{
using namespace layout;

// Expects syncBodyPanel to exist already, since it becomes the parent of the controls made here.
// The windows belong to their parent windows, but the returned sizer belongs to nobody yet: the
// caller has to put it into another sizer, which then owns it and everything nested in it.
wxSizer* ConfigDlgGenerated::buildDeletionBlock()
{
    wxPanel* body = syncBodyPanel;
    auto* block = new wxBoxSizer(wxHORIZONTAL);

    auto* handlingChoice = new wxBoxSizer(wxVERTICAL);
    handlingChoice->Add(makeText(body, L"Delete and overwrite:"), 0, wxALL, 5);
    auto* handlingButtons = new wxBoxSizer(wxVERTICAL);
    // An ampersand marks the keyboard mnemonic, here T, P and V, so the three choices need
    // different letters. The toggles know nothing of each other in this layout; that only one is
    // active has to be seen to by the click hooks.
    recycleBinToggle = makeVariantToggle(body, L"&Trash", ToggleFont::normal);
    handlingButtons->Add(recycleBinToggle, 0, wxEXPAND, 5);
    permanentDeleteToggle = makeVariantToggle(body, L"&Permanent", ToggleFont::normal);
    handlingButtons->Add(permanentDeleteToggle, 0, wxEXPAND, 5);
    versioningToggle = makeVariantToggle(body, L"&Versioning", ToggleFont::normal);
    handlingButtons->Add(versioningToggle, 0, wxEXPAND, 5);
    handlingChoice->Add(handlingButtons, 0, wxTOP | wxBOTTOM | wxRIGHT, 5);
    block->Add(handlingChoice, 0, wxALL, 5);

    // Kept in a member, unlike the local sizers around it, because it holds both the description
    // row and the versioning panel and has to be laid out again when one of them is shown or
    // hidden.
    deletionDetailSizer = new wxBoxSizer(wxVERTICAL);
    deletionDetailSizer->Add(0, 0, 1, wxEXPAND, 5);
    auto* descriptionRow = new wxBoxSizer(wxHORIZONTAL);
    deletionIcon = makeBitmap(body);
    descriptionRow->Add(deletionIcon, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    deletionDescLabel = makeGreyText(body, L"dummy");
    descriptionRow->Add(deletionDescLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    deletionDetailSizer->Add(descriptionRow, 0, wxALL | wxEXPAND, 5);

    // The controls from here to the limits have this panel as their parent, not body, so hiding or
    // disabling the panel takes all of them with it. A control added with body as parent would
    // stay behind.
    versioningPanel = makeWindowPanel(body);
    wxPanel* panel = versioningPanel;
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    panelSizer->Add(0, 5, 0, 0, 5);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    versioningIcon = makeBitmap(panel);
    folderRow->Add(versioningIcon, 0, wxBOTTOM | wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    auto* folderColumn = new wxBoxSizer(wxVERTICAL);
    auto* folderCaption = new wxBoxSizer(wxHORIZONTAL);
    folderCaption->Add(makeGreyText(panel, L"Move files to a user-defined folder"), 0, wxBOTTOM | wxALIGN_CENTER_VERTICAL, 5);
    folderCaption->Add(0, 0, 1, wxEXPAND, 5);
    folderCaption->Add(makeManualLink(panel, L"Show examples", L"versioning"), 0, wxTOP | wxALIGN_BOTTOM, 5);
    folderColumn->Add(folderCaption, 0, wxRIGHT | wxEXPAND, 5);
    auto* folderInput = new wxBoxSizer(wxHORIZONTAL);
    versioningFolderBox = makeFolderBox(panel);
    folderInput->Add(versioningFolderBox, 1, wxALIGN_CENTER_VERTICAL, 5);
    versioningBrowseButton = new wxButton(panel, wxID_ANY, tr(L"Browse"));
    versioningBrowseButton->SetToolTip(tr(L"Select a folder"));
    folderInput->Add(versioningBrowseButton, 0, wxEXPAND, 5);
    versioningCloudButton = makeBitmapButton(panel);
    versioningCloudButton->SetToolTip(tr(L"Access online storage"));
    folderInput->Add(versioningCloudButton, 0, wxEXPAND, 5);
    // The link and the online-storage button end at the margin the limits below keep.
    folderColumn->Add(folderInput, 0, wxRIGHT | wxEXPAND, 5);
    folderRow->Add(folderColumn, 1, wxBOTTOM, 5);
    panelSizer->Add(folderRow, 0, wxALL | wxEXPAND, 5);

    auto* namingAndLimits = new wxBoxSizer(wxHORIZONTAL);
    auto* naming = new wxBoxSizer(wxVERTICAL);
    auto* namingRow = new wxBoxSizer(wxHORIZONTAL);
    namingRow->Add(makeText(panel, L"Naming convention:"), 0, wxBOTTOM | wxALIGN_CENTER_VERTICAL, 5);
    versioningStyleChoice = makeEmptyChoice(panel);
    namingRow->Add(versioningStyleChoice, 0, wxALIGN_CENTER_VERTICAL, 5);
    naming->Add(namingRow, 0, wxALL, 5);
    // Side by side without gaps, so that the stamp in bold reads as part of one file name.
    auto* namingExample = new wxBoxSizer(wxHORIZONTAL);
    versionPreviewPrefixLabel = makeGreyText(panel, L"dummy");
    namingExample->Add(versionPreviewPrefixLabel, 0, wxALIGN_CENTER_VERTICAL, 5);
    versionPreviewStampLabel = makeBoldText(panel, L"dummy");
    // The bold label gets the grey system colour separately, so that the three parts differ in
    // weight but not in colour.
    kiv::setSysForeground(*versionPreviewStampLabel, wxSYS_COLOUR_GRAYTEXT);
    namingExample->Add(versionPreviewStampLabel, 0, wxALIGN_CENTER_VERTICAL, 5);
    versionPreviewSuffixLabel = makeGreyText(panel, L"dummy");
    namingExample->Add(versionPreviewSuffixLabel, 0, wxALIGN_CENTER_VERTICAL, 5);
    naming->Add(namingExample, 0, wxTOP | wxBOTTOM | wxRIGHT, 5);
    namingAndLimits->Add(naming, 0, wxALL, 5);
    namingAndLimits->Add(makeLine(panel, wxLI_VERTICAL), 0, wxEXPAND, 5);
    auto* limits = new wxBoxSizer(wxVERTICAL);
    versionLimitsLabel = makeText(panel, L"Limit file versions:");
    limits->Add(versionLimitsLabel, 0, wxTOP | wxBOTTOM | wxLEFT, 5);
    // Three columns, filled row by row: the six cells make a row of check boxes and, under each,
    // its number. The order in the loop below therefore decides which number stands under which
    // check box.
    wxFlexGridSizer* limitTable = makeFlexGrid(0, 3, 5, 10);
    versionLastDaysCheck = makeCheck(panel, L"Last x days:");
    versionMinCountCheck = makeCheck(panel, L"Minimum:");
    versionMaxCountCheck = makeCheck(panel, L"Maximum:");
    // The range starts at 1, so a limit of zero versions or zero days cannot be entered. The upper
    // end still fits the 32-bit int that a spin control holds, which ends at 2147483647.
    versionLastDaysSpin = makeSpin(panel, 1, 2000000000, 1);
    versionMinCountSpin = makeSpin(panel, 1, 2000000000, 1);
    versionMaxCountSpin = makeSpin(panel, 1, 2000000000, 1);
    // The element type is spelled out because the list mixes check boxes and spin controls, from
    // which no common type can be deduced.
    for (wxWindow* cell : std::initializer_list<wxWindow*>{versionLastDaysCheck, versionMinCountCheck, versionMaxCountCheck,
                                                           versionLastDaysSpin, versionMinCountSpin, versionMaxCountSpin})
        limitTable->Add(cell, 0, wxALIGN_CENTER_VERTICAL, 5);
    limits->Add(limitTable, 0, wxALL, 5);
    namingAndLimits->Add(limits, 0, wxALL, 5);
    panelSizer->Add(namingAndLimits, 0, wxEXPAND, 5);
    // Comes after the last control has been added, and before the panel is placed in the outer
    // sizer.
    kiv::finishPanel(*versioningPanel, *panelSizer);
    deletionDetailSizer->Add(versioningPanel, 0, wxEXPAND, 5);
    deletionDetailSizer->Add(0, 0, 1, wxEXPAND, 5);
    // Takes the width the toggles leave over, and is centred beside them in height.
    block->Add(deletionDetailSizer, 1, wxALIGN_CENTER_VERTICAL, 5);
    return block;
}
}
