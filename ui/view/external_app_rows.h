// What the list of context-menu commands decides without a grid: the rows shown for a list of
// commands (descriptions translated for display, remembering which stored text each shown text came
// from), the commands read back from the rows, how many rows to drop or add when the list is shown
// again, and the text of selected cell blocks for the clipboard. Pure functions; nothing fails.
//
//   rows {L"Zeigen", L"xdg-open %parent_path%"}, {L"", L""}, with "Zeigen" shown for "Show in file manager"
//       => one command {L"Show in file manager", "xdg-open %parent_path%"}: the empty row is none
//   getCellBlocksText({{1, 0, 2, 1}}, cell) => L"a1\tb1\na2\tb2\n"
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mrq
{
struct ExternalAppRow
{
    std::wstring description;
    std::wstring commandLine;

    bool operator==(const ExternalAppRow&) const = default;
};

// Shown description → stored description.
using DescriptionByTranslation = std::map<std::wstring, std::wstring>;

// One row per command, in order, each description as translate gives it (recorded in the map, a
// later equal shown text replacing the earlier); the caller's grid keeps one more row for a new entry.
std::vector<ExternalAppRow> getShownRows(const std::vector<ExternalAppRow>& stored, const std::function<std::wstring(const std::wstring&)>& translate,
                                         DescriptionByTranslation& descriptionByTranslation);

// The commands of the rows: shown descriptions mapped back to their stored texts, rows empty in both
// cells dropped, texts otherwise as they stand.
std::vector<ExternalAppRow> getStoredRows(const std::vector<ExternalAppRow>& shown, const DescriptionByTranslation& descriptionByTranslation);

// Bringing a grid of rowCount rows to wanted rows: surplus rows go from the top (so that text typed
// into the last rows stays at the bottom), missing ones are appended.
struct RowCountChange
{
    int deleteAtTop = 0;
    int appendAtEnd = 0;
};
RowCountChange getRowCountChange(int rowCount, int wanted);

// A block of cells, its corners included.
struct CellBlock
{
    int topRow = 0;
    int leftCol = 0;
    int bottomRow = 0;
    int rightCol = 0;
};
// Each block row by row, its cells separated by tabs, each row ended by a line feed.
std::wstring getCellBlocksText(const std::vector<CellBlock>& blocks, const std::function<std::wstring(int row, int col)>& cellText);

// The description column takes two fifths of the width, the command line the rest.
std::pair<int, int> getColumnWidths(int clientWidth);
}
