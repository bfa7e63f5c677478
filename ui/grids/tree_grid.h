// The overview grid: a kiv::Grid that shows the overview tree of the current comparison result with
// indentation, percentage bars, expanders, icons and the Items and Size columns, sorts by a label click
// and offers the columns and bars in its label menu. The main window reaches it only through these
// functions. GUI thread only. Every function but init and the two bar functions throws
// std::runtime_error on a grid that init has not set up: a programming error.
#pragma once

#include "ui/view/tree_view.h"
#include "wx+/grid.h"

namespace mrq::treegrid
{
void init(kiv::Grid& grid);
// A new view with the sort order of the one it replaces; no rows until a filter is applied.
void setData(kiv::Grid& grid, const FolderComparison& folderCmp);
TreeView& getDataTree(kiv::Grid& grid);

void setPercentBarShown(kiv::Grid& grid, bool shown);
bool isPercentBarShown(const kiv::Grid& grid); // true for a grid without the tree
}

namespace mrq
{
// The default columns: Folder stretched, Items and Size 60 DIP each, all visible.
std::vector<kiv::ColumnAttribute> getTreeGridDefaultColumns();
}
