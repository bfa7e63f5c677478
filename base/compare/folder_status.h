// Which base folders exist, checked all at once: per device one authentication on a thread of its own
// and a group of at most the device's parallel-operation count of checks, while the calling thread
// shows the folder it waits for, polls for a cancel every 25 ms and answers the password prompts that
// the devices raise. A check that hangs does not keep the caller from cancelling: the checks are left
// to finish on their own. A FileError of a check (or of its device's authentication) is kept per
// folder; any other exception of a check, and what the callback or the password function throws,
// leaves the call.
//
//   a path naming a file            => existing
//   the null device                 => checked never, in no set
//   failed authentication           => every folder of the device in failedChecks with its error
#pragma once

#include "afs/abstract.h"
#include "base/device_parallel_ops.h"
#include "base/process_callback.h"
#include "kiv/file_error.h"

#include <map>
#include <set>

namespace mrq
{
struct FolderStatus
{
    std::set<AbstractPath> existing;
    std::set<AbstractPath> notExisting;
    std::map<AbstractPath, kiv::FileError> failedChecks;
    std::set<AbstractPath> refusedAccess; // of failedChecks: the device refused access itself (kiv::ErrorAccessRefused)
};

// authenticate: log in to each device first (with requestPassword, which may be empty).
FolderStatus getFolderStatusParallel(const std::set<AbstractPath>& folderPaths, const DeviceParallelOps& deviceParallelOps, bool authenticate,
                                     const RequestPasswordFun& requestPassword, PhaseCallback& callback);
}
