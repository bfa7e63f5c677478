/*
 * Turns column settings and pixel sizes into widths, row ranges and window rectangles, holding no
 * state between calls. Column questions all go through getStretchShares and then
 * computeColumnWidths, so hit tests and totals agree on the same widths. Row questions divide by
 * the row height, which must be above 0, and clamp to the row count.
 */
#include "wx+/grid_layout.h"

#include "kiv/dpi_scale.h"

#include <algorithm>

namespace kiv
{
std::vector<VisibleColumn> getVisibleColumns(std::span<const ColumnAttribute> config)
{
    std::vector<VisibleColumn> columns;
    for (const ColumnAttribute& attr : config)
        if (attr.visible)
            columns.push_back({attr.type, attr.offset, std::max(attr.stretch, 0)});
    return columns;
}

std::vector<ColumnAttribute> mergeColumnConfig(std::vector<ColumnAttribute> config, std::span<const VisibleColumn> current)
{
    // Hidden entries keep their place and settings: A, hidden B, C merged with C, A gives C,
    // hidden B, A. When current runs out, the remaining visible entries stay as they were, and
    // surplus current columns are dropped.
    auto next = current.begin();
    for (ColumnAttribute& attr : config)
        if (attr.visible && next != current.end())
        {
            attr.type = next->type;
            attr.offset = next->offset;
            attr.stretch = next->stretch;
            ++next;
        }
    return config;
}

std::optional<std::vector<ColumnAttribute>> toggleColumnBesideStretched(std::vector<ColumnAttribute> config, ColumnType chosen,
                                                                        ColumnType stretched)
{
    const auto findType = [&](ColumnType type) {
        return std::find_if(config.begin(), config.end(), [&](const ColumnAttribute& c) { return c.type == type; });
    };
    const auto chosenIt = findType(chosen);
    const auto stretchedIt = findType(stretched);
    if (chosenIt == config.end() || stretchedIt == config.end() || chosenIt == stretchedIt)
        return std::nullopt;
    chosenIt->visible = !chosenIt->visible;
    // The flag is already flipped here, so a column just shown takes its offset away from the
    // stretched one and a column just hidden gives it back. Only offsets move; stretch shares are
    // not part of the trade.
    stretchedIt->offset += chosenIt->visible ? -chosenIt->offset : chosenIt->offset;
    return config;
}

std::vector<int> getStretchShares(std::span<const VisibleColumn> columns, int cellAreaWidth)
{
    int64_t stretchSum = 0;
    for (const VisibleColumn& col : columns)
        stretchSum += col.stretch;

    std::vector<int> shares(columns.size(), 0);
    if (stretchSum == 0)
        return shares;

    // 64 bits keep the product of width and stretch from overflowing before the division.
    const int64_t width = std::max(cellAreaWidth, 0);
    int64_t rest = width;
    for (size_t i = 0; i < columns.size(); ++i)
    {
        shares[i] = static_cast<int>(width * columns[i].stretch / stretchSum);
        rest -= shares[i];
    }
    // Rounding down loses less than one pixel per stretched column, so a single pass hands out the
    // whole rest. Three columns of stretch 1 over 100 get 33 each, and the one pixel left makes
    // them 34, 33, 33. Columns without stretch must stay at 0.
    for (size_t i = 0; i < columns.size() && rest > 0; ++i)
        if (columns[i].stretch > 0)
        {
            ++shares[i];
            --rest;
        }
    return shares;
}

std::vector<ColumnWidth> computeColumnWidths(std::span<const VisibleColumn> columns, int cellAreaWidth)
{
    const std::vector<int> shares = getStretchShares(columns, cellAreaWidth);
    const int stretchedMin = dipToPixels(40);

    std::vector<ColumnWidth> widths;
    widths.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
    {
        // The floor is applied after the shares are dealt out and is not taken from the other
        // columns, so the total can exceed the cell area. A column without stretch has share 0,
        // and a negative offset there gives width 0.
        const int width = shares[i] + columns[i].offset;
        widths.push_back({columns[i].type, std::max(width, columns[i].stretch > 0 ? stretchedMin : 0)});
    }
    return widths;
}

int getTotalColumnWidth(std::span<const VisibleColumn> columns, int cellAreaWidth)
{
    int total = 0;
    for (const ColumnWidth& cw : computeColumnWidths(columns, cellAreaWidth))
        total += cw.width;
    return total;
}

ColumnPosInfo getColumnAtPos(std::span<const VisibleColumn> columns, int cellAreaWidth, int posX)
{
    if (posX < 0)
        return {};
    int left = 0;
    for (const ColumnWidth& cw : computeColumnWidths(columns, cellAreaWidth))
    {
        // The right edge is exclusive: with widths 34 and 66, x 34 is the second column at
        // relative position 0. A column of width 0 is never hit.
        if (posX < left + cw.width)
            return {cw.type, posX - left, cw.width};
        left += cw.width;
    }
    return {};
}

int64_t rowAtPos(int posY, size_t rowCount, int rowHeight)
{
    // Needed because integer division rounds towards zero, which would put -5 in row 0.
    if (posY < 0)
        return -1;
    return std::min<int64_t>(posY / rowHeight, static_cast<int64_t>(rowCount));
}

RowRange getVisibleRows(int top, int height, size_t rowCount, int rowHeight)
{
    if (height <= 0)
        return {};
    const int64_t first = std::max<int64_t>(rowAtPos(top, rowCount, rowHeight), 0);
    // The span's last pixel is top + height - 1. With rows of 20, top 30 and height 40 cover
    // pixels 30 to 69, so rows 1 to 3 and end 4. The minimum takes back the extra 1 when the span
    // reaches below the last row.
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(rowCount), rowAtPos(top + height - 1, rowCount, rowHeight) + 1);
    if (end <= first)
        return {static_cast<size_t>(first), static_cast<size_t>(first)};
    return {static_cast<size_t>(first), static_cast<size_t>(end)};
}

