// The local recycle session of one base folder: during a run every item to recycle is only renamed into
// "RecycleBin~XXXX.mwr_tmp" inside the base folder (keeping its path below it); tryCleanup sends all of
// them to the trash in one batch, each recorded with the path it had before the session moved it, and
// removes the temporary folder. A base folder without usable trash raises RecycleBinUnavailable on the
// first item and a copy of it on every later one, without asking the system again.
//
//   item a/b.txt                       => <base>/RecycleBin~3fa2.mwr_tmp/a/b.txt, trashed at clean-up as <base>/a/b.txt
//   item already gone                  => nothing happens, no error
//   copy of a/b.txt kept               => a hard link <base>/RecycleBin~3fa2.mwr_tmp/a/b.txt (a copy across mounts)
//   item on another mount below base   => to the trash at once
//   item inside a leftover RecycleBin~XXXX.mwr_tmp => to the trash at once
#pragma once

#include "afs/abstract.h"

#include <mutex>
#include <optional>
#include <vector>

namespace mrq
{
class RecycleSessionNative : public AbstractFileSystem::RecycleSession
{
public:
    explicit RecycleSessionNative(const PathString& baseFolderPath) : baseFolderPath_(baseFolderPath) {}

    // May run on several threads at once; the moves themselves run outside the lock.
    void recycleItemIfExists(const AbstractPath& itemPath, const PathString& logicalRelPath) override; // throw RecycleBinUnavailable, FileError
    // The second name goes to the same place in the temporary folder as a moved item would.
    void recycleFileCopyIfExists(const AbstractPath& filePath, const PathString& logicalRelPath) override; // throw RecycleBinUnavailable, FileError
    // Failures leave the lists as they are, so a second call tries the same work again.
    void tryCleanup(const std::function<void(const std::wstring& displayPath)>& notifyDeletionStatus) override; // throw FileError

private:
    PathString getTempFolder(); // lock_ held; throw RecycleBinUnavailable, FileError
    // Where an item of that relative path waits in the temporary folder.
    PathString getStagingPath(const PathString& logicalRelPath); // throw RecycleBinUnavailable, FileError

    struct CollectedItem
    {
        PathString currentPath;  // inside the temporary folder
        PathString originalPath; // where the item was before the session moved it
    };

    const PathString baseFolderPath_;
    std::mutex lock_;
    bool prepared_ = false;
    std::optional<kiv::RecycleBinUnavailable> unavailable_;
    PathString tempFolderPath_;
    std::vector<CollectedItem> itemsToRecycle_;
};
}
