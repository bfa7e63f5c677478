#include "kiv/recycler.h"

#include "kiv/extra_log.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_move.h"
#include "kiv/file_path.h"
#include "kiv/folder_create.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/sys_info.h"
#include "kiv/time.h"
#include "kiv/url_encoding.h"
#include "kiv/utf.h"

#include <cerrno>
#include <map>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#ifndef STATX_MNT_ID
#define STATX_MNT_ID 0x00001000U
#endif

namespace kiv
{
namespace
{
struct TrashFolder
{
    PathString root;                  // holds files/ and info/
    std::optional<PathString> topDir; // the mount's top folder for a mount's own trash: Path= is relative to it
};

// The mount an item belongs to. Renames work only within one mount, and two mounts of one device
// (bind mounts) are two mounts, so the mount id counts where the kernel reports it.
struct MountKey
{
    uint64_t mountId = 0; // 0: not reported
    uint64_t device = 0;

    bool operator==(const MountKey& other) const
    {
        return mountId != 0 && other.mountId != 0 ? mountId == other.mountId : device == other.device;
    }
};

MountKey getMountKey(const PathString& folderPath)
{
    struct statx info{};
    if (::statx(AT_FDCWD, folderPath.c_str(), 0, STATX_BASIC_STATS | STATX_MNT_ID, &info) != 0)
        KIV_THROW_LAST_SYS_ERROR("statx(" + toStdString(folderPath) + ")");
    return {(info.stx_mask & STATX_MNT_ID) ? info.stx_mnt_id : 0, ::makedev(info.stx_dev_major, info.stx_dev_minor)};
}

// The highest folder above (or at) a resolved folder path that is still on its mount.
PathString findTopDir(const PathString& resolvedFolder, const MountKey& mount)
{
    PathString current = resolvedFolder;
    while (const std::optional<PathString> parent = getParentFolderPath(current))
    {
        if (!(getMountKey(*parent) == mount))
            break;
        current = *parent;
    }
    return current;
}

// A folder of our own: made 0700 when missing, and refused when it is a link, no folder, or owned
// by someone else (who could read or swap what we put in).
bool ensurePrivateFolder(const PathString& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

bool ensureFilesAndInfo(const PathString& trashRoot)
{
    return ensurePrivateFolder(appendPath(trashRoot, "files")) && ensurePrivateFolder(appendPath(trashRoot, "info"));
}

// $topdir/.Trash is the administrator's: a real folder with the sticky bit, so that users cannot
// remove each other's trash. Anything else is not used.
std::optional<PathString> getAdminTrash(const PathString& topDir)
{
    const PathString adminTrash = appendPath(topDir, ".Trash");
    struct stat info;
    if (::lstat(adminTrash.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !(info.st_mode & S_ISVTX))
        return std::nullopt;
    const PathString userTrash = appendPath(adminTrash, numberTo<std::string>(::geteuid()).c_str());
    if (!ensurePrivateFolder(userTrash) || !ensureFilesAndInfo(userTrash))
        return std::nullopt;
    return userTrash;
}

std::optional<PathString> getUserTopDirTrash(const PathString& topDir)
{
    const PathString userTrash = appendPath(topDir, (".Trash-" + numberTo<std::string>(::geteuid())).c_str());
    if (!ensurePrivateFolder(userTrash) || !ensureFilesAndInfo(userTrash))
        return std::nullopt;
    return userTrash;
}

// The trash for items of a resolved folder; none when its mount has no usable one.
std::optional<TrashFolder> getTrashFor(const PathString& resolvedFolder) // throw SysError, FileError
{
    const MountKey mount = getMountKey(resolvedFolder);

    const PathString homeTrash = appendPath(getKnownFolderPath(KnownFolder::data), "Trash");
    // The home trash may not exist yet: its deepest existing ancestor tells the mount.
    const std::variant<ItemType, PathString> homeTrashState = getItemTypeIfExistsImpl(homeTrash);
    const PathString existingHomePath = std::holds_alternative<PathString>(homeTrashState) ? std::get<PathString>(homeTrashState) : homeTrash;
    if (getMountKey(existingHomePath) == mount)
    {
        if (const std::optional<PathString> dataHome = getParentFolderPath(homeTrash))
            createDirectoryIfMissing(*dataHome);
        if (::mkdir(homeTrash.c_str(), 0700) != 0 && errno != EEXIST)
            KIV_THROW_LAST_SYS_ERROR("mkdir(" + toStdString(homeTrash) + ")");
        for (const char* subFolder : {"files", "info"})
        {
            const PathString path = appendPath(homeTrash, subFolder);
            if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
                KIV_THROW_LAST_SYS_ERROR("mkdir(" + toStdString(path) + ")");
        }
        return TrashFolder{homeTrash, std::nullopt};
    }

    const PathString topDir = findTopDir(resolvedFolder, mount);
    if (const std::optional<PathString> adminTrash = getAdminTrash(topDir))
        return TrashFolder{*adminTrash, topDir};
    if (const std::optional<PathString> userTrash = getUserTopDirTrash(topDir))
        return TrashFolder{*userTrash, topDir};
    return std::nullopt;
}

// The name in the trash: the item's name, then "name.2.ext", "name.3.ext", ... The info file's name
// (the name + ".trashinfo") must fit into 255 bytes; a long name is cut at a character boundary.
PathString makeTrashName(const PathString& itemName, int attempt)
{
    constexpr size_t maxLength = 255 - std::char_traits<char>::length(".trashinfo");
    const std::string_view name = itemName.view();
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string_view::npos && dot > 0 && name.size() - dot <= 16;
    std::string_view base = hasExtension ? name.substr(0, dot) : name;
    const std::string_view extension = hasExtension ? name.substr(dot) : std::string_view();
    const std::string suffix = attempt > 1 ? "." + numberTo<std::string>(attempt) : std::string();

    if (base.size() + suffix.size() + extension.size() > maxLength)
    {
        size_t keep = maxLength > suffix.size() + extension.size() ? maxLength - suffix.size() - extension.size() : 0;
        while (keep > 0 && keep < base.size() && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80)
            --keep;
        base = base.substr(0, keep);
    }
    return PathString((std::string(base) + suffix + std::string(extension)).c_str());
}

void writeInfoFile(int fd, const std::string& content, const PathString& infoPath)
{
    size_t written = 0;
    while (written < content.size())
    {
        const ssize_t rv = ::write(fd, content.data() + written, content.size() - written);
        if (rv < 0 && errno == EINTR)
            continue;
        if (rv < 0)
            KIV_THROW_LAST_SYS_ERROR("write(" + toStdString(infoPath) + ")");
        written += static_cast<size_t>(rv);
    }
}

void removeInfoFile(const PathString& infoPath) noexcept
{
    try
    {
        if (::unlink(infoPath.c_str()) != 0 && errno != ENOENT)
            logExtraError(formatFileMessage(L"Cannot delete file %x.", infoPath) + L"\n\n" + describeSystemError("unlink", errno));
    }
    catch (...)
    {
    }
}

// A file error's text as the details of another: without its empty lines.
std::wstring asDetails(const FileError& e)
{
    return replaceCopy(e.toString(), L"\n\n", L"\n");
}

// The original location as the trash records it: absolute for the home trash, relative to the top
// folder for a mount's own trash, so that it still fits when the volume is mounted elsewhere.
std::string makeInfoPath(const PathString& originalPath, const TrashFolder& trash)
{
    std::string_view path = originalPath.view();
    if (trash.topDir)
    {
        // A recorded path that lies elsewhere stays absolute, which the trash also allows.
        const std::string_view top = trash.topDir->view();
        if (top == "/")
            path.remove_prefix(1);
        else if (path.size() > top.size() && path.substr(0, top.size()) == top && path[top.size()] == FILE_NAME_SEPARATOR)
            path.remove_prefix(top.size() + 1);
    }
    return percentEncodePath(path);
}

using TrashCache = std::map<PathString, std::optional<TrashFolder>>;

// throw RecycleBinUnavailable, SysError, FileError (from the move itself)
// recordedPath: what the info file names as the item's origin; empty for the item's own path.
void moveItemToTrash(const PathString& itemPath, const PathString& recordedPath, TrashCache& cache)
{
    const std::optional<PathString> parentFolder = getParentFolderPath(itemPath);
    if (!parentFolder || getItemName(itemPath).empty()) // a root, or a path ending in a separator
        throw SysError(describeSystemError("getParentFolderPath", EINVAL));
    // The item itself stays unresolved: a link goes to the trash as a link.
    const PathString resolvedParent = getResolvedFilePath(*parentFolder);
    const PathString originalPath = recordedPath.empty() ? appendPath(resolvedParent, getItemName(itemPath)) : recordedPath;

    auto cached = cache.find(resolvedParent);
    if (cached == cache.end())
        cached = cache.emplace(resolvedParent, getTrashFor(resolvedParent)).first;
    const std::optional<TrashFolder>& trash = cached->second;
    if (!trash)
        throw RecycleBinUnavailable(formatFileMessage(L"The Trash is not available for %x.", *parentFolder));

    const std::string infoContent = "[Trash Info]\nPath=" + makeInfoPath(originalPath, *trash) +
                                    "\nDeletionDate=" + formatTime("%Y-%m-%dT%H:%M:%S", getLocalTime()) + "\n";

    for (int attempt = 1; attempt <= 10'000; ++attempt)
    {
        const PathString trashName = makeTrashName(getItemName(itemPath), attempt);
        const PathString infoPath = appendPath(appendPath(trash->root, "info"), trashName + ".trashinfo");

        // The info file comes first and claims the name: O_EXCL makes two deletions never share one.
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            KIV_THROW_LAST_SYS_ERROR("open(" + toStdString(infoPath) + ")");
        }
        try
        {
            try
            {
                writeInfoFile(fd, infoContent, infoPath);
            }
            catch (...)
            {
                ::close(fd);
                throw;
            }
            if (::close(fd) != 0)
                KIV_THROW_LAST_SYS_ERROR("close(" + toStdString(infoPath) + ")");
        }
        catch (...)
        {
            removeInfoFile(infoPath);
            throw;
        }

        try
        {
            moveAndRenameImpl(itemPath, appendPath(appendPath(trash->root, "files"), trashName), false);
            return;
        }
        catch (const ErrorTargetExisting&) // left in files/ without its info file: take the next name
        {
            removeInfoFile(infoPath);
        }
        catch (...)
        {
            removeInfoFile(infoPath);
            throw;
        }
    }
    throw SysError(formatSystemErrorText("moveToRecycleBin", L"", L"Too many items of this name in the trash."));
}

// throw RecycleBinUnavailable, FileError
void moveItemToTrashChecked(const PathString& itemPath, const PathString& recordedPath, TrashCache& cache)
{
    try
    {
        moveItemToTrash(itemPath, recordedPath, cache);
    }
    catch (const RecycleBinUnavailable&)
    {
        throw;
    }
    catch (const SysError& e)
    {
        throw FileError(formatFileMessage(L"Unable to move %x to the Trash.", itemPath), e.toString());
    }
    catch (const FileError& e)
    {
        throw FileError(formatFileMessage(L"Unable to move %x to the Trash.", itemPath), asDetails(e));
    }
}
}

void moveToRecycleBin(const PathString& itemPath)
{
    checkRecycleBinAvailable(itemPath);
    TrashCache cache;
    moveItemToTrashChecked(itemPath, PathString(), cache);
}

void moveToRecycleBinBatch(const std::vector<PathString>& itemPaths, const std::function<void(const std::wstring& displayPath)>& notifyDeletionStatus)
{
    std::vector<RecycleBatchItem> items;
    for (const PathString& itemPath : itemPaths)
        items.push_back({itemPath, PathString()});
    moveCollectedToRecycleBin(items, notifyDeletionStatus);
}

void moveCollectedToRecycleBin(const std::vector<RecycleBatchItem>& items, const std::function<void(const std::wstring& displayPath)>& notifyDeletionStatus)
{
    TrashCache cache;
    const auto itemExists = [](const PathString& itemPath) {
        try
        {
            return getItemTypeIfExists(itemPath).has_value();
        }
        catch (const FileError& e)
        {
            throw FileError(formatFileMessage(L"Unable to move %x to the Trash.", itemPath), asDetails(e));
        }
    };

    for (const auto& [itemPath, recordedPath] : items)
    {
        if (notifyDeletionStatus)
            notifyDeletionStatus(utfConvert<std::wstring>(recordedPath.empty() ? itemPath : recordedPath));

        if (!itemExists(itemPath)) // deleted meanwhile by someone else: nothing left to do
            continue;
        try
        {
            moveItemToTrashChecked(itemPath, recordedPath, cache);
        }
        catch (const FileError&)
        {
            if (!itemExists(itemPath)) // it went away while we moved it
                continue;
            throw;
        }
    }
}

void checkRecycleBinAvailable(const PathString& itemPath)
{
    const std::optional<PathString> parentFolder = getParentFolderPath(itemPath);
    if (!parentFolder)
        return;
    try
    {
        if (!getTrashFor(getResolvedFilePath(*parentFolder)))
            throw RecycleBinUnavailable(formatFileMessage(L"The Trash is not available for %x.", *parentFolder));
    }
    catch (const RecycleBinUnavailable&)
    {
        throw;
    }
    catch (const SysError& e)
    {
        throw FileError(formatFileMessage(L"Checking the Trash failed for folder %x.", *parentFolder), e.toString());
    }
    catch (const FileError& e)
    {
        throw FileError(formatFileMessage(L"Checking the Trash failed for folder %x.", *parentFolder), asDetails(e));
    }
}
}
