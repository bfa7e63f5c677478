// The directory locks of one run: a lock file in every given local folder, held until the holder is
// destroyed. Locking is best effort: the folders that cannot be locked are named in one warning the
// user can switch off, and the run goes on without their locks. While another process holds a lock,
// its waiting text is the status; a cancel there releases the locks taken so far.
//
//   no folders                       => no lock, no warning
//   3 folders, the 2nd unwritable    => 1st and 3rd locked, one warning with the 2nd's error
#pragma once

#include "base/db/dir_lock.h"
#include "base/process_callback.h"

#include <set>
#include <vector>

namespace mrq
{
class LockHolder
{
public:
    LockHolder(const std::set<PathString>& folderPaths, bool& warnDirectoryLockFailed, PhaseCallback& callback);

    LockHolder(LockHolder&&) = default;
    LockHolder& operator=(LockHolder&&) = default;

private:
    std::vector<DirLock> lockHolder_;
};
}
