/*
 * Carries out deletions by one of three routes chosen from the policy, and keeps old versions
 * before a file is replaced. The constructor prepares the status texts once; the removal methods
 * fill in the item's path, report, run the storage work through singleThread and then count
 * progress. The recycle session and the versioner are made on first use under sharedState and
 * reused by later calls. A missing recycle bin surfaces as RecycleBinUnavailable, which the
 * removal methods catch to fall back to permanent deletion. tryCleanup comes last, once no removal
 * is running any more.
 */
#include "base/sync/deletion_handler.h"

#include "base/direction_rules.h"
#include "base/sync/unlocked_calls.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/thread.h"

namespace mrq
{
using kiv::translate;

namespace
{
std::wstring quoted(const std::wstring& displayPath)
{
    return kiv::quotePath(displayPath);
}
}

// Only "%x" is filled in, so a text that also has "%y" must have that replaced beforehand, as the
// constructor does for the versioning texts.
std::wstring replacePathPlaceholder(const std::wstring& text, const AbstractPath& itemPath)
{
    return kiv::replaceCopy(text, L"%x", quoted(AbstractFileSystem::getDisplayPath(itemPath)));
}

// The two flags are kept as references and written later, so they must outlive the handler. The
// texts with "ByPolicy" in their names describe what the policy does to an item; the plain ones
// describe a permanent deletion and are also needed when the recycle bin turns out to be missing.
DeletionHandler::DeletionHandler(const AbstractPath& baseFolderPath, bool& recyclerMissingReportOnce, bool& warnRecyclerMissing,
                                 DeletionPolicy policy, const AbstractPath& versioningFolderPath, VersioningStyle versioningStyle,
                                 time_t syncStartTime, SteadyClockFun clock)
    : recyclerMissingReportOnce_(recyclerMissingReportOnce), warnRecyclerMissing_(warnRecyclerMissing), policy_(policy),
      baseFolderPath_(baseFolderPath), versioningFolderPath_(versioningFolderPath), versioningStyle_(versioningStyle),
      syncStartTime_(syncStartTime), clock_(std::move(clock)), txtRemovingFile_(translate(L"Deleting file %x")),
      txtRemovingSymlink_(translate(L"Deleting symbolic link %x")), txtRemovingFolder_(translate(L"Deleting folder %x")),
      txtMovingFileXtoY_(translate(L"Moving file %x to %y")), txtMovingFolderXtoY_(translate(L"Moving folder %x to %y"))
{
    switch (policy_)
    {
        // Filled with the plain texts rather than left empty, because removeSymlinkWithCallback
        // reports the by-policy text whatever the policy is.
        case DeletionPolicy::permanent:
            txtRemovingFileByPolicy_ = txtRemovingFile_;
            txtRemovingSymlinkByPolicy_ = txtRemovingSymlink_;
            txtRemovingFolderByPolicy_ = txtRemovingFolder_;
            break;
        case DeletionPolicy::recycleBin:
            txtRemovingFileByPolicy_ = translate(L"Moving file %x to the Trash");
            txtRemovingSymlinkByPolicy_ = translate(L"Moving symbolic link %x to the Trash");
            txtRemovingFolderByPolicy_ = translate(L"Moving folder %x to the Trash");
            break;
        case DeletionPolicy::versioning:
        {
            // The versioning folder is the same for every item, so "%y" is filled in once here and
            // "%x" stays open: with the folder /v, "Moving file %x to %y" becomes "Moving file %x
            // to "/v"". The two XtoY members keep both placeholders, since removeDirWithCallback
            // reports a separate target for each moved item.
            const std::wstring target = quoted(AbstractFileSystem::getDisplayPath(versioningFolderPath_));
            txtRemovingFileByPolicy_ = kiv::replaceCopy(txtMovingFileXtoY_, L"%y", target);
            txtRemovingSymlinkByPolicy_ = kiv::replaceCopy(translate(L"Moving symbolic link %x to %y"), L"%y", target);
            txtRemovingFolderByPolicy_ = kiv::replaceCopy(txtMovingFolderXtoY_, L"%y", target);
            break;
        }
    }
}

void DeletionHandler::reportInfo(const std::wstring& text, const AbstractPath& itemPath, AsyncCallback& acb) const
{
    const std::wstring msg = replacePathPlaceholder(text, itemPath);
    acb.logInfo(msg);
    acb.setCurrentThreadStatus(msg);
}

// Opens the session at most once and remembers the outcome either way. After a
// RecycleBinUnavailable no further attempt is made: each later call throws at once. Any other
// exception leaves both members empty, so the next call tries again. Call it inside sharedState,
// because it changes members that the workers share.
AbstractFileSystem::RecycleSession& DeletionHandler::getRecyclerSession(const AbstractPath& itemPath)
{
    if (!recyclerSession_ && !recyclerUnavailable_)
        try
        {
            recyclerSession_ = AbstractFileSystem::createRecyclerSession(baseFolderPath_);
        }
        catch (const kiv::RecycleBinUnavailable& e)
        {
            recyclerUnavailable_ = e;
        }

    // A new exception is built for each call, so that the message names the current item while the
    // details carry the remembered cause. Blank lines in the cause are reduced to single line
    // breaks.
    if (recyclerUnavailable_)
        throw kiv::RecycleBinUnavailable(AbstractFileSystem::formatMessage(L"Unable to move %x to the Trash.", itemPath),
                                         kiv::replaceCopy(recyclerUnavailable_->toString(), L"\n\n", L"\n"));
    return *recyclerSession_;
}

// Works in two steps: the session is fetched under the shared state's protection, then used in a
// storage call. The reference stays valid in between because recyclerSession_ is never reset once
// it is set.
void DeletionHandler::moveToRecycleBin(const AbstractPath& itemPath, const PathString& relativePath, SingleThreadLock singleThread)
{
    // The lambda returns a pointer because its deduced return type would drop a reference and ask
    // for a copy of the session.
    AbstractFileSystem::RecycleSession& session = *singleThread.sharedState([&] { return &getRecyclerSession(itemPath); });
    singleThread.storageCall([&session, itemPath, relativePath, this]
    {
        // Locked inside the storage call, not before it: a worker waiting here for the session
        // does not keep the pass's lock from the others.
        std::lock_guard sessionLock(recyclerSessionLock_);
        session.recycleItemIfExists(itemPath, relativePath);
    });
}

// Only reports; the caller does the permanent deletion afterwards. It must run inside sharedState,
// since it reads and sets the report-once flag.
void DeletionHandler::onRecyclerUnavailable(const kiv::RecycleBinUnavailable& e, ItemKind kind, const AbstractPath& itemPath,
                                            bool beforeOverwrite, AsyncCallback& acb)
{
    if (!recyclerMissingReportOnce_)
    {
        // Set before the warning is shown, so the question is not repeated even if reportWarning
        // leaves by an exception.
        recyclerMissingReportOnce_ = true;
        acb.reportWarning(e.toString() + L"\n\n" + translate(L"Ignore and delete permanently each time the Trash is unavailable?"),
                          warnRecyclerMissing_);
    }
    if (!beforeOverwrite)
    {
        // The plain texts are used because the item is now deleted for good, whatever the policy
        // says. For a file a the line reads: Deleting file "a" [Trash unavailable].
        const std::wstring& text = kind == ItemKind::file ? txtRemovingFile_ : kind == ItemKind::link ? txtRemovingSymlink_ : txtRemovingFolder_;
        acb.logInfo(replacePathPlaceholder(text, itemPath) + L" [" + translate(L"Trash unavailable") + L"]",
                    PhaseCallback::MsgType::warning);
    }
}

// Made on first use and kept for the handler's lifetime, so all versions of a run share one
// syncStartTime_ and the returned reference stays valid. Call it inside sharedState, or two
// workers could each create one.
const FileVersioner& DeletionHandler::getVersioner()
{
    if (!versioner_)
        versioner_ = std::make_unique<FileVersioner>(versioningFolderPath_, versioningStyle_, syncStartTime_);
    return *versioner_;
}

// Temporary files and the permanent policy share the first branch; the recycle bin falls back to
// the same removePermanently. An exception leaves before the count at the end, so a failed attempt
// that the caller repeats is counted as one item, not two.
void DeletionHandler::removeFileWithCallback(const FileDescriptor& file, const PathString& relativePath, bool beforeOverwrite,
                                             SyncStatReporter& statReporter, SingleThreadLock singleThread)
{
    AsyncCallback& acb = statReporter.callback();
    const AbstractPath filePath = file.path;
    const auto removePermanently = [&] { singleThread.storageCall([filePath] { AbstractFileSystem::removeFileIfExists(filePath); }); };

    if (policy_ == DeletionPolicy::permanent || isTemporaryFilePath(relativePath))
    {
        if (!beforeOverwrite)
            reportInfo(txtRemovingFile_, filePath, acb);
        removePermanently();
    }
    else if (policy_ == DeletionPolicy::recycleBin)
    {
        // Logged before the attempt. If the bin proves unavailable, the log therefore holds this
        // line followed by the warning line from onRecyclerUnavailable.
        if (!beforeOverwrite)
            reportInfo(txtRemovingFileByPolicy_, filePath, acb);
        try
        {
            moveToRecycleBin(filePath, relativePath, singleThread);
        }
        catch (const kiv::RecycleBinUnavailable& e)
        {
            singleThread.sharedState([&] { onRecyclerUnavailable(e, ItemKind::file, filePath, beforeOverwrite, acb); });
            removePermanently();
        }
    }
    else
    {
        // Needed even before an overwrite, when nothing is logged, because the percentage reporter
        // below takes it as its status text.
        const std::wstring statusText = replacePathPlaceholder(txtRemovingFileByPolicy_, filePath);
        if (!beforeOverwrite)
            reportInfo(txtRemovingFileByPolicy_, filePath, acb);
        const FileVersioner& versioner = *singleThread.sharedState([&] { return &getVersioner(); });
        // A copy to another device takes as long as any copy: it shows its percentage as they do.
        ItemPercentReporter<AsyncCallback> percentReporter(statusText, static_cast<int64_t>(file.attr.fileSize), statReporter, clock_);
        singleThread.storageCall([&versioner, file, relativePath, &percentReporter, &acb]
        {
            // The callback receives byte deltas, not totals. atBlockEnd follows each one, giving
            // the callback a regular point to act during a long copy.
            versioner.revisionFile(file, relativePath, [&percentReporter, &acb](int64_t bytesDelta)
            {
                percentReporter.addBytes(bytesDelta);
                acb.atBlockEnd();
            });
        });
    }

    // One item and no bytes. Before an overwrite the removal is only a part of that operation, so
    // it is not counted as an item of its own.
    if (!beforeOverwrite)
        statReporter.addProgress(1, 0);
}

// Unlike removeFileWithCallback, this never takes the file away: it returns normally with the old
// file in place, ready to be replaced. For the permanent policy and for temporary files there is
// nothing to do.
void DeletionHandler::keepBeforeReplace(const FileDescriptor& file, const PathString& relativePath, SyncStatReporter& statReporter,
                                        SingleThreadLock singleThread)
{
    if (policy_ == DeletionPolicy::permanent || isTemporaryFilePath(relativePath))
        return;
    if (policy_ == DeletionPolicy::recycleBin)
    {
        try
        {
            AbstractFileSystem::RecycleSession& session = *singleThread.sharedState([&] { return &getRecyclerSession(file.path); });
            singleThread.storageCall([&session, filePath = file.path, relativePath, this]
            {
                std::lock_guard sessionLock(recyclerSessionLock_);
                // Recycles a copy where moveToRecycleBin would move the item itself; otherwise it
                // follows the same pattern, with the session fetched first and its lock taken
                // inside the storage call.
                session.recycleFileCopyIfExists(filePath, relativePath);
            });
        }
        catch (const kiv::RecycleBinUnavailable& e)
        {
            // permanent: nothing to keep
            singleThread.sharedState([&] { onRecyclerUnavailable(e, ItemKind::file, file.path, true, statReporter.callback()); });
        }
        return;
    }
    const FileVersioner& versioner = *singleThread.sharedState([&] { return &getVersioner(); });
    singleThread.storageCall([&versioner, file, relativePath, &statReporter]
    {
        // Bytes are added to the statistics as they are copied, with an item count of 0, since the
        // overwrite is the item here.
        versioner.keepVersionOfFile(file, relativePath, [&statReporter](int64_t bytesDelta)
        {
            statReporter.addProgress(0, bytesDelta);
            statReporter.callback().atBlockEnd();
        });
    });
}

// Same routes as for files, with two differences: there is no percentage, as no file content is
// passed along, and the permanent route first checks that the link exists. A link that is already
// gone counts as removed, so progress still rises by one.
void DeletionHandler::removeSymlinkWithCallback(const AbstractPath& linkPath, const PathString& relativePath, bool beforeOverwrite,
                                                SyncStatReporter& statReporter, SingleThreadLock singleThread)
{
    AsyncCallback& acb = statReporter.callback();
    const auto removePermanently = [&] { singleThread.storageCall([linkPath] { AbstractFileSystem::removeSymlinkPlainAt(linkPath); }); };

    if (!beforeOverwrite)
        reportInfo(txtRemovingSymlinkByPolicy_, linkPath, acb);

    switch (policy_)
    {
        case DeletionPolicy::permanent:
            // removeSymlinkPlainAt is called only for an item found to exist, so a link that has
            // vanished in the meantime does not turn into an error.
            if (singleThread.storageCall([linkPath] { return AbstractFileSystem::getItemTypeIfExists(linkPath).has_value(); }))
                removePermanently();
            break;
        case DeletionPolicy::recycleBin:
            try
            {
                moveToRecycleBin(linkPath, relativePath, singleThread);
            }
            catch (const kiv::RecycleBinUnavailable& e)
            {
                singleThread.sharedState([&] { onRecyclerUnavailable(e, ItemKind::link, linkPath, beforeOverwrite, acb); });
                // The same check as under the permanent policy, because the recycle attempt ended
                // without saying whether the link is there.
                if (singleThread.storageCall([linkPath] { return AbstractFileSystem::getItemTypeIfExists(linkPath).has_value(); }))
                    removePermanently();
            }
            break;
        case DeletionPolicy::versioning:
        {
            const FileVersioner& versioner = *singleThread.sharedState([&] { return &getVersioner(); });
            singleThread.storageCall([&versioner, linkPath, relativePath] { versioner.revisionSymlink(linkPath, relativePath); });
            break;
        }
    }

    if (!beforeOverwrite)
        statReporter.addProgress(1, 0);
}

// Reports and counts the content item by item instead of the folder as a whole. The caller must
// therefore not add a count of its own for the folder.
void DeletionHandler::removeFolderPermanently(const AbstractPath& folderPath, SyncStatReporter& statReporter, SingleThreadLock singleThread)
{
    AsyncCallback& acb = statReporter.callback();
    // Builds one callback per kind of item: the outer lambda fixes the text, the inner one
    // receives the path of the item at hand. Only the status changes here; the log keeps the
    // single line that the caller wrote for the folder.
    const auto onBefore = [&acb, &statReporter](const std::wstring& text)
    {
        return [&acb, &statReporter, text](const std::wstring& displayPath)
        {
            acb.setCurrentThreadStatus(kiv::replaceCopy(text, L"%x", quoted(displayPath)));
            statReporter.addProgress(1, 0);
        };
    };
    singleThread.storageCall([folderPath, onFile = onBefore(txtRemovingFile_), onLink = onBefore(txtRemovingSymlink_), onFolder = onBefore(txtRemovingFolder_)]
    {
        AbstractFileSystem::removeFolderIfExistsRecursion(folderPath, onFile, onLink, onFolder);
    });
}

// What counts as an item depends on the route. The recycle bin takes the folder in one move, so a
// folder with three files adds 1. Permanent deletion and versioning add 1 for each item reported
// to their callbacks, which is why there is no common count at the end.
void DeletionHandler::removeDirWithCallback(const AbstractPath& folderPath, const PathString& relativePath,
                                            SyncStatReporter& statReporter, SingleThreadLock singleThread)
{
    AsyncCallback& acb = statReporter.callback();
    switch (policy_)
    {
        case DeletionPolicy::permanent:
            reportInfo(txtRemovingFolder_, folderPath, acb);
            removeFolderPermanently(folderPath, statReporter, singleThread);
            break;
        case DeletionPolicy::recycleBin:
            reportInfo(txtRemovingFolderByPolicy_, folderPath, acb);
            try
            {
                moveToRecycleBin(folderPath, relativePath, singleThread);
                // Counted only after the move has succeeded. If the bin is unavailable, this is
                // skipped and removeFolderPermanently does the counting, so the folder is not
                // counted by both.
                statReporter.addProgress(1, 0);
            }
            catch (const kiv::RecycleBinUnavailable& e)
            {
                singleThread.sharedState([&] { onRecyclerUnavailable(e, ItemKind::folder, folderPath, false, acb); });
                removeFolderPermanently(folderPath, statReporter, singleThread);
            }
            break;
        case DeletionPolicy::versioning:
        {
            reportInfo(txtRemovingFolderByPolicy_, folderPath, acb);
            const FileVersioner& versioner = *singleThread.sharedState([&] { return &getVersioner(); });
            // The counterpart of onBefore in removeFolderPermanently for moves, with a source and
            // a target path. Each path starts on a new line of the status.
            const auto onBeforeMove = [&acb, &statReporter](const std::wstring& text)
            {
                return [&acb, &statReporter, text](const std::wstring& fromDisplayPath, const std::wstring& toDisplayPath)
                {
                    std::wstring status = kiv::replaceCopy(text, L"%x", L"\n" + quoted(fromDisplayPath));
                    kiv::replace(status, L"%y", L"\n" + quoted(toDisplayPath));
                    acb.setCurrentThreadStatus(status);
                    statReporter.addProgress(1, 0);
                };
            };
            singleThread.storageCall([&versioner, folderPath, relativePath, &statReporter, onFile = onBeforeMove(txtMovingFileXtoY_),
                           onFolder = onBeforeMove(txtMovingFolderXtoY_)]
            {
                // Items and bytes are counted apart: the two move callbacks add items with 0
                // bytes, this one adds bytes with 0 items. A move that reports no bytes still
                // advances the item count.
                versioner.revisionFolder(folderPath, relativePath, onFile, onFolder, [&statReporter](int64_t bytesDelta)
                {
                    statReporter.addProgress(0, bytesDelta);
                    statReporter.callback().atBlockEnd();
                });
            });
            break;
        }
    }
}

// Without a session nothing was sent to the bin through this handler, so there is nothing to
// complete. The session is used here without recyclerSessionLock_, so all workers must have
// finished with it.
void DeletionHandler::tryCleanup(PhaseCallback& callback)
{
    if (policy_ != DeletionPolicy::recycleBin || !recyclerSession_)
        return;
    const std::wstring txtRecycling = translate(L"Moving file %x to the Trash");
    // The retry covers the whole cleanup call, so a repeated attempt calls the session's
    // tryCleanup again from its start.
    runWithErrorRetry([&]
    {
        recyclerSession_->tryCleanup([&](const std::wstring& displayPath)
        {
            // An empty path names no item: the last status stays and only the user interface gets
            // its chance to update.
            if (displayPath.empty())
                callback.requestUiUpdate(false);
            else
                callback.updateStatus(kiv::replaceCopy(txtRecycling, L"%x", quoted(displayPath)));
        });
    }, callback);
}
}
