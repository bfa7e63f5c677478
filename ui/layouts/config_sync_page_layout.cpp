// The synchronisation page of the settings dialog and its upper row: the variant buttons, the
// database option with the variant's description, moved-file detection, and both tables of direction
// buttons (by difference category and by kind of change), of which the window class shows one.
#include "ui/layouts/config_dialog_layout.h"

#include "ui/layouts/config_page_building.h"
#include "ui/layouts/layout_building.h"
#include "wx+/layout_helpers.h"

namespace mrq
{
using namespace layout;

namespace
{
// The tooltip is translated here, so callers pass the untranslated text.
wxStaticBitmap* makeCategoryIcon(wxWindow* parent, const wchar_t* tooltip)
{
    wxStaticBitmap* icon = makeBitmap(parent);
    icon->SetToolTip(tr(tooltip));
    return icon;
}
}

// Needs settingsBook as the parent. The page is returned without being added to the book, which is
// left to the caller.
wxPanel* ConfigDlgGenerated::buildSyncPage()
{
    syncPage = makeWindowPanel(settingsBook);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    syncHeaderSizer = new wxBoxSizer(wxVERTICAL);
    syncCommonLabel = makeText(syncPage, L"Common settings:");
    syncHeaderSizer->Add(syncCommonLabel, 0, wxALL, 10);
    syncUseLocalCheck = makeCheck(syncPage, L"Use local settings:");
    syncHeaderSizer->Add(syncUseLocalCheck, 0, wxALL | wxEXPAND, 10);
    syncHeaderLine = makeLine(syncPage, wxLI_HORIZONTAL);
    syncHeaderSizer->Add(syncHeaderLine, 0, wxEXPAND, 5);
    pageSizer->Add(syncHeaderSizer, 0, wxEXPAND, 5);

    // Has to exist before the rows are built: buildSyncVariantRow and buildSyncExtrasBlock read
    // this member and create their controls as its children.
    syncBodyPanel = makeWindowPanel(syncPage);
    auto* bodySizer = new wxBoxSizer(wxVERTICAL);
    bodySizer->Add(buildSyncVariantRow(), 0, wxEXPAND, 5);
    bodySizer->Add(makeLine(syncBodyPanel, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    bodySizer->Add(buildDeletionBlock(), 0, wxEXPAND, 5);
    bodySizer->Add(makeLine(syncBodyPanel, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    // The only item of the body with a proportion above 0, so spare height goes to this block and
    // the rows above keep their natural height.
    bodySizer->Add(buildSyncExtrasBlock(), 1, wxEXPAND, 5);
    // The inner panel is finished before the page, because the page's sizer measures the body
    // panel, and a panel's best size comes from its own sizer.
    kiv::finishPanel(*syncBodyPanel, *bodySizer);
    pageSizer->Add(syncBodyPanel, 1, wxEXPAND, 5);
    kiv::finishPanel(*syncPage, *pageSizer);
    return syncPage;
}

// Reads syncBodyPanel as the parent of its controls and returns a sizer that the caller must add,
// since nothing owns it before that.
wxSizer* ConfigDlgGenerated::buildSyncVariantRow()
{
    wxPanel* body = syncBodyPanel;
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    auto* variantChoice = new wxBoxSizer(wxVERTICAL);
    variantChoice->Add(makeText(body, L"Select a variant:"), 0, wxALL, 5);
    // Zero rows means as many as needed for the one column. The cells of a wxGridSizer are all
    // equally large, so with wxEXPAND the four toggles share the size of the largest, whatever the
    // length of the translated labels.
    auto* variantButtons = new wxGridSizer(0, 1, 0, 0);
    syncTwoWayToggle = makeVariantToggle(body, L"Two way", ToggleFont::bold);
    variantButtons->Add(syncTwoWayToggle, 0, wxEXPAND, 5);
    syncMirrorToggle = makeVariantToggle(body, L"Mirror", ToggleFont::bold);
    variantButtons->Add(syncMirrorToggle, 0, wxEXPAND, 5);
    syncUpdateToggle = makeVariantToggle(body, L"Update", ToggleFont::bold);
    variantButtons->Add(syncUpdateToggle, 0, wxEXPAND, 5);
    syncCustomToggle = makeVariantToggle(body, L"Custom", ToggleFont::bold);
    variantButtons->Add(syncCustomToggle, 0, wxEXPAND, 5);
    variantChoice->Add(variantButtons, 0, wxTOP | wxBOTTOM | wxRIGHT, 5);
    row->Add(variantChoice, 0, wxALL, 5);
    // A fixed gap of 10. With the right borders of variantButtons (5) and variantChoice (5) the
    // toggles stand at least 20 pixels from the details column.
    row->Add(10, 0, 0, 0, 5);

    auto* variantDetails = new wxBoxSizer(wxVERTICAL);
    auto* databaseRow = new wxBoxSizer(wxHORIZONTAL);
    databaseIcon = makeBitmap(body);
    databaseIcon->SetToolTip(tr(L"sync.mwr_db"));
    databaseRow->Add(databaseIcon, 0, wxBOTTOM | wxALIGN_CENTER_VERTICAL, 5);
    databaseCheck = makeCheck(body, L"Use database file to detect changes");
    databaseRow->Add(databaseCheck, 0, wxALIGN_CENTER_VERTICAL, 5);
    variantDetails->Add(databaseRow, 0, wxTOP | wxBOTTOM | wxLEFT, 10);
    // This spacer and its twin below the description share the spare height equally: 40 spare
    // pixels give 20 above and 20 below. That keeps the database row at the top and the
    // moved-files box at the bottom, and relies on variantDetails being expanded to the height of
    // the row.
    variantDetails->Add(0, 0, 1, wxEXPAND, 5);
    syncVariantDescLabel = makeGreyText(body, L"dummy");
    variantDetails->Add(syncVariantDescLabel, 0, wxALL, 10);
    variantDetails->Add(0, 0, 1, wxEXPAND, 5);
    // A frame made of lines: one on top, one at the left and one at the right. The bottom edge is
    // the horizontal line that buildSyncPage adds after this row. The lines meet because their Add
    // calls and those of the sizers around them name no border side; a wxALL there would open
    // gaps.
    auto* movedBox = new wxBoxSizer(wxVERTICAL);
    movedBox->Add(makeLine(body, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    auto* movedRow = new wxBoxSizer(wxHORIZONTAL);
    movedRow->Add(makeLine(body, wxLI_VERTICAL), 0, wxEXPAND, 5);
    auto* movedCaption = new wxBoxSizer(wxHORIZONTAL);
    const wxString movedTooltip =
        tr(L"- Available not before the *second* synchronization\n- Not supported by all file systems");
    movedLeftIcon = makeBitmap(body);
    movedLeftIcon->SetToolTip(movedTooltip);
    movedCaption->Add(movedLeftIcon, 0, wxALIGN_CENTER_VERTICAL, 5);
    movedRightIcon = makeBitmap(body);
    movedRightIcon->SetToolTip(movedTooltip);
    movedCaption->Add(movedRightIcon, 0, wxBOTTOM | wxALIGN_CENTER_VERTICAL, 5);
    movedFilesLabel = makeText(body, L"Detect moved files");
    movedFilesLabel->SetToolTip(movedTooltip);
    movedCaption->Add(movedFilesLabel, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5); // a gap after the pictures
    movedRow->Add(movedCaption, 0, wxALL, 10);
    movedRow->Add(makeManualLink(body, L"More information", L"synchronization-settings"), 0,
                  wxBOTTOM | wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 10);
    movedRow->Add(makeLine(body, wxLI_VERTICAL), 0, wxEXPAND, 5);
    movedBox->Add(movedRow, 0, 0, 5);
    variantDetails->Add(movedBox, 0, 0, 5);
    row->Add(variantDetails, 0, wxEXPAND, 5);

    directionsSizer = new wxBoxSizer(wxHORIZONTAL);
    categoryDirectionsSizer = new wxBoxSizer(wxVERTICAL);
    categoryDirectionsSizer->Add(makeText(body, L"Difference"), 0, wxALIGN_CENTER_HORIZONTAL, 5);
    // Two fixed rows, with the column count following from the cells: 5 icons and 5 buttons make
    // 10 cells, hence 5 columns. Cells fill row by row, so both lists below must have the same
    // order and length. A sixth icon without a button would make 6 columns and shift each button
    // away from its icon.
    wxFlexGridSizer* categoryTable = makeFlexGrid(2, 0, 5, 5);
    leftOnlyIcon = makeCategoryIcon(body, L"Item exists on left side only");
    leftNewerIcon = makeCategoryIcon(body, L"Left side is newer");
    differentIcon = makeCategoryIcon(body, L"Items have different content");
    rightNewerIcon = makeCategoryIcon(body, L"Right side is newer");
    rightOnlyIcon = makeCategoryIcon(body, L"Item exists on right side only");
    for (wxWindow* icon : {leftOnlyIcon, leftNewerIcon, differentIcon, rightNewerIcon, rightOnlyIcon})
        categoryTable->Add(icon, 0, wxALIGN_CENTER, 5);
    // Tab order follows the order of creation, so the buttons are created from left to right as
    // the table shows them.
    leftOnlyButton = makeBitmapButton(body);
    leftNewerButton = makeBitmapButton(body);
    differentButton = makeBitmapButton(body);
    rightNewerButton = makeBitmapButton(body);
    rightOnlyButton = makeBitmapButton(body);
    for (wxWindow* button : {leftOnlyButton, leftNewerButton, differentButton, rightNewerButton, rightOnlyButton})
        categoryTable->Add(button, 0, wxALIGN_CENTER, 5);
    categoryDirectionsSizer->Add(categoryTable, 0, 0, 5);
    categoryDirectionsSizer->Add(makeText(body, L"Action"), 0, wxLEFT | wxALIGN_CENTER_HORIZONTAL, 5);
    directionsSizer->Add(categoryDirectionsSizer, 0, wxALIGN_CENTER_VERTICAL, 5);

    changeDirectionsSizer = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* changeTable = makeFlexGrid(0, 3, 5, 5);
    // Adds exactly three cells, one full row of the table. The button parameters are references to
    // the member pointers, so the assignments reach the members; passed by value, they would leave
    // the members unset.
    const auto addChangeRow = [&](const wchar_t* caption, wxBitmapButton*& left, wxBitmapButton*& right) {
        changeTable->Add(makeText(body, caption), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
        left = makeBitmapButton(body);
        changeTable->Add(left, 0, wxALIGN_CENTER, 5);
        right = makeBitmapButton(body);
        changeTable->Add(right, 0, wxALIGN_CENTER, 5);
    };
    addChangeRow(L"Created:", leftCreateButton, rightCreateButton);
    addChangeRow(L"Updated:", leftUpdateButton, rightUpdateButton);
    addChangeRow(L"Deleted:", leftDeleteButton, rightDeleteButton);
    // An empty cell under the captions. The three rows above fill cells 1 to 9 and this is cell
    // 10, so "Left" and "Right" become cells 11 and 12, under their button columns. Without it
    // both would slide one column to the left.
    changeTable->Add(0, 0, 0, 0, 5);
    changeTable->Add(makeText(body, L"Left"), 0, wxALIGN_CENTER_HORIZONTAL, 5);
    changeTable->Add(makeText(body, L"Right"), 0, wxALIGN_CENTER, 5);
    changeDirectionsSizer->Add(changeTable, 0, 0, 5);
    directionsSizer->Add(changeDirectionsSizer, 0, wxALIGN_CENTER_VERTICAL, 5);
    row->Add(directionsSizer, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    // Takes the spare width at the end, so the parts before it stay together at the left.
    row->Add(0, 0, 1, 0, 5);
    return row;
}
}
