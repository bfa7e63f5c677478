// Loading and saving the last synchronous state of folder pairs: each pair's state lies in two
// database files, one in each base folder, as the one session both files have in common. The files of
// all pairs are read and written in parallel per device. Problems are reported through the callback
// (retry or ignore for file errors, reportFatalError for unusable content) and never thrown; only the
// callback's cancel passes through, after the workers have stopped.
//
//   no database file yet          => no state, no message
//   two common sessions           => reportFatalError "... (multiple common sessions found)", no state
//   save of an unchanged state    => nothing written (both files keep their modification times)
#pragma once

#include "afs/abstract.h"
#include "base/db/db_container.h"
#include "base/file_hierarchy.h"
#include "base/in_sync_state.h"

#include <optional>
#include <utility>

namespace mrq
{
template <SelectSide side>
AbstractPath makeDatabaseFilePath(const BaseFolderPair& baseFolder)
{
    return AFS::appendRelPath(baseFolder.getFolderPath<side>(), SYNC_DB_FILE_NAME);
}

// The pairs whose base folders both exist; the others are not considered. Matches LastSyncStateLoader.
LastSyncStates loadLastSynchronousState(const std::vector<const BaseFolderPair*>& baseFolders, const DeviceParallelOps& deviceParallelOps,
                                        PhaseCallback& callback);

// After the pair's synchronisation. With failSafe (and a device that does not write atomically) both
// files are written beside the old ones first and replace them only when both are complete.
void saveLastSynchronousState(const BaseFolderPair& baseFolder, bool failSafe, const DeviceParallelOps& deviceParallelOps,
                              PhaseCallback& callback);

// The session id present in both maps with different lead flags; FileError "Cannot read database
// file %x." when there is more than one.
std::optional<std::pair<DbSessionMap::iterator, DbSessionMap::iterator>> findCommonSession(DbSessionMap& sessionsL, DbSessionMap& sessionsR,
                                                                                          const std::wstring& displayPathL,
                                                                                          const std::wstring& displayPathR);
}
