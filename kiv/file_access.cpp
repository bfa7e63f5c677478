/*
 * Asks the system about local items and volumes by path or descriptor and turns failures into
 * errors with text for the user. getItemTypeImpl is the base of the existence questions:
 * getItemTypeIfExistsImpl climbs to parent folders through it, and getFreeDiskSpace uses that
 * climb to find a path it can query. Their wrappers catch SysError and make its text the details
 * of a FileError. File system names come from the mount table or else the magic number, and decide
 * about sparse copies and the FAT hint in write errors. Nothing is cached, so an answer can be
 * outdated once the caller acts on it.
 */
#include "kiv/file_access.h"

#include "kiv/dir_traverser.h"
#include "kiv/fd_guard.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kiv
{
namespace
{
// A link shows only in a mode that came from lstat; stat has already followed it and gives the
// target's mode.
ItemType itemTypeOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return ItemType::symlink;
    if (S_ISDIR(mode))
        return ItemType::folder;
    return ItemType::file;
}

// Each error replaced the way a nested error is shown inside another's details: no empty lines.
std::wstring withoutEmptyLines(std::wstring text)
{
    // "msg\n\ndetails" becomes "msg\ndetails", so that only the outer FileError has an empty line
    // between message and details.
    return replaceCopy(std::move(text), L"\n\n", L"\n");
}

// Fallback for file systems the mount table does not name under the device of the item (a btrfs
// subvolume reports a device of its own).
std::string fileSystemNameFromMagic(int64_t magic)
{
    switch (magic)
    {
        case 0xEF53: return "ext4";
        case 0x58465342: return "xfs";
        case 0x9123683E: return "btrfs";
        case 0x01021994: return "tmpfs";
        case 0x4d44: return "vfat";
        case 0x2011BAB0: return "exfat";
        case 0x5346544e: return "ntfs";
        case 0x7366746e: return "ntfs3";
        case 0x65735546: return "fuseblk";
        case 0x6969: return "nfs";
        case 0xFF534D42: return "cifs";
        case 0xFE534D42: return "smb2";
        case 0x2FC12FC1: return "zfs";
        case 0xF2F52010: return "f2fs";
        case 0x794c7630: return "overlay";
        case 0x9fa0: return "proc";
        // An empty name means unknown: canCopyAsSparse then answers false and describeWriteError
        // adds no hint.
        default: return {};
    }
}

// The type field of the first /proc/self/mountinfo line whose device is the item's.
std::string fileSystemNameFromMountTable(dev_t device)
{
    std::unique_ptr<FILE, decltype(&std::fclose)> mountInfo(std::fopen("/proc/self/mountinfo", "re"), &std::fclose);
    if (!mountInfo)
        return {};
    // getline allocates this buffer, enlarges it as needed and reuses it for each line, so it is
    // freed once, after the loop.
    char* line = nullptr;
    size_t lineCapacity = 0;
    std::string name;
    while (::getline(&line, &lineCapacity, mountInfo.get()) > 0)
    {
        // "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw,errors=continue"
        unsigned major = 0;
        unsigned minor = 0;
        // For the sample line this reads 98 and 0, which makedev joins into the form of st_dev. A
        // line that does not parse is skipped like one of another device.
        if (std::sscanf(line, "%*u %*u %u:%u", &major, &minor) != 2 || makedev(major, minor) != device)
            continue;
        const std::string_view text(line);
        // The number of fields before " - " varies (master:1 is optional), so the type is found
        // from the separator and not by counting. In the sample the rest is "ext3 /dev/root ...",
        // cut at its first space to "ext3".
        const size_t separator = text.find(" - ");
        if (separator == std::string_view::npos)
            continue;
        const std::string_view rest = text.substr(separator + 3);
        // The assignment copies the characters; the views point into the line buffer, which is
        // freed below.
        name = rest.substr(0, rest.find(' '));
        break;
    }
    std::free(line);
    return name;
}

std::string fileSystemNameOf(const struct stat& itemInfo, const struct statfs& volumeInfo)
{
    std::string name = fileSystemNameFromMountTable(itemInfo.st_dev);
    if (name.empty())
        name = fileSystemNameFromMagic(static_cast<int64_t>(volumeInfo.f_type));
    return name;
}

// A path written on Windows names no local item; the system would resolve it against the current
// folder.
bool hasWindowsRoot(const PathString& path)
{
    const std::optional<PathComponents> components = parsePathComponents(path);
    return components && isWindowsPathRoot(components->rootPath);
}

bool hasHoles(const struct stat& info)
{
    // st_blocks counts units of 512 bytes whatever the block size of the volume. A file of 1048576
    // bytes with 8 blocks has 4096 allocated and so has holes; one of 4096 bytes with 8 blocks has
    // none.
    return S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_blocks) * 512 < static_cast<uint64_t>(info.st_size);
}
}

