// Copying the items selected in the comparison grid into a folder on any device: the left selection
// from the left side, the right selection from the right side, each keeping its name or its path
// relative to its base folder. A folder row creates only the folder; its content is copied for the
// rows of it that are selected themselves. The comparison tree is only read. Each row is one unit
// under runWithErrorRetry: a FileError is offered as retry or ignore; a failed modification time is a
// warning in the log; the callback's CancelProcess ends the run, and targets made so far stay.
//
//   keepRelPaths, target folder missing  => the folders are created and the copy succeeds without asking
//   overwriteIfExists, target locked     => the deletion's error is shown, not the copy's
#pragma once

#include "afs/abstract.h"
#include "base/file_hierarchy.h"
#include "base/process_callback.h"

#include <vector>

namespace mrq
{
// Rows that do not exist on their side are left out before anything is counted. Without
// overwriteIfExists an existing target file makes that row's copy fail. A phrase that names no
// device (malformed, or of a back end not in this build) is offered as retry or ignore too; ignored,
// nothing is copied.
void copyToAlternateFolder(const std::vector<const FileSystemObject*>& rowsToCopyOnLeft,
                           const std::vector<const FileSystemObject*>& rowsToCopyOnRight,
                           const PathString& targetFolderPathPhrase,
                           bool keepRelPaths,
                           bool overwriteIfExists,
                           ProcessCallback& callback);

void copyToAlternateFolder(const std::vector<const FileSystemObject*>& rowsToCopyOnLeft,
                           const std::vector<const FileSystemObject*>& rowsToCopyOnRight,
                           const AbstractPath& targetFolderPath,
                           bool keepRelPaths,
                           bool overwriteIfExists,
                           ProcessCallback& callback);
}
