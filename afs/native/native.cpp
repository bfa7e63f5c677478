/*
 * Joins the device's root with an item's relative path and hands the native path to the base
 * library's file functions, adding the choice of function, the order of steps and the clean-up
 * after a partial failure. Operations with a target on a possibly different device receive it as
 * an AbstractPath and take its native path from that path's own device. The free functions at the
 * end go the other way: they turn phrases and native paths into a device and a relative path, and
 * nativeBackEnd bundles them for registration. The root never changes after construction; the one
 * answer cached per device is whether its volume supports permissions.
 */
#include "afs/native/native.h"

#include "afs/mount_points.h"
#include "afs/native/native_image_source.h"
#include "afs/native/network_connector.h"
#include "afs/path_aliases.h"
#include "afs/path_macros.h"
#include "afs/resolve_path.h"
#include "afs/native/native_recycler.h"
#include "afs/native/native_streams.h"
#include "afs/native/native_traverser.h"
#include "kiv/extra_log.h"
#include "kiv/file_access.h"
#include "kiv/file_copy.h"
#include "kiv/file_flush.h"
#include "kiv/file_io.h"
#include "kiv/file_move.h"
#include "kiv/file_path.h"
#include "kiv/file_remove.h"
#include "kiv/file_times.h"
#include "kiv/folder_create.h"
#include "kiv/i18n.h"
#include "kiv/recycler.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <sys/stat.h>

#include <cerrno>

