// Folder and item operations built once on the device interface.
#include "afs/abstract.h"

#include "kiv/i18n.h"
#include "kiv/string_tools.h"

namespace mrq
{
using kiv::FileError;
using kiv::SysError;

namespace
{
// Names just the item, not its full path. The text is translated with %x still in it and filled
// afterwards, so the lookup key stays the same for every item.
std::wstring nameInUseText(const AbstractPath& ap)
{
    return kiv::replaceCopy(kiv::translate(L"The name %x is already used by another item."), L"%x", kiv::quotePath(AFS::getItemName(ap)));
}

std::wstring notSupportedBetweenDevices() { return kiv::translate(L"Operation not supported between different devices."); }

std::wstring deleteFolderMessage(const AbstractFileSystem& device, const AfsPath& folderPath)
{
    return kiv::replaceCopy(kiv::translate(L"Cannot delete directory %x."), L"%x", kiv::quotePath(device.getDisplayPath(folderPath)));
}

// Declared ahead because removeFolderTree calls it, while its body needs FlatTraverserCallback,
// which is defined further down.
void traverseFolderFlatOn(const AbstractFileSystem& device, const AfsPath& folderPath,
                          const std::function<void(const AFS::FileInfo& fi)>& onFile,
                          const std::function<void(const AFS::FolderInfo& fi)>& onFolder,
                          const std::function<void(const AFS::SymlinkInfo& si)>& onSymlink);

// Deletes depth first: files, then links, then each subfolder's whole tree, and the folder itself
// last, when its listed content is gone. For a folder a holding file f, link l and folder b the
// order is a/f, a/l, everything in b, a/b, a. The first exception ends the run; what was deleted
// before it stays deleted.
void removeFolderTree(const AbstractFileSystem& device, const AfsPath& folderPath,
                      const std::function<void(const std::wstring& displayPath)>& onBeforeFileDeletion,
                      const std::function<void(const std::wstring& displayPath)>& onBeforeSymlinkDeletion,
                      const std::function<void(const std::wstring& displayPath)>& onBeforeFolderDeletion)
{
    // The listing is finished before the first deletion, so the traversal never runs over a folder
    // that is being changed, and a listing that fails leaves this folder's content untouched.
    std::vector<PathString> fileNames;
    std::vector<PathString> folderNames;
    std::vector<PathString> symlinkNames;
    try
    {
        traverseFolderFlatOn(device, folderPath,
                             [&](const AFS::FileInfo& fi) { fileNames.push_back(fi.itemName); },
                             [&](const AFS::FolderInfo& fi) { folderNames.push_back(fi.itemName); },
                             [&](const AFS::SymlinkInfo& si) { symlinkNames.push_back(si.itemName); });
    }
    catch (const FileError& e)
    {
        // The message names the deletion the caller asked for; the listing error that stopped it
        // moves into the details.
        throw FileError(deleteFolderMessage(device, folderPath), toDetails(e));
    }

    for (const PathString& name : fileNames)
    {
        const AfsPath filePath = appendAfsPath(folderPath, name);
        // The callback may be empty. It runs before the removal, so one that throws leaves this
        // file in place.
        if (onBeforeFileDeletion)
            onBeforeFileDeletion(device.getDisplayPath(filePath));
        device.removeFilePlain(filePath);
    }
    // A link is removed as an item of its own. It is never entered, so what it points to is not
    // deleted.
    for (const PathString& name : symlinkNames)
    {
        const AfsPath linkPath = appendAfsPath(folderPath, name);
        if (onBeforeSymlinkDeletion)
            onBeforeSymlinkDeletion(device.getDisplayPath(linkPath));
        device.removeSymlinkPlain(linkPath);
    }
    // The callbacks are passed on unchanged, so they report items of every depth. Each nesting
    // level keeps its three name lists alive until its subfolders are done.
    for (const PathString& name : folderNames)
        removeFolderTree(device, appendAfsPath(folderPath, name), onBeforeFileDeletion, onBeforeSymlinkDeletion, onBeforeFolderDeletion);

    if (onBeforeFolderDeletion)
        onBeforeFolderDeletion(device.getDisplayPath(folderPath));
    device.removeFolderPlain(folderPath);
}

// Narrows the general traversal to a single level: items are handed to the three functions, links
// are not followed, subfolders are not entered and errors become exceptions. Each function may be
// empty, and its kind of item is then passed over.
class FlatTraverserCallback : public AFS::TraverserCallback
{
public:
    FlatTraverserCallback(const std::function<void(const AFS::FileInfo& fi)>& onFile,
                          const std::function<void(const AFS::FolderInfo& fi)>& onFolder,
                          const std::function<void(const AFS::SymlinkInfo& si)>& onSymlink) :
        onFile_(onFile), onFolder_(onFolder), onSymlink_(onSymlink) {}