std::optional<RowRange> getRowLabelRows(int scrollPosY, int grossHeight, size_t rowCount, int rowHeight)
{
    const int64_t total = static_cast<int64_t>(rowCount) * rowHeight;
    if (total == 0)
        return std::nullopt;
    // Both ends are clamped to existing pixels, so neither division can name a row past the last.
    // Five rows of 20 scrolled by 30 in a height of 200 give pixels 30 to 99, so rows 1 to 4 and
    // end 5.
    const int64_t top = std::clamp<int64_t>(scrollPosY, 0, total - 1);
    const int64_t bottom = std::clamp<int64_t>(static_cast<int64_t>(scrollPosY) + grossHeight - 1, 0, total - 1);
    return RowRange{static_cast<size_t>(top / rowHeight), static_cast<size_t>(bottom / rowHeight) + 1};
}

GridWindowRects placeGridWindows(const wxSize& clientSize, int rowLabelWidth, int colLabelHeight)
{
    const int cellWidth = std::max(0, clientSize.x - rowLabelWidth);
    const int cellHeight = std::max(0, clientSize.y - colLabelHeight);
    return {
        wxRect(0, 0, rowLabelWidth, colLabelHeight),
        wxRect(0, colLabelHeight, rowLabelWidth, cellHeight),
        wxRect(rowLabelWidth, 0, cellWidth, colLabelHeight),
        wxRect(rowLabelWidth, colLabelHeight, cellWidth, cellHeight),
    };
}

bool gridNeedsScrolling(const ScrollNeedInput& in)
{
    // Content that fits exactly needs no scrolling. Any mode other than automatic, including
    // never, answers true whatever the sizes.
    return in.totalRowHeight > in.grossCellHeight || in.totalColumnWidth > in.grossCellWidth ||
           in.horizontal != ScrollBarMode::automatic || in.vertical != ScrollBarMode::automatic;
}

wxSize getSizeAvailableForCells(const wxSize& candidate, int rowLabelWidth, int colLabelHeight, const ScrollbarExtents& extents,
                                ScrollBarMode horizontal, ScrollBarMode vertical)
{
    if (candidate.x <= 1 || candidate.y <= 1)
        return {0, 0};
    int width = candidate.x - rowLabelWidth;
    int height = candidate.y - colLabelHeight;
    // Before a scrollbar was ever seen, the other direction's extent is the best guess.
    if (horizontal == ScrollBarMode::always)
        height -= extents.horizontalHeight > 0 ? extents.horizontalHeight : extents.verticalWidth;
    if (vertical == ScrollBarMode::always)
        width -= extents.verticalWidth > 0 ? extents.verticalWidth : extents.horizontalHeight;
    // A horizontal bar costs height and a vertical one costs width. With 400 x 300, labels of 50
    // and 20, a horizontal bar always shown and only a vertical extent of 17 seen, the result is
    // 350 x 263.
    return {std::max(width, 0), std::max(height, 0)};
}
}
