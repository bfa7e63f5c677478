/*
 * Turns plain arguments into the overview grid's positions, colours, sort order, key actions and
 * column menu, keeping no state beyond a constant colour table. Hit testing starts from the
 * position getExpanderLeft returns, so a change to the indentation moves both together. Key
 * handling reads the view and returns an action that the caller has to carry out.
 */
#include "ui/grids/tree_grid_rules.h"

#include "wx+/grid_layout.h"

#include <wx/defs.h>

#include <algorithm>
#include <cmath>

namespace mrq
{
int getExpanderLeft(const TreeCellMetrics& metrics, bool percentBarsShown, int depth)
{
    // The bar takes a gap on either side. With bar 60, gap 5 and indent 20, depth 2 gives 60 + 10
    // + 40 + 5 = 115, and 45 without bars.
    return (percentBarsShown ? metrics.percentBarWidth + 2 * metrics.gap : 0) + depth * metrics.indentWidth + metrics.gap;
}

TreeHoverArea getTreeHoverArea(const TreeCellMetrics& metrics, bool percentBarsShown, int depth, int cellRelativePosX)
{
    const int left = getExpanderLeft(metrics, percentBarsShown, depth);
    const int t = metrics.hoverTolerance;
    // The right bound is exclusive: with left 45, expander width 10 and tolerance 5, x from 40 to
    // 59 is node and 60 is item.
    return left - t <= cellRelativePosX && cellRelativePosX < left + metrics.expanderWidth + t ? TreeHoverArea::node : TreeHoverArea::item;
}

int getPercentFillWidth(int innerWidth, int share)
{
    return static_cast<int>(std::lround(innerWidth * share / 100.0));
}

wxColour getLevelColour(int depth, bool dark)
{
    static const wxColour colours[12] = {
        {204, 204, 255}, {204, 255, 204}, {255, 255, 153}, {221, 221, 221}, {255, 204, 255}, {153, 255, 204},
        {204, 204, 153}, {255, 204, 204}, {204, 255, 153}, {255, 255, 204}, {204, 255, 255}, {255, 204, 153},
    };
    // A remainder takes the sign of its dividend, so a negative depth needs the added 12: -1 gives
    // index 11, while 12 wraps to 0.
    const wxColour& light = colours[((depth % 12) + 12) % 12];
    if (!dark)
        return light;
    // Mixes 28 percent of the channel with 72 percent of 30: 255 becomes 93 and 204 becomes 79.
    const auto tint = [](unsigned char channel) { return static_cast<unsigned char>(std::lround(channel * 0.28 + 30 * 0.72)); };
    return {tint(light.Red()), tint(light.Green()), tint(light.Blue())};
}

TreeView::SortOrder getSortOrderAfterLabelClick(TreeView::SortOrder current, ColumnTypeTree clicked)
{
    if (clicked == current.column)
        return {clicked, !current.ascending};
    // Counts and sizes are most useful largest first.
    return {clicked, !(clicked == ColumnTypeTree::itemCount || clicked == ColumnTypeTree::bytes)};
}

TreeKeyAction getTreeKeyAction(const TreeView& view, size_t cursorRow, int keyCode, bool ctrlOrShift, bool rightToLeft)
{
    using Kind = TreeKeyAction::Kind;
    if (rightToLeft)
        switch (keyCode)
        {
            case WXK_LEFT: keyCode = WXK_RIGHT; break;
            case WXK_NUMPAD_LEFT: keyCode = WXK_NUMPAD_RIGHT; break;
            case WXK_RIGHT: keyCode = WXK_LEFT; break;
            case WXK_NUMPAD_RIGHT: keyCode = WXK_NUMPAD_LEFT; break;
        }
    const size_t rowCount = view.rowsTotal();
    // Must come before the modifier test and the row lookup: an empty view consumes modified keys
    // too, and rowCount - 1 below would wrap around.
    if (rowCount == 0)
        return {Kind::consume};
    if (ctrlOrShift)
        return {Kind::skip};

    const TreeView::RowState state = view.getRowState(cursorRow);
    switch (keyCode)
    {
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
        case WXK_NUMPAD_SUBTRACT:
            if (state == TreeView::RowState::expanded)
                return {Kind::collapse, cursorRow};
            // Walks up to the nearest shallower row, the parent: with depths 0, 1, 2, 2 and the
            // cursor on row 3 it stops at row 1. The decrement inside the condition ends the loop
            // at row 0 without wrapping the unsigned index; a top-level row finds nothing.
            for (size_t row = std::min(cursorRow, rowCount); row-- > 0;)
                if (view.getRowDepth(row) < view.getRowDepth(cursorRow))
                    return {Kind::moveCursor, row};
            return {Kind::consume};
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
        case WXK_NUMPAD_ADD:
            // On an expanded row the next row is its first child; the minimum keeps the cursor on
            // the last row.
            if (state == TreeView::RowState::expanded)
                return {Kind::moveCursor, std::min(cursorRow + 1, rowCount - 1)};
            if (state == TreeView::RowState::reduced)
                return {Kind::expand, cursorRow};
            return {Kind::consume};
    }
    return {Kind::skip};
}

std::vector<TreeLabelMenuColumn> getTreeLabelMenuColumns(const std::vector<kiv::ColumnAttribute>& config)
{
    std::vector<TreeLabelMenuColumn> items;
    for (const kiv::ColumnAttribute& column : config)
        items.push_back({column.type, column.visible, column.type != kiv::ColumnType(ColumnTypeTree::folder)});
    return items;
}

std::optional<std::vector<kiv::ColumnAttribute>> toggleTreeColumn(std::vector<kiv::ColumnAttribute> config, kiv::ColumnType chosen)
{
    return kiv::toggleColumnBesideStretched(std::move(config), chosen, kiv::ColumnType(ColumnTypeTree::folder));
}
}
