// The decisions of the overview grid as plain functions: where a row's expander sits and what the
// mouse is over, the percentage bar's fill and level colours, the sort order a label click chooses,
// what the arrow keys do, and the column configuration after a column is shown or hidden from the
// label menu. No window is needed; nothing here fails.
//
//   bars shown, depth 1, x within 5 DIP of the expander => TreeHoverArea::node
//   share 50 of inner width 57                          => 29 pixels filled (halves away from zero)
//   click on Size while sorted by Folder                => Size descending; again => ascending
#pragma once

#include "ui/view/tree_view.h"
#include "kiv/window_layout.h"

#include <wx/colour.h>

#include <optional>
#include <vector>

namespace mrq
{
enum class TreeHoverArea : int32_t
{
    node = 0, // over the expander
    item = 1,
};

// Pixel sizes of the Folder cell, fixed at construction.
struct TreeCellMetrics
{
    int gap = 0;
    int percentBarWidth = 0;
    int indentWidth = 0;
    int expanderWidth = 0;
    int iconWidth = 0;
    int hoverTolerance = 0;
};

// Left edge of the expander, relative to the cell.
int getExpanderLeft(const TreeCellMetrics& metrics, bool percentBarsShown, int depth);
TreeHoverArea getTreeHoverArea(const TreeCellMetrics& metrics, bool percentBarsShown, int depth, int cellRelativePosX);

int getPercentFillWidth(int innerWidth, int share);
// The bar colour of a tree level: twelve colours, repeating; in the dark theme the same hues as dark
// tints of the dark window (30,30,30), under which its text (218,218,218) keeps 4.5:1.
wxColour getLevelColour(int depth, bool dark);

TreeView::SortOrder getSortOrderAfterLabelClick(TreeView::SortOrder current, ColumnTypeTree clicked);

struct TreeKeyAction
{
    enum class Kind
    {
        skip,    // not the tree's key: it goes on
        consume, // the tree's key, nothing to do
        expand,
        collapse,
        moveCursor,
    };
    Kind kind = Kind::skip;
    size_t row = 0;
    bool operator==(const TreeKeyAction&) const = default;
};
TreeKeyAction getTreeKeyAction(const TreeView& view, size_t cursorRow, int keyCode, bool ctrlOrShift, bool rightToLeft);

// The column items of the label menu in the grid's column order: checked while shown; the stretched
// Folder column cannot be hidden.
struct TreeLabelMenuColumn
{
    kiv::ColumnType type{};
    bool checked = false;
    bool enabled = false;
    bool operator==(const TreeLabelMenuColumn&) const = default;
};
std::vector<TreeLabelMenuColumn> getTreeLabelMenuColumns(const std::vector<kiv::ColumnAttribute>& config);

// The configuration with the chosen column's visibility flipped and the stretched Folder column
// taking or giving back its width; none when either column is missing.
std::optional<std::vector<kiv::ColumnAttribute>> toggleTreeColumn(std::vector<kiv::ColumnAttribute> config, kiv::ColumnType chosen);
}