    void onFile(const AFS::FileInfo& fi) override
    {
        if (onFile_)
            onFile_(fi);
    }
    HandleLink onSymlink(const AFS::SymlinkInfo& si) override
    {
        if (onSymlink_)
            onSymlink_(si);
        return HandleLink::skip;
    }
    std::shared_ptr<TraverserCallback> onFolder(const AFS::FolderInfo& fi) override
    {
        if (onFolder_)
            onFolder_(fi);
        // No callback for the subfolder means no descent. removeFolderTree depends on this: it
        // joins every reported name to the one folder it listed, and names from deeper levels
        // would give wrong paths.
        return nullptr;
    }
    // Throws instead of returning a choice, so neither a failed folder nor a failed item can be
    // ignored. A caller that gets a normal return has the full listing, not a partial one.
    HandleError reportFolderError(const ErrorInfo& errorInfo) override { throw FileError(errorInfo.msg); }
    HandleError reportItemError(const ErrorInfo& errorInfo, const PathString& /*itemName*/) override { throw FileError(errorInfo.msg); }

private:
    // Copies, because the traversal holds this object through a shared pointer. Whatever the
    // functions capture by reference must still outlive the traversal.
    const std::function<void(const AFS::FileInfo& fi)> onFile_;
    const std::function<void(const AFS::FolderInfo& fi)> onFolder_;
    const std::function<void(const AFS::SymlinkInfo& si)> onSymlink_;
};

void traverseFolderFlatOn(const AbstractFileSystem& device, const AfsPath& folderPath,
                          const std::function<void(const AFS::FileInfo& fi)>& onFile,
                          const std::function<void(const AFS::FolderInfo& fi)>& onFolder,
                          const std::function<void(const AFS::SymlinkInfo& si)>& onSymlink)
{
    device.traverseFolders({{folderPath, std::make_shared<FlatTraverserCallback>(onFile, onFolder, onSymlink)}}, 1);
}
}

// Works in two passes: up from the wanted folder to a level that answers, then down again creating
// what was missing. With a present and a/b/c wanted, the queries for a/b/c and a/b fail,
// missingNames becomes {c, b}, and a/b and then a/b/c are created. If the folder is already there,
// the list stays empty and nothing is created.
void AbstractFileSystem::createMissingFolders(const AbstractPath& folderPath)
{
    try
    {
        // Up to the nearest level that exists; a level that cannot be queried counts as missing.
        std::vector<PathString> missingNames; // bottom first
        AbstractPath existingPath = folderPath;
        for (;;)
        {
            std::optional<ItemType> type;
            try
            {
                type = getItemType(existingPath);
            }
            catch (const FileError& e)
            {
                // The root has no parent, so a failure there means that no level could be reached.
                // The root's own query error is then the one reported.
                const std::optional<AbstractPath> parentPath = getParentPath(existingPath);
                if (!parentPath)
                    throw SysError(toDetails(e));
                missingNames.push_back(getItemName(existingPath));
                existingPath = *parentPath;
                continue;
            }
            // A file cannot hold subfolders, so the climb ends in an error. A folder or a symlink
            // is accepted as the level to build on.
            if (*type == ItemType::file)
                throw SysError(nameInUseText(existingPath));
            break;
        }

        AbstractPath levelPath = existingPath;
        // The names were gathered from the bottom up, so reverse order creates each parent before
        // its child.
        for (auto it = missingNames.rbegin(); it != missingNames.rend(); ++it)
        {
            levelPath = appendRelPath(levelPath, *it);
            try
            {
                createFolderPlain(levelPath);
            }
            catch (const FileError& createError)
            {
                // Another writer may have created it in the meantime.
                ItemType type = ItemType::file;
                // getItemType throws when the item cannot be queried, which separates a creation
                // that really failed from one that found the name taken.
                try
                {
                    type = getItemType(levelPath);
                }
                catch (const FileError&)
                {
                    // Nothing there: the creation's own error tells why, not the follow-up query's.
                    throw SysError(toDetails(createError));
                }
                // A file took the name. With any other type the level exists after all, so the
                // creation error is dropped and the loop goes on to the next level.
                if (type == ItemType::file)
                    throw SysError(nameInUseText(levelPath));
            }
        }
    }
    catch (const SysError& e)
    {
        // The steps above throw SysError so that this one handler gives them all the same message,
        // which names the folder asked for rather than the level that failed.
        throw FileError(formatMessage(L"Cannot create directory %x.", folderPath), e.toString());
    }
}

// Equal paths answer without touching a device. Otherwise the devices' identities decide, and
// these are compared only within one device type. A missing identity gives false, so false means
// "not shown to be the same", not "proven different".
bool AbstractFileSystem::isSameItem(const AbstractPath& lhs, const AbstractPath& rhs)
{
    if (lhs == rhs)
        return true;
    const AbstractFileSystem& deviceL = lhs.afsDevice.ref();
    const AbstractFileSystem& deviceR = rhs.afsDevice.ref();
    if (!sameAfsType(deviceL, deviceR))
        return false;
    const std::optional<std::string> identityL = deviceL.getItemIdentity(lhs.afsPath);
    if (!identityL)
        return false;
    // Asked only once the left side has an identity, which saves a query whose answer could not
    // matter.
    const std::optional<std::string> identityR = deviceR.getItemIdentity(rhs.afsPath);
    return identityR && *identityL == *identityR;
}

// Accepts three cases: nothing there, a symlink in place of the folder, and a real folder tree. As
// in removeFolderTree, each callback may be empty.
void AbstractFileSystem::removeFolderIfExistsRecursion(const AfsPath& afsPath,
                                                       const std::function<void(const std::wstring& displayPath)>& onBeforeFileDeletion,
                                                       const std::function<void(const std::wstring& displayPath)>& onBeforeSymlinkDeletion,
                                                       const std::function<void(const std::wstring& displayPath)>& onBeforeFolderDeletion) const
{
    std::optional<ItemType> type;
    try
    {
        type = getItemTypeIfExists(afsPath);
    }
    catch (const FileError& e)
    {
        // Gives a failed type query the same message as a failed listing, so the caller sees one
        // kind of error for this folder.
        throw FileError(deleteFolderMessage(*this, afsPath), toDetails(e));
    }

    // A missing folder counts as success. The folder callback still runs once, though nothing is
    // removed, so it must not take its call as proof that the folder existed.
    if (!type)
    {
        if (onBeforeFolderDeletion)
            onBeforeFolderDeletion(getDisplayPath(afsPath));
        return;
    }
    // Must come before removeFolderTree: listing through a link could reach the target's content
    // and delete it there. Here only the link goes.
    if (*type == ItemType::symlink)
    {
        if (onBeforeSymlinkDeletion)
            onBeforeSymlinkDeletion(getDisplayPath(afsPath));
        removeSymlinkPlain(afsPath);
        return;
    }
    removeFolderTree(*this, afsPath, onBeforeFileDeletion, onBeforeSymlinkDeletion, onBeforeFolderDeletion);
}

// Reports the direct children only, through functions that may each be empty. An error on the
// folder or on one item is thrown as FileError and ends the listing.
void AbstractFileSystem::traverseFolderFlat(const AbstractPath& folderPath,
                                            const std::function<void(const FileInfo& fi)>& onFile,
                                            const std::function<void(const FolderInfo& fi)>& onFolder,
                                            const std::function<void(const SymlinkInfo& si)>& onSymlink)
{
    traverseFolderFlatOn(folderPath.afsDevice.ref(), folderPath.afsPath, onFile, onFolder, onSymlink);
}

// Deletes first and asks afterwards, so the type is queried only after a failure and a file that
// vanishes between the two steps causes no error.
void AbstractFileSystem::removeFileIfExists(const AbstractPath& filePath)
{
    try
    {
        removeFilePlain(filePath);
    }
    catch (const FileError& e)
    {
        std::optional<ItemType> type;
        try
        {
            type = getItemTypeIfExists(filePath);
        }
        catch (const FileError& e2)
        {
            // Neither call succeeded, so it is unknown whether the file exists. The deletion error
            // becomes the message and the query error its details, and neither is lost.
            throw FileError(toDetails(e), toDetails(e2));
        }
        // The inner handler has ended by now, so this rethrows the deletion error e with its type
        // intact. Without a type the file is gone, which is the result asked for, and the error is
        // swallowed.
        if (type)
            throw;
    }
}

void AbstractFileSystem::moveAndRenameItem(const AbstractPath& pathFrom, const AbstractPath& pathTo)
{
    // An empty function means the move was complete when the start call returned; otherwise the
    // call waits for its end.
    if (const MoveAwaited awaitMove = startMoveAndRenameItem(pathFrom, pathTo))
        awaitMove(); // a plain move sets no time
}

// Checks that both devices are of one type and that the source can move before handing over to the
// source device. Two different devices of the same type pass the first check, which is why pathTo
// goes on with its device attached. Both refusals throw ErrorMoveUnsupported, which a caller can
// tell from a move that was tried and failed.
AbstractFileSystem::MoveAwaited AbstractFileSystem::startMoveAndRenameItem(const AbstractPath& pathFrom, const AbstractPath& pathTo)
{
    if (!sameAfsType(pathFrom.afsDevice.ref(), pathTo.afsDevice.ref()))
        throw kiv::ErrorMoveUnsupported(generateMoveErrorMessage(pathFrom.afsDevice.ref(), pathFrom.afsPath, pathTo),
                                        notSupportedBetweenDevices());
    if (!getCapabilities(pathFrom).moves)
        throw kiv::ErrorMoveUnsupported(generateMoveErrorMessage(pathFrom.afsDevice.ref(), pathFrom.afsPath, pathTo),
                                        kiv::translate(L"Operation not supported by device."));
    return pathFrom.afsDevice.ref().startMoveAndRenameForSameAfsType(pathFrom.afsPath, pathTo);
}

// Default for a device without a deferred move: the whole move happens inside this call, and the
// null result tells moveAndRenameItem that nothing is left to wait for.
AbstractFileSystem::MoveAwaited AbstractFileSystem::startMoveAndRenameForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const
{
    moveAndRenameItemForSameAfsType(pathFrom, pathTo);
    return nullptr;
}

// Default for a device that does not override it: refuses and changes nothing. The overload below
// also calls it on purpose to raise this error.
void AbstractFileSystem::renameFileReplacing(const AfsPath& pathFrom, const AfsPath& pathTo) const
{
    throw kiv::ErrorMoveUnsupported(kiv::formatFileMessage(L"Cannot move %x to %y.", kiv::quotePath(getDisplayPath(pathFrom)),
                                                           kiv::quotePath(getDisplayPath(pathTo))),
                                    kiv::translate(L"Operation not supported by device."));
}

void AbstractFileSystem::renameFileReplacing(const AbstractPath& pathFrom, const AbstractPath& pathTo)
{
    // Stricter than the type check for moves: the device gets two bare AfsPath values and resolves
    // both on itself, so pathTo must belong to that very device.
    if (compareDevice(pathFrom.afsDevice.ref(), pathTo.afsDevice.ref()) != 0)
        throw kiv::ErrorMoveUnsupported(generateMoveErrorMessage(pathFrom.afsDevice.ref(), pathFrom.afsPath, pathTo),
                                        notSupportedBetweenDevices());
    const AbstractFileSystem& device = pathFrom.afsDevice.ref();
    // The qualified name switches off virtual dispatch, so the base version throws its "not
    // supported" error even where the device has an override. The same pattern serves item states,
    // hard links and symlinks below.
    if (!getCapabilities(pathFrom).replacingFileRename)
        return device.AbstractFileSystem::renameFileReplacing(pathFrom.afsPath, pathTo.afsPath);
    device.renameFileReplacing(pathFrom.afsPath, pathTo.afsPath);
}

std::optional<AbstractFileSystem::ItemState> AbstractFileSystem::getItemStateIfExists(const AfsPath& afsPath, bool /*followLink*/) const
{
    throw kiv::FileError(kiv::formatFileMessage(L"Cannot read file attributes of %x.", kiv::quotePath(getDisplayPath(afsPath)), L""),
                         kiv::translate(L"Operation not supported by device."));
}

// The capability is asked for this path, not for the device as a whole. Without it the base
// version throws, so an unsupported query is not mistaken for an empty result, which would mean a
// missing item.
std::optional<AbstractFileSystem::ItemState> AbstractFileSystem::getItemStateIfExists(const AbstractPath& ap, bool followLink)
{
    const AbstractFileSystem& device = ap.afsDevice.ref();
    if (!getCapabilities(ap).itemStates)
        return device.AbstractFileSystem::getItemStateIfExists(ap.afsPath, followLink);
    return device.getItemStateIfExists(ap.afsPath, followLink);
}

namespace
{
// The parameters come in the order existing file, link, but the sentence names the link first: %x
// is the new link and %y the file it refers to.
std::wstring hardLinkErrorMessage(const std::wstring& existingDisplayPath, const std::wstring& linkDisplayPath)
{
    return kiv::trimCopy(kiv::formatFileMessage(L"Cannot create hard link %x to %y.", L'\n' + kiv::quotePath(linkDisplayPath),
                                                L'\n' + kiv::quotePath(existingDisplayPath)));
}
}

void AbstractFileSystem::createHardLink(const AfsPath& existingFilePath, const AfsPath& linkPath) const
{
    throw kiv::ErrorMoveUnsupported(hardLinkErrorMessage(getDisplayPath(existingFilePath), getDisplayPath(linkPath)),
                                    kiv::translate(L"Operation not supported by device."));
}

void AbstractFileSystem::createHardLink(const AbstractPath& existingFilePath, const AbstractPath& linkPath)
{
    // Both names must lie on one device, since createHardLink receives only the two
    // device-relative paths.
    if (compareDevice(existingFilePath.afsDevice.ref(), linkPath.afsDevice.ref()) != 0)
        throw kiv::ErrorMoveUnsupported(hardLinkErrorMessage(getDisplayPath(existingFilePath), getDisplayPath(linkPath)),
                                        notSupportedBetweenDevices());
    const AbstractFileSystem& device = existingFilePath.afsDevice.ref();
    if (!getCapabilities(existingFilePath).hardLinks)
        return device.AbstractFileSystem::createHardLink(existingFilePath.afsPath, linkPath.afsPath);
    device.createHardLink(existingFilePath.afsPath, linkPath.afsPath);
}

// Picks the wording by the parent folders. From a/b to a/c it says "Cannot rename" and shows just
// c as the new name; from a/b to d/b it says "Cannot move" and shows both full paths, each on a
// line of its own.
std::wstring generateMoveErrorMessage(const AbstractFileSystem& deviceFrom, const AfsPath& pathFrom, const AbstractPath& pathTo)
{
    const std::optional<AfsPath> parentFrom = getParentAfsPath(pathFrom);
    const std::optional<AfsPath> parentTo = getParentAfsPath(pathTo.afsPath);
    // Two roots, both without a parent, count as equal, and a root never equals a path that has
    // one. The first test also protects the comparison: once parentFrom is set, parentTo is set
    // too and may be dereferenced.
    const bool sameParent = parentFrom.has_value() == parentTo.has_value() && (!parentFrom || *parentFrom == *parentTo);

    if (sameParent)
        return kiv::formatFileMessage(L"Cannot rename %x to %y.", kiv::quotePath(deviceFrom.getDisplayPath(pathFrom)),
                                      kiv::quotePath(AFS::getItemName(pathTo)));
    return kiv::trimCopy(kiv::formatFileMessage(L"Cannot move %x to %y.", L'\n' + kiv::quotePath(deviceFrom.getDisplayPath(pathFrom)),
                                                L'\n' + kiv::quotePath(AFS::getDisplayPath(pathTo))));
}

void AbstractFileSystem::copySymlink(const AbstractPath& sourcePath, const AbstractPath& targetPath, bool copyFilePermissions)
{
    if (!sameAfsType(sourcePath.afsDevice.ref(), targetPath.afsDevice.ref()))
        throw FileError(kiv::formatFileMessage(L"Cannot copy symbolic link %x to %y.", L'\n' + kiv::quotePath(getDisplayPath(sourcePath)),
                                               L'\n' + kiv::quotePath(getDisplayPath(targetPath))),
                        notSupportedBetweenDevices());
    const AbstractFileSystem& device = sourcePath.afsDevice.ref();
    // The source path's capability decides; the target's is not asked here. The target keeps its
    // device because it may differ from the source's within one type.
    if (!getCapabilities(sourcePath).symlinks)
        return device.AbstractFileSystem::copySymlinkForSameAfsType(sourcePath.afsPath, targetPath, copyFilePermissions);
    device.copySymlinkForSameAfsType(sourcePath.afsPath, targetPath, copyFilePermissions);
}

// Devices of one type copy the folder themselves. Between types only an empty folder is created,
// without any attributes of the source.
void AbstractFileSystem::copyNewFolder(const AbstractPath& sourcePath, const AbstractPath& targetPath, bool copyFilePermissions)
{
    if (sameAfsType(sourcePath.afsDevice.ref(), targetPath.afsDevice.ref()))
        return sourcePath.afsDevice.ref().copyFolderForSameAfsType(sourcePath.afsPath, targetPath, copyFilePermissions);

    createFolderPlain(targetPath);
    // Thrown after the creation, so a caller that catches this error finds the new folder in
    // place.
    if (copyFilePermissions)
        throw FileError(formatMessage(L"Cannot write permissions of %x.", targetPath), notSupportedBetweenDevices());
}

// Links on devices of different types count as unequal without either being read. A device without
// symlinks gets the base version instead of its own.
bool AbstractFileSystem::equalSymlinkContent(const AbstractPath& linkPathL, const AbstractPath& linkPathR)
{
    if (!sameAfsType(linkPathL.afsDevice.ref(), linkPathR.afsDevice.ref()))
        return false;
    const AbstractFileSystem& device = linkPathL.afsDevice.ref();
    if (!getCapabilities(linkPathL).symlinks)
        return device.AbstractFileSystem::equalSymlinkContentForSameAfsType(linkPathL.afsPath, linkPathR);
    return device.equalSymlinkContentForSameAfsType(linkPathL.afsPath, linkPathR);
}

AbstractPath AbstractFileSystem::getSymlinkTargetPath(const AbstractPath& ap)
{
    const AbstractFileSystem& device = ap.afsDevice.ref();
    if (!getCapabilities(ap).symlinks)
        return device.AbstractFileSystem::getSymlinkTargetPath(ap.afsPath);
    return device.getSymlinkTargetPath(ap.afsPath);
}
}
