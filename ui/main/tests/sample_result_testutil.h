// A small comparison result for the window tests of operations on selected rows, on native paths
// that need not exist: /l and /r, each with folder A holding a.txt (left newer, to the right) and
// equal.txt, folder B only on the right holding b.txt (to the left), and top.txt equal at the top.
// showInGrids puts a result into a window's file grids (every row on view, item paths relative)
// and its overview tree.
#pragma once

#include "base/file_hierarchy.h"
#include "wx+/grid.h"

#include <memory>

namespace mrq::test
{
std::shared_ptr<BaseFolderPair> makeSampleResult();

struct SampleItems
{
    explicit SampleItems(BaseFolderPair& base);

    FolderPair& folderA;
    FolderPair& folderB;
    FilePair& newerFile;
    FilePair& equalFile;
    FilePair& rightOnlyFile;
    FilePair& topFile;
};

void showInGrids(const FolderComparison& result, kiv::Grid& leftGrid, kiv::Grid& centerGrid, kiv::Grid& rightGrid, kiv::Grid& overviewGrid);
}
