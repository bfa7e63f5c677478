// A comparison tree for the benchmarks of the views over a comparison result: reproducible (a fixed
// seed), with files of all categories and directions, links and nested folders, and names that share
// words and numbers as real ones do. Nothing here fails but allocation.
#pragma once

#include "base/file_hierarchy.h"

#include <cstddef>

namespace mwbench
{
// Folders of 5 to 40 files, up to two links and up to four subfolders, breadth first, until itemCount.
void generateComparisonTree(mrq::BaseFolderPair& base, size_t itemCount);
}
