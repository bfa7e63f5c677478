/*
 * Drives one run over the compared folder pairs, one after the other. The statistics come first:
 * they set the progress total, feed the checks and decide for each pair whether the passes run at
 * all. One RunContext then goes by reference through the pairs; it holds what they share and
 * gathers the versioning limits that are applied after the last pair. Clean-up hangs on scope
 * guards, so the order in which they are declared matters. On the normal way out it reports
 * through the real callback, while an exception is leaving through PcbNoThrow, so that the first
 * exception is the one that gets out.
 */
#include "base/sync/synchronize.h"

#include "afs/device_factory.h"
#include "base/algorithm.h"
#include "base/db/kept_db_reads.h"
#include "base/db/last_sync_state.h"
#include "base/item_progress.h"
#include "base/sync/deletion_handler.h"
#include "base/sync/folder_pair_syncer.h"
#include "base/sync/shadow_copy.h"
#include "base/sync/sync_checks.h"
#include "base/sync/sync_statistics.h"
#include "base/sync/versioning_limit.h"
#include "kiv/i18n.h"
#include "kiv/memory_release.h"
#include "kiv/power_management.h"
#include "kiv/utf.h"

#include <exception>
#include <optional>
#include <stdexcept>

namespace mrq
{
using kiv::translate;

namespace
{
// Work done while an exception is already leaving a folder pair: never throws.
class PcbNoThrow : public PhaseCallback
{
public:
    explicit PcbNoThrow(PhaseCallback& callback) : callback_(callback) {}

    // The clean-up adds nothing to the progress figures, neither to the processed amount nor to
    // the total.
    void updateDataProcessed(int, int64_t) override {}
    void updateDataTotal(int, int64_t) override {}
    void requestUiUpdate(bool force) override
    {
        // A cancel comes as an exception from the wrapped callback. It is swallowed here because
        // the clean-up that asked for the update must still run to its end.
        try { callback_.requestUiUpdate(force); } catch (...) {}
    }
    void updateStatus(std::wstring&& msg) override
    {
        try { callback_.updateStatus(std::move(msg)); } catch (...) {}
    }
    void logMessage(const std::wstring& msg, MsgType type) override
    {
        try { callback_.logMessage(msg, type); } catch (...) {}
    }
    // Only a log line: warningActive is left as it is, so a clean-up never changes which warnings
    // the user wants to see.
    void reportWarning(const std::wstring& msg, bool& /*warningActive*/) override { logMessage(msg, MsgType::warning); }
    Response reportError(const ErrorInfo& errorInfo) override
    {
        // Nobody is asked and nothing is tried again: the error is logged, and the answer "ignore"
        // lets the clean-up go on with its next step.
        logMessage(errorInfo.msg, MsgType::error);
        return Response::ignore;
    }
    void reportFatalError(const std::wstring& msg) override { logMessage(msg, MsgType::error); }

private:
    PhaseCallback& callback_;
};

// Runs the action only when an exception leaves the scope it guards.
template <class Action>
class OnFailure
{
public:
    // The count is kept because the guard may itself be created while an exception is in flight.
    // With 1 at the start, leaving with 1 is a normal exit and leaving with 2 is a failure of this
    // scope.
    explicit OnFailure(Action action) : action_(std::move(action)), exceptionsInFlight_(std::uncaught_exceptions()) {}
    ~OnFailure()
    {
        if (armed_ && std::uncaught_exceptions() > exceptionsInFlight_)
            try
            {
                action_();
            }
            catch (...) // the exception in flight is the one to report
            {
            }
    }
    // For the point where the normal path has done the same work itself: an exception thrown later
    // in the scope must not run the action a second time.
    void dismiss() { armed_ = false; }

private:
    Action action_;
    const int exceptionsInFlight_;
    bool armed_ = true;
};

// Runs the action on every way out, by return or by exception. Unlike OnFailure it catches
// nothing, so the action must not throw: an exception leaving a destructor ends the program.
template <class Action>
class OnExit
{
public:
    explicit OnExit(Action action) : action_(std::move(action)) {}
    ~OnExit() { action_(); }

private:
    Action action_;
};

// Permissions are copied only between two folders of the same file system type that both support
// them. The option and the types are tested first, so a mixed pair causes no access to its folders
// here.
bool decideCopyPermissions(bool copyFilePermissions, const BaseFolderPair& baseFolder, PhaseCallback& callback)
{
    const AbstractPath& folderL = baseFolder.getFolderPath<SelectSide::left>();
    const AbstractPath& folderR = baseFolder.getFolderPath<SelectSide::right>();
    if (!copyFilePermissions || !AFS::sameAfsType(folderL.afsDevice.ref(), folderR.afsDevice.ref()))
        return false;
    // Stays false when the query fails and the user ignores the error: the pair is then
    // synchronized without permissions.
    bool supported = false;
    runWithErrorRetry([&] { supported = AFS::supportsPermissions(folderL) && AFS::supportsPermissions(folderR); }, callback);
    return supported;
}

// A versioning folder that is a base folder of the run or lies above one: its limit would remove
// stamp-named files and empty folders of the user's own data.
bool holdsBaseFolder(const AbstractPath& versioningFolder, const FolderComparison& folderCmp)
{
    // The folders of all pairs are tested, since the versioning folder of one pair may hold a base
    // folder of another. Only the direction matters: versioning into /data with a base folder
    // /data/photos gives true, versioning into /data/photos/old gives false, as there the base
    // folder is the outer path.
    for (const std::shared_ptr<BaseFolderPair>& baseFolder : folderCmp)
        for (const AbstractPath& folder : {baseFolder->getFolderPath<SelectSide::left>(), baseFolder->getFolderPath<SelectSide::right>()})
            if (const std::optional<PathNesting> nesting = findPathNesting(versioningFolder, folder))
                if (nesting->outerPath == versioningFolder)
                    return true;
    return false;
}

// What every folder pair of one run shares.
struct RunContext
{
    RunContext(const SyncOptions& options, const DeviceParallelOps& deviceParallelOps, SyncWarnings& warnings, time_t startTimeSec,
               ShadowCopy* shadowCopyHandler, ProcessCallback& callback)
        : options(options), deviceParallelOps(deviceParallelOps), warnings(warnings), startTimeSec(startTimeSec),
          shadowCopyHandler(shadowCopyHandler), callback(callback), callbackNoThrow(callback)
    {
    }

