// Items that more than one folder pair would handle while at least one of them changes the item: a
// base folder inside (or equal to) a base folder of another pair, on the same device. Paths are
// matched without regard to letter case. Nothing here fails or touches storage.
//
//   pairs on different devices                  => no hits
//   same base folder, one pair writes "a"       => two hits: each pair's "a"
//   item in both trees, neither writes it there => no hits
#pragma once

#include "base/file_hierarchy.h"

#include <utility>
#include <vector>

namespace mrq
{
using ItemSide = std::pair<const FileSystemObject*, SelectSide>;

// Appends the hits of (pair A, side X) against (pair B, side Y), two per item found.
void findDependentItems(const BaseFolderPair& baseA, SelectSide sideX, const BaseFolderPair& baseB, SelectSide sideY,
                        std::vector<ItemSide>& hits);
}
