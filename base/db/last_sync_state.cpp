#include "base/db/last_sync_state.h"

#include "afs/fail_safe_temp_name.h"
#include "base/db/db_state_merge.h"
#include "base/db/db_state_update.h"
#include "base/db/db_stream.h"
#include "base/db/kept_db_reads.h"
#include "base/db/parallel_execute.h"
#include "base/item_progress.h"
#include "kiv/extra_log.h"
#include "kiv/format_unit.h"
#include "kiv/guid.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"

#include <chrono>
#include <map>
#include <mutex>
#include <set>

namespace mrq
{
namespace
{
constexpr SelectSide L = SelectSide::left;
constexpr SelectSide R = SelectSide::right;

// The progress of one database file's read or write, as the worker's status text.
class StreamStatusNotifier
{
public:
    StreamStatusNotifier(const wchar_t* statusText, const AbstractPath& dbPath, AsyncCallback& acb) :
        statusPrefix_(kiv::replaceCopy(kiv::translate(statusText), L"%x", kiv::quotePath(AFS::getDisplayPath(dbPath))) + L" "), acb_(acb)
    {
    }

    void operator()(int64_t bytesDelta)
    {
        bytesTotal_ += bytesDelta;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastUpdate_ >= std::chrono::milliseconds(25))
        {
            lastUpdate_ = now;
            acb_.setCurrentThreadStatus(statusPrefix_ + kiv::formatFileSize(bytesTotal_));
        }
    }

private:
    std::wstring statusPrefix_;
    int64_t bytesTotal_ = 0;
    AsyncCallback& acb_;
    std::chrono::steady_clock::time_point lastUpdate_{};
};

bool bothFoldersExist(const BaseFolderPair& baseFolder)
{
    return baseFolder.getFolderAvailability<L>() == FolderAvailability::available &&
           baseFolder.getFolderAvailability<R>() == FolderAvailability::available;
}

std::wstring makeCorruptedMessage(const std::wstring& displayPathL, const std::wstring& displayPathR)
{
    return kiv::replaceCopy(kiv::translate(L"Cannot read database file %x."), L"%x", kiv::quotePath(displayPathL) + L", " + kiv::quotePath(displayPathR));
}

// "sync.mwr_db.3fa0.mwr_tmp" beside the database file.
static_assert(DATABASE_TEMP_PREFIX.substr(0, DATABASE_TEMP_PREFIX.size() - 1) == std::string_view(SYNC_DB_FILE_NAME));
AbstractPath makeTempDatabasePath(const AbstractPath& dbPath)
{
    const std::optional<AbstractPath> parent = AFS::getParentPath(dbPath);
    KIV_CHECK_CONTRACT(parent);
    return AFS::appendRelPath(*parent, makeTaggedTempName(DATABASE_TEMP_PREFIX));
}
}

std::optional<std::pair<DbSessionMap::iterator, DbSessionMap::iterator>> findCommonSession(DbSessionMap& sessionsL, DbSessionMap& sessionsR,
                                                                                          const std::wstring& displayPathL,
                                                                                          const std::wstring& displayPathR)
{
    std::optional<std::pair<DbSessionMap::iterator, DbSessionMap::iterator>> common;
    for (auto itL = sessionsL.begin(); itL != sessionsL.end(); ++itL)
        if (const auto itR = sessionsR.find(itL->first); itR != sessionsR.end() && itL->second.isLead != itR->second.isLead)
        {
            if (common)
                throw kiv::FileError(makeCorruptedMessage(displayPathL, displayPathR),
                                     kiv::translate(L"File content is corrupted.") + L" (multiple common sessions found)");
            common = {itL, itR};
        }
    return common;
}

