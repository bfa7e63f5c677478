// A whole run on local folders as the program makes it: the configuration's comparison
// (runComparison) followed by its synchronisation, and what a fresh comparison still finds to do.
// Everything is recorded by one callback; nothing here throws but the callback's cancel.
#pragma once

#include "base/sync/synchronize.h"
#include "base/sync/tests/sync_testutil.h"

#include <string>

namespace mrq::test
{
struct LocalRun
{
    LocalRun(const std::string& left, const std::string& right, const SyncDirectionConfig& directions,
             DeletionPolicy policy = DeletionPolicy::permanent, size_t parallelOps = 1);

    FolderComparison compare();
    void synchronize(FolderComparison& folderCmp, const SyncOptions& options = {});
    // compare, then synchronize what it found
    void compareAndSync(const SyncOptions& options = {});

    // The creations, updates, deletions and conflicts a new comparison finds.
    int pendingWork();

    MainConfiguration cfg;
    ProcessRecorder callback;
    WarningDialogs compareWarnings;
    SyncWarnings syncWarnings;
};

// Both mirror and two-way save the database: the directions by change.
inline SyncDirectionConfig mirrorByChange()
{
    return DirectionByChange{{SyncDirection::right, SyncDirection::right, SyncDirection::right},
                             {SyncDirection::right, SyncDirection::right, SyncDirection::right}};
}

// A file with the given content and modification time (seconds since 1970).
void writeFileAt(const std::string& path, const std::string& content, time_t modTime);
}
