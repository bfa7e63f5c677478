// Carries out the planned operations of one folder pair in three passes on worker threads: moves,
// then deletions and shrinking overwrites, then everything else. The comparison tree is changed only
// by the worker that holds the pass's single-thread lock; every storage call releases it, so the
// workers wait for storage side by side. A file's create, overwrite, rename or deletion, the bulk of
// any run, runs without the lock altogether and leaves its model update to its worker (SyncWorker),
// which applies a batch of them at once; folders, links and moves run under it. Item failures
// (kiv::FileError) go to the caller's callback as retry or ignore through the relay; an ignored item
// keeps its operation. The callback's cancel stops and joins every worker and leaves runSync; a
// worker's unexpected exception reaches the caller.
//
//   threadCount 0                 => one worker
//   overwrite with a smaller file => pass 1; equal or larger => pass 2
//   workers                       => "Sync[1/n]" ... "Sync[n/n]"
#pragma once

#include "base/db/async_callback.h"
#include "base/file_hierarchy.h"
#include "base/item_progress.h"
#include "base/sync/deletion_handler.h"
#include "base/sync/sync_worker.h"
#include "base/sync/unlocked_calls.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

namespace mrq
{
class ShadowCopy;

struct SyncCtx
{
    bool verifyCopiedFiles = false;
    bool copyFilePermissions = false;
    bool failSafeFileCopy = true;
    ShadowCopy* shadowCopyHandler = nullptr; // none: locked files cannot be copied
    DeletionHandler& delHandlerLeft;
    DeletionHandler& delHandlerRight;
    size_t threadCount = 1;
    SteadyClockFun clock = std::chrono::steady_clock::now; // times the percentage of long copies
};

enum class PassNo
{
    zero,  // moves
    one,   // deletions, shrinking overwrites
    two,   // everything else
    never, // no work item
};

PassNo getPass(const FilePair& file);
PassNo getPass(const SymlinkPair& link);
PassNo getPass(const FolderPair& folder);

class Workload;
using WorkItem = std::function<void(SyncWorker& worker)>;

class FolderPairSyncer
{
public:
    static void runSync(const SyncCtx& syncCtx, BaseFolderPair& baseFolder, PhaseCallback& callback);

    // One pass; public for tests of the order of work.
    static void runPass(PassNo pass, const SyncCtx& syncCtx, BaseFolderPair& baseFolder, PhaseCallback& callback);

private:
    friend class Workload;

    FolderPairSyncer(const SyncCtx& syncCtx, std::mutex& singleThread, AsyncCallback& acb);

    // The folder levels of a pass below start, breadth first; each level: folders, files, links.
    std::vector<std::vector<WorkItem>> getFolderLevelWorkItems(PassNo pass, ContainerObject& start, Workload& workload);
    WorkItem makeFileItem(FilePair& file);

    // Returns the text, for the status of the copy that follows.
    std::wstring reportInfo(const std::wstring& rawText, const AbstractPath& itemPath);
    void reportInfo(const std::wstring& rawText, const std::wstring& textX, const std::wstring& textY);

    // Without the single-thread lock (see makeFileItem).
    template <SelectSide sideTrg>
    void createFile(FilePair& file, SyncWorker& worker);
    // The finish of a created file whose naming (and the end of its stream) was still under way: the
    // file counts once named. A failure is that file's error, retried by creating the file again; a
    // worker ending by a stop asks nothing (mayAsk false): the failure is logged.
    template <SelectSide sideTrg>
    void finishCreatedFile(FilePair& file, SyncWorker& worker, const SyncWorker::SyncedFile& synced,
                           const AbstractFileSystem::FileCopyResult& result, const AbstractFileSystem::MoveAwaited& awaitName, bool mayAsk);
    template <SelectSide sideTrg>
    void deleteFile(FilePair& file, SyncWorker& worker);
    template <SelectSide sideTrg>
    void overwriteFile(FilePair& file, SyncWorker& worker);
    template <SelectSide sideTrg>
    void renameFile(FilePair& file, SyncWorker& worker);
    // Under the lock: it changes two items.
    template <SelectSide sideTrg>
    void moveFile(FilePair& file);
    bool replacesInOneStep(const FilePair& file, bool followedTrg, const AbstractPath& targetPath, DeletionPolicy policy) const;
    void reportModTimeError(const FilePair& file, const AbstractFileSystem::FileCopyResult& result);

