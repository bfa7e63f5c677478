// The comparison page of the settings dialog: the variant buttons with the description of the chosen
// one, symbolic links, ignored time shifts, error handling, and the parallel operations per device.
#include "ui/layouts/config_dialog_layout.h"

#include "ui/layouts/config_page_building.h"
#include "ui/layouts/layout_building.h"
#include "wx+/layout_helpers.h"

namespace mrq
{
using namespace layout;

// Builds the page from the inside out and returns it without inserting it into the book;
// settingsBook must already exist, being the parent. The page is a header strip over a body panel,
// and the body is a settings column, a line and the performance column. The check box for local
// settings is a child of the page, while the settings are children of compareBodyPanel. Disabling
// that panel therefore disables them together and leaves the check box usable.
wxPanel* ConfigDlgGenerated::buildComparePage()
{
    comparePage = makeWindowPanel(settingsBook);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    // Label, check box and line share this sizer, so the whole strip can be shown or hidden in one
    // step; the body, with proportion 1, then takes up the height.
    compareHeaderSizer = new wxBoxSizer(wxVERTICAL);
    compareCommonLabel = makeText(comparePage, L"Common settings:");
    compareHeaderSizer->Add(compareCommonLabel, 0, wxALL, 10);
    compareUseLocalCheck = makeCheck(comparePage, L"Use local settings:");
    // On the page's window colour without one of its own: GTK would paint a colour of its own over the tick.
    compareHeaderSizer->Add(compareUseLocalCheck, 0, wxALL | wxEXPAND, 10);
    compareHeaderLine = makeLine(comparePage, wxLI_HORIZONTAL);
    compareHeaderSizer->Add(compareHeaderLine, 0, wxEXPAND, 5);
    pageSizer->Add(compareHeaderSizer, 0, wxEXPAND, 5);

    compareBodyPanel = makeWindowPanel(comparePage);
    wxPanel* body = compareBodyPanel;
    auto* bodySizer = new wxBoxSizer(wxHORIZONTAL);
    auto* settingsColumn = new wxBoxSizer(wxVERTICAL);

    auto* variantRow = new wxBoxSizer(wxHORIZONTAL);
    auto* variantChoice = new wxBoxSizer(wxVERTICAL);
    variantChoice->Add(makeText(body, L"Select a variant:"), 0, wxALL, 5);
    // One column of equally large cells: with wxEXPAND each button grows to the largest, so best
    // widths of 120, 90 and 70 all become 120. None is marked as chosen here.
    auto* variantButtons = new wxGridSizer(0, 1, 0, 0);
    compareTimeSizeToggle = makeVariantToggle(body, L"File time and size", ToggleFont::bold);
    variantButtons->Add(compareTimeSizeToggle, 0, wxEXPAND, 5);
    compareContentToggle = makeVariantToggle(body, L"File content", ToggleFont::bold);
    variantButtons->Add(compareContentToggle, 0, wxEXPAND, 5);
    compareSizeToggle = makeVariantToggle(body, L"File size", ToggleFont::bold);
    variantButtons->Add(compareSizeToggle, 0, wxEXPAND, 5);
    variantChoice->Add(variantButtons, 0, wxTOP | wxBOTTOM | wxRIGHT, 5);
    variantRow->Add(variantChoice, 0, wxALL, 5);
    auto* variantDescription = new wxBoxSizer(wxHORIZONTAL);
    compareVariantIcon = makeBitmap(body);
    variantDescription->Add(compareVariantIcon, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // The settings column gets no share of spare width, so its widest row sets its width; a long
    // description put in here can widen the column at the cost of the performance side.
    compareVariantDescLabel = makeGreyText(body, L"dummy");
    variantDescription->Add(compareVariantDescLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    variantRow->Add(variantDescription, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    settingsColumn->Add(variantRow, 0, wxEXPAND, 5);
    settingsColumn->Add(makeLine(body, wxLI_HORIZONTAL), 0, wxEXPAND, 5);

    auto* optionsRow = new wxBoxSizer(wxHORIZONTAL);
    // Four such spacers stand in this row, one on each side of both blocks. They split the spare
    // width evenly, 80 pixels into 20 each, which keeps the vertical line midway between the
    // blocks.
    optionsRow->Add(0, 0, 1, 0, 5);
    auto* symlinksBlock = new wxBoxSizer(wxVERTICAL);
    symlinksCheck = makeCheck(body, L"Include &symbolic links:");
    symlinksBlock->Add(symlinksCheck, 0, wxALL, 5);
    auto* symlinksChoice = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP opens a new group and the next radio button, created without the flag, joins it.
    // Creating another radio button in between, or changing the order, would alter which buttons
    // exclude each other.
    symlinksFollowRadio = new wxRadioButton(body, wxID_ANY, tr(L"&Follow"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    symlinksFollowRadio->SetValue(true);
    symlinksChoice->Add(symlinksFollowRadio, 0, wxTOP | wxBOTTOM | wxRIGHT | wxEXPAND, 5);
    symlinksAsLinkRadio = new wxRadioButton(body, wxID_ANY, tr(L"As &link"), wxDefaultPosition, wxDefaultSize, 0);
    symlinksChoice->Add(symlinksAsLinkRadio, 0, wxTOP | wxBOTTOM | wxRIGHT | wxEXPAND, 5);
    symlinksBlock->Add(symlinksChoice, 0, wxTOP | wxEXPAND, 15);
    // Pushes the link to the bottom of the block. It works because the block is added to the row
    // with wxEXPAND and so gets the full row height; the time shift block does the same, which
    // puts both links at the bottom edge.
    symlinksBlock->Add(0, 0, 1, wxEXPAND, 5);
    symlinksBlock->Add(makeManualLink(body, L"More information", L"comparison-settings"), 0, wxTOP | wxBOTTOM | wxRIGHT, 5);
    optionsRow->Add(symlinksBlock, 0, wxALL | wxEXPAND, 5);
    optionsRow->Add(0, 0, 1, 0, 5);
    optionsRow->Add(makeLine(body, wxLI_VERTICAL), 0, wxEXPAND, 5);
    optionsRow->Add(0, 0, 1, 0, 5);
    auto* timeShiftBlock = new wxBoxSizer(wxVERTICAL);
    // On Windows the key marked by & in a static text moves the focus to the next control in
    // creation order, so the edit field has to be created directly after this label.
    timeShiftBlock->Add(makeText(body, L"&Ignore exact time shift [hh:mm]"), 0, wxALL, 5);
    timeShiftEdit = new wxTextCtrl(body, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    timeShiftEdit->SetToolTip(tr(L"List of file time offsets to ignore"));
    timeShiftBlock->Add(timeShiftEdit, 0, wxTOP | wxBOTTOM | wxRIGHT | wxEXPAND, 5);
    auto* exampleRow = new wxBoxSizer(wxHORIZONTAL);
    exampleRow->Add(makeGreyText(body, L"Example:"), 0, wxTOP | wxBOTTOM | wxRIGHT, 5);
    exampleRow->Add(makeGreyText(body, L"1, 2, 4:30"), 0, wxBOTTOM | wxRIGHT, 5);
    timeShiftBlock->Add(exampleRow, 0, 0, 5);
    timeShiftBlock->Add(0, 0, 1, wxEXPAND, 5);
    timeShiftBlock->Add(makeManualLink(body, L"Handle daylight saving time", L"daylight-saving-time"), 0, wxTOP | wxBOTTOM | wxRIGHT, 5);
    optionsRow->Add(timeShiftBlock, 0, wxALL | wxEXPAND, 5);
    optionsRow->Add(0, 0, 1, 0, 5);
    settingsColumn->Add(optionsRow, 0, wxEXPAND, 5);
    settingsColumn->Add(makeLine(body, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    // Takes the column's spare height and so holds the error handling at the bottom edge. The
    // column has height to spare because it is added to the body with wxEXPAND.
    settingsColumn->Add(0, 0, 1, 0, 5);

    // Starts with a line of its own, so hiding this sizer removes the line together with the
    // controls.
    errorHandlingSizer = new wxBoxSizer(wxVERTICAL);
    errorHandlingSizer->Add(makeLine(body, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    auto* errorRow = new wxBoxSizer(wxHORIZONTAL);
    wxFlexGridSizer* errorChecks = makeFlexGrid(0, 2, 5, 5);
    ignoreErrorsIcon = makeBitmap(body);
    errorChecks->Add(ignoreErrorsIcon, 0, wxALIGN_CENTER, 5);
    ignoreErrorsCheck = makeCheck(body, L"Ignore errors");
    errorChecks->Add(ignoreErrorsCheck, 0, wxALIGN_CENTER_VERTICAL | wxEXPAND, 5);
    autoRetryIcon = makeBitmap(body);
    errorChecks->Add(autoRetryIcon, 0, wxALIGN_CENTER, 5);
    autoRetryCheck = makeCheck(body, L"Automatic retry");
    errorChecks->Add(autoRetryCheck, 0, wxALIGN_CENTER_VERTICAL | wxEXPAND, 5);
    errorRow->Add(errorChecks, 0, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    // Two columns, filled row by row: both labels are added first and both spin controls after
    // them, so each label stands above its own field. Adding label, field, label, field would put
    // them side by side instead.
    retryGridSizer = makeFlexGrid(0, 2, 5, 10);
    retryGridSizer->Add(makeText(body, L"Retry count:"), 0, wxALIGN_CENTER_VERTICAL, 5);
    retryDelayLabel = makeText(body, L"Delay (in seconds):");
    retryGridSizer->Add(retryDelayLabel, 0, wxALIGN_CENTER_VERTICAL, 5);
    // The count starts at 1 and the delay at 0, each the lowest value of its range. The upper
    // limit of 2000000000 still fits a signed 32-bit int, which ends at 2147483647.
    retryCountSpin = makeSpin(body, 1, 2000000000, 1);
    retryGridSizer->Add(retryCountSpin, 0, wxALIGN_CENTER_VERTICAL, 5);
    retryDelaySpin = makeSpin(body, 0, 2000000000, 0);
    retryGridSizer->Add(retryDelaySpin, 0, wxALIGN_CENTER_VERTICAL, 5);
    errorRow->Add(retryGridSizer, 0, wxBOTTOM | wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 10);
    errorHandlingSizer->Add(errorRow, 0, wxEXPAND, 5);
    settingsColumn->Add(errorHandlingSizer, 0, wxEXPAND, 5);
    bodySizer->Add(settingsColumn, 0, wxEXPAND, 5);
    bodySizer->Add(makeLine(body, wxLI_VERTICAL), 0, wxEXPAND, 5);

    performanceSizer = new wxBoxSizer(wxVERTICAL);
    performanceHeaderPanel = new wxPanel(body, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*performanceHeaderPanel, wxSYS_COLOUR_BTNFACE);
    auto* performanceHeader = new wxBoxSizer(wxHORIZONTAL);
    performanceIcon = makeBitmap(performanceHeaderPanel);
    performanceHeader->Add(performanceIcon, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    performanceHeader->Add(makeText(performanceHeaderPanel, L"Performance improvements:"), 0,
                           wxBOTTOM | wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 10);
    kiv::finishPanel(*performanceHeaderPanel, *performanceHeader);
    performanceSizer->Add(performanceHeaderPanel, 0, wxEXPAND, 5);
    performanceSizer->Add(makeLine(body, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    parallelOpsSizer = new wxBoxSizer(wxVERTICAL);
    parallelOpsLabel = makeText(body, L"Parallel file operations:");
    parallelOpsSizer->Add(parallelOpsLabel, 0, wxTOP | wxBOTTOM | wxLEFT, 5);
    parallelOpsScrollPanel = new wxScrolledWindow(body, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL,
                                                  wxASCII_STR(wxPanelNameStr));
    // Without a scroll rate above zero the window would not scroll. One step is 5 pixels, so
    // content 300 pixels high makes 60 steps.
    parallelOpsScrollPanel->SetScrollRate(5, 5);
    kiv::setSysBackground(*parallelOpsScrollPanel, wxSYS_COLOUR_WINDOW);
    // Stays empty here. Whatever fills it later must create the controls as children of
    // parallelOpsScrollPanel, add them in pairs for the two columns, and lay the panel out again
    // so that the scroll range follows the new height.
    parallelOpsGridSizer = makeFlexGrid(0, 2, 5, 5);
    kiv::finishPanel(*parallelOpsScrollPanel, *parallelOpsGridSizer);
    parallelOpsSizer->Add(parallelOpsScrollPanel, 1, wxALL | wxEXPAND, 5);
    performanceSizer->Add(parallelOpsSizer, 1, wxALL | wxEXPAND, 5);
    performanceSizer->Add(makeManualLink(body, L"How to get the best performance?", L"performance"), 0, wxTOP | wxBOTTOM | wxRIGHT, 10);
    // The one item in the body with proportion 1: extra width goes to this column, and through
    // wxEXPAND and the proportions inside it extra height reaches the scrolled list.
    bodySizer->Add(performanceSizer, 1, wxEXPAND, 5);

    kiv::finishPanel(*compareBodyPanel, *bodySizer);
    pageSizer->Add(compareBodyPanel, 1, wxEXPAND, 5);
    kiv::finishPanel(*comparePage, *pageSizer);
    return comparePage;
}
}
