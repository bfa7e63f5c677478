// The synchronisation of a compared and reviewed result: statistics, the checks before anything is
// written, then folder pair by folder pair the base folders re-checked and created, the deletion
// handlers set up, the three passes on worker threads, the database of the last synchronous state
// saved; at the end the versioning limits. Everything the user sees goes through the callback.
// Item errors never end the run; a standard-library exception (out of memory) becomes one fatal error
// and ends the pairs; the callback's cancel and other file errors leave after the current pair's
// clean-up (deletion handlers, empty items, its database saved).
//
//   pair without work but with by-change directions => no log line, no workers, database saved
//   versioning folder equal to or holding a base folder => its limit is skipped with a warning
#pragma once

#include "base/device_parallel_ops.h"
#include "base/file_hierarchy.h"
#include "base/process_callback.h"
#include "base/sync/sync_config.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace mrq
{
class SnapshotProvider;

struct SyncOptions
{
    bool verifyCopiedFiles = false;
    bool copyLockedFiles = false;
    bool copyFilePermissions = false;
    bool failSafeFileCopy = true;
    bool runWithBackgroundPriority = false;
    // The snapshots of locked files; none: the system's (Linux: unavailable).
    std::function<std::unique_ptr<SnapshotProvider>()> makeSnapshotProvider;
};

void synchronize(std::chrono::system_clock::time_point syncStartTime, const SyncOptions& options,
                 const std::vector<FolderPairSyncCfg>& syncConfigs, FolderComparison& folderCmp,
                 const DeviceParallelOps& deviceParallelOps, SyncWarnings& warnings, ProcessCallback& callback);
}
