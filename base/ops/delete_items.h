// Deleting the items selected in the comparison grid: the rows picked in the left half on the left
// side, those in the right half on the right side, to the recycle bin or permanently, with the
// comparison tree updated in place only after the device has deleted the item. Each row is one unit
// under runWithErrorRetry: a FileError is offered as retry or ignore (an ignored row stays as it was
// in the model); a missing recycle bin is a warning, asked once per call, and the item is deleted
// permanently. Only the callback's CancelProcess and errors that are no FileError leave early.
//
//   row already empty on its side (its folder was deleted before) => skipped, the total drops by one
//   file reached through a followed link                            => only the link is deleted
#pragma once

#include "base/direction_map.h"
#include "base/file_hierarchy.h"
#include "base/process_callback.h"

#include <string>
#include <vector>

namespace mrq
{
// Items that then exist on one side only get that side's configured direction (with everything
// below them); items empty on both sides are removed from the tree at the end, also after a cancel.
void deleteFiles(const std::vector<FileSystemObject*>& rowsToDeleteOnLeft,
                 const std::vector<FileSystemObject*>& rowsToDeleteOnRight,
                 const FolderPairDirections& directCfgs,
                 bool useRecycleBin,
                 bool& warnRecyclerMissing,
                 ProcessCallback& callback);

// One local file by its path, with the texts and recycle-bin rules above. The caller announces the
// phase (one item per path) and shares one recyclerMissingReportOnce, false at first, over its list.
// Returns the text of an error the user chose to ignore, else empty (and the path is appended to
// deletedPaths).
std::wstring deleteItemReportingErrors(const PathString& filePath,
                                       bool useRecycleBin,
                                       bool& recyclerMissingReportOnce,
                                       bool& warnRecyclerMissing,
                                       std::vector<PathString>& deletedPaths,
                                       PhaseCallback& callback);
}
