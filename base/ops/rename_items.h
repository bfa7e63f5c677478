// Renaming the items selected in the comparison grid, each on the side where it was selected, with
// the comparison tree updated in place once the device has renamed the item. Each row is one unit
// under runWithErrorRetry: a FileError of the device is offered as retry or ignore (an ignored row
// keeps its name). A new name that is no single valid item name, or that another item of the same
// folder already has on that side, is reported with reportFatalError, never retried, and nothing is
// touched. Only the callback's CancelProcess and errors that are no FileError leave early.
//
//   a.txt -> a.txt               => nothing to do, the total drops by one
//   row missing on its side      => skipped: its path there would name another item
//   a.txt -> A.txt               => renamed (names are compared exactly, after Unicode normalisation)
//   a.txt -> "", ".", "..", "x/y" => "Cannot rename "…/a.txt" to "x/y"." with the reason; nothing changes
#pragma once

#include "base/direction_map.h"
#include "base/file_hierarchy.h"
#include "base/process_callback.h"

#include <span>
#include <vector>

namespace mrq
{
// One new name per row, in the same order. An item that was equal before gets the direction its
// folder pair configures for a change on that side; one that becomes equal gets none.
void renameItems(const std::vector<FileSystemObject*>& rowsToRenameOnLeft,
                 std::span<const PathString> newNamesLeft,
                 const std::vector<FileSystemObject*>& rowsToRenameOnRight,
                 std::span<const PathString> newNamesRight,
                 const FolderPairDirections& directCfgs,
                 ProcessCallback& callback);
}
