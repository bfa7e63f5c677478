/*
 * Gathers items in a temporary folder below the base folder and later hands them to the trash
 * together. Both recycle methods take the same route: get a place in the temporary folder, which
 * is created on first use, try the move or link, create missing parent folders after a failure,
 * try once more and list the item. The list is what tryCleanup works from, so collected items
 * reach the trash only when it is called.
 */
#include "afs/native/native_recycler.h"

#include "afs/fail_safe_temp_name.h"
#include "afs/native/native.h"
#include "kiv/file_access.h"
#include "kiv/file_copy.h"
#include "kiv/file_error.h"
#include "kiv/file_move.h"
#include "kiv/file_path.h"
#include "kiv/file_remove.h"
#include "kiv/folder_create.h"
#include "kiv/recycler.h"
#include "kiv/string_tools.h"

namespace mrq
{
namespace
{
bool isInsideSessionFolder(const AfsPath& itemPath)
{
    const std::string_view path = itemPath.value.view();
    // A cheap first test that spares most paths the splitting. The prefix may also occur in the
    // middle of an ordinary name, so whole path parts are judged afterwards.
    if (path.find(RECYCLE_SESSION_PREFIX) == std::string_view::npos)
        return false;
    bool found = false;
    kiv::split(path, kiv::FILE_NAME_SEPARATOR, [&](std::string_view part) { found = found || isOwnTempFolderName(part); });
    return found;
}

bool itemIsGone(const PathString& itemPath)
{
    try
    {
        return !kiv::getItemTypeIfExists(itemPath);
    }
    catch (const kiv::FileError&)
    {
        return false; // undecidable: the move's own error is the better report
    }
}

// The path the trash records: the parent resolved as the trash resolves it for items it takes directly.
PathString getRecordedPath(const PathString& itemPath)
{
    if (const std::optional<PathString> parent = kiv::getParentFolderPath(itemPath))
        try
        {
            // Only the parent is resolved, never the item, so a link is recorded as itself and not
            // as its target. With "/data/link" pointing to "/data/real", "/data/link/x" is
            // recorded as "/data/real/x".
            return kiv::appendPath(kiv::getResolvedFilePath(*parent), kiv::getItemName(itemPath));
        }
        catch (const kiv::SysError&) {}
    return itemPath;
}
}

PathString RecycleSessionNative::getStagingPath(const PathString& logicalRelPath)
{
    // std::mutex is not recursive, so callers must not hold lock_ here.
    std::lock_guard guard(lock_);
    return kiv::appendPath(getTempFolder(), logicalRelPath);
}

PathString RecycleSessionNative::getTempFolder()
{
    if (!prepared_)
    {
        try
        {
            kiv::checkRecycleBinAvailable(kiv::appendPath(baseFolderPath_, "dummy.txt"));
        }
        catch (const kiv::RecycleBinUnavailable& e)
        {
            // Only this error is remembered. Any other leaves prepared_ false, and the next item
            // repeats the check.
            unavailable_ = e;
            prepared_ = true;
        }
        if (!unavailable_)
        {
            const PathString tempFolder = kiv::appendPath(
                baseFolderPath_, makeTaggedTempName(RECYCLE_SESSION_PREFIX));
            kiv::createDirectory(tempFolder);
            tempFolderPath_ = tempFolder;
            // Set only after the folder exists, so a failed creation is tried again with a newly
            // made name.
            prepared_ = true;
        }
    }
    if (unavailable_)
        throw *unavailable_;
    return tempFolderPath_;
}

void RecycleSessionNative::recycleItemIfExists(const AbstractPath& itemPath, const PathString& logicalRelPath)
{
    const PathString itemPathNative = getNativeItemPath(itemPath);
    KIV_CHECK_CONTRACT(!itemPathNative.empty());

    // Left behind by a session that never cleaned up: collecting it would nest it into a new one.
    if (isInsideSessionFolder(itemPath.afsPath))
    {
        if (!itemIsGone(itemPathNative))
            kiv::moveToRecycleBin(itemPathNative);
        return;
    }
    KIV_CHECK_CONTRACT(!baseFolderPath_.empty());

    const PathString targetPath = getStagingPath(logicalRelPath);
    const PathString recordedPath = getRecordedPath(itemPathNative);

    const auto moveToTempFolder = [&] {
        kiv::moveAndRename(itemPathNative, targetPath, false /*replaceExisting*/);
        std::lock_guard guard(lock_);
        // Listed after the rename has succeeded, so the list never names an item that was not
        // moved.
        itemsToRecycle_.push_back({targetPath, recordedPath});
    };
    try
    {
        try
        {
            moveToTempFolder();
        }
        catch (const kiv::ErrorMoveUnsupported&)
        {
            // Passed to the outer handler ahead of the general case below, because creating
            // folders cannot help when the target is on another mount.
            throw;
        }
        catch (const kiv::FileError&)
        {
            if (itemIsGone(itemPathNative)) // nothing left to recycle
                return;
            // The first attempt assumes that the parent folders exist. For "a/b.txt" the folder
            // "a" is created only once a move has failed, and a second failure goes to the caller.
            if (const std::optional<PathString> targetFolder = kiv::getParentFolderPath(targetPath))
                kiv::createDirectoryIfMissing(*targetFolder);
            moveToTempFolder();
        }
    }
    catch (const kiv::ErrorMoveUnsupported&) // another mount below the base folder
    {
        if (!itemIsGone(itemPathNative))
            kiv::moveToRecycleBin(itemPathNative);
    }
}

void RecycleSessionNative::recycleFileCopyIfExists(const AbstractPath& filePath, const PathString& logicalRelPath)
{
    const PathString filePathNative = getNativeItemPath(filePath);
    KIV_CHECK_CONTRACT(!filePathNative.empty() && !baseFolderPath_.empty());

    const PathString targetPath = getStagingPath(logicalRelPath);
    const PathString recordedPath = getRecordedPath(filePathNative);

    const auto linkIntoTempFolder = [&] {
        try
        {
            // The file keeps its original name; the link is a second name for the same content,
            // which the trash can take away without touching the first.
            kiv::createHardLink(filePathNative, targetPath);
        }
        catch (const kiv::ErrorMoveUnsupported&) // another mount below the base folder, or no hard links there
        {
            kiv::copyNewFile(filePathNative, targetPath, nullptr);
        }
        std::lock_guard guard(lock_);
        itemsToRecycle_.push_back({targetPath, recordedPath});
    };
    try
    {
        linkIntoTempFolder();
    }
    catch (const kiv::FileError&)
    {
        if (itemIsGone(filePathNative))
            return;
        if (const std::optional<PathString> targetFolder = kiv::getParentFolderPath(targetPath))
            kiv::createDirectoryIfMissing(*targetFolder);
        linkIntoTempFolder();
    }
}

void RecycleSessionNative::tryCleanup(const std::function<void(const std::wstring& displayPath)>& notifyDeletionStatus)
{
    std::lock_guard guard(lock_);
    if (!itemsToRecycle_.empty())
    {
        std::vector<kiv::RecycleBatchItem> items;
        for (const CollectedItem& item : itemsToRecycle_)
            items.push_back({item.currentPath, item.originalPath});
        kiv::moveCollectedToRecycleBin(items, notifyDeletionStatus);
        // Reached only when the batch threw nothing. If removing the folder then fails, a second
        // call skips the batch and only tries the removal again.
        itemsToRecycle_.clear();
    }
    if (!tempFolderPath_.empty())
    {
        kiv::removeFolderRecursively(tempFolderPath_);
        tempFolderPath_.clear();
        prepared_ = false; // an item handed over after clean-up gets a new temporary folder
    }
}
}
