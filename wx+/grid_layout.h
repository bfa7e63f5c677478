// The grid's geometry as plain arithmetic: column widths from offsets and stretch factors, the
// mapping between positions and rows or columns, where the four child windows go, and when the grid
// needs scrollbars. No window is involved, so every rule is tested without a display. Positions are
// unscrolled (in the whole virtual area) unless a name says otherwise. Nothing here fails.
//
//   stretch 1 and 2 over 100 px           => widths 34, 66 (the rest goes to the first)
//   offset -500, stretch 1, width 100 px  => 40 DIP (a stretched column's floor)
//   rowAtPos(-1) => -1    rowAtPos(below the last row) => the row count    no rows => 0
#pragma once

#include "wx+/grid_data.h"

#include <wx/gdicmn.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kiv
{
struct VisibleColumn
{
    ColumnType type{};
    int offset = 0;
    int stretch = 0; // never negative

    bool operator==(const VisibleColumn&) const = default;
};

struct ColumnWidth
{
    ColumnType type{};
    int width = 0;
};

struct ColumnPosInfo
{
    ColumnType colType = ColumnType::none;
    int cellRelativePosX = 0;
    int colWidth = 0;

    bool operator==(const ColumnPosInfo&) const = default;
};

struct RowRange
{
    size_t first = 0;
    size_t end = 0; // exclusive

    bool operator==(const RowRange&) const = default;
};

// The stored configuration's visible entries, in order; a negative stretch counts as 0.
std::vector<VisibleColumn> getVisibleColumns(std::span<const ColumnAttribute> config);
// The stored configuration with the visible entries, in order, taken from the current columns.
std::vector<ColumnAttribute> mergeColumnConfig(std::vector<ColumnAttribute> config, std::span<const VisibleColumn> current);

// The configuration with the chosen column's visibility flipped and the stretched column giving up or
// taking back its width, so that the visible columns keep their total width; none when either column
// is missing, or when the chosen column is the stretched one (it has no width of its own to lend).   hide Size 120 beside Path -120 => Path 0;  show it again => Path -120
std::optional<std::vector<ColumnAttribute>> toggleColumnBesideStretched(std::vector<ColumnAttribute> config, ColumnType chosen,
                                                                        ColumnType stretched);

// Per column, its share of the cell-area width W (0 for all when no column stretches).
std::vector<int> getStretchShares(std::span<const VisibleColumn> columns, int cellAreaWidth);
std::vector<ColumnWidth> computeColumnWidths(std::span<const VisibleColumn> columns, int cellAreaWidth);
int getTotalColumnWidth(std::span<const VisibleColumn> columns, int cellAreaWidth);
// The column under an unscrolled x; {none, 0, 0} left of the first or right of the last column.
ColumnPosInfo getColumnAtPos(std::span<const VisibleColumn> columns, int cellAreaWidth, int posX);

// -1 above the first row, the row count below the last; rowHeight above 0.
int64_t rowAtPos(int posY, size_t rowCount, int rowHeight);
// The rows that meet the unscrolled vertical span [top, top + height).
RowRange getVisibleRows(int top, int height, size_t rowCount, int rowHeight);

// The row numbers that a row label column must fit: the rows between the top and the bottom of the
// visible area (scrolled by scrollPosY, gross height grossHeight); none when there are no rows.
std::optional<RowRange> getRowLabelRows(int scrollPosY, int grossHeight, size_t rowCount, int rowHeight);

struct GridWindowRects
{
    wxRect corner;
    wxRect rowLabel;
    wxRect colLabel;
    wxRect cellArea;

    bool operator==(const GridWindowRects&) const = default;
};

GridWindowRects placeGridWindows(const wxSize& clientSize, int rowLabelWidth, int colLabelHeight);

struct ScrollNeedInput
{
    int64_t totalRowHeight = 0;     // row count x row height
    int grossCellHeight = 0;        // grid height (not client height) minus label height
    int totalColumnWidth = 0;       // over grossCellWidth
    int grossCellWidth = 0;         // grid width minus row label width
    ScrollBarMode horizontal = ScrollBarMode::automatic;
    ScrollBarMode vertical = ScrollBarMode::automatic;
};

// Whether the cell area gets a virtual size (and with it, scrollbars).
bool gridNeedsScrolling(const ScrollNeedInput& in);

// The largest grid-size-minus-client-size seen per direction: how much a scrollbar takes.
struct ScrollbarExtents
{
    int horizontalHeight = 0;
    int verticalWidth = 0;
};

// What the cell area may use of a candidate grid size, as the scrolled window asks before it decides
// on its scrollbars; a scrollbar that is always shown is taken off.
wxSize getSizeAvailableForCells(const wxSize& candidate, int rowLabelWidth, int colLabelHeight, const ScrollbarExtents& extents,
                                ScrollBarMode horizontal, ScrollBarMode vertical);
}
