/*
 * Builds one configuration in the constructor and derives the pair settings from it afresh for
 * each comparison and synchronisation, so changes a test makes to cfg between calls take effect.
 */
#include "base/sync/tests/local_run_testutil.h"

#include "afs/device_factory.h"
#include "base/compare/pair_settings.h"
#include "base/compare/run_comparison.h"
#include "base/sync/sync_statistics.h"
#include "kiv/tests/sandbox_testutil.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>

namespace mrq::test
{
LocalRun::LocalRun(const std::string& left, const std::string& right, const SyncDirectionConfig& directions, DeletionPolicy policy,
                   size_t parallelOps)
{
    cfg.firstPair.folderPhraseLeft = kiv::test::native(left);
    cfg.firstPair.folderPhraseRight = kiv::test::native(right);
    cfg.syncSettings.directions = directions;
    cfg.syncSettings.deletionPolicy = policy;
    // The count is kept per device: a local folder and an SFTP phrase each get their own entry.
    for (const std::string& folder : {left, right})
        setDeviceParallelOps(cfg.deviceParallelOps, createAbstractPath(kiv::test::native(folder)).afsDevice, parallelOps);
    syncWarnings.warnSignificantDifference = false;
}

FolderComparison LocalRun::compare()
{
    // Destroyed on return, so a lock handed back here is not held during synchronize.
    std::unique_ptr<LockHolder> locks;
    return runComparison(compareWarnings, 2, {}, false, false, locks, makeFolderPairCompareConfigs(cfg), cfg.deviceParallelOps, callback);
}

void LocalRun::synchronize(FolderComparison& folderCmp, const SyncOptions& options)
{
    // The qualifier is needed: the member of the same name hides the namespace's function.
    mrq::synchronize(std::chrono::system_clock::now(), options, makeFolderPairSyncConfigs(cfg), folderCmp, cfg.deviceParallelOps,
                     syncWarnings, callback);
}

void LocalRun::compareAndSync(const SyncOptions& options)
{
    FolderComparison folderCmp = compare();
    synchronize(folderCmp, options);
}

int LocalRun::pendingWork()
{
    const SyncStatistics stats(compare());
    // Conflicts are not in the update count: 3 updates and 1 conflict give 4.
    return stats.getUpdateCount() + stats.conflictCount();
}

void writeFileAt(const std::string& path, const std::string& content, time_t modTime)
{
    kiv::test::writeFile(path, content);
    // Set after the write, which would itself move the modification time; whole seconds, for
    // access and modification alike.
    const timespec times[2] = {{modTime, 0}, {modTime, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("cannot set the time of " + path);
}
}
