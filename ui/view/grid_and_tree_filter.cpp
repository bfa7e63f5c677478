#include "ui/view/grid_and_tree_filter.h"

#include <future>
#include <system_error>

namespace mrq
{
namespace
{
template <class GridFilter, class TreeFilter>
auto runSideBySide(const GridFilter& gridFilter, const TreeFilter& treeFilter)
{
    std::future<void> tree;
    try
    {
        tree = std::async(std::launch::async, treeFilter);
    }
    catch (const std::system_error&) // no thread now: the refresh still comes, one walk after the other
    {
        treeFilter();
    }
    // Should the grids' walk throw, the future's end still waits for the tree's: nothing walks on.
    auto stats = gridFilter();
    if (tree.valid())
        tree.get();
    return stats;
}

// A folder works out its operation when first asked and keeps it; two walks asking at once would both
// write it, and one could read the other's unfinished value.
void settleFolderOperations(const FolderComparison& result)
{
    for (const std::shared_ptr<BaseFolderPair>& pair : result)
        visitContainerRecursively(*pair, [](const FolderPair& folder) { folder.getSyncOperation(); }, [](const FilePair&) {},
                                  [](const SymlinkPair&) {});
}
}

FileView::DifferenceViewStats applyDifferenceFilter(FileView& fileView, TreeView& treeView, const ViewFilterShown& shown,
                                                    SyncStatistics* statistics)
{
    // The grids' walk asks no item for its operation; the tree's asks only when counting statistics.
    return runSideBySide(
        [&] {
            return fileView.applyDifferenceFilter(shown.excluded, shown.leftOnly, shown.rightOnly, shown.leftNewer, shown.rightNewer,
                                                  shown.different, shown.equal, shown.conflict);
        },
        [&] {
            treeView.applyDifferenceFilter(shown.excluded, shown.leftOnly, shown.rightOnly, shown.leftNewer, shown.rightNewer,
                                           shown.different, shown.equal, shown.conflict, statistics);
        });
}

FileView::ActionViewStats applyActionFilter(FileView& fileView, TreeView& treeView, const FolderComparison& result,
                                            const ViewFilterShown& shown, SyncStatistics* statistics)
{
    settleFolderOperations(result);
    return runSideBySide(
        [&] {
            return fileView.applyActionFilter(shown.excluded, shown.createLeft, shown.createRight, shown.deleteLeft, shown.deleteRight,
                                              shown.updateLeft, shown.updateRight, shown.doNothing, shown.equal, shown.conflict);
        },
        [&] {
            treeView.applyActionFilter(shown.excluded, shown.createLeft, shown.createRight, shown.deleteLeft, shown.deleteRight,
                                       shown.updateLeft, shown.updateRight, shown.doNothing, shown.equal, shown.conflict, statistics);
        });
}
}
