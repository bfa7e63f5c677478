// What copy, delete and rename of the selection prepare before their dialogs: the items that exist
// on the side they were selected on (none: no dialog at all), the item list the copy and delete
// dialogs show, and the old names the rename dialog starts from (non-ASCII names cleaned and in
// normal form C), in the order the new names come back in. Nothing here fails.
//
//   right-only items selected in the left grid => nothing to do
//   two left items, one right item             => three names; the new ones split two and one
#pragma once

#include "base/file_hierarchy.h"

#include <string>
#include <vector>

namespace mrq
{
struct ExistingSelection
{
    std::vector<FileSystemObject*> left;  // exist on the left, in order
    std::vector<FileSystemObject*> right; // exist on the right

    bool empty() const { return left.empty() && right.empty(); }
    size_t count() const { return left.size() + right.size(); }
};
ExistingSelection getExistingSelection(const std::vector<FileSystemObject*>& selectionLeft, const std::vector<FileSystemObject*>& selectionRight);

// The display path of each left item on the left, then of each right item on the right, each
// followed by a line feed.
std::wstring getItemListText(const ExistingSelection& selection);

// The left names of the left items, then the right names of the right items.
std::vector<std::wstring> getRenameOldNames(const ExistingSelection& selection);
}