    template <SelectSide sideTrg, class Item>
    void renameItem(Item& item, const std::wstring& txtRenamingXtoY, SingleThreadLock singleThread);

    void synchronizeLink(SymlinkPair& link);
    template <SelectSide sideTrg>
    void synchronizeLinkInt(SymlinkPair& link, SyncOperation syncOp);

    void synchronizeFolder(FolderPair& folder);
    template <SelectSide sideTrg>
    void synchronizeFolderInt(FolderPair& folder, SyncOperation syncOp);

    // Moves: carried out now, or dissolved into a create and a delete for the later passes.
    void prepareFileMove(FilePair& file);
    template <SelectSide sideTrg>
    void prepareFileMoveInt(FilePair& file);

    // Without the single-thread lock. tempOfTarget: the target is the temporary of a one-step
    // replacement of that file, written directly and shown to the user as that file. awaitName, where
    // given: a device that learns a move's outcome later may leave the new file's naming under way and
    // hand out the step that waits for it (copyFileViaTempNamedLater); never with a verification.
    AbstractFileSystem::FileCopyResult copyFileWithCallback(const AbstractPath& sourcePath, const FileAttributes& sourceAttr,
                                                            const AbstractPath& targetPath, const std::function<void()>& onDeleteTargetFile,
                                                            SyncStatReporter& statReporter, const std::wstring& statusText,
                                                            const AbstractPath* tempOfTarget = nullptr,
                                                            AbstractFileSystem::MoveAwaited* awaitName = nullptr);

    template <SelectSide side>
    DeletionHandler& getDelHandler() { return side == SelectSide::left ? delHandlerLeft_ : delHandlerRight_; }

    // The copy from a given source path, with the optional verification; a long copy shows its
    // percentage after the status text.
    AbstractFileSystem::FileCopyResult copyFileOnce(const AbstractPath& sourcePath, const FileAttributes& sourceAttr,
                                                    const AbstractPath& targetPath, const std::function<void()>& onDeleteTargetFile,
                                                    SyncStatReporter& statReporter, const std::wstring& statusText,
                                                    const AbstractPath* tempOfTarget, AbstractFileSystem::MoveAwaited* awaitName);
    // The new data goes to a temporary beside the target; keepOldFile sets aside what the policy keeps
    // of the old file while it stays in place; then the temporary replaces it in one step, so the name
    // never stands empty. Any failure removes the temporary.
    AbstractFileSystem::FileCopyResult overwriteReplacing(const AbstractPath& sourcePath, const FileAttributes& sourceAttr,
                                                          const AbstractPath& targetPath, const std::function<void()>& keepOldFile,
                                                          SyncStatReporter& statReporter, const std::wstring& statusText);

    ShadowCopy* const shadowCopyHandler_;
    DeletionHandler& delHandlerLeft_;
    DeletionHandler& delHandlerRight_;
    const bool verifyCopiedFiles_;
    const bool copyFilePermissions_;
    const bool failSafeFileCopy_;
    std::mutex& singleThread_;
    AsyncCallback& acb_;
    const SteadyClockFun clock_;

    const std::wstring txtCreatingFile_;
    const std::wstring txtCreatingLink_;
    const std::wstring txtCreatingFolder_;
    const std::wstring txtUpdatingFile_;
    const std::wstring txtUpdatingLink_;
    const std::wstring txtVerifyingFile_;
    const std::wstring txtRenamingFileXtoY_;
    const std::wstring txtRenamingLinkXtoY_;
    const std::wstring txtRenamingFolderXtoY_;
    const std::wstring txtMovingFileXtoY_;
    const std::wstring txtSourceItemNotExist_;
};
}
