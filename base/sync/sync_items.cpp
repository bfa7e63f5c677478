// What one work item does to one item of the comparison tree: files, symbolic links, folders, moves.
#include "afs/device_factory.h"
#include "afs/fail_safe_temp_name.h"
#include "base/sync/copy_verification.h"
#include "base/sync/shadow_copy.h"
#include "base/sync/folder_pair_syncer.h"
#include "base/sync/sync_statistics.h"
#include "base/sync/sync_worker.h"
#include "base/sync/unchanged_items.h"
#include "base/sync/unlocked_calls.h"
#include "base/item_progress.h"
#include "base/sync_operation.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/thread.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

namespace mrq
{
using AFS = AbstractFileSystem;
using kiv::translate;

namespace
{
// Carries out the operation already chosen for one item of the comparison tree. The file
// operations run with a SyncWorker: they report the item, check that it is still as compared,
// change the storage, and leave tree changes to the worker. Links, folders and moves change the
// tree directly and wrap their storage calls in parallelScope with the shared mutex. File copies
// go through a chain that adds a shadow copy retry, a replacing rename and verification. Storage
// comes first and the tree is marked last, so an exception leaves the item unmarked. Moves that
// cannot be done are turned back into a create and a delete before the later passes.
std::wstring quotedDisplayPath(const AbstractPath& ap)
{
    return kiv::quotePath(AFS::getDisplayPath(ap));
}

std::wstring quotedName(const PathString& name)
{
    return kiv::quotePath(kiv::utfConvert<std::wstring>(name));
}

// The item's parent folder does not exist on that side (its creation failed or was skipped).
template <SelectSide side>
bool parentMissingOn(FileSystemObject& item)
{
    // If the parent is not a FolderPair, the cast gives null and the answer is false, so an item
    // directly below the base folder is not held back here.
    const auto* parentFolder = dynamic_cast<const FolderPair*>(&item.parent());
    return parentFolder && parentFolder->isEmpty<side>();
}

// Whether the folder's parent lists a folder of exactly its name; false where that cannot be read. A
// FAT volume finds the user's own "photos" for "photos.", which is no folder of that name.
bool isFolderListedUnderItsName(const AbstractPath& folderPath)
{
    const std::optional<AbstractPath> parentPath = AFS::getParentPath(folderPath);
    try
    {
        // A path without a parent has no listing to search, so the path itself is asked for its
        // type.
        if (!parentPath)
            return AFS::getItemTypeIfExists(folderPath) == kiv::ItemType::folder;
        const PathString name = AFS::getItemName(folderPath);
        bool listed = false;
        // The names are compared exactly, without folding case or Unicode form. Only the folder
        // callback is set, so a file or link of the same name does not count as a match.
        AFS::traverseFolderFlat(*parentPath, nullptr, [&](const AFS::FolderInfo& fi) { listed |= fi.itemName == name; }, nullptr);
        return listed;
    }
    catch (const kiv::FileError&)
    {
        // An unreadable parent counts as not listed. The folder creation that asks then rethrows
        // its own error instead of taking the folder as created.
        return false;
    }
}
}

// The status texts are translated once here, and the items fill %x and %y into copies of them. The
// mutex cannot be copied, so the caller's object is the one used and has to outlive this syncer.
FolderPairSyncer::FolderPairSyncer(const SyncCtx& syncCtx, std::mutex& singleThread, AsyncCallback& acb)
    : shadowCopyHandler_(syncCtx.shadowCopyHandler), delHandlerLeft_(syncCtx.delHandlerLeft), delHandlerRight_(syncCtx.delHandlerRight), verifyCopiedFiles_(syncCtx.verifyCopiedFiles),
      copyFilePermissions_(syncCtx.copyFilePermissions), failSafeFileCopy_(syncCtx.failSafeFileCopy), singleThread_(singleThread), acb_(acb), clock_(syncCtx.clock),
      txtCreatingFile_(translate(L"Creating file %x")), txtCreatingLink_(translate(L"Creating symbolic link %x")),
      txtCreatingFolder_(translate(L"Creating folder %x")), txtUpdatingFile_(translate(L"Updating file %x")),
      txtUpdatingLink_(translate(L"Updating symbolic link %x")), txtVerifyingFile_(translate(L"Verifying file %x")),
      txtRenamingFileXtoY_(translate(L"Renaming file %x to %y")), txtRenamingLinkXtoY_(translate(L"Renaming symbolic link %x to %y")),
      txtRenamingFolderXtoY_(translate(L"Renaming folder %x to %y")), txtMovingFileXtoY_(translate(L"Moving file %x to %y")),
      txtSourceItemNotExist_(translate(L"Source item %x is not existing"))
{
}

// Returns the filled text as well as logging it, because the file copies pass the same text on to
// the percentage display.
std::wstring FolderPairSyncer::reportInfo(const std::wstring& rawText, const AbstractPath& itemPath)
{
    std::wstring msg = kiv::replaceCopy(rawText, L"%x", quotedDisplayPath(itemPath));
    acb_.logInfo(msg);
    acb_.setCurrentThreadStatus(msg);
    return msg;
}

void FolderPairSyncer::reportInfo(const std::wstring& rawText, const std::wstring& textX, const std::wstring& textY)
{
    std::wstring msg = kiv::replaceCopy(rawText, L"%x", textX);
    kiv::replace(msg, L"%y", textY);
    acb_.logInfo(msg);
    acb_.setCurrentThreadStatus(msg);
}

// Tries the copy from the original path and, if the source is locked, once more from a shadow
// copy. The attributes stay those of the compared file in both attempts, and the second attempt
// shares the progress reporter and the callback with the first.
AFS::FileCopyResult FolderPairSyncer::copyFileWithCallback(const AbstractPath& sourcePath, const FileAttributes& sourceAttr,
                                                           const AbstractPath& targetPath, const std::function<void()>& onDeleteTargetFile,
                                                           SyncStatReporter& statReporter, const std::wstring& statusText,
                                                           const AbstractPath* tempOfTarget, AFS::MoveAwaited* awaitName)
{
    try
    {
        return copyFileOnce(sourcePath, sourceAttr, targetPath, onDeleteTargetFile, statReporter, statusText, tempOfTarget, awaitName);
    }
    catch (const kiv::ErrorFileLocked&)
    {
        // Without a shadow copy handler the lock error goes to the caller unchanged.
        if (!shadowCopyHandler_)
            throw;
        const PathString nativePath = getLocalPath(sourcePath);
        // An empty result means that the source has no local path from which a shadow copy could
        // be made.
        if (nativePath.empty())
            throw;
        const std::wstring txtCreating = translate(L"Creating a Volume Shadow Copy for %x...");
        const PathString shadowPath = shadowCopyHandler_->makeShadowCopy(nativePath, [&](const PathString& volumePath)
        {
            acb_.setCurrentThreadStatus(kiv::replaceCopy(txtCreating, L"%x", kiv::quotePath(volumePath)));
        });
        // This call stands inside the catch block, so another lock error leaves the method and is
        // not answered with a further shadow copy.
        return copyFileOnce(createLocalPath(shadowPath), sourceAttr, targetPath, onDeleteTargetFile, statReporter, statusText, tempOfTarget,
                            awaitName);
    }
}

// Writes the new data under a temporary name, lets keepOldFile check and set aside the old file,
// and then renames over it. Until that rename the target name still holds the old content, so a
// failed copy or a failed check costs nothing but the temporary file. The target needs a parent
// folder, as the temporary file is placed there.
AFS::FileCopyResult FolderPairSyncer::overwriteReplacing(const AbstractPath& sourcePath, const FileAttributes& sourceAttr,
                                                         const AbstractPath& targetPath, const std::function<void()>& keepOldFile,
                                                         SyncStatReporter& statReporter, const std::wstring& statusText)
{
    const std::optional<AbstractPath> parentPath = AFS::getParentPath(targetPath);
    // The temporary file lies beside the target, so the final step is a rename within one folder
    // and not a second copy.
    const AbstractPath tempPath = AFS::appendRelPath(*parentPath, makeFailSafeTempName(AFS::getItemName(targetPath)));
    AFS::FileCopyResult result;
    AFS::nameTargetInErrors(tempPath, targetPath, [&]
    {
        // Passing the real target as tempOfTarget switches off the copy's own temporary file,
        // which would be a second one, and makes the verification message show the real target.
        result = copyFileWithCallback(sourcePath, sourceAttr, tempPath, nullptr, statReporter, statusText, &targetPath);
    });
    try
    {
        // Runs after the copy and its verification, as late as possible before the rename. If it
        // throws because the old file was changed or is gone, the rename is skipped.
        keepOldFile();
        // the replacing rename puts the new data on the storage before the old content gives way
        AFS::renameFileReplacing(tempPath, targetPath);
    }
    catch (...)
    {
        try
        {
            const kiv::InterruptionHeldOff finishCleanUp; // also when a stop brought us here
            AFS::removeFilePlain(tempPath);
        }
        catch (const kiv::FileError&)
        {
        }
        // Rethrows the error that stopped the replacement. A failed removal of the temporary file
        // was swallowed above, so it cannot hide the real cause.
        throw;
    }
    return result;
}

// One copy attempt from one source path, followed by the verification if that is switched on. When
// it returns with awaitName filled, the data is written but the file's final name is still to be
// confirmed; when awaitName is empty, the file is complete.
AFS::FileCopyResult FolderPairSyncer::copyFileOnce(const AbstractPath& sourcePath, const FileAttributes& sourceAttr,
                                                   const AbstractPath& targetPath, const std::function<void()>& onDeleteTargetFile,
                                                   SyncStatReporter& statReporter, const std::wstring& statusText,
                                                   const AbstractPath* tempOfTarget, AFS::MoveAwaited* awaitName)
{
    // A target that is itself a temporary file needs no further one: overwriteReplacing does the
    // final rename.
    const bool failSafeFileCopy = failSafeFileCopy_ && !tempOfTarget;
    // The percentage is measured against the size seen by the comparison, not against a size read
    // again now.
    ItemPercentReporter<AsyncCallback> percentReporter(statusText, static_cast<int64_t>(sourceAttr.fileSize), statReporter, clock_);
    const AFS::StreamAttributes attr{sourceAttr.modTime, sourceAttr.fileSize, sourceAttr.filePrint};

    const AFS::IoCallback notifyUnbufferedIO = [this, &percentReporter](int64_t bytesDelta)
    {
        percentReporter.addBytes(bytesDelta);
        acb_.atBlockEnd();
    };
    // a verification reads the target by its name
    AFS::FileCopyNamedLater copy;
    // The name may be confirmed later only if the caller asked for that and no verification
    // follows. In the other cases the copy waits for its name, and copy.awaitName stays empty.
    if (awaitName && !verifyCopiedFiles_)
        copy = AFS::copyFileViaTempNamedLater(sourcePath, attr, targetPath, copyFilePermissions_, failSafeFileCopy, onDeleteTargetFile,
                                              notifyUnbufferedIO);
    else
        copy.result = AFS::copyFileViaTemp(sourcePath, attr, targetPath, copyFilePermissions_, failSafeFileCopy, onDeleteTargetFile,
                                           notifyUnbufferedIO);
    // Written in both cases, so the caller can test it for emptiness whichever copy was used, and
    // also after a retry from a shadow copy.
    if (awaitName)
        *awaitName = std::move(copy.awaitName);
    const AFS::FileCopyResult& result = copy.result;

    if (verifyCopiedFiles_)
    {
        reportInfo(txtVerifyingFile_, tempOfTarget ? *tempOfTarget : targetPath);
        try
        {
            verifyCopiedFile(sourcePath, targetPath, [this](int64_t) { acb_.atBlockEnd(); });
        }
        catch (...)
        {
            // a target that failed its check must not pass for a good copy
            try
            {
                const kiv::InterruptionHeldOff finishCleanUp; // also when a stop brought us here
                // This removal may fail without changing the outcome: its error is logged, and the
                // verification error is the one that reaches the caller.
                AFS::removeFilePlain(targetPath);
            }
            catch (const kiv::FileError& e)
            {
                acb_.logInfo(e.toString(), PhaseCallback::MsgType::error);
            }
            throw;
        }
    }
    return result;
}

//------------------------------------------------------------------------------------------------
// files: each reads only the item and the folders above it and changes the tree through its worker

template <SelectSide sideTrg>
void FolderPairSyncer::createFile(FilePair& file, SyncWorker& worker)
{
    // Copies a file to a side that lacks it. It can end in four ways: skipped because the target
    // folder is missing, dropped because the source is gone, finished at once, or handed to
    // finishLater because the name is not yet confirmed.
    constexpr SelectSide sideSrc = getOtherSide<sideTrg>;
    // Returns before a reporter exists and before the tree is touched, so the file stays unsynced
    // and is not counted as done.
    if (parentMissingOn<sideTrg>(file))
        return;
    const AbstractPath targetPath = file.getAbstractPath<sideTrg>();
    const AbstractPath sourcePath = file.getAbstractPath<sideSrc>();
    const std::wstring statusText = reportInfo(txtCreatingFile_, targetPath);

    SyncStatReporter statReporter(1, static_cast<int64_t>(file.getFileSize<sideSrc>()), acb_);
    const FileAttributes sourceAttr = file.getAttributes<sideSrc>();
    std::optional<AFS::FileCopyResult> result;
    AFS::MoveAwaited awaitName;
    // The check returns false for a source that no longer exists, which leaves result empty, and
    // throws for one that was changed. A changed file is therefore an error, while a deleted one
    // takes the quiet path below.
    if (checkFileUnchanged(sourcePath, sourceAttr))
    {
        try
        {
            result = copyFileWithCallback(sourcePath, sourceAttr, targetPath, nullptr, statReporter, statusText, nullptr, &awaitName);
        }
        catch (const kiv::FileError&)
        {
            // The source may also vanish during the copy. The error is passed on only if the
            // source is still there; otherwise it is treated like a source that was gone from the
            // start.
            if (AFS::getItemTypeIfExists(sourcePath).has_value())
                throw;
        }
    }
    if (!result) // deleted after the comparison: nothing left to copy
    {
        reportInfo(txtSourceItemNotExist_, sourcePath);
        // The item counts as done although no bytes were copied, because there is nothing left to
        // do for it.
        statReporter.addProgress(1, 0);
        worker.addRemovedSide(file, sideSrc);
        return;
    }
    // The modification time is given twice, once for each side, because the copy hands the
    // source's time to the target. The false says that the new target is a plain file, even where
    // the source was reached through a link.
    const SyncWorker::SyncedFile synced{result->fileSize, result->modTime, result->modTime, result->targetFilePrint, result->sourceFilePrint,
                                        false, file.isFollowedSymlink<sideSrc>()};
    // An empty awaitName means that the file already has its name, so it can be counted and marked
    // now.
    if (!awaitName)
    {
        statReporter.addProgress(1, 0);
        worker.addSyncedFile(file, sideTrg, synced);
        reportModTimeError(file, *result);
        return;
    }
    // The next item's requests go out before this name's answer came back. Until then the file is not
    // done: the reporter takes it out of the totals at its end, its finish puts it back.
    worker.finishLater([this, &file, &worker, synced, result = *result, awaitName = std::move(awaitName)](bool mayAsk)
    {
        finishCreatedFile<sideTrg>(file, worker, synced, result, awaitName, mayAsk);
    });
}

template <SelectSide sideTrg>
void FolderPairSyncer::finishCreatedFile(FilePair& file, SyncWorker& worker, const SyncWorker::SyncedFile& synced,
                                         const AFS::FileCopyResult& result, const AFS::MoveAwaited& awaitName, bool mayAsk)
{
    // Waits for the confirmation that createFile left open. Success completes the item. Failure
    // either ends with a logged error or, if the user may be asked, goes through the usual retry,
    // which creates the file again from the beginning. The stored exception carries the failure
    // from the catch block into that retry loop.
    std::exception_ptr nameFailure;
    AFS::FileCopyResult named = result;
    try
    {
        // the end's time may be known only with the name
        if (std::optional<kiv::FileError> errorModTime = awaitName())
            named.errorModTime = std::move(errorModTime);
    }
    catch (const kiv::FileError& e)
    {
        // as after any failed attempt: the item stays to do, and the bytes it moved count on both sides
        acb_.updateDataTotal(1, static_cast<int64_t>(result.fileSize));
        // Where no question may be asked, the error is logged and the file is left unmarked, so
        // the tree still shows it as to be created.
        if (!mayAsk)
        {
            acb_.logInfo(e.toString(), PhaseCallback::MsgType::error);
            return;
        }
        nameFailure = std::current_exception();
    }
    if (!nameFailure)
    {
        // The reporter in createFile took the unfinished item out of the totals, so one item is
        // added to the total and one to the processed count. The bytes were counted during the
        // copy and are not added again. In the failure case above, a file of 5000 bytes instead
        // adds 1 item and 5000 bytes to the total, as the whole copy has to run once more.
        acb_.updateDataTotal(1, 0);
        acb_.updateDataProcessed(1, 0);
        worker.addSyncedFile(file, sideTrg, synced);
        reportModTimeError(file, named);
        return;
    }
    // The first run has no work to do: it throws the stored failure so that the user is asked
    // about it. std::exchange clears it in the same step, so a chosen retry gets past this line
    // and really creates the file.
    runWithErrorRetry([&]
    {
        if (nameFailure)
            std::rethrow_exception(std::exchange(nameFailure, nullptr));
        createFile<sideTrg>(file, worker);
    }, worker);
}

template <SelectSide sideTrg>
void FolderPairSyncer::deleteFile(FilePair& file, SyncWorker& worker)
{
    // Removes the file through the deletion handler of its side and then takes that side from the
    // tree. This method adds no progress itself but hands its reporter to the handler, unlike the
    // overwrite, which counts its item after the copy.
    DeletionHandler& delHandlerTrg = getDelHandler<sideTrg>();
    SyncStatReporter statReporter(1, 0, acb_);
    // already gone: the removal finds nothing, which is no error
    const AbstractPath targetPath = file.getAbstractPath<sideTrg>();
    const FileAttributes targetAttr = file.getAttributes<sideTrg>();
    // The result is not needed, since a missing file is acceptable here. The call matters for its
    // exception: a file edited since the comparison stops the deletion before anything is removed.
    checkFileUnchanged(targetPath, targetAttr);
    const SingleThreadLock notHeld = SingleThreadLock::notHeld(singleThread_);
    // For a followed link the path is that of the link, so the link is removed and the file it
    // points to stays.
    if (targetAttr.isFollowedSymlink)
        delHandlerTrg.removeSymlinkWithCallback(targetPath, file.getRelativePath<sideTrg>(), false, statReporter, notHeld);
    else
        delHandlerTrg.removeFileWithCallback({targetPath, targetAttr}, file.getRelativePath<sideTrg>(), false, statReporter, notHeld);
    worker.addRemovedSide(file, sideTrg);
}

template <SelectSide sideTrg>
void FolderPairSyncer::overwriteFile(FilePair& file, SyncWorker& worker)
{
    // Replaces the content on one side and takes over the other side's spelling of the name.
    // Depending on replacesInOneStep, the old file gives way by a replacing rename or is removed
    // from within the copy. In both cases checkOldTarget runs just before that moment.
    constexpr SelectSide sideSrc = getOtherSide<sideTrg>;
    DeletionHandler& delHandlerTrg = getDelHandler<sideTrg>();
    // Built from the target folder and the source's name. If the source is "Report.txt" and the
    // target "report.txt", the old path ends in "report.txt" and the new one in "Report.txt".
    const AbstractPath targetPathLogical = AFS::appendRelPath(file.parent().getAbstractPath<sideTrg>(), file.getItemName<sideSrc>());
    AbstractPath targetPathResolvedOld = file.getAbstractPath<sideTrg>();
    AbstractPath targetPathResolvedNew = targetPathLogical;
    const bool followedTrg = file.isFollowedSymlink<sideTrg>();
    if (followedTrg) // the data goes through the link into the file it points to
        targetPathResolvedOld = targetPathResolvedNew = AFS::getSymlinkTargetPath(file.getAbstractPath<sideTrg>());
    const std::wstring statusText = reportInfo(txtUpdatingFile_, targetPathResolvedOld);

    SyncStatReporter statReporter(1, static_cast<int64_t>(file.getFileSize<sideSrc>()), acb_);

    const AbstractPath sourcePath = file.getAbstractPath<sideSrc>();
    const FileAttributes sourceAttr = file.getAttributes<sideSrc>();
    // Only a changed source stops the overwrite here. A missing one is left for the copy to
    // report.
    checkFileUnchanged(sourcePath, sourceAttr);

    // The copy writes to the file behind the link and so cannot change the link's own name. The
    // link is therefore renamed separately, after its destination has been resolved through the
    // old name.
    if (followedTrg && !file.hasEqualItemNames())
        AFS::moveAndRenameItem(file.getAbstractPath<sideTrg>(), targetPathLogical);

    // The old target is addressed below by its resolved path, so its attributes must describe a
    // plain file and not the link that led to it.
    FileAttributes attrTrg = file.getAttributes<sideTrg>();
    attrTrg.isFollowedSymlink = false;
    const PathString relPathTrg = file.getRelativePath<sideTrg>();
    const SingleThreadLock notHeld = SingleThreadLock::notHeld(singleThread_);
    // The last moment before the old content gives way: an edit made since the comparison (also
    // while the new data was copied) keeps it, and a file removed meanwhile is not put back.
    const auto checkOldTarget = [&]
    {
        // False means that the old file is gone. Here, unlike in a deletion, that counts as a
        // change and stops the overwrite.
        if (!checkFileUnchanged(targetPathResolvedOld, attrTrg))
            throw ErrorChangedAfterComparison(targetPathResolvedOld);
    };
    const AFS::FileCopyResult result = [&]
    {
        // In this branch the new data is complete before the old file is checked and kept. In the
        // other one the copy itself decides when to call back for the removal of the old file.
        if (replacesInOneStep(file, followedTrg, targetPathResolvedNew, delHandlerTrg.getDeletionPolicy()))
            return overwriteReplacing(sourcePath, sourceAttr, targetPathResolvedNew, [&]
            {
                checkOldTarget();
                delHandlerTrg.keepBeforeReplace({targetPathResolvedOld, attrTrg}, relPathTrg, statReporter, notHeld);
            }, statReporter, statusText);
        // Through a followed link the old content is the file the link points to: it goes as a file
        // (asked to remove it as a link, the storage would refuse a file).
        return copyFileWithCallback(sourcePath, sourceAttr, targetPathResolvedNew, [&]
        {
            checkOldTarget();
            delHandlerTrg.removeFileWithCallback({targetPathResolvedOld, attrTrg}, relPathTrg, true, statReporter, notHeld);
        }, statReporter, statusText);
    }();
    // Counted only after the old file has given way and the new one is in place; the reporter got
    // its bytes during the copy.
    statReporter.addProgress(1, 0);
    worker.addSyncedFile(file, sideTrg, {result.fileSize, result.modTime, result.modTime, result.targetFilePrint, result.sourceFilePrint,
                                         followedTrg, file.isFollowedSymlink<sideSrc>()});
    reportModTimeError(file, result);
}

// Only the name's case or Unicode form differs: the content and times stay as they are.
template <SelectSide sideTrg>
void FolderPairSyncer::renameFile(FilePair& file, SyncWorker& worker)
{
    constexpr SelectSide sideSrc = getOtherSide<sideTrg>;
    renameItem<sideTrg>(file, txtRenamingFileXtoY_, SingleThreadLock::notHeld(singleThread_));
    // No data was copied, so each side keeps its own time, file print and link flag. Giving the
    // target the source's time here would record a value that its file does not have.
    worker.addSyncedFile(file, sideTrg, {file.getFileSize<sideSrc>(), file.getLastWriteTime<sideTrg>(), file.getLastWriteTime<sideSrc>(),
                                         file.getFilePrint<sideTrg>(), file.getFilePrint<sideSrc>(), file.isFollowedSymlink<sideTrg>(),
                                         file.isFollowedSymlink<sideSrc>()});
}

// The old file is replaced in one step, so its name never stands empty: what the policy keeps of it
// is set aside first by a second name (nothing for a permanent removal). Only under the very same
// name: one that differs in case or only in its Unicode form is another name to the storage, and
// the old one goes as in any copy.
bool FolderPairSyncer::replacesInOneStep(const FilePair& file, bool followedTrg, const AbstractPath& targetPath, DeletionPolicy policy) const
{
    const bool sameNameBytes = file.getItemName<SelectSide::left>() == file.getItemName<SelectSide::right>();
    // A permanent removal keeps nothing, so it needs no hard links; the other policies need them
    // for the second name. With the recycle bin policy on a volume without hard links the result
    // is therefore false and the ordinary copy is used, while the permanent policy on the same
    // volume can still give true.
    return failSafeFileCopy_ && !followedTrg && sameNameBytes && AFS::supportsReplacingRename(targetPath) &&
           !AFS::copiesFilesAtomically(targetPath) && (policy == DeletionPolicy::permanent || AFS::supportsHardLinks(targetPath));
}

void FolderPairSyncer::reportModTimeError(const FilePair& file, const AFS::FileCopyResult& result)
{
    // The content was copied, so this does not undo the item. For a comparison by time and size a
    // wrong time can make the two files look different next time, which is why it is a warning
    // there and mere information otherwise.
    if (result.errorModTime)
        acb_.logInfo(result.errorModTime->toString(), file.base().getCompVariant() == CompareVariant::timeAndSize
                                                          ? PhaseCallback::MsgType::warning : PhaseCallback::MsgType::info);
}

template <SelectSide sideTrg>
void FolderPairSyncer::moveFile(FilePair& file)
{
    // Here file is the item at the new place and partner the item at the old one, where the data
    // still lies on the target side. The move happens within that side, so no bytes are counted.
    // Errors, including a changed file, go to prepareFileMoveInt, which decides between a retry
    // and the fallback.
    constexpr SelectSide sideSrc = getOtherSide<sideTrg>;
    FilePair* partner = file.getMovePartner();
    if (!partner)
        return;
    const AbstractPath pathFrom = partner->getAbstractPath<sideTrg>();
    const AbstractPath pathTo = file.getAbstractPath<sideTrg>();
    reportInfo(txtMovingFileXtoY_, L"\n" + quotedDisplayPath(pathFrom), L"\n" + quotedDisplayPath(pathTo));

    SyncStatReporter statReporter(1, 0, acb_);
    const FileAttributes attrFrom = partner->getAttributes<sideTrg>();
    // The lambda works on copies of the paths and attributes, so it does not read the tree while
    // it runs.
    parallelScope([pathFrom, pathTo, attrFrom]
    {
        checkFileUnchanged(pathFrom, attrFrom); // gone: the move says so
        AFS::moveAndRenameItem(pathFrom, pathTo);
    }, singleThread_);
    statReporter.addProgress(1, 0);

    // Read before removeSide below, which takes these values away with the partner's side. They
    // belong to the moved file, whose content and time the move leaves alone.
    const int64_t modTimeTrg = partner->getLastWriteTime<sideTrg>();
    const uint64_t filePrintTrg = partner->getFilePrint<sideTrg>();
    const bool followedTrg = partner->isFollowedSymlink<sideTrg>();
    file.markSyncedTo<sideTrg>(file.getFileSize<sideSrc>(), modTimeTrg, file.getLastWriteTime<sideSrc>(), filePrintTrg,
                               file.getFilePrint<sideSrc>(), followedTrg, file.isFollowedSymlink<sideSrc>());
    partner->removeSide<sideTrg>();
}

// The item takes the other side's name; marking it synced is the caller's, as it differs by kind.
template <SelectSide sideTrg, class Item>
void FolderPairSyncer::renameItem(Item& item, const std::wstring& txtRenamingXtoY, SingleThreadLock singleThread)
{
    // Shared by files, links and folders. The file operation passes a lock marked as not held,
    // links and folders one marked as held, and storageCall gets the storage access done
    // accordingly. For a target "readme.TXT" and a source "README.txt" the new path is the
    // target's parent folder plus "README.txt".
    constexpr SelectSide sideSrc = getOtherSide<sideTrg>;
    const AbstractPath targetPath = item.template getAbstractPath<sideTrg>();
    reportInfo(txtRenamingXtoY, quotedDisplayPath(targetPath), quotedName(item.template getItemName<sideSrc>()));
    SyncStatReporter statReporter(1, 0, acb_);
    // With names that are already equal the storage is left alone, but the item still counts as
    // done below.
    if (!item.hasEqualItemNames())
    {
        const AbstractPath newPath = AFS::appendRelPath(item.parent().template getAbstractPath<sideTrg>(), item.template getItemName<sideSrc>());
        singleThread.storageCall([targetPath, newPath] { AFS::moveAndRenameItem(targetPath, newPath); });
    }
    statReporter.addProgress(1, 0);
}

//------------------------------------------------------------------------------------------------
// symbolic links

void FolderPairSyncer::synchronizeLink(SymlinkPair& link)
{
    // Turns the side known only at run time into a template argument. An operation that writes to
    // neither side gives no value, and the link is left as it is.
    const SyncOperation syncOp = link.getSyncOperation();
    if (const std::optional<SelectSide> sideTrg = getWrittenSide(syncOp))
    {
        if (*sideTrg == SelectSide::left)
            synchronizeLinkInt<SelectSide::left>(link, syncOp);
        else
            synchronizeLinkInt<SelectSide::right>(link, syncOp);
    }
}

template <SelectSide sideTrg>
void FolderPairSyncer::synchronizeLinkInt(SymlinkPair& link, SyncOperation syncOp)
{
    constexpr SelectSide sideSrc = getOtherSide<sideTrg>;
    DeletionHandler& delHandlerTrg = getDelHandler<sideTrg>();
    // A local copy, so that the lambdas below capture the value and not the syncer.
    const bool copyFilePermissions = copyFilePermissions_;

    // Records the source's time for both sides; the target's time is not read back from the
    // storage.
    const auto markSynced = [&] { link.markSyncedTo<sideTrg>(link.getLastWriteTime<sideSrc>(), link.getLastWriteTime<sideSrc>()); };

    switch (syncOp)
    {
        case SyncOperation::createNewLeft:
        case SyncOperation::createNewRight:
        {
            if (parentMissingOn<sideTrg>(link))
                return;
            const AbstractPath targetPath = link.getAbstractPath<sideTrg>();
            const AbstractPath sourcePath = link.getAbstractPath<sideSrc>();
            reportInfo(txtCreatingLink_, targetPath);
            SyncStatReporter statReporter(1, 0, acb_);
            // The flag carries the finding out of the catch block, so that the clean-up runs after
            // the exception has been dealt with.
            bool sourceGone = false;
            try
            {
                parallelScope([=] { AFS::copySymlink(sourcePath, targetPath, copyFilePermissions); }, singleThread_);
            }
            catch (const kiv::FileError&)
            {
                // As for files, an error with the source still present is a real one, while a
                // vanished source means that there is nothing left to create.
                if (parallelScope([sourcePath] { return AFS::getItemTypeIfExists(sourcePath).has_value(); }, singleThread_))
                    throw;
                sourceGone = true;
            }
            if (sourceGone)
            {
                reportInfo(txtSourceItemNotExist_, sourcePath);
                statReporter.addProgress(1, 0);
                link.removeSide<sideSrc>();
                return;
            }
            statReporter.addProgress(1, 0);
            markSynced();
            break;
        }

        case SyncOperation::deleteLeft:
        case SyncOperation::deleteRight:
        {
            SyncStatReporter statReporter(1, 0, acb_);
            const AbstractPath linkPath = link.getAbstractPath<sideTrg>();
            const int64_t seenModTime = link.getLastWriteTime<sideTrg>();
            // A link that is already gone passes, as the result is ignored; a changed one throws
            // before the removal.
            parallelScope([linkPath, seenModTime] { checkLinkUnchanged(linkPath, seenModTime); }, singleThread_);
            delHandlerTrg.removeSymlinkWithCallback(linkPath, link.getRelativePath<sideTrg>(), false, statReporter, SingleThreadLock::held(singleThread_));
            link.removeSide<sideTrg>();
            break;
        }

        case SyncOperation::overwriteLeft:
        case SyncOperation::overwriteRight:
        {
            const AbstractPath oldLinkPath = link.getAbstractPath<sideTrg>();
            reportInfo(txtUpdatingLink_, oldLinkPath);
            SyncStatReporter statReporter(1, 0, acb_);
            const int64_t seenModTime = link.getLastWriteTime<sideTrg>();
            // Here a link that is gone is an error too, so that a link deleted by the user in the
            // meantime is not created again.
            if (!parallelScope([oldLinkPath, seenModTime] { return checkLinkUnchanged(oldLinkPath, seenModTime); }, singleThread_))
                throw ErrorChangedAfterComparison(oldLinkPath);
            // The old link has to go first, because the new one takes the same name or one that
            // differs only in spelling.
            delHandlerTrg.removeSymlinkWithCallback(oldLinkPath, link.getRelativePath<sideTrg>(), true, statReporter, SingleThreadLock::held(singleThread_));
            const AbstractPath sourcePath = link.getAbstractPath<sideSrc>();
            const AbstractPath targetPath = AFS::appendRelPath(link.parent().getAbstractPath<sideTrg>(), link.getItemName<sideSrc>());
            parallelScope([=] { AFS::copySymlink(sourcePath, targetPath, copyFilePermissions); }, singleThread_);
            statReporter.addProgress(1, 0);
            markSynced();
            break;
        }

        case SyncOperation::renameLeft:
        case SyncOperation::renameRight:
            renameItem<sideTrg>(link, txtRenamingLinkXtoY_, SingleThreadLock::held(singleThread_));
            // Only the name changed, so each side keeps the time recorded for it.
            link.markSyncedTo<sideTrg>(link.getLastWriteTime<sideTrg>(), link.getLastWriteTime<sideSrc>());
            break;

        default:
            break;
    }
}

//------------------------------------------------------------------------------------------------
// folders

void FolderPairSyncer::synchronizeFolder(FolderPair& folder)
{
    // As for links, picks the side to write and does nothing for an operation that writes to
    // neither.
    const SyncOperation syncOp = folder.getSyncOperation();
    if (const std::optional<SelectSide> sideTrg = getWrittenSide(syncOp))
    {
        if (*sideTrg == SelectSide::left)
            synchronizeFolderInt<SelectSide::left>(folder, syncOp);
        else
            synchronizeFolderInt<SelectSide::right>(folder, syncOp);
    }
}

template <SelectSide sideTrg>
void FolderPairSyncer::synchronizeFolderInt(FolderPair& folder, SyncOperation syncOp)
{
    constexpr SelectSide sideSrc = getOtherSide<sideTrg>;
    DeletionHandler& delHandlerTrg = getDelHandler<sideTrg>();
    const bool copyFilePermissions = copyFilePermissions_;

    switch (syncOp)
    {
        case SyncOperation::createNewLeft:
        case SyncOperation::createNewRight:
        {
            if (parentMissingOn<sideTrg>(folder))
                return;
            const AbstractPath targetPath = folder.getAbstractPath<sideTrg>();
            const AbstractPath sourcePath = folder.getAbstractPath<sideSrc>();
            reportInfo(txtCreatingFolder_, targetPath);

            if (!parallelScope([sourcePath] { return AFS::getItemTypeIfExists(sourcePath).has_value(); }, singleThread_))
            {
                // gone since the comparison: its subtree leaves the result and the totals
                reportInfo(txtSourceItemNotExist_, sourcePath);
                // Counted over the whole base folder before and after the subtree is dropped, so
                // the difference is exactly what the subtree had contributed.
                const SyncStatistics statsBefore(folder.getBase());
                folder.removeSideRecursively<sideSrc>();
                const SyncStatistics statsAfter(folder.getBase());
                acb_.updateDataProcessed(1, 0);
                // Take a folder to be created with three new files of 1000 bytes each: 4 updates
                // and 3000 bytes vanish from the plan. The folder itself is reported as processed
                // just above, so 1 is added back, and the totals fall by 3 updates and 3000 bytes.
                acb_.updateDataTotal(statsAfter.getUpdateCount() - statsBefore.getUpdateCount() + 1,
                                     statsAfter.getBytesToProcess() - statsBefore.getBytesToProcess());
                return;
            }

            SyncStatReporter statReporter(1, 0, acb_);
            try
            {
                parallelScope([=] { AFS::copyNewFolder(sourcePath, targetPath, copyFilePermissions); }, singleThread_);
            }
            catch (const kiv::FileError&)
            {
                // made by someone else meanwhile: as good as created; not so a folder that only
                // answers to the name, which is another of the user's items
                if (!parallelScope([targetPath] { return isFolderListedUnderItsName(targetPath); }, singleThread_))
                    throw;
            }
            statReporter.addProgress(1, 0);
            // The new target is a real folder even if the source is a followed link, hence the
            // false for the target side.
            folder.markSyncedTo<sideTrg>(false, folder.isFollowedSymlink<sideSrc>());
            break;
        }

        case SyncOperation::deleteLeft:
        case SyncOperation::deleteRight:
        {
            // The folder goes together with its content, so one reporter stands for the whole
            // subtree: three files to be deleted inside make 3 + 1 = 4 updates. This has to be
            // read before removeSideRecursively empties the tree below.
            const SyncStatistics subStats(static_cast<const ContainerObject&>(folder));
            SyncStatReporter statReporter(subStats.getUpdateCount() + 1, subStats.getBytesToProcess(), acb_);
            const AbstractPath folderPath = folder.getAbstractPath<sideTrg>();
            const bool followedLink = folder.isFollowedSymlink<sideTrg>();
            parallelScope([folderPath, followedLink] { checkFolderUnchanged(folderPath, followedLink); }, singleThread_);
            // For a followed link only the link is removed. Going into it as a folder would delete
            // the content of the place it points to.
            if (folder.isFollowedSymlink<sideTrg>())
                delHandlerTrg.removeSymlinkWithCallback(folder.getAbstractPath<sideTrg>(), folder.getRelativePath<sideTrg>(), false,
                                                        statReporter, SingleThreadLock::held(singleThread_));
            else
                delHandlerTrg.removeDirWithCallback(folder.getAbstractPath<sideTrg>(), folder.getRelativePath<sideTrg>(), statReporter,
                                                    SingleThreadLock::held(singleThread_));
            // Clears this side for everything below as well, so that no child is left with an item
            // that went away with its folder.
            folder.removeSideRecursively<sideTrg>();
            break;
        }

        case SyncOperation::renameLeft:
        case SyncOperation::renameRight:
            renameItem<sideTrg>(folder, txtRenamingFolderXtoY_, SingleThreadLock::held(singleThread_));
            folder.markSyncedTo<sideTrg>(folder.isFollowedSymlink<sideTrg>(), folder.isFollowedSymlink<sideSrc>());
            break;

        default:
            break;
    }
}

//------------------------------------------------------------------------------------------------
// moves

void FolderPairSyncer::prepareFileMove(FilePair& file)
{
    // Acts only on the item at the new place of a move; its partner is reached from there, so a
    // pair is not handled twice.
    const SyncOperation syncOp = file.getSyncOperation();
    if (syncOp == SyncOperation::moveLeftTo)
        prepareFileMoveInt<SelectSide::left>(file);
    else if (syncOp == SyncOperation::moveRightTo)
        prepareFileMoveInt<SelectSide::right>(file);
}

template <SelectSide sideTrg>
void FolderPairSyncer::prepareFileMoveInt(FilePair& file)
{
    // Tries to carry out the move ahead of the later passes. A missing target folder or a name
    // taken by another item rules it out beforehand; otherwise moveFile is run with the usual
    // retry. If the move does not happen, the two items are separated and their totals corrected.
    FilePair* partner = file.getMovePartner();
    if (!partner)
        return;

    const auto moveErrorMessage = [&]
    {
        const AbstractPath pathFrom = partner->getAbstractPath<sideTrg>();
        return generateMoveErrorMessage(pathFrom.afsDevice.ref(), pathFrom.afsPath, file.getAbstractPath<sideTrg>());
    };

    std::wstring fallbackReason;
    const FolderPair* topMissing = nullptr;
    // Climbs as long as folders are missing on the target side and remembers the last one. For a
    // new place a/b/c/file with only a existing, it passes c and b and stops at a, so the message
    // names b, the highest missing folder.
    for (const auto* folder = dynamic_cast<const FolderPair*>(&file.parent()); folder && folder->isEmpty<sideTrg>();
         folder = dynamic_cast<const FolderPair*>(&folder->parent()))
        topMissing = folder;

    if (topMissing)
        fallbackReason = moveErrorMessage() + L"\n\n" +
                         kiv::replaceCopy(translate(L"Parent folder %x is not existing."), L"%x", quotedDisplayPath(topMissing->getAbstractPath<sideTrg>()));
    else
    {
        const PathString& name = file.getItemName<sideTrg>();
        // Ignores case, so a folder "Data" blocks a file "data". Only folders and links in the
        // same parent are tested, not other files.
        const auto clashes = [&](const FileSystemObject& item) { return kiv::equalNoCase(item.getItemName<sideTrg>().view(), name.view()); };
        bool clash = false;
        for (FolderPair* folder : file.parent().subfolders())
            clash = clash || clashes(*folder);
        for (SymlinkPair* link : file.parent().symlinks())
            clash = clash || clashes(*link);
        if (clash)
            fallbackReason = moveErrorMessage() + L"\n\n" +
                             kiv::replaceCopy(translate(L"The name %x is already used by another item."), L"%x", quotedName(name));
    }

    if (!fallbackReason.empty())
    {
        acb_.logInfo(fallbackReason);
        acb_.setCurrentThreadStatus(fallbackReason);
    }
    else
    {
        bool moveRefused = false;
        // Returns an empty text if no error was left standing. The two exceptions caught inside
        // end the attempt normally, without a question to the user, and therefore need moveRefused
        // to tell them from a successful move.
        const std::wstring errorText = runWithErrorRetry([&]
        {
            try
            {
                moveFile<sideTrg>(file);
            }
            catch (const kiv::ErrorMoveUnsupported& e)
            {
                acb_.logInfo(e.toString());
                moveRefused = true;
            }
            catch (const ErrorChangedAfterComparison& e)
            {
                // the deletion of the changed file refuses it again, and that is the item's one error
                acb_.logInfo(moveErrorMessage() + L"\n\n" + e.toString());
                moveRefused = true;
            }
        }, acb_);
        // Both conditions must hold for the move to count as done. An error that the user chose to
        // pass over also leads to the fallback below.
        if (errorText.empty() && !moveRefused)
            return;
    }

    // an ordinary create and delete in the later passes: correct the totals by the difference
    const std::pair<int, int64_t> statsBefore = getCUD(file, *partner);
    // Without a partner the two items count as independent. For a file of 5000 bytes the move was
    // 1 update without bytes; the create and the delete make 2 updates and 5000 bytes, so the
    // totals rise by 1 and 5000. The counts before must be taken while the items are still joined.
    file.setMovePartner(nullptr);
    const std::pair<int, int64_t> statsAfter = getCUD(file, *partner);
    acb_.updateDataTotal(statsAfter.first - statsBefore.first, statsAfter.second - statsBefore.second);
}

// the work items that run them are made with the passes
template void FolderPairSyncer::createFile<SelectSide::left>(FilePair& file, SyncWorker& worker);
// The template bodies are in this source file, so both sides are instantiated explicitly here;
// otherwise the callers in other source files would not link.
template void FolderPairSyncer::createFile<SelectSide::right>(FilePair& file, SyncWorker& worker);
template void FolderPairSyncer::deleteFile<SelectSide::left>(FilePair& file, SyncWorker& worker);
template void FolderPairSyncer::deleteFile<SelectSide::right>(FilePair& file, SyncWorker& worker);
template void FolderPairSyncer::overwriteFile<SelectSide::left>(FilePair& file, SyncWorker& worker);
template void FolderPairSyncer::overwriteFile<SelectSide::right>(FilePair& file, SyncWorker& worker);
template void FolderPairSyncer::renameFile<SelectSide::left>(FilePair& file, SyncWorker& worker);
template void FolderPairSyncer::renameFile<SelectSide::right>(FilePair& file, SyncWorker& worker);
template void FolderPairSyncer::moveFile<SelectSide::left>(FilePair& file);
template void FolderPairSyncer::moveFile<SelectSide::right>(FilePair& file);
}
