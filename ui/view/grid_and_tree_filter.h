// The view filter applied to the file grids' rows and to the overview tree in one go, after the view
// buttons or the result changed. Each of the two walks reads every item of the result; the tree's runs
// on a thread of its own beside the grids', so that refreshing a large result takes the time of the
// longer walk. Side by side the walks only read the items: each writes its own view.
//
//   difference view, equal rows hidden  => the grids' counts of every category, their rows without
//                                          the equal ones, the tree's counts without them
//   no thread to be had                 => the tree's walk runs first, then the grids'
#pragma once

#include "base/config/global_config.h"
#include "base/sync/sync_statistics.h"
#include "ui/view/file_view.h"
#include "ui/view/tree_view.h"

namespace mrq
{
// What the fifteen view buttons show now: the record of their stored defaults; each view reads its own
// buttons and the excluded, equal and conflict ones.
using ViewFilterShown = ViewFilterDefault;

// Given `statistics`, the tree's walk also counts the whole result into it (see TreeView).
FileView::DifferenceViewStats applyDifferenceFilter(FileView& fileView, TreeView& treeView, const ViewFilterShown& shown,
                                                    SyncStatistics* statistics);
// `result` is the comparison both views show.
FileView::ActionViewStats applyActionFilter(FileView& fileView, TreeView& treeView, const FolderComparison& result,
                                            const ViewFilterShown& shown, SyncStatistics* statistics);
}
