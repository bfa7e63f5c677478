// Removal of one side's items during a synchronisation by the folder pair's policy: permanently, to
// the recycle bin (one session per handler, opened on first use) or into the versioning folder. It
// writes the status texts and log lines of planned deletions and counts them; removals before an
// overwrite report and count nothing. A side without a recycle bin is warned about once per run and
// its items are deleted permanently, each with a warning line. Failures other than a missing recycle
// bin are kiv::FileError for the caller's retry or ignore. Called with the pass's single-thread lock
// held, every storage call releasing it; or from a file's work item that runs without the lock
// (SingleThreadLock::notHeld): the storage calls then run as they are, and what the handlers share
// (the recycle session and the versioner made on first use, the warning of a missing recycle bin) is
// changed under the lock for that moment only. A removal touches only the item's own path and, for
// a version, the item's own place below the versioning folder, so removals of different items run
// side by side.
//
//   "a/x-3fa2.mwr_tmp" under any policy => deleted permanently (a temporary of the program's)
//   "a/x.mwr_tmp", "a/x-3FA2.mwr_tmp"   => by the policy (the user's own files)
#pragma once

#include "base/db/async_callback.h"
#include "base/item_progress.h"
#include "base/sync/file_versioner.h"
#include "base/file_descriptor.h"
#include "base/sync/unlocked_calls.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace mrq
{
using SyncStatReporter = ItemStatReporter<AsyncCallback>;

class DeletionHandler
{
public:
    DeletionHandler(const AbstractPath& baseFolderPath, bool& recyclerMissingReportOnce, bool& warnRecyclerMissing,
                    DeletionPolicy policy, const AbstractPath& versioningFolderPath, VersioningStyle versioningStyle,
                    time_t syncStartTime, SteadyClockFun clock = std::chrono::steady_clock::now); // clock: of a version's percentage
    DeletionHandler(const DeletionHandler&) = delete;
    DeletionHandler& operator=(const DeletionHandler&) = delete;

    void removeFileWithCallback(const FileDescriptor& file, const PathString& relativePath, bool beforeOverwrite,
                                SyncStatReporter& statReporter, SingleThreadLock singleThread);
    void removeSymlinkWithCallback(const AbstractPath& linkPath, const PathString& relativePath, bool beforeOverwrite,
                                   SyncStatReporter& statReporter, SingleThreadLock singleThread);
    void removeDirWithCallback(const AbstractPath& folderPath, const PathString& relativePath,
                               SyncStatReporter& statReporter, SingleThreadLock singleThread);

    // Before an overwrite that replaces the file in one step: what the policy keeps of the old file,
    // while the file stays in place: a version or a recycle-bin entry by a second name of it (a copy
    // where the storage cannot link); nothing under the permanent policy or for a temporary item. Like
    // every removal before an overwrite it reports and counts nothing.
    void keepBeforeReplace(const FileDescriptor& file, const PathString& relativePath, SyncStatReporter& statReporter,
                           SingleThreadLock singleThread);

    // Completes the recycle bin's staging; on the driver's thread after the pair's passes.
    void tryCleanup(PhaseCallback& callback);

    DeletionPolicy getDeletionPolicy() const { return policy_; }

private:
    enum class ItemKind
    {
        file,
        link,
        folder,
    };

    void reportInfo(const std::wstring& text, const AbstractPath& itemPath, AsyncCallback& acb) const;
    // Moves the item to the recycle bin; RecycleBinUnavailable when no session can be had.
    void moveToRecycleBin(const AbstractPath& itemPath, const PathString& relativePath, SingleThreadLock singleThread);
    AbstractFileSystem::RecycleSession& getRecyclerSession(const AbstractPath& itemPath); // throw RecycleBinUnavailable
    void onRecyclerUnavailable(const kiv::RecycleBinUnavailable& e, ItemKind kind, const AbstractPath& itemPath, bool beforeOverwrite,
                               AsyncCallback& acb);
    const FileVersioner& getVersioner();
    void removeFolderPermanently(const AbstractPath& folderPath, SyncStatReporter& statReporter, SingleThreadLock singleThread);

    bool& recyclerMissingReportOnce_;
    bool& warnRecyclerMissing_;
    const DeletionPolicy policy_;
    const AbstractPath baseFolderPath_;
    std::unique_ptr<AbstractFileSystem::RecycleSession> recyclerSession_;
    std::optional<kiv::RecycleBinUnavailable> recyclerUnavailable_;
    std::mutex recyclerSessionLock_; // a session serves one caller at a time; workers share it
    const AbstractPath versioningFolderPath_;
    const VersioningStyle versioningStyle_;
    const time_t syncStartTime_;
    std::unique_ptr<FileVersioner> versioner_;
    const SteadyClockFun clock_;

    const std::wstring txtRemovingFile_;
    const std::wstring txtRemovingSymlink_;
    const std::wstring txtRemovingFolder_;
    const std::wstring txtMovingFileXtoY_;
    const std::wstring txtMovingFolderXtoY_;
    std::wstring txtRemovingFileByPolicy_;
    std::wstring txtRemovingSymlinkByPolicy_;
    std::wstring txtRemovingFolderByPolicy_;
};

// "%x" replaced by the display path in double quotes.
std::wstring replacePathPlaceholder(const std::wstring& text, const AbstractPath& itemPath);
}
