// Whether an item is still what the comparison saw, asked of the storage just before the
// synchronisation overwrites, deletes or moves it away, or starts to copy from it, so that an edit
// made meanwhile is never lost to a plan made without it. One request per item, on devices that
// answer it in one (AbstractFileSystem::hasItemStates); on others every item counts as unchanged.
// A changed item fails with ErrorChangedAfterComparison, a kiv::FileError naming it.
//
//   file   => same type, size and modification time; the same identity where both have one
//   link   => same type and own modification time      folder => still a folder
//   missing => false: the caller decides (a deletion of what is gone loses nothing)
#pragma once

#include "afs/abstract.h"
#include "base/file_hierarchy.h"

namespace mrq
{
class ErrorChangedAfterComparison : public kiv::FileError
{
public:
    explicit ErrorChangedAfterComparison(const AbstractPath& itemPath);
};

// True: the item is there as seen (or the device cannot tell); false: it is missing. A file reached
// through a followed link (seen.isFollowedSymlink, or followLink of a folder) is checked as what the
// link leads to, as the comparison saw it.
bool checkFileUnchanged(const AbstractPath& filePath, const FileAttributes& seen); // throw ErrorChangedAfterComparison, FileError
bool checkLinkUnchanged(const AbstractPath& linkPath, int64_t seenModTime);        // throw ErrorChangedAfterComparison, FileError
bool checkFolderUnchanged(const AbstractPath& folderPath, bool followLink);        // throw ErrorChangedAfterComparison, FileError
}