ItemType getItemTypeImpl(const PathString& itemPath)
{
    // ENOENT makes getItemTypeIfExistsImpl treat such a path as a missing item: it tries the
    // parent, or rethrows when there is none.
    if (hasWindowsRoot(itemPath))
        throw SysErrorCode("lstat", ENOENT);
    struct stat info;
    if (::lstat(itemPath.c_str(), &info) != 0)
        throw SysErrorCode("lstat", errno);
    return itemTypeOf(info.st_mode);
}

ItemType getItemType(const PathString& itemPath)
{
    try
    {
        return getItemTypeImpl(itemPath);
    }
    catch (const SysError& e)
    {
        throw FileError(formatFileMessage(L"Cannot read file attributes of %x.", itemPath), e.toString());
    }
}

// For /a/b/c with only /a present, the lookups of c and b fail and the one of /a gives a folder.
// The call for /a/b finds no b in the listing of /a and returns /a, which the call for /a/b/c
// passes on without listing anything.
std::variant<ItemType, PathString> getItemTypeIfExistsImpl(const PathString& itemPath)
{
    try
    {
        return getItemTypeImpl(itemPath);
    }
    catch (const SysErrorCode& e)
    {
        // ENOTDIR: some ancestor is not a folder; the recursion below finds which one.
        const std::optional<PathString> parentPath = getParentFolderPath(itemPath);
        // Other errors, such as EACCES, say nothing about whether the item exists, and without a
        // parent there is nothing left to ask; both go on unchanged.
        if ((e.errorCode() != ENOENT && e.errorCode() != ENOTDIR) || !parentPath)
            throw;

        std::variant<ItemType, PathString> parentType = getItemTypeIfExistsImpl(*parentPath);
        if (const PathString* existingAncestor = std::get_if<PathString>(&parentType))
            return *existingAncestor;

        ItemType parentItemType = std::get<ItemType>(parentType);
        // A link to a folder is a valid parent. Only a link that resolves to something else counts
        // as a file; one that cannot be followed stays a link and is left to the listing below.
        if (parentItemType == ItemType::symlink)
        {
            struct stat targetInfo;
            if (::stat(parentPath->c_str(), &targetInfo) == 0 && !S_ISDIR(targetInfo.st_mode))
                parentItemType = ItemType::file;
        }
        if (parentItemType == ItemType::file)
            throw SysError(formatFileMessage(L"The name %x is already used by another item.", getItemName(*parentPath)));

        // Only the listing confirms that the item is missing, rather than present but unreadable.
        const PathString itemName = getItemName(itemPath);
        // Names are compared byte by byte, and the callback does not end the traversal at a match,
        // so the cost grows with the size of the folder.
        bool listed = false;
        try
        {
            traverseFolderNames(*parentPath, [&](std::string_view name) {
                if (name == itemName.view())
                    listed = true;
            });
        }
        catch (const FileError& listingError)
        {
            // Raised as SysError because the callers catch that type and add the message naming
            // the item they were asked about.
            throw SysError(withoutEmptyLines(listingError.toString()));
        }
        // The item may have appeared between lstat and the listing; reporting it as missing would
        // be wrong, so this is an error.
        if (listed)
            throw SysError(translate(L"Temporary access error:") + L' ' + e.toString());
        return *parentPath;
    }
}

std::optional<ItemType> getItemTypeIfExists(const PathString& itemPath)
{
    try
    {
        const std::variant<ItemType, PathString> result = getItemTypeIfExistsImpl(itemPath);
        if (const ItemType* type = std::get_if<ItemType>(&result))
            return *type;
        return std::nullopt;
    }
    catch (const SysError& e)
    {
        throw FileError(formatFileMessage(L"Cannot read file attributes of %x.", itemPath), e.toString());
    }
}

uint64_t getFileSize(const PathString& filePath)
{
    struct stat info;
    if (::stat(filePath.c_str(), &info) != 0)
        throw FileError(formatFileMessage(L"Cannot read file attributes of %x.", filePath), describeSystemError("stat", errno));
    return static_cast<uint64_t>(info.st_size);
}