    const SyncOptions& options;
    const DeviceParallelOps& deviceParallelOps;
    SyncWarnings& warnings;
    const time_t startTimeSec;
    ShadowCopy* const shadowCopyHandler;
    ProcessCallback& callback;
    PcbNoThrow callbackNoThrow;
    // Kept for the run and not for a pair: both deletion handlers of each pair are given this same
    // flag.
    bool recyclerMissingReportOnce = false;
    std::set<VersioningLimitFolder> versioningLimits; // collected over the pairs, applied at the end
};

// The result has one entry per pair in the order of folderCmp, and synchronize() relies on that
// index. Two pairs with 3 and 5 updates announce 8 items. The checks run later, so pairs they skip
// are part of the announced total.
std::vector<SyncStatistics> startSyncPhase(const FolderComparison& folderCmp, ProcessCallback& callback)
{
    std::vector<SyncStatistics> statistics;
    int itemsTotal = 0;
    int64_t bytesTotal = 0;
    for (const std::shared_ptr<BaseFolderPair>& baseFolder : folderCmp)
    {
        statistics.emplace_back(*baseFolder);
        itemsTotal += statistics.back().getUpdateCount();
        bytesTotal += statistics.back().getBytesToProcess();
    }
    callback.initNewPhase(itemsTotal, bytesTotal, ProcessPhase::synchronizing);
    return statistics;
}

// As many workers as the busiest device of the pair allows, the versioning folder's included.
size_t getThreadCount(const BaseFolderPair& baseFolder, const FolderPairSyncCfg& cfg, const AbstractPath& versioningFolder,
                      const DeviceParallelOps& deviceParallelOps)
{
    size_t threadCount = std::max(getDeviceParallelOps(deviceParallelOps, baseFolder.getFolderPath<SelectSide::left>().afsDevice),
                                  getDeviceParallelOps(deviceParallelOps, baseFolder.getFolderPath<SelectSide::right>().afsDevice));
    // The versioning device counts only if deleted files really go there. With 2 operations
    // allowed on the left, 4 on the right and 8 on the versioning device, the pair gets 8 workers
    // under versioning and 4 otherwise.
    if (cfg.deletionPolicy == DeletionPolicy::versioning)
        threadCount = std::max(threadCount, getDeviceParallelOps(deviceParallelOps, versioningFolder.afsDevice));
    return threadCount;
}

// The three passes over a pair with work, between the set-up and the clean-up of its deletion handlers.
void runFolderPairPasses(BaseFolderPair& baseFolder, const FolderPairSyncCfg& cfg, RunContext& run)
{
    ProcessCallback& callback = run.callback;
    callback.logMessage(translate(L"Synchronizing folder pair:") + L" " + getSyncVariantLabel(cfg.variant) + L"\n    " +
                            AFS::getDisplayPath(baseFolder.getFolderPath<SelectSide::left>()) + L"\n    " +
                            AFS::getDisplayPath(baseFolder.getFolderPath<SelectSide::right>()),
                        PhaseCallback::MsgType::info);

    // Declared first and so destroyed last: the items stay in the tree until the deletion handlers
    // are cleaned up and gone, also when an exception leaves. The caller's database save comes
    // after that.
    OnExit removeEmptyItems([&] { baseFolder.removeEmptyItems(); });

    const bool copyPermissions = decideCopyPermissions(run.options.copyFilePermissions, baseFolder, callback);
    const AbstractPath versioningFolder = createAbstractPath(cfg.versioningFolder);

    DeletionHandler delHandlerLeft(baseFolder.getFolderPath<SelectSide::left>(), run.recyclerMissingReportOnce,
                                   run.warnings.warnRecycleBinNotAvailable, cfg.deletionPolicy, versioningFolder, cfg.versionStyle,
                                   run.startTimeSec);
    DeletionHandler delHandlerRight(baseFolder.getFolderPath<SelectSide::right>(), run.recyclerMissingReportOnce,
                                    run.warnings.warnRecycleBinNotAvailable, cfg.deletionPolicy, versioningFolder, cfg.versionStyle,
                                    run.startTimeSec);
    // Must stand below both handlers: locals are destroyed in reverse order, so the handlers are
    // still alive when this action uses them.
    OnFailure cleanUpOnFailure([&]
    {
        delHandlerLeft.tryCleanup(run.callbackNoThrow);
        delHandlerRight.tryCleanup(run.callbackNoThrow);
    });

    const SyncCtx syncCtx{run.options.verifyCopiedFiles, copyPermissions, run.options.failSafeFileCopy, run.shadowCopyHandler,
                          delHandlerLeft, delHandlerRight, getThreadCount(baseFolder, cfg, versioningFolder, run.deviceParallelOps)};
    FolderPairSyncer::runSync(syncCtx, baseFolder, callback);

    // Here the real callback is used, so a cancel can leave. The guard is still armed then and
    // cleans up both sides once more through the callback that cannot throw.
    delHandlerLeft.tryCleanup(callback);
    delHandlerRight.tryCleanup(callback);
    cleanUpOnFailure.dismiss();

    // Reached only when the passes and the clean-up went through: a pair that failed or had
    // nothing to update adds no limit.
    if (cfg.deletionPolicy == DeletionPolicy::versioning && cfg.versionStyle != VersioningStyle::replace)
        run.versioningLimits.insert({versioningFolder, cfg.maxAgeDays, cfg.minVersionCount, cfg.maxVersionCount});
}

void synchronizeFolderPair(BaseFolderPair& baseFolder, const FolderPairSyncCfg& cfg, const SyncStatistics& stats, RunContext& run)
{
    ProcessCallback& callback = run.callback;
    // A side that fails its check ends the pair before anything is written, the database included;
    // the run goes on with the next pair.
    if (!recheckBaseFolder<SelectSide::left>(baseFolder, callback) || !recheckBaseFolder<SelectSide::right>(baseFolder, callback))
        return;
    // A pair that only deletes and keeps no database needs no new base folder, so a missing one is
    // not created for it.
    if (stats.createCount() > 0 || cfg.keepDatabase)
        if (!createBaseFolder<SelectSide::left>(baseFolder, run.options.copyFilePermissions, callback) ||
            !createBaseFolder<SelectSide::right>(baseFolder, run.options.copyFilePermissions, callback))
            return;

    // Armed only once the base folders are dealt with, so the early returns above save nothing.
    // When it runs, the passes have been left and the empty items are already removed from the
    // tree.
    OnFailure saveDatabaseOnFailure([&]
    {
        if (cfg.keepDatabase)
            saveLastSynchronousState(baseFolder, run.options.failSafeFileCopy, run.deviceParallelOps, run.callbackNoThrow);
    });

    if (stats.getUpdateCount() > 0)
        runFolderPairPasses(baseFolder, cfg, run);

    if (cfg.keepDatabase)
    {
        // The workers' buffers stay with their threads' arenas unless handed back before the save's peak.
        kiv::releaseFreedMemory();
        saveLastSynchronousState(baseFolder, run.options.failSafeFileCopy, run.deviceParallelOps, callback);
        // Once more for what the save itself freed, before the next pair starts.
        kiv::releaseFreedMemory();
    }
    // Comes after the save on purpose: if that save throws, the guard tries it again through the
    // callback that cannot throw.
    saveDatabaseOnFailure.dismiss();
}

// Limits are checked one by one: a skipped one is logged and leaves the others in force.
void applyVersioningLimits(const std::set<VersioningLimitFolder>& versioningLimits, const FolderComparison& folderCmp,
                           const DeviceParallelOps& deviceParallelOps, ProcessCallback& callback)
{
    std::set<VersioningLimitFolder> applicableLimits;
    for (const VersioningLimitFolder& limit : versioningLimits)
        if (holdsBaseFolder(limit.versioningFolder, folderCmp))
            callback.logMessage(kiv::replaceCopy(translate(L"Skipping the versioning limit of %x: the folder holds a synchronized folder."), L"%x",
                                                 kiv::quotePath(AFS::getDisplayPath(limit.versioningFolder))),
                                PhaseCallback::MsgType::warning);
        else
            applicableLimits.insert(limit);
    applyVersioningLimit(applicableLimits, deviceParallelOps, callback);
}
}

void synchronize(std::chrono::system_clock::time_point syncStartTime, const SyncOptions& options,
                 const std::vector<FolderPairSyncCfg>& syncConfigs, FolderComparison& folderCmp,
                 const DeviceParallelOps& deviceParallelOps, SyncWarnings& warnings, ProcessCallback& callback)
{
    // The two vectors are walked with one index below. A mismatch is thrown outside the try block,
    // so it reaches the caller and not the fatal error report.
    if (syncConfigs.size() != folderCmp.size())
        throw std::logic_error("Contract violation! base/sync/synchronize: one sync configuration per folder pair");
    // What the comparison kept of the database files serves this run's saves only.
    const OnExit forgetKeptReads([] { forgetKeptDbReads(); });

    // Taken once for the run, so all pairs hand the same start time to their deletion handlers.
    // Fractions are cut off: 1'600'000'000.9 seconds become 1'600'000'000.
    const time_t startTimeSec = std::chrono::duration_cast<std::chrono::seconds>(syncStartTime.time_since_epoch()).count();
    const std::vector<SyncStatistics> statistics = startSyncPhase(folderCmp, callback);

    // Declared outside the try block so that the priority lasts until the function returns. If it
    // cannot be set, the run goes on with a warning.
    std::optional<kiv::ProcessPriorityScope> priorityScope;
    try
    {
        priorityScope.emplace(options.runWithBackgroundPriority);
    }
    catch (const kiv::FileError& e)
    {
        callback.logMessage(e.toString(), PhaseCallback::MsgType::warning);
    }

    const std::vector<bool> skip = runPreSyncChecks(folderCmp, syncConfigs, statistics, warnings, callback);

    // Stays null without copyLockedFiles, and the pairs then get a null pointer. It is owned here
    // because the context below holds only the plain pointer.
    std::unique_ptr<ShadowCopy> shadowCopyHandler;
    if (options.copyLockedFiles)
        shadowCopyHandler = std::make_unique<ShadowCopy>(options.makeSnapshotProvider ? options.makeSnapshotProvider()
                                                                                      : makeSystemSnapshotProvider());
    RunContext run(options, deviceParallelOps, warnings, startTimeSec, shadowCopyHandler.get(), callback);
    try
    {
        for (size_t pairIdx = 0; pairIdx < folderCmp.size(); ++pairIdx)
            if (!skip[pairIdx])
                synchronizeFolderPair(*folderCmp[pairIdx], syncConfigs[pairIdx], statistics[pairIdx], run);

        // After the last pair, as a later pair may still add versions to the same folder; an
        // exception caught below skips this step.
        applyVersioningLimits(run.versioningLimits, folderCmp, deviceParallelOps, callback);
    }
    catch (const std::exception& e)
    {
        callback.reportFatalError(kiv::utfConvert<std::wstring>(std::string(e.what())));
    }
}
}
