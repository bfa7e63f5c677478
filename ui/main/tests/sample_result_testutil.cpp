/*
 * Builds a fixed comparison result, names its items and puts it on view in a window's four grids.
 * SampleItems finds the items by position, so its indexes and the order of the add calls in
 * makeSampleResult must change together.
 */
#include "ui/main/tests/sample_result_testutil.h"

#include "afs/native/native.h"
#include "base/path_filter.h"
#include "ui/grids/file_grid.h"
#include "ui/grids/tree_grid.h"

namespace mrq::test
{
std::shared_ptr<BaseFolderPair> makeSampleResult()
{
    auto base = std::make_shared<BaseFolderPair>(createNativeItemPath("/l"), FolderAvailability::available, createNativeItemPath("/r"),
                                                 FolderAvailability::available, std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2,
                                                 std::vector<unsigned int>());
    // Shared by both sides of the equal files; for a.txt the left side gets 2'000'000 instead,
    // which makes it the newer one.
    const FileAttributes attr{1'000'000, 10, 0, false};
    FolderPair& a = base->addFolder("A", {}, "A", {});
    FilePair& newer = a.addFile("a.txt", {2'000'000, 10, 0, false}, "a.txt", attr);
    newer.setContentResult(ContentResult::leftNewer);
    newer.setSyncDir(SyncDirection::right);
    a.addFile("equal.txt", attr, "equal.txt", attr).setContentResult(ContentResult::equal);
    // An empty left name stands for the side on which the folder does not exist.
    FolderPair& b = base->addFolder("", {}, "B", {});
    b.addFileRightOnly("b.txt", attr).setSyncDir(SyncDirection::left);
    base->addFile("top.txt", attr, "top.txt", attr).setContentResult(ContentResult::equal);
    return base;
}

// The members are references into the hierarchy, so the caller must keep the base pair alive. They
// are initialised in the order of their declaration, and the folders have to come before the files
// taken from them.
SampleItems::SampleItems(BaseFolderPair& base) :
    folderA(*base.subfolders()[0]),
    folderB(*base.subfolders()[1]),
    newerFile(*folderA.files()[0]),
    equalFile(*folderA.files()[1]),
    rightOnlyFile(*folderB.files()[0]),
    topFile(*base.files()[0])
{
}

void showInGrids(const FolderComparison& result, kiv::Grid& leftGrid, kiv::Grid& centerGrid, kiv::Grid& rightGrid, kiv::Grid& overviewGrid)
{
    filegrid::setData(centerGrid, result);
    for (kiv::Grid* grid : {&leftGrid, &rightGrid})
    {
        grid->setColumnConfig({{static_cast<kiv::ColumnType>(ColumnTypeRim::path), -100, 1, true},
                               {static_cast<kiv::ColumnType>(ColumnTypeRim::size), 80, 0, true}});
        filegrid::setItemPathForm(*grid, ItemPathFormat::relativePath);
    }
    // The predicate accepts all rows, so equal files are on view as well; the data must be set
    // before.
    filegrid::getDataView(centerGrid).updateView([](const FileSystemObject&) { return true; });
    treegrid::setData(overviewGrid, result);
    treegrid::getDataTree(overviewGrid).applyDifferenceFilter(true, true, true, true, true, true, true, true);
    for (kiv::Grid* grid : {&leftGrid, &centerGrid, &rightGrid, &overviewGrid})
        grid->Refresh();
}
}