LastSyncStates loadLastSynchronousState(const std::vector<const BaseFolderPair*>& baseFolders, const DeviceParallelOps& deviceParallelOps,
                                        PhaseCallback& callback)
{
    std::set<AbstractPath> dbPaths; // a folder of several pairs is read once
    for (const BaseFolderPair* baseFolder : baseFolders)
        if (bothFoldersExist(*baseFolder))
        {
            dbPaths.insert(makeDatabaseFilePath<L>(*baseFolder));
            dbPaths.insert(makeDatabaseFilePath<R>(*baseFolder));
        }

    forgetKeptDbReads();
    std::mutex lockSessions;
    std::map<AbstractPath, DbSessionMap> sessionsByPath;
    std::map<AbstractPath, DbFileIdentity> identityBeforeRead;
    std::vector<ParallelWorkItem> workload;
    for (const AbstractPath& dbPath : dbPaths)
        workload.emplace_back(dbPath, [&](ParallelContext& ctx)
        {
            StreamStatusNotifier notifier(L"Loading file %x...", ctx.itemPath, ctx.acb);
            runWithErrorRetry([&]
            {
                // Before the read: a change during it then shows at the save's check.
                const std::optional<DbFileIdentity> identity = identifyDbFileForKeeping(ctx.itemPath);
                try
                {
                    DbSessionMap sessions = parseSyncDbContainer(ctx.itemPath, std::ref(notifier));
                    std::lock_guard guard(lockSessions);
                    sessionsByPath.emplace(ctx.itemPath, std::move(sessions));
                    if (identity)
                        identityBeforeRead.emplace(ctx.itemPath, *identity);
                }
                catch (const FileErrorDatabaseNotExisting&) // the first synchronisation
                {
                    if (identity && !identity->exists)
                        keepDbRead(ctx.itemPath, *identity, {});
                }
            }, ctx.acb);
        });
    massParallelExecute(workload, deviceParallelOps, "Load sync.mwr_db", callback);

    // A file's sessions pass to the save as soon as no later pair of the load reads them.
    std::map<AbstractPath, int> pairsLeft;
    for (const BaseFolderPair* baseFolder : baseFolders)
        if (bothFoldersExist(*baseFolder))
        {
            ++pairsLeft[makeDatabaseFilePath<L>(*baseFolder)];
            ++pairsLeft[makeDatabaseFilePath<R>(*baseFolder)];
        }

    LastSyncStates states;
    for (const BaseFolderPair* baseFolder : baseFolders)
        if (bothFoldersExist(*baseFolder))
        {
            const AbstractPath dbPathL = makeDatabaseFilePath<L>(*baseFolder);
            const AbstractPath dbPathR = makeDatabaseFilePath<R>(*baseFolder);
            const auto itL = sessionsByPath.find(dbPathL);
            const auto itR = sessionsByPath.find(dbPathR);
            if (itL != sessionsByPath.end() && itR != sessionsByPath.end())
            {
                const std::wstring displayPathL = AFS::getDisplayPath(dbPathL);
                const std::wstring displayPathR = AFS::getDisplayPath(dbPathR);
                try
                {
                    if (const auto common = findCommonSession(itL->second, itR->second, displayPathL, displayPathR))
                        states.emplace(baseFolder, StreamParser::parseHalves(common->first->second.isLead, common->first->second.stream,
                                                                             common->second->second.stream, displayPathL, displayPathR));
                }
                catch (const kiv::FileError& e)
                {
                    callback.reportFatalError(e.toString());
                }
            }
            for (const AbstractPath* dbPath : {&dbPathL, &dbPathR})
                if (--pairsLeft[*dbPath] == 0)
                    if (const auto it = sessionsByPath.find(*dbPath); it != sessionsByPath.end())
                    {
                        if (const auto itIdentity = identityBeforeRead.find(*dbPath); itIdentity != identityBeforeRead.end())
                            keepDbRead(*dbPath, itIdentity->second, std::move(it->second));
                        sessionsByPath.erase(it);
                    }
        }
    return states;
}

