// The overview tree over a generated comparison tree: its construction plus one filter against the
// file view's construction plus first filter of the same tree, and a refilter with 1,000 folders
// expanded against the file view's refilter, measured in the same run.
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "bench/generated_tree.h"

#include "afs/device_factory.h"
#include "base/path_filter.h"
#include "ui/view/file_view.h"
#include "ui/view/tree_view.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
using namespace mrq;
using mwbench::secondsOf;

// The ratio divides the tree's time by the peer's: 0.5 s against 2 s prints 0.25, and a value
// above 1 means the tree was slower.
void printRow(const char* label, double tree, const char* peer, double peerTime)
{
    std::printf("%-34s tree %7.3f s   %-36s %7.3f s   ratio %5.2f\n", label, tree, peer, peerTime, tree / peerTime);
}

// Passes true for each of the eight flags, as the file view's calls do, so both sides are timed
// with the same arguments.
void showAll(TreeView& view) { view.applyDifferenceFilter(true, true, true, true, true, true, true, true); }

// Expands rows from the top, opening nested folders first, until `count` rows are expanded.
size_t expandFolders(TreeView& view, size_t count)
{
    size_t expanded = 0;
    // rowsTotal is asked again in each round, because expanding a row can add rows that the loop
    // has yet to visit. When the rows run out first, the result is smaller than count.
    for (size_t row = 0; row < view.rowsTotal() && expanded < count; ++row)
        if (view.getRowState(row) == TreeView::RowState::reduced)
        {
            view.expandRow(row);
            ++expanded;
        }
    return expanded;
}

int runTreeView(const std::vector<std::string>& args)
{
    size_t itemCount = 1'000'000;
    // The assignment runs only with exactly one argument; without one the default of 1,000,000
    // stays. strtoull returns 0 for text that does not start with a number, so such text and a
    // plain 0 both end in the usage line.
    if (args.size() > 1 || (args.size() == 1 && (itemCount = std::strtoull(args[0].c_str(), nullptr, 10)) == 0))
    {
        std::fprintf(stderr, "usage: mwbench treeview [ITEMS]\n");
        return 2;
    }
    // Local folders that the benchmark never touches.
    auto base = std::make_shared<BaseFolderPair>(createAbstractPath("/tmp/mwbench-left"), FolderAvailability::available,
                                                 createAbstractPath("/tmp/mwbench-right"), FolderAvailability::available,
                                                 std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>{});
    mwbench::generateComparisonTree(*base, itemCount);
    const FolderComparison folderCmp{base};

    // The pointer is declared outside the timed lambda, so the view survives for the refilter and
    // its destruction is not timed.
    std::unique_ptr<FileView> fileView;
    const double fileViewBuild = secondsOf([&] {
        fileView = std::make_unique<FileView>(folderCmp);
        fileView->applyDifferenceFilter(true, true, true, true, true, true, true, true);
    });
    std::unique_ptr<TreeView> treeView;
    const double treeBuild = secondsOf([&] {
        treeView = std::make_unique<TreeView>(folderCmp, TreeView::SortOrder{ColumnTypeTree::bytes, false});
        showAll(*treeView);
    });
    std::printf("items %zu: file view rows %zu, tree top rows %zu\n", itemCount, fileView->rowsOnView(), treeView->rowsTotal());
    printRow("construction + filter", treeBuild, "file view construction + filter", fileViewBuild);

    const size_t expanded = expandFolders(*treeView, 1000);
    // Taken after the expansion and before the refilter, as the reference for the exit code.
    const size_t rowsExpanded = treeView->rowsTotal();
    const double fileViewRefilter = secondsOf([&] { fileView->applyDifferenceFilter(true, true, true, true, true, true, true, true); });
    const double treeRefilter = secondsOf([&] { showAll(*treeView); });
    std::printf("expanded %zu folders: %zu rows, %zu after the refilter\n", expanded, rowsExpanded, treeView->rowsTotal());
    printRow("refilter", treeRefilter, "file view refilter", fileViewRefilter);
    // Tree and filter are the same as before, so the refilter must leave the row count as it was,
    // with the expanded folders still open. The measured ratios do not influence the exit code.
    return treeView->rowsTotal() == rowsExpanded ? 0 : 1;
}

const mwbench::BenchCommand treeViewCommand{"treeview", "[ITEMS]: overview tree construction and refilter against the file view's",
                                            runTreeView};
}