int64_t getFreeDiskSpace(const PathString& path)
{
    try
    {
        // A link counts where it is, not where it points (a dangling link points nowhere).
        const std::variant<ItemType, PathString> existing = getItemTypeIfExistsImpl(path);
        // For a missing /mnt/a/new/x whose deepest existing ancestor is /mnt/a, the volume of
        // /mnt/a is asked. statvfs follows links, hence the parent folder for a link.
        PathString queryPath = path;
        if (const PathString* ancestor = std::get_if<PathString>(&existing))
            queryPath = *ancestor;
        else if (std::get<ItemType>(existing) == ItemType::symlink)
            if (std::optional<PathString> parentPath = getParentFolderPath(path))
                queryPath = *parentPath;

        struct statvfs volumeInfo;
        if (::statvfs(queryPath.c_str(), &volumeInfo) != 0)
            throw SysError(describeSystemError("statvfs", errno));

        // A full volume has 0 bytes free; only a file system without any capacity has no figure.
        if (volumeInfo.f_blocks == 0)
            return -1;
        // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 give 4096000. The cast
        // makes the multiplication 64 bits wide.
        const uint64_t freeBytes = static_cast<uint64_t>(volumeInfo.f_bavail) * volumeInfo.f_frsize;
        // The cap keeps a huge value from turning negative, where it could be taken for the -1 of
        // a volume without capacity.
        return freeBytes > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(freeBytes);
    }
    catch (const SysError& e)
    {
        throw FileError(formatFileMessage(L"Cannot determine free disk space for %x.", path), e.toString());
    }
}

std::string getFileSystemName(const PathString& path)
{
    struct stat itemInfo;
    struct statfs volumeInfo;
    // Both calls follow links, so a link gives the file system of its target. stat supplies the
    // device for the mount table, statfs the magic number for the fallback.
    if (::stat(path.c_str(), &itemInfo) != 0 || ::statfs(path.c_str(), &volumeInfo) != 0)
        return {};
    return fileSystemNameOf(itemInfo, volumeInfo);
}

std::string getFileSystemName(int fileDescriptor)
{
    struct stat itemInfo;
    struct statfs volumeInfo;
    if (::fstat(fileDescriptor, &itemInfo) != 0 || ::fstatfs(fileDescriptor, &volumeInfo) != 0)
        return {};
    return fileSystemNameOf(itemInfo, volumeInfo);
}

bool isFatFileSystem(std::string_view fileSystemName)
{
    for (const char* fatName : {"fat", "vfat", "msdos", "fat32", "exfat"})
        if (equalAsciiNoCase(fileSystemName, std::string_view(fatName)))
            return true;
    return false;
}

bool limitsFilesTo4GiB(std::string_view fileSystemName)
{
    return isFatFileSystem(fileSystemName) && !equalAsciiNoCase(fileSystemName, std::string_view("exfat"));
}

std::wstring describeWriteError(std::string_view functionName, int errorCode, std::string_view fileSystemName)
{
    std::wstring details = describeSystemError(functionName, errorCode);
    if (errorCode == EFBIG && limitsFilesTo4GiB(fileSystemName))
        details += L"\nFAT volumes cannot store files larger than 4 gigabytes.";
    return details;
}

// errorCode must be the errno saved right after the failed call, since asking for the file system
// makes further calls that can change errno.
std::wstring describeWriteErrorOfFile(std::string_view functionName, int errorCode, int fileDescriptor)
{
    // the file system is asked only where its answer can matter
    return describeWriteError(functionName, errorCode, errorCode == EFBIG ? getFileSystemName(fileDescriptor) : std::string());
}

void throwWriteError(const wchar_t* text, const PathString& itemPath, std::string_view functionName, int errorCode, int fileDescriptor)
{
    throw FileError(formatFileMessage(text, itemPath), describeWriteErrorOfFile(functionName, errorCode, fileDescriptor));
}

bool canCopyAsSparse(const struct stat& sourceInfo, int targetFileDescriptor)
{
    // Tested first so that a source without holes costs no query of the target's volume.
    if (!hasHoles(sourceInfo))
        return false;
    const std::string fileSystem = getFileSystemName(targetFileDescriptor);
    return !fileSystem.empty() && !isFatFileSystem(fileSystem);
}

bool canCopyAsSparse(const PathString& sourcePath, const PathString& targetPath)
{
    struct stat sourceInfo;
    if (::stat(sourcePath.c_str(), &sourceInfo) != 0 || !hasHoles(sourceInfo))
        return false;
    // The name comes from stat on this path, so a target that does not exist yet gives false.
    const std::string fileSystem = getFileSystemName(targetPath);
    return !fileSystem.empty() && !isFatFileSystem(fileSystem);
}