namespace mrq
{
namespace
{
// The cast checks nothing at run time: a device of another class would mean undefined behaviour,
// so getNativeItemPath uses dynamic_cast instead.
const NativeFileSystem& asNative(const AbstractFileSystem& device)
{
    return static_cast<const NativeFileSystem&>(device); // callers of the same-type operations guarantee the class
}

// Takes the root from the path's own device, not from the device the operation runs on, because
// source and target may have different roots, such as "/" and "/mnt/usb".
PathString getNativePathOf(const AbstractPath& ap) { return asNative(ap.afsDevice.ref()).getNativePath(ap.afsPath); }

AFS::FileCopyResult toFileCopyResult(kiv::NativeCopyResult&& copied)
{
    AFS::FileCopyResult result;
    result.fileSize = copied.fileSize;
    // Only whole seconds are kept, in line with modTimeResolutionSeconds = 1 in getCapabilities
    // and with the tv_sec values in getItemStateIfExists. A write time of 100.9 s is passed on as
    // 100.
    result.modTime = copied.lastWriteTime.tv_sec;
    result.sourceFilePrint = copied.sourceFileIndex;
    result.targetFilePrint = copied.targetFileIndex;
    // Handed over as a value and not thrown, so the result still reaches the caller as a completed
    // copy.
    result.errorModTime = std::move(copied.errorModTime);
    return result;
}
}

PathString NativeFileSystem::getNativePath(const AfsPath& afsPath) const
{
    // An empty root is what marks the null device, as in isNullDevice. The relative path is
    // dropped here, so it can never be taken for a path of its own.
    if (rootPath_.empty())
        return PathString();
    // Root "/mnt/usb" with the relative path "a/b" gives "/mnt/usb/a/b".
    return kiv::appendPath(rootPath_, afsPath.value);
}

std::wstring NativeFileSystem::getDisplayPath(const AfsPath& afsPath) const { return kiv::utfConvert<std::wstring>(getNativePath(afsPath)); }

// The result is a phrase to be parsed again, not a path to open. Phrase handling trims blanks (see
// isNativePathPhrase), so a trailing space that belongs to the name has to be protected.
PathString NativeFileSystem::getPathPhrase(const AfsPath& afsPath) const { return protectTrailingSpace(getNativePath(afsPath)); }

std::vector<PathString> NativeFileSystem::getPathPhraseAliases(const AfsPath& afsPath) const
{
    if (isNullDevice())
        return {};
    return getFolderPathAliases(getNativePath(afsPath));
}

// User interaction is allowed exactly when the caller could ask for a password; it is never asked here.
void NativeFileSystem::authenticateAccess(const RequestPasswordFun& requestPassword) const
{
    // An empty std::function converts to false, so only the presence of the password function is
    // passed on. The whole device root is connected, whichever item is wanted later.
    connectNetworkFolder(rootPath_, static_cast<bool>(requestPassword));
}

AFS::ItemType NativeFileSystem::getItemType(const AfsPath& afsPath) const { return kiv::getItemType(getNativePath(afsPath)); }

std::optional<AFS::ItemType> NativeFileSystem::getItemTypeIfExists(const AfsPath& afsPath) const
{
    return kiv::getItemTypeIfExists(getNativePath(afsPath));
}

std::optional<AFS::ItemState> NativeFileSystem::getItemStateIfExists(const AfsPath& afsPath, bool followLink) const
{
    const PathString itemPath = getNativePath(afsPath);
    struct stat info{};
    // stat reports what a link leads to and lstat the link itself, so the symlink branch below is
    // reached only with followLink == false.
    if ((followLink ? ::stat(itemPath.c_str(), &info) : ::lstat(itemPath.c_str(), &info)) != 0)
    {
        // Saved at once, because any later library call may overwrite errno.
        const int ec = errno;
        // ENOTDIR means that a parent in the path is not a folder, as in "/data/a.txt/b" where
        // a.txt is a file, so the item cannot exist either. With followLink, a link whose target
        // is gone gives ENOENT and also counts as missing.
        if (ec == ENOENT || ec == ENOTDIR)
            return std::nullopt;
        kiv::throwFileError(L"Cannot read file attributes of %x.", itemPath, followLink ? "stat" : "lstat", ec);
    }
    // the same fields as the listing's (native_traverser.cpp)
    if (S_ISDIR(info.st_mode))
        return ItemState{.type = ItemType::folder};
    if (S_ISLNK(info.st_mode))
        return ItemState{.type = ItemType::symlink, .modTime = info.st_mtim.tv_sec};
    // The inode number tells files apart only within one file system, so equal file prints mean
    // nothing across volumes.
    return ItemState{.type = ItemType::file, .fileSize = static_cast<uint64_t>(info.st_size), .modTime = info.st_mtim.tv_sec,
                     .filePrint = info.st_ino};
}

std::optional<std::string> NativeFileSystem::getItemIdentity(const AfsPath& afsPath) const
{
    const PathString itemPath = getNativePath(afsPath);
    const std::optional<PathString> folderPath = kiv::getParentFolderPath(itemPath);
    // Only the parent is looked up when there is one, so an item that does not exist yet still has
    // an identity. With "/data/link" pointing to "/data/real", the items "/data/link/x" and
    // "/data/real/x" both give the id of "/data/real" followed by "/x". A path without a parent
    // uses its own id and gets no name part.
    const std::optional<kiv::FileId> folderId = kiv::getFollowedFileIdIfExists(folderPath ? *folderPath : itemPath);
    if (!folderId)
        return std::nullopt;
    std::string identity = std::to_string(folderId->deviceId) + ':' + std::to_string(folderId->inode);
    if (folderPath)
        identity += kiv::FILE_NAME_SEPARATOR + std::string(kiv::getItemName(itemPath).view());
    return identity;
}

void NativeFileSystem::createFolderPlain(const AfsPath& afsPath) const { kiv::createDirectory(getNativePath(afsPath)); }

void NativeFileSystem::removeFolderIfExistsRecursion(const AfsPath& afsPath,
                                                     const std::function<void(const std::wstring& displayPath)>& onBeforeFileDeletion,
                                                     const std::function<void(const std::wstring& displayPath)>& onBeforeSymlinkDeletion,
                                                     const std::function<void(const std::wstring& displayPath)>& onBeforeFolderDeletion) const
{
    const PathString folderPath = getNativePath(afsPath);
    std::optional<ItemType> type;
    try
    {
        type = kiv::getItemTypeIfExists(folderPath);
    }
    catch (const kiv::FileError& e)
    {
        // Wrapped again so that the message speaks of the deletion the user asked for; the failed
        // type query remains in the details.
        throw kiv::FileError(kiv::formatFileMessage(L"Cannot delete directory %x.", folderPath), toDetails(e));
    }

    // Converts native paths to display text for the caller's callbacks. An empty callback stays an
    // empty function instead of becoming a wrapper that would throw when called. The wrapper
    // refers to the caller's function without copying it, so it must not outlive this call.
    const auto withDisplayPath = [](const std::function<void(const std::wstring& displayPath)>& notify) {
        return notify ? [&notify](const PathString& itemPath) { notify(kiv::utfConvert<std::wstring>(itemPath)); }
                      : std::function<void(const PathString&)>();
    };
    if (!type)
    {
        // A folder that is already gone is still announced once and then counts as deleted,
        // without an error.
        if (onBeforeFolderDeletion)
            onBeforeFolderDeletion(getDisplayPath(afsPath));
    }
    else if (*type == ItemType::symlink)
    {
        if (onBeforeSymlinkDeletion)
            onBeforeSymlinkDeletion(getDisplayPath(afsPath));
        // Only the link is removed; the folder it leads to keeps its content. This case has to be
        // split off before the recursive removal.
        kiv::removeSymlinkPlain(folderPath);
    }
    else
        kiv::removeDirectoryImpl(folderPath, {withDisplayPath(onBeforeFileDeletion), withDisplayPath(onBeforeSymlinkDeletion),
                                              withDisplayPath(onBeforeFolderDeletion)});
}

void NativeFileSystem::removeFilePlain(const AfsPath& afsPath) const { kiv::removeFilePlain(getNativePath(afsPath)); }

void NativeFileSystem::removeSymlinkPlain(const AfsPath& afsPath) const { kiv::removeSymlinkPlain(getNativePath(afsPath)); }

void NativeFileSystem::removeFolderPlain(const AfsPath& afsPath) const { kiv::removeDirectoryPlain(getNativePath(afsPath)); }

AbstractPath NativeFileSystem::getSymlinkTargetPath(const AfsPath& afsPath) const
{
    const PathString linkPath = getNativePath(afsPath);
    // Built before the try block because both failures below, the resolving and the parsing, use
    // the same message.
    const std::wstring message = kiv::formatFileMessage(L"Cannot determine final path for %x.", linkPath);
    PathString resolvedPath;
    try
    {
        resolvedPath = kiv::getResolvedFilePath(linkPath);
    }
    catch (const kiv::SysError& e)
    {
        // A SysError is turned into a FileError here, so callers have one error type to handle and
        // the message names the link.
        throw kiv::FileError(message, e.toString());
    }
    const std::optional<kiv::PathComponents> components = kiv::parsePathComponents(resolvedPath);
    if (!components)
        throw kiv::FileError(message, kiv::replaceCopy(std::wstring(L"Invalid path %x."), L"%x", kiv::quotePath(resolvedPath)));

    return AbstractPath(kiv::makeSharedRef<NativeFileSystem>(components->rootPath), AfsPath(components->relPath));
}

kiv::ImageHolder NativeFileSystem::getItemIcon(const AfsPath& afsPath, int pixelSize) const
{
    // Fetched once into a local, so the null test and the call use the same function even if
    // another thread installs a new source in between.
    const NativeImageFunction icon = getNativeImageSource().icon;
    return icon ? icon(getNativePath(afsPath), pixelSize) : kiv::ImageHolder();
}

kiv::ImageHolder NativeFileSystem::getItemThumbnail(const AfsPath& afsPath, int pixelSize) const
{
    const NativeImageFunction thumbnail = getNativeImageSource().thumbnail;
    return thumbnail ? thumbnail(getNativePath(afsPath), pixelSize) : kiv::ImageHolder();
}

std::unique_ptr<AFS::InputStream> NativeFileSystem::openInputStream(const AfsPath& afsPath) const
{
    return std::make_unique<InputStreamNative>(getNativePath(afsPath));
}

std::unique_ptr<AFS::OutputStreamImpl> NativeFileSystem::openOutputStream(const AfsPath& afsPath, std::optional<uint64_t> streamSize,
                                                                          std::optional<int64_t> modTime) const
{
    return std::make_unique<OutputStreamNative>(getNativePath(afsPath), streamSize, modTime);
}

void NativeFileSystem::flushFile(const AfsPath& afsPath) const { kiv::flushFileToDisk(getNativePath(afsPath)); }

void NativeFileSystem::traverseFolders(const TraverserWorkload& workload, size_t parallelOps) const
{
    // The list holds its own shared_ptr copies, which keep the callbacks alive until the traversal
    // returns.
    std::vector<std::pair<PathString, std::shared_ptr<TraverserCallback>>> folders;
    for (const auto& [afsPath, callback] : workload)
        folders.emplace_back(getNativePath(afsPath), callback);
    traverseNativeFolders(folders, parallelOps);
}

int64_t NativeFileSystem::getFreeDiskSpace(const AfsPath& afsPath) const { return kiv::getFreeDiskSpace(getNativePath(afsPath)); }

std::unique_ptr<AFS::RecycleSession> NativeFileSystem::createRecyclerSession(const AfsPath& baseFolderPath) const
{
    return std::make_unique<RecycleSessionNative>(getNativePath(baseFolderPath));
}

void NativeFileSystem::moveToRecycleBin(const AfsPath& afsPath) const { kiv::moveToRecycleBin(getNativePath(afsPath)); }

std::weak_ordering NativeFileSystem::compareDeviceSameType(const AbstractFileSystem& other) const
{
    // The root text alone decides, so two device objects with equal roots are the same device.
    // This matters because createNativeItemPath makes a new object for every path.
    return kiv::compareNativePath(rootPath_, asNative(other).rootPath_);
}

DeviceCapabilities NativeFileSystem::getCapabilities() const
{
    // The null device has no root to ask about, so it reports the default capabilities before the
    // once-only query is reached.
    if (isNullDevice())
        return {};
    // Threads arriving during the query wait for it, and afterwards permissions_ is read without a
    // lock because nothing writes it again. The exception is caught inside the lambda on purpose:
    // if it left call_once, the flag would stay unset and the next call would ask again. A failed
    // query therefore leaves permissions_ false for the life of this object.
    std::call_once(permissionsChecked_, [this] {
        try
        {
            permissions_ = kiv::supportsPermissions(rootPath_);
        }
        catch (const kiv::FileError&) // a root that is not there (yet): nothing can be copied onto it anyway
        {
        }
    });
    return {.symlinks = true,
            .recycleBin = true,
            .moves = true,
            .modTimes = true,
            .modTimeResolutionSeconds = 1,
            .permissions = permissions_,
            .atomicWrites = false,
            .freeSpace = true,
            .replacingFileRename = true,
            .hardLinks = true,
            .itemStates = true,
            .fileFlush = true};
}

bool NativeFileSystem::equalSymlinkContentForSameAfsType(const AfsPath& linkPathL, const AbstractPath& linkPathR) const
{
    const auto readTarget = [](const PathString& linkPath) {
        try
        {
            // The stored text is compared, not the place it leads to: "../a" and "/data/a" differ
            // even when both reach the same file.
            return kiv::getSymlinkTarget(linkPath).targetPath;
        }
        catch (const kiv::SysError& e)
        {
            // Names the link that could not be read, since either of the two may be the cause.
            throw kiv::FileError(kiv::formatFileMessage(L"Cannot resolve symbolic link %x.", linkPath), e.toString());
        }
    };
    return readTarget(getNativePath(linkPathL)) == readTarget(getNativePathOf(linkPathR));
}

void NativeFileSystem::moveAndRenameItemForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const
{
    // Refused before the file system is touched. The separate error type lets a caller tell "copy
    // and delete instead" from a real failure.
    if (compareDeviceSameType(pathTo.afsDevice.ref()) != 0)
        throw kiv::ErrorMoveUnsupported(generateMoveErrorMessage(*this, pathFrom, pathTo),
                                        kiv::translate(L"Operation not supported between different devices."));
    // A volume mounted below the device's folders is not in the table the device was made with: the
    // rename itself reports EXDEV as ErrorMoveUnsupported.
    kiv::moveAndRename(getNativePath(pathFrom), getNativePathOf(pathTo), false /*replaceExisting*/);
}

void NativeFileSystem::renameFileReplacing(const AfsPath& pathFrom, const AfsPath& pathTo) const
{
    // Both paths are relative to this one device, so no device comparison is made, and unlike in
    // the move above an existing target is replaced.
    kiv::renameFileReplacingDurably(getNativePath(pathFrom), getNativePath(pathTo));
}

void NativeFileSystem::createHardLink(const AfsPath& existingFilePath, const AfsPath& linkPath) const
{
    kiv::createHardLink(getNativePath(existingFilePath), getNativePath(linkPath));
}

AFS::FileCopyResult NativeFileSystem::copyFileForSameAfsType(const AfsPath& sourcePath, const StreamAttributes& /*attrSource*/,
                                                             const AbstractPath& targetPath, bool copyFilePermissions,
                                                             const IoCallback& notifyUnbufferedIO, StreamEnd /*end: a local file ends at once*/) const
{
    const PathString sourcePathNative = getNativePath(sourcePath);
    const PathString targetPathNative = getNativePathOf(targetPath);

    // Comes first because the permissions below need an existing target.
    kiv::NativeCopyResult copied = kiv::copyNewFile(sourcePathNative, targetPathNative, notifyUnbufferedIO);
    if (copyFilePermissions)
        try
        {
            // With follow, a link at the source path contributes the permissions of the file it
            // leads to, not its own.
            kiv::copyItemPermissions(sourcePathNative, targetPathNative, kiv::LinkHandling::follow);
        }
        catch (...)
        {
            // The finished copy is removed again rather than left with other access rights than
            // requested. The bare throw then passes on the original exception, whatever its type.
            kiv::tryRemoveFilePlain(targetPathNative);
            throw;
        }

    return toFileCopyResult(std::move(copied));
}

// An unnamed file (O_TMPFILE) linked under the target's name once complete, where the target's
// folder can hold one.
std::optional<AFS::FileCopyResult> NativeFileSystem::copyNewFileWholeForSameAfsType(const AfsPath& sourcePath, const AbstractPath& targetPath,
                                                                                    const IoCallback& notifyUnbufferedIO) const
{
    std::optional<kiv::NativeCopyResult> copied = kiv::copyNewFileUnnamed(getNativePath(sourcePath), getNativePathOf(targetPath), notifyUnbufferedIO);
    // An empty result is not an error: the caller has to copy in another way, such as
    // copyFileForSameAfsType. Real failures arrive as exceptions. This route has no permission
    // step.
    if (!copied)
        return std::nullopt;
    return toFileCopyResult(std::move(*copied));
}

void NativeFileSystem::copyFolderForSameAfsType(const AfsPath& sourcePath, const AbstractPath& targetPath, bool copyFilePermissions) const
{
    const PathString sourcePathNative = getNativePath(sourcePath);
    const PathString targetPathNative = getNativePathOf(targetPath);

    kiv::createDirectory(targetPathNative);
    try
    {
        kiv::copyFolderAttributes(sourcePathNative, targetPathNative);
    }
    catch (const kiv::FileError&) {} // the folder stays as created: its time and mode are not essential

    // Stands outside the try block because permissions were asked for explicitly: a failure
    // reaches the caller, while the new folder stays in place.
    if (copyFilePermissions)
        kiv::copyItemPermissions(sourcePathNative, targetPathNative, kiv::LinkHandling::follow);
}

void NativeFileSystem::copySymlinkForSameAfsType(const AfsPath& sourcePath, const AbstractPath& targetPath, bool copyFilePermissions) const
{
    const PathString sourcePathNative = getNativePath(sourcePath);
    const PathString targetPathNative = getNativePathOf(targetPath);

    kiv::copySymlink(sourcePathNative, targetPathNative);
    if (copyFilePermissions)
        try
        {
            // With direct, the link itself is addressed; following it would change the file or
            // folder it leads to.
            kiv::copyItemPermissions(sourcePathNative, targetPathNative, kiv::LinkHandling::direct);
        }
        catch (...)
        {
            try
            {
                kiv::removeSymlinkPlain(targetPathNative);
            }
            catch (const kiv::FileError& e)
            {
                // Only logged, because throwing here would replace the permission error that the
                // caller needs to see.
                kiv::logExtraError(e.toString());
            }
            // The inner handler has ended by now, so this rethrows the permission error and not
            // the one from the removal.
            throw;
        }
}

AbstractPath createNativeItemPath(const PathString& nativePath)
{
    if (const std::optional<kiv::PathComponents> components = kiv::parsePathComponents(nativePath))
    {
        // The mount table is consulted at this moment, so paths on the same volume get equal
        // roots, and compareDeviceSameType relies on that to allow a move between them.
        const kiv::PathComponents onVolume = splitAtMountPoint(*components, getMountPoints());
        return AbstractPath(kiv::makeSharedRef<NativeFileSystem>(onVolume.rootPath), AfsPath(onVolume.relPath));
    }
    // A text without a root is kept whole as the device root, so getNativePath gives it back
    // unchanged. The empty text yields an empty root and thereby the null device.
    return AbstractPath(kiv::makeSharedRef<NativeFileSystem>(nativePath), AfsPath());
}

AbstractPath createNativeItemPathFromPhrase(const PathString& pathPhrase) { return createNativeItemPath(resolvePathPhrase(pathPhrase)); }

bool isNativePathPhrase(const PathString& pathPhrase)
{
    // Macros are expanded before any test, since "%HOME%/x" shows its leading separator only
    // afterwards.
    const PathString phrase = kiv::trimCopy(expandMacros(pathPhrase));
    if (phrase.empty())
        return true;
    // The prefix tests must precede the root check: "[Backup]/x" has no root until its label is
    // resolved and would be turned down below.
    const std::string_view text = phrase.view();
    // A volume path of a file written on Windows, or a volume label: resolution decides what it names.
    if ((text.size() >= 4 && text.starts_with("\\\\?\\")) || text.starts_with('['))
        return true;
    return kiv::parsePathComponents(phrase).has_value();
}

PathString getNativeItemPath(const AbstractPath& ap)
{
    // The path may belong to any back end here, and the pointer form of dynamic_cast gives null
    // for a foreign device instead of throwing.
    if (const auto device = dynamic_cast<const NativeFileSystem*>(&ap.afsDevice.ref()))
        return device->getNativePath(ap.afsPath);
    return PathString();
}

AbstractPath getNullPath() { return AbstractPath(kiv::makeSharedRef<NativeFileSystem>(PathString()), AfsPath()); }

BackEnd nativeBackEnd()
{
    // Filled by position, so the values must follow the order of BackEnd's members; the two empty
    // braces leave theirs at the defaults.
    return {DeviceKind::native, {isNativePathPhrase, createNativeItemPathFromPhrase}, {}, {}, {createNativeItemPath, getNativeItemPath}};
}
}
