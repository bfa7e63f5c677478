/*
 * Takes one mirror from two folder phrases to a time and a work count. A configuration is filled
 * in first, then comparison and synchronisation run back to back under one timer, the second
 * working on the result of the first. The locks and that result are local to the timed step, so
 * releasing them counts too.
 */
#include "bench/bench_mirror.h"

#include "bench/bench_callback.h"
#include "bench/bench_timing.h"

#include "afs/device_factory.h"
#include "base/compare/pair_settings.h"
#include "base/compare/run_comparison.h"
#include "base/sync/sync_config.h"
#include "base/sync/sync_statistics.h"
#include "base/sync/synchronize.h"

#include <chrono>
#include <memory>
#include <stdexcept>

namespace mwbench
{
MirrorRun mirrorOnce(const std::string& left, const std::string& right, size_t parallelOps)
{
    mrq::MainConfiguration cfg;
    cfg.firstPair.folderPhraseLeft = mrq::PathString(left);
    cfg.firstPair.folderPhraseRight = mrq::PathString(right);
    cfg.syncSettings.directions = mrq::getDefaultDirections(mrq::SyncVariant::mirror);
    cfg.syncSettings.deletionPolicy = mrq::DeletionPolicy::permanent;
    // The number is set per device, not per folder, hence the detour through each phrase's path.
    for (const std::string& folder : {left, right})
        mrq::setDeviceParallelOps(cfg.deviceParallelOps, mrq::createAbstractPath(mrq::PathString(folder)).afsDevice, parallelOps);

    QuietCallback callback;
    MirrorRun run;
    run.seconds = secondsOf([&]
    {
        mrq::WarningDialogs compareWarnings;
        compareWarnings.warnFolderNotExisting = false; // the first mirror makes its target
        std::unique_ptr<mrq::LockHolder> locks;
        mrq::FolderComparison result = mrq::runComparison(compareWarnings, 2, {}, false, false, locks, mrq::makeFolderPairCompareConfigs(cfg),
                                                          cfg.deviceParallelOps, callback);
        // Read before synchronize gets the result, so it counts what the comparison planned.
        run.work = mrq::SyncStatistics(result).getUpdateCount();
        mrq::SyncWarnings syncWarnings;
        mrq::synchronize(std::chrono::system_clock::now(), {}, mrq::makeFolderPairSyncConfigs(cfg), result, cfg.deviceParallelOps,
                         syncWarnings, callback);
    });
    // A run with errors yields no figure at all.
    if (callback.errorCount > 0)
        throw std::runtime_error("the synchronisation reported errors");
    return run;
}
}
