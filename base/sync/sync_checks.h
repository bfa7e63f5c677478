// What the synchronisation examines before it writes anything: folder pairs with a missing folder
// input or nothing to do are left out, and the user is warned about unresolved conflicts, strikingly
// different folders, too little free space, items several pairs would write, a versioning folder
// inside the synchronised folders and versioning folders spelled in different case. Each warning goes
// through reportWarning with its switch; fatal errors through reportFatalError; the callback's cancel
// leaves before anything was written. Also the re-check and creation of a base folder, which the
// driver repeats just before each pair (file errors as retry or ignore).
//
//   pair with 30 conflicts and one with 2 => 23 + 2 previews, "Showing 23 of 30 items"
//   free space unknown (negative)        => no entry
#pragma once

#include "base/process_callback.h"
#include "base/sync/sync_config.h"
#include "base/sync/sync_statistics.h"

#include <vector>

namespace mrq
{
// One skip flag per folder pair.
std::vector<bool> runPreSyncChecks(const FolderComparison& folderCmp, const std::vector<FolderPairSyncCfg>& syncConfigs,
                                   const std::vector<SyncStatistics>& statistics, SyncWarnings& warnings, PhaseCallback& callback);

// True when the pair may go on.
template <SelectSide side>
bool recheckBaseFolder(const BaseFolderPair& baseFolder, PhaseCallback& callback);

// Creates the side's base folder when it was missing: like the other side's when that one exists.
template <SelectSide side>
bool createBaseFolder(BaseFolderPair& baseFolder, bool copyFilePermissions, PhaseCallback& callback);
}
