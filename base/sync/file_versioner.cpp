/*
 * Puts files, links and folder contents under their versioned paths. The public methods first
 * refuse items that nest with the versioning folder, then look up what is at the path now and pass
 * it to an Impl method, which supplies the copy function for that kind of item.
 * moveExistingItemToVersioning works out the target and tries a rename or hard link, using the
 * copy function where the storage supports neither. The replace style clears the one possible
 * target first; the stamped styles search for a free name instead.
 */
#include "base/sync/file_versioner.h"

#include "base/algorithm.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/time.h"
#include "kiv/utf.h"

#include <stdexcept>

namespace mrq
{
using kiv::FileError;
using kiv::translate;

namespace
{
const char STAMP_FORMAT[] = "%Y-%m-%d %H%M%S";

// Local time can repeat when clocks are set back, so two runs an hour apart may get the same
// stamp; the search for a free second in moveExistingItemToVersioning covers that.
std::string formatStamp(time_t t)
{
    return kiv::formatTime(STAMP_FORMAT, kiv::getLocalTime(t));
}
}

PathString getVersioningExtension(const PathString& relPath)
{
    const std::string_view path = relPath.view();
    // Folders are cut off first, so that a dot in a folder name is not found. A name ending in a
    // dot yields just ".".
    const size_t lastSep = path.rfind(kiv::FILE_NAME_SEPARATOR);
    const std::string_view name = lastSep == std::string_view::npos ? path : path.substr(lastSep + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? PathString() : PathString(name.substr(dot));
}

FileVersioner::FileVersioner(const AbstractPath& versioningFolder, VersioningStyle style, time_t syncStartTime)
    : versioningFolder_(versioningFolder), versioningStyle_(style), syncStartTime_(syncStartTime)
{
    if (AbstractFileSystem::isNullDevice(versioningFolder_))
        throw std::logic_error("Contract violation! base/sync/file_versioner: null versioning folder");

    const std::string stamp = formatStamp(syncStartTime);
    // Ten characters of date, a space and six digits of time make 17, as in "2026-03-01 093015".
    // Any other length, such as from a five-digit year, is rejected here, before an item is
    // touched.
    if (stamp.size() != 17)
        throw FileError(translate(L"Unable to create time stamp for versioning:") + L" \"" + kiv::utfConvert<std::wstring>(stamp) + L"\"");
}

// The stamp comes from the run's start, not the current time, so items of one run share it as long
// as their first name is free. Seconds are added before formatting: 093059 with secondsLater 1
// gives 093100. The replace style has one name per item and ignores secondsLater.
AbstractPath FileVersioner::generateVersionedPath(const PathString& relativePath, int secondsLater) const
{
    switch (versioningStyle_)
    {
        case VersioningStyle::replace:
            return AbstractFileSystem::appendRelPath(versioningFolder_, relativePath);
        case VersioningStyle::timestampFolder:
        {
            PathString path(formatStamp(syncStartTime_ + secondsLater));
            path += PathString(std::string(1, kiv::FILE_NAME_SEPARATOR));
            path += relativePath;
            return AbstractFileSystem::appendRelPath(versioningFolder_, path);
        }
        case VersioningStyle::timestampFile:
        {
            PathString path = relativePath;
            path += PathString(" " + formatStamp(syncStartTime_ + secondsLater));
            path += getVersioningExtension(relativePath);
            return AbstractFileSystem::appendRelPath(versioningFolder_, path);
        }
    }
    throw std::logic_error("Contract violation! base/sync/file_versioner: unknown style");
}

// Each public versioning method calls this before it changes anything. revisionFolderImpl does not
// repeat it for the children, so a new entry point has to make the call itself.
void FileVersioner::checkPathConflict(const AbstractPath& itemPath, const PathString& relativePath) const
{
    if (!findPathNesting(itemPath, versioningFolder_))
        return;
    std::wstring msg = kiv::formatFileMessage(L"Cannot move %x to %y.",
                                              L"\n" + kiv::quotePath(AbstractFileSystem::getDisplayPath(itemPath)),
                                              L"\n" + kiv::quotePath(AbstractFileSystem::getDisplayPath(generateVersionedPath(relativePath))));
    kiv::trim(msg);
    throw FileError(msg, translate(L"Item already located in the versioning folder."));
}

void FileVersioner::revisionFile(const FileDescriptor& file, const PathString& relativePath, const kiv::IoCallback& notifyUnbufferedIO) const
{
    checkPathConflict(file.path, relativePath);
    const std::optional<kiv::ItemType> type = AbstractFileSystem::getItemTypeIfExists(file.path);
    if (!type)
        return;
    // The type was read from storage just now, because the item may have changed since the
    // descriptor was filled. It decides which copy function serves as the fallback.
    if (*type == kiv::ItemType::symlink)
        revisionSymlinkImpl(file.path, relativePath, nullptr);
    else
        revisionFileImpl(file, relativePath, nullptr, notifyUnbufferedIO);
}

void FileVersioner::keepVersionOfFile(const FileDescriptor& file, const PathString& relativePath, const kiv::IoCallback& notifyUnbufferedIO) const
{
    checkPathConflict(file.path, relativePath);
    // An empty optional is unequal to file, so a missing item also goes this way, and revisionFile
    // returns without error. Unlike below, an item handled there leaves its place.
    if (AbstractFileSystem::getItemTypeIfExists(file.path) != kiv::ItemType::file)
        return revisionFile(file, relativePath, notifyUnbufferedIO); // gone, or no longer a file: nothing to replace in one step
    const AbstractFileSystem::StreamAttributes attr{file.attr.modTime, file.attr.fileSize, file.attr.filePrint};
    moveExistingItemToVersioning(file.path, relativePath, [&](const AbstractPath& target)
    {
        AbstractFileSystem::copyFileViaTemp(file.path, attr, target, false, false, nullptr, notifyUnbufferedIO);
    }, nullptr, Placement::keepSource);
}

void FileVersioner::revisionSymlink(const AbstractPath& linkPath, const PathString& relativePath) const
{
    checkPathConflict(linkPath, relativePath);
    if (AbstractFileSystem::getItemTypeIfExists(linkPath))
        revisionSymlinkImpl(linkPath, relativePath, nullptr);
}

void FileVersioner::revisionFileImpl(const FileDescriptor& file, const PathString& relativePath, const MoveNotification& onBeforeFileMove,
                                     const kiv::IoCallback& notifyUnbufferedIO) const
{
    const AbstractFileSystem::StreamAttributes attr{file.attr.modTime, file.attr.fileSize, file.attr.filePrint};
    // The lambda captures by reference, which holds because moveExistingItemToVersioning runs it
    // before returning and does not store it.
    moveExistingItemToVersioning(file.path, relativePath, [&](const AbstractPath& target)
    {
        // the time not being set is no failure of versioning
        AbstractFileSystem::copyFileViaTemp(file.path, attr, target, false, false, nullptr, notifyUnbufferedIO);
    }, onBeforeFileMove);
}

void FileVersioner::revisionSymlinkImpl(const AbstractPath& linkPath, const PathString& relativePath, const MoveNotification& onBeforeFileMove) const
{
    moveExistingItemToVersioning(linkPath, relativePath, [&](const AbstractPath& target)
    {
        AbstractFileSystem::copySymlink(linkPath, target, false);
    }, onBeforeFileMove);
}

// Existence is tested by whether getItemType throws. Any FileError counts as "nothing there", so
// an unreadable target also returns true, and the caller's next attempt brings up the real error.
bool FileVersioner::prepareTarget(const AbstractPath& target)
{
    try
    {
        AbstractFileSystem::getItemType(target);
        return false;
    }
    catch (const FileError&)
    {
    }
    if (const std::optional<AbstractPath> parent = AbstractFileSystem::getParentPath(target))
        AbstractFileSystem::createMissingFolders(*parent);
    return true;
}

void FileVersioner::placeItem(const AbstractPath& source, const AbstractPath& target, Placement placement)
{
    if (placement == Placement::keepSource)
        AbstractFileSystem::createHardLink(source, target);
    else
        AbstractFileSystem::moveAndRenameItem(source, target);
}

void FileVersioner::copyItem(const AbstractPath& source, const AbstractPath& target, const CopyFun& copy, Placement placement)
{
    // The order matters: if the copy throws, the source has not been touched.
    copy(target);
    if (placement == Placement::moveSource)
        AbstractFileSystem::removeFilePlain(source);
}

void FileVersioner::moveReplacing(const AbstractPath& source, const AbstractPath& target, const CopyFun& copy, Placement placement) const
{
    // A failed removal is held back, not thrown. It is forgotten if the placing succeeds, and
    // reported only if the target turns out to be still occupied.
    std::optional<FileError> deletionError;
    try
    {
        AbstractFileSystem::removeFilePlain(target);
    }
    catch (const FileError& e)
    {
        deletionError = e;
    }

    // Returns only when a retry makes sense: nothing is at the target and its parents now exist.
    // If the target is occupied, the earlier deletion error is preferred, as it tells why the way
    // is blocked.
    const auto fixTargetPathIssues = [&](const FileError& error)
    {
        if (!prepareTarget(target))
        {
            if (deletionError)
                throw *deletionError;
            throw error;
        }
    };

    try
    {
        placeItem(source, target, placement);
    }
    catch (const kiv::ErrorMoveUnsupported&)
    {
        try
        {
            copy(target);
        }
        catch (const FileError& e)
        {
            fixTargetPathIssues(e);
            copy(target);
        }
        // Outside the inner try, so a source that cannot be removed is not mistaken for a failed
        // copy and copied again.
        if (placement == Placement::moveSource)
            AbstractFileSystem::removeFilePlain(source);
    }
    catch (const FileError& e)
    {
        // The usual case is the first item of a folder not yet in the versioning folder: placing
        // fails, the parents are created, and the second attempt succeeds.
        fixTargetPathIssues(e);
        try
        {
            placeItem(source, target, placement);
        }
        catch (const kiv::ErrorMoveUnsupported&)
        {
            copyItem(source, target, copy, placement);
        }
    }
}

void FileVersioner::moveExistingItemToVersioning(const AbstractPath& source, const PathString& relativePath, const CopyFun& copy,
                                                 const MoveNotification& onBeforeMove, Placement placement) const
{
    if (versioningStyle_ == VersioningStyle::replace)
    {
        const AbstractPath target = generateVersionedPath(relativePath);
        if (onBeforeMove)
            onBeforeMove(AbstractFileSystem::getDisplayPath(source), AbstractFileSystem::getDisplayPath(target));
        moveReplacing(source, target, copy, placement);
        return;
    }

    // A stamped name already taken holds another version, maybe the only copy of it (pairs sharing
    // the folder, runs within one second): it stays, and this version takes the next free second.
    for (int secondsLater = 0;; ++secondsLater)
    {
        // Reset for each second, since in the folder style every stamp is a new top folder whose
        // parents may be missing again.
        bool parentsMade = false;
        const AbstractPath target = generateVersionedPath(relativePath, secondsLater);
        // Announced once per item, with the first name tried, even if a later second is used in
        // the end.
        if (onBeforeMove && secondsLater == 0)
            onBeforeMove(AbstractFileSystem::getDisplayPath(source), AbstractFileSystem::getDisplayPath(target));
        // At most two rounds per name: one may fail for want of parent folders, the next runs
        // after they were made. The search relies on placeItem and copy failing, not overwriting,
        // when the name is taken. With 093015 and 093016 taken, two breaks lead to 093017.
        for (;;)
        {
            try
            {
                // Nested because handlers of one try do not catch what a sibling handler throws.
                // This way a failed copy reaches the same outer handlers as a failed rename, and
                // can also get its parents made or move to the next second.
                try
                {
                    placeItem(source, target, placement);
                    return;
                }
                catch (const kiv::ErrorMoveUnsupported&)
                {
                    copy(target);
                }
            }
            catch (const kiv::ErrorMoveUnsupported&)
            {
                throw;
            }
            catch (const FileError&)
            {
                // secondsLater 59 is the 60th and last name; its failure is thrown, which bounds
                // the outer loop.
                if (secondsLater + 1 >= MAX_STAMP_TRIES)
                    throw;
                if (!prepareTarget(target))
                    break; // taken: the next second
                if (parentsMade)
                    throw;
                parentsMade = true;
                continue;
            }
            // The copy is this item's version now: an original that cannot be removed ends the
            // versioning here, or every further second would get one more copy of it.
            if (placement == Placement::moveSource)
                AbstractFileSystem::removeFilePlain(source);
            return;
        }
    }
}

void FileVersioner::revisionFolder(const AbstractPath& folderPath, const PathString& relativePath,
                                   const MoveNotification& onBeforeFileMove, const MoveNotification& onBeforeFolderMove,
                                   const kiv::IoCallback& notifyUnbufferedIO) const
{
    checkPathConflict(folderPath, relativePath);
    const std::optional<kiv::ItemType> type = AbstractFileSystem::getItemTypeIfExists(folderPath);
    if (!type)
    {
        // A folder that is already gone is still announced, though nothing is moved.
        if (onBeforeFolderMove)
            onBeforeFolderMove(AbstractFileSystem::getDisplayPath(folderPath),
                               AbstractFileSystem::getDisplayPath(AbstractFileSystem::appendRelPath(versioningFolder_, relativePath)));
        return;
    }
    // A link is moved as one item, without descending into the folder it may point to.
    if (*type == kiv::ItemType::symlink)
        revisionSymlinkImpl(folderPath, relativePath, onBeforeFileMove);
    else
        revisionFolderImpl(folderPath, relativePath, onBeforeFileMove, onBeforeFolderMove, notifyUnbufferedIO);
}

void FileVersioner::revisionFolderImpl(const AbstractPath& folderPath, const PathString& relativePath, const MoveNotification& onBeforeFileMove,
                                       const MoveNotification& onBeforeFolderMove, const kiv::IoCallback& notifyUnbufferedIO) const
{
    // The listing is completed before anything moves, since moving items out during the traversal
    // would change the folder being read.
    std::vector<AbstractFileSystem::FileInfo> files;
    std::vector<PathString> folders;
    std::vector<PathString> links;
    AbstractFileSystem::traverseFolderFlat(folderPath, [&](const AbstractFileSystem::FileInfo& fi) { files.push_back(fi); },
                                           [&](const AbstractFileSystem::FolderInfo& fi) { folders.push_back(fi.itemName); },
                                           [&](const AbstractFileSystem::SymlinkInfo& si) { links.push_back(si.itemName); });

    // Extends the relative path level by level, so the versioned tree mirrors the source: "a" and
    // "b.txt" give "a/b.txt" (separator /).
    const auto childRel = [&](const PathString& name) { return appendAfsPath(AfsPath(relativePath), name).value; };

    for (const AbstractFileSystem::FileInfo& fi : files)
        revisionFileImpl({AbstractFileSystem::appendRelPath(folderPath, fi.itemName), {fi.modTime, fi.fileSize, fi.filePrint, false}},
                         childRel(fi.itemName), onBeforeFileMove, notifyUnbufferedIO);
    for (const PathString& name : links)
        revisionSymlinkImpl(AbstractFileSystem::appendRelPath(folderPath, name), childRel(name), onBeforeFileMove);
    // Each call removes its own folder at the end, so the subfolders are gone before this folder's
    // turn comes.
    for (const PathString& name : folders)
        revisionFolderImpl(AbstractFileSystem::appendRelPath(folderPath, name), childRel(name), onBeforeFileMove, onBeforeFolderMove,
                           notifyUnbufferedIO);

    if (onBeforeFolderMove)
        onBeforeFolderMove(AbstractFileSystem::getDisplayPath(folderPath),
                           AbstractFileSystem::getDisplayPath(AbstractFileSystem::appendRelPath(versioningFolder_, relativePath)));
    // Reached only if every listed child was versioned; an exception above leaves the folder in
    // place. An empty folder is just removed, as targets' parents are created only for files and
    // links.
    AbstractFileSystem::removeFolderPlainAt(folderPath);
}
}
