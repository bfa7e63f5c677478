/*
 * Compares an item's present state in the storage with the one recorded by the comparison. The
 * three public checks differ in the expected state they build and in whether a link is followed;
 * checkUnchanged makes the request and decides for all of them.
 */
#include "base/sync/unchanged_items.h"

#include "kiv/i18n.h"

namespace mrq
{
using AFS = AbstractFileSystem;

ErrorChangedAfterComparison::ErrorChangedAfterComparison(const AbstractPath& itemPath)
    : kiv::FileError(kiv::translate(L"The file was changed after the comparison") + L": " + kiv::quotePath(AFS::getDisplayPath(itemPath)))
{
}

namespace
{
// seen.filePrint 0: the comparison had no identity, so none is compared.
bool checkUnchanged(const AbstractPath& itemPath, const AFS::ItemState& seen, bool followLink)
{
    if (!AFS::hasItemStates(itemPath))
        return true;
    const std::optional<AFS::ItemState> now = AFS::getItemStateIfExists(itemPath, followLink);
    if (!now)
        return false;
    // An identity of 0 on either side drops out of the test; equal type, size and time then
    // suffice.
    const bool same = now->type == seen.type && now->fileSize == seen.fileSize && now->modTime == seen.modTime &&
                      (seen.filePrint == 0 || now->filePrint == 0 || now->filePrint == seen.filePrint);
    if (!same)
        throw ErrorChangedAfterComparison(itemPath);
    return true;
}
}

bool checkFileUnchanged(const AbstractPath& filePath, const FileAttributes& seen)
{
    return checkUnchanged(filePath, {AFS::ItemType::file, seen.fileSize, seen.modTime, seen.filePrint}, seen.isFollowedSymlink);
}

bool checkLinkUnchanged(const AbstractPath& linkPath, int64_t seenModTime)
{
    return checkUnchanged(linkPath, {AFS::ItemType::symlink, 0, seenModTime, 0}, false);
}

bool checkFolderUnchanged(const AbstractPath& folderPath, bool followLink)
{
    // Size and time are compared here too, so this relies on the storage reporting 0 for both on a
    // folder.
    return checkUnchanged(folderPath, {AFS::ItemType::folder, 0, 0, 0}, followLink);
}
}
