// The filter page of the settings dialog: include and exclude rules sharing the height 3 to 5, the
// size and time span limits sharing theirs 2 to 1, the hint and the default and clear buttons.
#include "ui/layouts/config_dialog_layout.h"

#include "ui/layouts/config_page_building.h"
#include "ui/layouts/layout_building.h"
#include "wx+/layout_helpers.h"

namespace mrq
{
using namespace layout;

namespace
{
// Used for both rule boxes, which keeps them alike. As the box is multi-line, Enter starts a new
// line in it instead of pressing the default button.
wxTextCtrl* makeRulesEdit(wxWindow* parent)
{
    return new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
}

// "Minimum:" or "Maximum:" over its number and unit.
wxBoxSizer* makeSizeLimit(wxWindow* parent, const wchar_t* label, wxSpinCtrl*& spin, wxChoice*& unit)
{
    // The spin control and the choice come back through references to pointers, so the caller can
    // hand in its members directly. The call for "Minimum:" thus sets minSizeSpin and
    // minSizeUnitChoice, and the same code serves the maximum.
    auto* limit = new wxBoxSizer(wxVERTICAL);
    limit->Add(makeText(parent, label), 0, wxRIGHT, 2);
    // Zero is allowed and is the starting value, in contrast to the version limits of the deletion
    // block, which begin at 1.
    spin = makeSpin(parent, 0, 2000000000, 0);
    limit->Add(spin, 0, wxEXPAND, 5);
    unit = makeEmptyChoice(parent);
    limit->Add(unit, 0, wxEXPAND, 5);
    return limit;
}
}

// Needs settingsBook to exist and sets the filter members that connectHooks uses later. The page
// has two layers: a header directly on filterPage, and a body panel with the rules, limits and
// buttons.
wxPanel* ConfigDlgGenerated::buildFilterPage()
{
    filterPage = makeWindowPanel(settingsBook);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    filterHeaderSizer = new wxBoxSizer(wxVERTICAL);
    filterCommonLabel = makeText(filterPage, L"Common settings:");
    filterHeaderSizer->Add(filterCommonLabel, 0, wxALL, 10);
    filterLocalLabel = makeText(filterPage, L"Local settings:");
    filterHeaderSizer->Add(filterLocalLabel, 0, wxALL, 10);
    filterHeaderLine = makeLine(filterPage, wxLI_HORIZONTAL);
    filterHeaderSizer->Add(filterHeaderLine, 0, wxEXPAND, 5);
    pageSizer->Add(filterHeaderSizer, 0, wxEXPAND, 5);

    // A local variable is enough, since the body is reached later only through its controls.
    // Whatever belongs below the header line must have it as parent, or the sizer of the body
    // would manage a window that is not its child.
    wxPanel* body = makeWindowPanel(filterPage);
    auto* bodySizer = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* rulesColumn = new wxBoxSizer(wxVERTICAL);
    rulesColumn->Add(0, 10, 0, 0, 5);
    auto* includeRow = new wxBoxSizer(wxHORIZONTAL);
    includeIcon = makeBitmap(body);
    includeRow->Add(includeIcon, 0, wxALL | wxALIGN_CENTER, 5);
    auto* includeColumn = new wxBoxSizer(wxVERTICAL);
    includeColumn->Add(makeText(body, L"Include:"), 0, 0, 5);
    includeEdit = makeRulesEdit(body);
    includeColumn->Add(includeEdit, 1, wxLEFT | wxEXPAND, 5);
    includeRow->Add(includeColumn, 1, wxEXPAND, 5);
    // The proportions 3 and 5 divide the height left after the fixed gaps, borders included. With
    // 400 pixels to share, the include row gets 400 * 3 / 8 = 150 and the exclude row 250, as long
    // as both minimum heights fit in.
    rulesColumn->Add(includeRow, 3, wxTOP | wxEXPAND, 5);
    rulesColumn->Add(0, 10, 0, 0, 5);
    auto* excludeRow = new wxBoxSizer(wxHORIZONTAL);
    excludeIcon = makeBitmap(body);
    excludeRow->Add(excludeIcon, 0, wxALL | wxALIGN_CENTER, 5);
    auto* excludeColumn = new wxBoxSizer(wxVERTICAL);
    auto* excludeCaption = new wxBoxSizer(wxHORIZONTAL);
    excludeCaption->Add(makeText(body, L"Exclude:"), 0, wxALIGN_CENTER_VERTICAL, 5);
    // Stretches between the caption and the link, which pushes the link to the right edge of the
    // text box below.
    excludeCaption->Add(0, 0, 1, wxEXPAND, 5);
    excludeCaption->Add(makeManualLink(body, L"Show examples", L"exclude-files"), 0, wxTOP | wxBOTTOM | wxALIGN_CENTER_VERTICAL, 5);
    excludeColumn->Add(excludeCaption, 0, wxEXPAND, 5);
    excludeEdit = makeRulesEdit(body);
    excludeColumn->Add(excludeEdit, 1, wxLEFT | wxEXPAND, 5);
    excludeRow->Add(excludeColumn, 1, wxEXPAND, 5);
    rulesColumn->Add(excludeRow, 5, wxTOP | wxEXPAND, 5);
    // The rules take the extra width, as the limits column is added with proportion 0 and keeps
    // the width of its contents.
    columns->Add(rulesColumn, 1, wxEXPAND, 5);
    columns->Add(makeLine(body, wxLI_VERTICAL), 0, wxEXPAND, 5);

    auto* limitsColumn = new wxBoxSizer(wxVERTICAL);
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    fileSizeIcon = makeBitmap(body);
    sizeRow->Add(fileSizeIcon, 0, wxALL | wxALIGN_CENTER, 5);
    auto* sizeLimits = new wxBoxSizer(wxVERTICAL);
    sizeLimits->Add(makeText(body, L"File size:"), 0, wxRIGHT, 5);
    sizeLimits->Add(makeSizeLimit(body, L"Minimum:", minSizeSpin, minSizeUnitChoice), 0, wxEXPAND, 5);
    sizeLimits->Add(0, 10, 0, 0, 5);
    sizeLimits->Add(makeSizeLimit(body, L"Maximum:", maxSizeSpin, maxSizeUnitChoice), 0, wxEXPAND, 5);
    sizeRow->Add(sizeLimits, 1, wxBOTTOM | wxLEFT | wxRIGHT | wxALIGN_CENTER, 5);
    // The size row holds two limits and the time span row one, hence 2 to 1: of 300 pixels left
    // beside the lines, 200 go here and 100 to the time span.
    limitsColumn->Add(sizeRow, 2, wxALL | wxEXPAND, 5);
    limitsColumn->Add(makeLine(body, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    auto* timeSpanRow = new wxBoxSizer(wxHORIZONTAL);
    timeSpanIcon = makeBitmap(body);
    timeSpanRow->Add(timeSpanIcon, 0, wxALL | wxALIGN_CENTER, 5);
    auto* timeSpanLimit = new wxBoxSizer(wxVERTICAL);
    timeSpanLimit->Add(makeText(body, L"Time span:"), 0, wxRIGHT, 5);
    timeSpanChoice = makeEmptyChoice(body);
    timeSpanLimit->Add(timeSpanChoice, 0, wxEXPAND, 5);
    timeSpanSpin = makeSpin(body, 0, 2000000000, 0);
    timeSpanLimit->Add(timeSpanSpin, 0, wxEXPAND, 5);
    timeSpanRow->Add(timeSpanLimit, 1, wxBOTTOM | wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    limitsColumn->Add(timeSpanRow, 1, wxALL | wxEXPAND, 5);
    limitsColumn->Add(makeLine(body, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    columns->Add(limitsColumn, 0, wxEXPAND, 5);
    bodySizer->Add(columns, 1, wxEXPAND, 5);

    auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
    // The two adjacent literals are joined into one string, so the label receives both sentences
    // as a single text with a line break in it. Changing either half changes the whole text.
    filterHintLabel = makeGreyText(body, L"Select filter rules to exclude certain files from synchronization.\n"
                                         L"Enter file paths relative to their corresponding folder pair.");
    bottomRow->Add(filterHintLabel, 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    // The two buttons sit in a row of their own without borders, so they touch and look like one
    // control. wxEXPAND gives the small one the full height of that row.
    auto* defaultButtons = new wxBoxSizer(wxHORIZONTAL);
    filterDefaultButton = new wxButton(body, wxID_ANY, tr(L"&Default"));
    defaultButtons->Add(filterDefaultButton, 0, wxALIGN_CENTER_VERTICAL, 5);
    filterDefaultMenuButton = makeBitmapButton(body);
    defaultButtons->Add(filterDefaultMenuButton, 0, wxEXPAND, 5);
    bottomRow->Add(defaultButtons, 0, wxTOP | wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 10);
    // The mnemonic is the l and not the first letter.
    filterClearButton = new wxButton(body, wxID_ANY, tr(L"C&lear"));
    bottomRow->Add(filterClearButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    bodySizer->Add(bottomRow, 0, wxEXPAND, 5);

    // The panels are finished from the inside out: the body gets its sizer once its rows are
    // complete, then joins the page, and the page is finished last, when its own sizer holds both
    // header and body.
    kiv::finishPanel(*body, *bodySizer);
    pageSizer->Add(body, 1, wxEXPAND, 5);
    kiv::finishPanel(*filterPage, *pageSizer);
    return filterPage;
}
}
