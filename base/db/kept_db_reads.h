// The database files the comparison read, kept for the save after the synchronisation, so that a run
// with changes reads and parses each file once. Beside a file's sessions goes what identified it
// before it was read: device, inode, size, modification and change times to the nanosecond. The save
// takes them only where one stat shows the file as it was: another run, or an earlier pair of this
// run sharing the folder, may have saved it meanwhile, and a save merged into the stale sessions would
// drop that session. One set for the process; each load starts it anew and each kept file serves one
// save. Local files only (the other devices are read again), and only files whose change time lies
// before the clock's current tick: a second change within that tick could leave every time as it was.
//
//   file unchanged since the load            => its sessions, nothing read
//   file saved again meanwhile               => nothing: read again
//   file missing at the load and still so    => no sessions, nothing read
#pragma once

#include "afs/abstract.h"
#include "base/db/db_container.h"

#include <cstdint>
#include <ctime>
#include <optional>

namespace mrq
{
struct DbFileIdentity
{
    bool exists = false;
    uint64_t deviceId = 0;
    uint64_t inode = 0;
    uint64_t fileSize = 0;
    timespec modTime{};
    timespec changeTime{};
};

// The file as it is now, taken before it is read; none where a later change might not show in it
// (another device, a failed stat, a change within the clock's current tick).
std::optional<DbFileIdentity> identifyDbFileForKeeping(const AbstractPath& dbPath);

// A load begins: the files of an earlier one are let go.
void forgetKeptDbReads();

void keepDbRead(const AbstractPath& dbPath, const DbFileIdentity& beforeRead, DbSessionMap&& sessions);

// The sessions kept for the file, once: nothing where none are kept or the file changed since.
std::optional<DbSessionMap> takeKeptDbRead(const AbstractPath& dbPath);
}
