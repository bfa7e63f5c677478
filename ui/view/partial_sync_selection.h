// The model side of synchronising only the selected items: which folder pairs the selection touches
// with something to do, and a scope that excludes everything but the selection's included items and
// puts every earlier exclusion back when it ends (after success, cancel or a declined confirmation).
// Items are remembered by weak reference, so an item the run removed (an excluded file below a
// folder it deleted) is skipped, never touched. Nothing here fails.
//
//   selection {a/x (to copy), b/y (equal)} in pairs a, b  => pairs to sync {0}
#pragma once

#include "base/file_hierarchy.h"

#include <memory>
#include <vector>

namespace mrq
{
// Create, delete, update, move or rename on either side: not "do nothing", "equal" or a conflict.
bool isActingSyncOperation(SyncOperation op);

// The positions in the result of the folder pairs holding an item of the (expanded) selection whose
// operation acts (create, delete, update, move, rename on either side); in result order. Empty: nothing to do.
std::vector<size_t> getFolderPairsToSync(const FolderComparison& result, const std::vector<FileSystemObject*>& expandedSelection);

class SelectionOnlyInclusion
{
public:
    // Everything of the result excluded, then the items of the expanded selection that were included
    // included again (excluded ones stay out).
    SelectionOnlyInclusion(const FolderComparison& result, const std::vector<FileSystemObject*>& expandedSelection);
    // Everything included, then what was excluded before and still exists excluded again.
    ~SelectionOnlyInclusion();

    SelectionOnlyInclusion(const SelectionOnlyInclusion&) = delete;
    SelectionOnlyInclusion& operator=(const SelectionOnlyInclusion&) = delete;

private:
    std::vector<std::weak_ptr<BaseFolderPair>> result_;
    std::vector<ItemRef> excludedBefore_;
};
}