namespace
{
struct SaveSide
{
    AbstractPath dbPath;
    DbSessionMap sessions;
    bool loaded = false;
    bool saved = false;
    std::optional<AbstractPath> pendingTempPath;
};

// Leftover temporary files go, however the save is left.
struct TempFileCleanup
{
    SaveSide& sideL;
    SaveSide& sideR;
    const int exceptionsInFlight = std::uncaught_exceptions();
    ~TempFileCleanup()
    {
        for (SaveSide* side : {&sideL, &sideR})
            if (side->pendingTempPath)
                try
                {
                    AFS::removeFilePlain(*side->pendingTempPath);
                }
                catch (const kiv::FileError& e)
                {
                    kiv::logExtraError(e.toString());
                }
                catch (...) // swallowed while an exception leaves the save; recorded otherwise
                {
                    if (std::uncaught_exceptions() == exceptionsInFlight)
                        kiv::logExtraError(AFS::formatMessage(L"Cannot delete file %x.", *side->pendingTempPath));
                }
    }
};

// False after an ignored read error: the old files then stay as they are.
bool loadBothSides(SaveSide& sideL, SaveSide& sideR, const DeviceParallelOps& deviceParallelOps, PhaseCallback& callback)
{
    auto loadTask = [](SaveSide& side)
    {
        return [&side](ParallelContext& ctx)
        {
            if (std::optional<DbSessionMap> kept = takeKeptDbRead(ctx.itemPath))
            {
                side.sessions = std::move(*kept);
                side.loaded = true;
                return;
            }
            StreamStatusNotifier notifier(L"Loading file %x...", ctx.itemPath, ctx.acb);
            side.loaded = runWithErrorRetry([&]
            {
                try
                {
                    side.sessions = parseSyncDbContainer(ctx.itemPath, std::ref(notifier));
                }
                catch (const FileErrorDatabaseNotExisting&) {} // the first synchronisation
                catch (const FileErrorDatabaseCorrupted&) {}   // replaced by the save
            }, ctx.acb).empty();
        };
    };
    massParallelExecute({{sideL.dbPath, loadTask(sideL)}, {sideR.dbPath, loadTask(sideR)}}, deviceParallelOps, "Load sync.mwr_db", callback);
    return sideL.loaded && sideR.loaded;
}

// Several common sessions: none of them can ever be read again, and kept they would make every
// later load of the pair fail the same way.
void dropCommonSessions(DbSessionMap& sessionsL, DbSessionMap& sessionsR)
{
    for (auto itL = sessionsL.begin(); itL != sessionsL.end();)
    {
        const auto itR = sessionsR.find(itL->first);
        if (itR != sessionsR.end() && itL->second.isLead != itR->second.isLead)
        {
            sessionsR.erase(itR);
            itL = sessionsL.erase(itL);
        }
        else
            ++itL;
    }
}

struct PreviousState
{
    InSyncFolder state;
    std::optional<std::string> commonSessionId;
};

// A damaged state is reported and the save goes on with as much as was read.
PreviousState parsePreviousState(SaveSide& sideL, SaveSide& sideR, const std::wstring& displayPathL, const std::wstring& displayPathR,
                                 PhaseCallback& callback)
{
    PreviousState previous;
    try
    {
        if (const auto common = findCommonSession(sideL.sessions, sideR.sessions, displayPathL, displayPathR))
        {
            previous.commonSessionId = common->first->first;
            // Moved, not copied: a large state would be held twice.
            previous.state = std::move(*StreamParser::parseHalves(common->first->second.isLead, common->first->second.stream,
                                                                  common->second->second.stream, displayPathL, displayPathR));
        }
    }
    catch (const kiv::FileError& e)
    {
        callback.reportFatalError(e.toString());
        if (!previous.commonSessionId)
            dropCommonSessions(sideL.sessions, sideR.sessions);
    }
    return previous;
}

// The updated state's raw blocks made straight from the common session's stored ones, or from none
// where there is no common session; nothing where the save must take the long way: several common
// sessions, a damaged stream, or one of another version or form, all of which the long way handles and
// reports.
struct StoredStateMerge
{
    std::optional<std::string> commonSessionId;
    impl::Blocks rawBlocks;
    bool unchanged = false; // the stored session holds these very blocks, the lead on the left
};

std::optional<StoredStateMerge> mergeWithStoredState(const BaseFolderPair& baseFolder, SaveSide& sideL, SaveSide& sideR,
                                                     const std::wstring& displayPathL, const std::wstring& displayPathR)
{
    try
    {
        const auto common = findCommonSession(sideL.sessions, sideR.sessions, displayPathL, displayPathR);
        if (!common) // the first save of the pair
        {
            std::optional<impl::MergedBlocks> merged = impl::mergeIntoRawBlocks(baseFolder, nullptr, false);
            return merged ? std::optional(StoredStateMerge{std::nullopt, std::move(merged->blocks), false}) : std::nullopt;
        }
        const DbSession& sessionL = common->first->second;
        const DbSession& sessionR = common->second->second;
        const std::optional<impl::CompressedBlocks> stored = impl::getCompressedBlocks(sessionL.isLead, sessionL.stream, sessionR.stream);
        if (!stored)
            return std::nullopt;
        std::optional<impl::MergedBlocks> merged = impl::mergeIntoRawBlocks(baseFolder, &stored->views, !sessionL.isLead);
        if (!merged)
            return std::nullopt;
        // Equal raw blocks compress to equal streams: knowing them equal spares the compression.
        return StoredStateMerge{common->first->first, std::move(merged->blocks), merged->sameAsStored};
    }
    catch (const kiv::FileError&) {} // several common sessions
    catch (const kiv::SysError&) {}  // a damaged stream
    return std::nullopt;
}

// The halves of the pair's new state and the session they replace; false when nothing is to be written
// (the state is unchanged, or the user ignored a failure to serialise it).
bool makeNewHalves(const BaseFolderPair& baseFolder, SaveSide& sideL, SaveSide& sideR, const std::wstring& displayPathL,
                   const std::wstring& displayPathR, PhaseCallback& callback, std::optional<std::string>& commonSessionId,
                   std::string& streamL, std::string& streamR)
{
    if (const std::optional<StoredStateMerge> merge = mergeWithStoredState(baseFolder, sideL, sideR, displayPathL, displayPathR))
    {
        if (merge->unchanged)
            return false;
        commonSessionId = merge->commonSessionId;
        return runWithErrorRetry([&] { StreamGenerator::generateHalves(merge->rawBlocks, displayPathL, displayPathR, streamL, streamR); },
                                 callback).empty();
    }

    PreviousState previous = parsePreviousState(sideL, sideR, displayPathL, displayPathR, callback);
    SyncStateUpdater::execute(baseFolder, previous.state);
    commonSessionId = previous.commonSessionId;
    return runWithErrorRetry([&] { StreamGenerator::generateHalves(previous.state, displayPathL, displayPathR, streamL, streamR); },
                             callback).empty();
}

// The pair's session replaced by a new one holding the halves; false when the database is unchanged.
bool replaceCommonSession(SaveSide& sideL, SaveSide& sideR, const std::optional<std::string>& commonSessionId, std::string&& streamL,
                          std::string&& streamR)
{
    if (commonSessionId)
    {
        const DbSession& sessionL = sideL.sessions.at(*commonSessionId);
        const DbSession& sessionR = sideR.sessions.at(*commonSessionId);
        if (sessionL.isLead && sessionL.stream == streamL && !sessionR.isLead && sessionR.stream == streamR)
            return false;
        sideL.sessions.erase(*commonSessionId);
        sideR.sessions.erase(*commonSessionId);
    }
    const std::string sessionId = kiv::generateGuid();
    sideL.sessions[sessionId] = DbSession{true, std::move(streamL)};
    sideR.sessions[sessionId] = DbSession{false, std::move(streamR)};
    return true;
}

// Fail-safe: to a temporary file beside the database file, unless the device writes atomically itself.
void saveBothSides(SaveSide& sideL, SaveSide& sideR, bool failSafe, const DeviceParallelOps& deviceParallelOps, PhaseCallback& callback)
{
    auto saveTask = [failSafe](SaveSide& side)
    {
        return [&side, failSafe](ParallelContext& ctx)
        {
            StreamStatusNotifier notifier(L"Saving file %x...", ctx.itemPath, ctx.acb);
            side.saved = runWithErrorRetry([&]
            {
                if (failSafe && !AFS::copiesFilesAtomically(ctx.itemPath))
                {
                    const AbstractPath tempPath = makeTempDatabasePath(ctx.itemPath);
                    writeSyncDbContainer(side.sessions, tempPath, std::ref(notifier));
                    side.pendingTempPath = tempPath;
                }
                else
                {
                    AFS::removeFileIfExists(ctx.itemPath);
                    writeSyncDbContainer(side.sessions, ctx.itemPath, std::ref(notifier));
                }
            }, ctx.acb).empty();
        };
    };
    massParallelExecute({{sideL.dbPath, saveTask(sideL)}, {sideR.dbPath, saveTask(sideR)}}, deviceParallelOps, "Save sync.mwr_db", callback);
}

void moveTempFilesIntoPlace(SaveSide& sideL, SaveSide& sideR, const DeviceParallelOps& deviceParallelOps, PhaseCallback& callback)
{
    auto moveTask = [](SaveSide& side)
    {
        return [&side](ParallelContext& ctx)
        {
            runWithErrorRetry([&]
            {
                if (AFS::supportsReplacingRename(ctx.itemPath))
                    AFS::renameFileReplacing(*side.pendingTempPath, ctx.itemPath); // never a moment without a database file
                else
                {
                    AFS::removeFileIfExists(ctx.itemPath);
                    AFS::moveAndRenameItem(*side.pendingTempPath, ctx.itemPath);
                }
                side.pendingTempPath.reset();
            }, ctx.acb);
        };
    };
    std::vector<ParallelWorkItem> workload;
    for (SaveSide* side : {&sideL, &sideR})
        if (side->pendingTempPath)
            workload.emplace_back(side->dbPath, moveTask(*side));
    massParallelExecute(workload, deviceParallelOps, "Move sync.mwr_db", callback);
}
}

void saveLastSynchronousState(const BaseFolderPair& baseFolder, bool failSafe, const DeviceParallelOps& deviceParallelOps,
                              PhaseCallback& callback)
{
    SaveSide sideL{makeDatabaseFilePath<L>(baseFolder)};
    SaveSide sideR{makeDatabaseFilePath<R>(baseFolder)};
    const std::wstring displayPathL = AFS::getDisplayPath(sideL.dbPath);
    const std::wstring displayPathR = AFS::getDisplayPath(sideR.dbPath);
    const TempFileCleanup cleanup{sideL, sideR};

    if (!loadBothSides(sideL, sideR, deviceParallelOps, callback))
        return;

    std::optional<std::string> commonSessionId;
    std::string streamL, streamR;
    if (!makeNewHalves(baseFolder, sideL, sideR, displayPathL, displayPathR, callback, commonSessionId, streamL, streamR))
        return;
    if (!replaceCommonSession(sideL, sideR, commonSessionId, std::move(streamL), std::move(streamR)))
        return; // unchanged

    saveBothSides(sideL, sideR, failSafe, deviceParallelOps, callback);
    if (sideL.saved && sideR.saved)
        moveTempFilesIntoPlace(sideL, sideR, deviceParallelOps, callback);
}
}