SymlinkRawContent getSymlinkTarget(const PathString& linkPath)
{
    struct stat linkInfo;
    if (::lstat(linkPath.c_str(), &linkInfo) != 0)
        throw SysError(describeSystemError("lstat", errno));
    if (!S_ISLNK(linkInfo.st_mode))
        throw SysError(L"Not a symbolic link.");

    // st_size is the target's length, but the link may change between the two calls: grow until the
    // whole text fits.
    size_t capacity = linkInfo.st_size > 0 ? static_cast<size_t>(linkInfo.st_size) + 1 : 256;
    for (;;)
    {
        PathString target;
        target.resize(capacity);
        const ssize_t length = ::readlink(linkPath.c_str(), target.begin(), capacity);
        if (length < 0)
            throw SysError(describeSystemError("readlink", errno));
        // readlink cuts a long target silently, so a full buffer may hold only part of it. With
        // st_size 5 the capacity is 6 and 5 bytes fit; if the target has grown to 10, readlink
        // fills all 6 and the next round, with 12, gets the whole.
        if (static_cast<size_t>(length) < capacity)
        {
            target.resize(static_cast<size_t>(length));
            return {target, linkInfo.st_atim, linkInfo.st_mtim, linkInfo.st_ctim};
        }
        capacity *= 2;
    }
}

PathString getResolvedFilePath(const PathString& itemPath)
{
    // realpath allocates the result with malloc, hence free as the deleter. It fails when any part
    // of the path is missing.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(itemPath.c_str(), nullptr), &std::free);
    if (!resolved)
        throw SysError(describeSystemError("realpath", errno));
    return PathString(resolved.get());
}

FileId makeFileId(const struct stat& itemInfo)
{
    return {static_cast<uint64_t>(itemInfo.st_dev), static_cast<uint64_t>(itemInfo.st_ino)};
}

// Hard links to one file share device and inode and so get equal ids.
FileId getFileId(const PathString& itemPath)
{
    struct stat info;
    if (::lstat(itemPath.c_str(), &info) != 0)
        throw FileError(formatFileMessage(L"Cannot read file attributes of %x.", itemPath), describeSystemError("lstat", errno));
    return makeFileId(info);
}

std::optional<FileId> getFollowedFileIdIfExists(const PathString& itemPath)
{
    struct stat info;
    if (::stat(itemPath.c_str(), &info) == 0)
        return makeFileId(info);
    // A dangling link also ends here, as stat reports ENOENT for its missing target. Other
    // failures, such as denied access, must not pass for absence.
    if (errno == ENOENT || errno == ENOTDIR)
        return std::nullopt;
    throw FileError(formatFileMessage(L"Cannot read file attributes of %x.", itemPath), describeSystemError("stat", errno));
}

std::wstring formatFileMessage(const wchar_t* text, const PathString& itemPath)
{
    // The text is translated before the path goes in, so the lookup sees the placeholder and not a
    // path.
    return replaceCopy(translate(text), L"%x", quotePath(itemPath));
}

void throwFileError(const wchar_t* text, const PathString& itemPath, std::string_view functionName, int errorCode)
{
    throw FileError(formatFileMessage(text, itemPath), describeSystemError(functionName, errorCode));
}

std::wstring formatFileMessage(const wchar_t* text, const std::wstring& textX, const std::wstring& textY)
{
    const std::wstring translated = translate(text);
    std::wstring result;
    // Inserted text is never scanned again: L"%x to %y" with textX L"%y" and textY L"b" gives L"%y
    // to b". A lone % at the end is copied as it is.
    for (size_t pos = 0; pos < translated.size();)
        if (translated.compare(pos, 2, L"%x") == 0)
            result += textX, pos += 2;
        else if (translated.compare(pos, 2, L"%y") == 0)
            result += textY, pos += 2;
        else
            result += translated[pos++];
    return result;
}

std::string readSmallFileImpl(const PathString& filePath)
{
    const int fd = ::open(filePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        KIV_THROW_LAST_SYS_ERROR_CODE("open(" + std::string(filePath.view()) + ")");
    const FdGuard closer(fd);

    std::string content;
    char buffer[4096];
    for (;;)
    {
        // A read may return less than the buffer holds before the end of the file; only 0 ends the
        // loop.
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n == 0)
            return content;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            KIV_THROW_LAST_SYS_ERROR_CODE("read(" + std::string(filePath.view()) + ")");
        }
        // The explicit length keeps zero bytes inside the content.
        content.append(buffer, static_cast<size_t>(n));
    }
}

PathString getTempFolderPath()
{
    PathString path("/tmp");
    // An unset, empty or relative TMPDIR leaves /tmp in place; whether the folder exists is not
    // checked.
    if (const char* tmpDir = std::getenv("TMPDIR"); tmpDir && tmpDir[0] == FILE_NAME_SEPARATOR)
        path = tmpDir;
    // "/var/tmp//" becomes "/var/tmp", while "/" keeps its only character.
    while (path.length() > 1 && path.back() == FILE_NAME_SEPARATOR)
        path.resize(path.length() - 1);
    return path;
}
}
