// The main window's log panel (the header of the last run), its configuration panel and its view
// settings panel with the statistics.
#include "ui/layouts/main_dialog_layout.h"

#include "ui/layouts/layout_building.h"
#include "wx+/layout_helpers.h"

#include <wx/statline.h>

#include <iterator>

namespace mrq
{
using namespace layout;

namespace
{
wxStaticLine* makeHorizontalLine(wxWindow* parent)
{
    return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
}

// A counter box of the log header: button face behind one column of counters.
wxPanel* makeStatsPanel(wxWindow* parent)
{
    // Style 0 leaves out wxTAB_TRAVERSAL; the box holds only bitmaps and texts, which take no
    // keyboard focus.
    auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    kiv::setSysBackground(*panel, wxSYS_COLOUR_BTNFACE);
    return panel;
}

// The first cell of a counter box: the icon before the bold count.
wxBoxSizer* makeIconCount(wxWindow* parent, wxStaticBitmap*& icon, wxStaticText*& count)
{
    // Both pointers are passed by reference, so the caller's members are set by this call and may
    // be read only after it. The count sits at the bottom of the cell, to share a line with the
    // plain texts beside it, while the icon is centred.
    auto* cell = new wxBoxSizer(wxHORIZONTAL);
    icon = makeBitmap(parent);
    cell->Add(icon, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    count = makeBoldText(parent, L"dummy");
    cell->Add(count, 0, wxALIGN_BOTTOM, 5);
    return cell;
}

// A configuration button (or the pair of save-as buttons) above its caption.
template <class ButtonOrSizer>
wxBoxSizer* makeCaptionedColumn(wxWindow* parent, ButtonOrSizer* buttons, const wchar_t* caption)
{
    // Works for a window and for a sizer because wxSizer::Add has an overload for each. The upper
    // part expands to the width of the column, so a caption wider than the image widens the button
    // with it.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(buttons, 0, wxEXPAND, 5);
    column->Add(makeText(parent, caption), 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_HORIZONTAL, 2);
    return column;
}

wxBitmapButton* makeConfigButton(wxWindow* parent)
{
    wxBitmapButton* button = makeBitmapButton(parent);
    button->SetToolTip(tr(L"dummy"));
    return button;
}

kiv::ToggleButton* makeToggle(wxWindow* parent)
{
    // At a stand-in size, as an image button of the layouts: its images come before the first layout.
    auto* toggle = new kiv::ToggleButton(parent, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxSize(1, 1), wxBU_AUTODRAW);
    // A size given to a wx control's constructor also becomes its minimum size. Clearing it lets
    // the sizer ask for the best size, which follows the image set later; otherwise the minimum
    // would remain 1 x 1.
    toggle->SetMinSize(wxDefaultSize);
    return toggle;
}

// A statistics column: the icon over the count, both with the column's tooltip, the count at the
// bottom when the column is stretched.
wxBoxSizer* makeStatisticsColumn(wxWindow* parent, wxStaticBitmap*& icon, wxStaticText*& count, const wchar_t* tooltip)
{
    // The stretching spacer between icon and count takes up differences in icon height. If one
    // icon is 20 pixels high and its neighbour 24, the first column's spacer grows by 4 and both
    // counts end on the same line. This needs the column to be added with wxEXPAND.
    auto* column = new wxBoxSizer(wxVERTICAL);
    icon = makeBitmap(parent);
    icon->SetToolTip(tr(tooltip));
    column->Add(icon, 0, wxALIGN_CENTER, 5);
    column->Add(5, 2, 0, 0, 5);
    column->Add(0, 0, 1, wxEXPAND, 5);
    count = makeText(parent, L"dummy");
    count->SetToolTip(tr(tooltip));
    column->Add(count, 0, wxALIGN_CENTER, 5);
    return column;
}
}

// Makes the bare panel only. The log's sizer and controls remain null until buildLogPanelContent
// has run.
void MainDialogGenerated::buildLogPanel()
{
    logPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*logPanel, wxSYS_COLOUR_WINDOW);
}

// Needs logPanel, so it runs after buildLogPanel, and only once: another call would create a
// second set of controls and point the members at it. The header is one row: result, captions,
// item counters and elapsed time.
void MainDialogGenerated::buildLogPanelContent()
{
    logSizer = new wxBoxSizer(wxVERTICAL);

    auto* header = new wxBoxSizer(wxHORIZONTAL);
    resultIcon = makeBitmap(logPanel);
    header->Add(resultIcon, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    resultLabel = makeBoldText(logPanel, L"dummy");
    header->Add(resultLabel, 0, wxRIGHT | wxTOP | wxBOTTOM | wxALIGN_CENTER, 10);
    // Together with the label's right border of 10 this leaves 20 pixels before the captions.
    header->Add(10, 0, 0, 0, 5);

    // Two rows in one column: "Processed:" over "Remaining:", matching the two rows of the item
    // counters to the right.
    wxFlexGridSizer* captions = makeFlexGrid(2, 0);
    processedLabel = makeText(logPanel, L"Processed:");
    captions->Add(processedLabel, 0, wxRIGHT | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
    remainingLabel = makeText(logPanel, L"Remaining:");
    captions->Add(remainingLabel, 0, wxRIGHT | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
    header->Add(captions, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER_VERTICAL, 10);

    itemStatsPanel = makeStatsPanel(logPanel);
    auto* itemStatsSizer = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* itemCounters = makeFlexGrid(0, 2);
    // The cells fill row by row: processed items and bytes, then remaining items and bytes.
    // Swapping two of the Add calls would put a value beside the wrong caption. wxEXPAND gives
    // this cell the full height of the row, so its count can sit at the bottom like the byte text.
    itemCounters->Add(makeIconCount(itemStatsPanel, itemStatsIcon, itemsProcessedLabel), 0, wxALIGN_RIGHT | wxEXPAND, 5);
    bytesProcessedLabel = makeText(itemStatsPanel, L"dummy");
    itemCounters->Add(bytesProcessedLabel, 0, wxALIGN_RIGHT | wxALIGN_BOTTOM, 5);
    itemsRemainingLabel = makeBoldText(itemStatsPanel, L"dummy");
    itemCounters->Add(itemsRemainingLabel, 0, wxALIGN_RIGHT | wxALIGN_BOTTOM, 5);
    bytesRemainingLabel = makeText(itemStatsPanel, L"dummy");
    itemCounters->Add(bytesRemainingLabel, 0, wxALIGN_RIGHT | wxALIGN_BOTTOM, 5);
    // A border belongs to an item in a sizer, so the grid needs this outer sizer to get 5 pixels
    // of button face around it.
    itemStatsSizer->Add(itemCounters, 0, wxALL, 5);
    kiv::finishPanel(*itemStatsPanel, *itemStatsSizer);
    header->Add(itemStatsPanel, 0, wxRIGHT | wxTOP | wxBOTTOM | wxALIGN_CENTER_VERTICAL, 10);

    timeStatsPanel = makeStatsPanel(logPanel);
    auto* timeStatsSizer = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* timeCounter = makeFlexGrid(0, 1);
    timeCounter->Add(makeIconCount(timeStatsPanel, timeIcon, timeElapsedLabel), 0, wxALIGN_RIGHT | wxEXPAND, 5);
    timeStatsSizer->Add(timeCounter, 0, wxALL, 5);
    kiv::finishPanel(*timeStatsPanel, *timeStatsSizer);
    header->Add(timeStatsPanel, 0, wxRIGHT | wxTOP | wxBOTTOM | wxALIGN_CENTER_VERTICAL, 10);

    logSizer->Add(header, 0, wxLEFT, 5);
    // The line closes the header; whatever is added to logSizer later appears below it.
    logSizer->Add(makeHorizontalLine(logPanel), 0, wxEXPAND, 5);
    kiv::finishPanel(*logPanel, *logSizer);
}

void MainDialogGenerated::buildConfigPanel()
{
    configPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*configPanel, wxSYS_COLOUR_WINDOW);
    configSizer = new wxBoxSizer(wxVERTICAL);

    configButtonsSizer = new wxBoxSizer(wxHORIZONTAL);
    // The button is taken by reference to its pointer, so the member is already set when the
    // column is built around it. The order of the calls is the order on screen.
    const auto addButtonColumn = [&](wxBitmapButton*& button, const wchar_t* caption) {
        button = makeConfigButton(configPanel);
        configButtonsSizer->Add(makeCaptionedColumn(configPanel, button, caption), 0, 0, 5);
    };
    addButtonColumn(newConfigButton, L"New");
    addButtonColumn(openConfigButton, L"Open...");
    addButtonColumn(saveConfigButton, L"Save");
    saveAsSizer = new wxBoxSizer(wxHORIZONTAL);
    saveAsConfigButton = makeConfigButton(configPanel);
    // Equal proportions split the column's width between the two buttons above their common
    // caption. If the caption is 60 pixels wide, the column is 60 + 2 + 2 = 64 and each button
    // gets 32, provided its image fits.
    saveAsSizer->Add(saveAsConfigButton, 1, 0, 5);
    saveAsBatchButton = makeConfigButton(configPanel);
    saveAsSizer->Add(saveAsBatchButton, 1, 0, 5);
    configButtonsSizer->Add(makeCaptionedColumn(configPanel, saveAsSizer, L"Save as..."), 0, 0, 5);
    configSizer->Add(configButtonsSizer, 0, wxALIGN_CENTER_HORIZONTAL, 5);

    configSizer->Add(makeHorizontalLine(configPanel), 0, wxTOP | wxEXPAND, 5);
    configSizer->Add(10, 0, 0, 0, 5);
    configHistoryGrid = makeGrid(configPanel);
    // The history grid is the only item with a proportion, so it takes all the height below the
    // buttons and the line.
    configSizer->Add(configHistoryGrid, 1, wxEXPAND, 5);
    kiv::finishPanel(*configPanel, *configSizer);
}

// One row of three parts: log toggle, view buttons and statistics. The two stretching spacers
// between them get equal shares of the spare width, 100 pixels each when 200 are free. The view
// buttons are therefore centred between their neighbours, not in the panel.
void MainDialogGenerated::buildViewSettingsPanel()
{
    viewSettingsPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*viewSettingsPanel, wxSYS_COLOUR_WINDOW);
    viewSettingsSizer = new wxBoxSizer(wxHORIZONTAL);

    showLogToggle = makeToggle(viewSettingsPanel);
    viewSettingsSizer->Add(showLogToggle, 0, wxALIGN_CENTER, 5);
    viewSettingsSizer->Add(0, 0, 1, wxEXPAND, 5);

    viewButtonsSizer = new wxBoxSizer(wxHORIZONTAL);
    viewTypeToggle = makeToggle(viewSettingsPanel);
    viewButtonsSizer->Add(viewTypeToggle, 0, wxEXPAND, 5);
    viewButtonsSizer->Add(10, 10, 0, 0, 5);
    excludedToggle = makeToggle(viewSettingsPanel);
    viewButtonsSizer->Add(excludedToggle, 0, wxEXPAND, 5);
    viewButtonsSizer->Add(10, 10, 0, 0, 5);
    // The list holds the addresses of the members, since the pointers themselves have no value
    // until the loop assigns them. Its order is both the order on screen and the default Tab
    // order. With excludedToggle these fourteen make up the fifteen of viewFilterToggles, so a
    // toggle added here belongs there too.
    for (kiv::ToggleButton** toggle : {&leftDeleteToggle, &leftUpdateToggle, &leftCreateToggle, &leftOnlyToggle, &leftNewerToggle, &equalToggle,
                                       &noActionToggle, &differentToggle, &rightNewerToggle, &rightOnlyToggle, &rightCreateToggle,
                                       &rightUpdateToggle, &rightDeleteToggle, &conflictToggle})
    {
        *toggle = makeToggle(viewSettingsPanel);
        viewButtonsSizer->Add(*toggle, 0, wxEXPAND, 5);
    }
    viewFilterMenuButton = makeBitmapButton(viewSettingsPanel);
    viewButtonsSizer->Add(viewFilterMenuButton, 0, wxEXPAND, 5);
    viewSettingsSizer->Add(viewButtonsSizer, 0, wxALIGN_CENTER, 5);

    viewSettingsSizer->Add(0, 0, 1, wxEXPAND, 5);
    viewSettingsSizer->Add(makeText(viewSettingsPanel, L"Statistics:"), 0, wxALL | wxALIGN_CENTER, 5);

    statisticsPanel = new wxPanel(viewSettingsPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*statisticsPanel, wxSYS_COLOUR_WINDOW);
    kiv::drawSysFrame(*statisticsPanel);
    auto* statisticsPanelSizer = new wxBoxSizer(wxVERTICAL);
    statisticsSizer = new wxBoxSizer(wxHORIZONTAL);
    // The references bind to the window's members, so makeStatisticsColumn sets those members
    // through them. The array can still be const, because that does not extend to the pointers
    // referred to.
    struct Column
    {
        wxStaticBitmap*& icon;
        wxStaticText*& count;
        const wchar_t* tooltip;
    };
    // The columns mirror each other around the bytes to copy: delete, update, create, then create,
    // update, delete. Both sides have the same tooltips, so icon and position tell them apart.
    const Column columns[] = {
        {leftDeleteIcon, leftDeleteCountLabel, L"Number of files and folders that will be deleted"},
        {leftUpdateIcon, leftUpdateCountLabel, L"Number of files that will be updated"},
        {leftCreateIcon, leftCreateCountLabel, L"Number of files and folders that will be created"},
        {bytesToCopyIcon, bytesToCopyLabel, L"Total bytes to copy"},
        {rightCreateIcon, rightCreateCountLabel, L"Number of files and folders that will be created"},
        {rightUpdateIcon, rightUpdateCountLabel, L"Number of files that will be updated"},
        {rightDeleteIcon, rightDeleteCountLabel, L"Number of files and folders that will be deleted"},
    };
    // Entry i is the gap after column i, so seven columns have six gaps. The size follows the
    // column list: a surplus entry does not compile, but a missing one becomes a gap of 0 x 0
    // without any message.
    const wxSize spacersBetween[std::size(columns) - 1] = {{10, 10}, {10, 5}, {10, 5}, {10, 5}, {10, 5}, {10, 10}};
    for (size_t i = 0; i < std::size(columns); ++i)
    {
        statisticsSizer->Add(makeStatisticsColumn(statisticsPanel, columns[i].icon, columns[i].count, columns[i].tooltip), 0, wxEXPAND, 5);
        // The last column, i = 6, has no gap after it, and the check keeps the index inside the
        // six entries.
        if (i < std::size(spacersBetween))
            statisticsSizer->Add(spacersBetween[i].x, spacersBetween[i].y, 0, 0, 5);
    }
    // Leaves 4 pixels between the columns and the edge of the panel, where its frame is.
    statisticsPanelSizer->Add(statisticsSizer, 0, wxALL, 4);
    kiv::finishPanel(*statisticsPanel, *statisticsPanelSizer);
    viewSettingsSizer->Add(statisticsPanel, 0, wxALIGN_CENTER, 5);

    kiv::finishPanel(*viewSettingsPanel, *viewSettingsSizer);
}
}
