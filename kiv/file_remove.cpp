#include "kiv/file_remove.h"

#include "kiv/dir_traverser.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_lock_holders.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kiv
{
namespace
{
// Files and links alike: unlink removes a link itself, never its target.
void unlinkItemAt(int folderFd, const char* name, const PathString& fullPath, const wchar_t* message)
{
    if (::unlinkat(folderFd, name, 0) == 0)
        return;
    const int ec = errno;
    std::wstring details = describeSystemError("unlink", ec);
    if (isFileLockedError(ec))
        details = describeLockedFile(fullPath, true /*includeSelf*/, details);
    throw FileError(formatFileMessage(message, fullPath), details);
}

void removeEmptyFolderAt(int parentFd, const char* name, const PathString& fullPath)
{
    if (::unlinkat(parentFd, name, AT_REMOVEDIR) != 0)
        throw FileError(formatFileMessage(L"Cannot delete directory %x.", fullPath), describeSystemError("rmdir", errno));
}

// The mount a folder belongs to; none when the kernel does not tell.
std::optional<uint64_t> getMountId(int folderFd)
{
    struct statx info;
    if (::statx(folderFd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &info) != 0 || !(info.stx_mask & STATX_MNT_ID))
        return std::nullopt;
    return info.stx_mnt_id;
}

void notifyBefore(const std::function<void(const PathString&)>& notify, const PathString& itemPath)
{
    if (notify)
        notify(itemPath);
}

void removeFolderContent(FolderReader& folder, const PathString& folderPath, const RemovalNotifications& notify)
{
    std::vector<std::string> fileNames;
    std::vector<std::string> linkNames;
    std::vector<std::string> folderNames;
    try
    {
        while (const std::optional<FolderReader::Entry> entry = folder.next())
        {
            unsigned char type = entry->type;
            if (type == DT_UNKNOWN)
            {
                struct stat info;
                if (::fstatat(folder.fd(), entry->name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                    throw SysError(describeSystemError("fstatat", errno));
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
            }
            (type == DT_DIR ? folderNames : type == DT_LNK ? linkNames : fileNames).emplace_back(entry->name);
        }
    }
    catch (const SysError& e)
    {
        throw FileError(formatFileMessage(L"Cannot read directory %x.", folderPath), e.toString());
    }

    for (const std::string& name : fileNames)
    {
        const PathString filePath = appendPath(folderPath, PathString(name.c_str()));
        notifyBefore(notify.onBeforeFile, filePath);
        unlinkItemAt(folder.fd(), name.c_str(), filePath, L"Cannot delete file %x.");
    }
    for (const std::string& name : linkNames)
    {
        const PathString linkPath = appendPath(folderPath, PathString(name.c_str()));
        notifyBefore(notify.onBeforeSymlink, linkPath);
        unlinkItemAt(folder.fd(), name.c_str(), linkPath, L"Cannot delete symbolic link %x.");
    }
    fileNames = {};
    linkNames = {};

    const std::optional<uint64_t> folderMountId = folderNames.empty() ? std::nullopt : getMountId(folder.fd());
    for (const std::string& name : folderNames)
    {
        const PathString subFolderPath = appendPath(folderPath, PathString(name.c_str()));
        {
            std::optional<FolderReader> subFolder;
            try
            {
                // Relative to the open parent and never through a link: what was listed as a folder
                // and has become a link since then is not entered.
                subFolder.emplace(folder.fd(), name.c_str());
            }
            catch (const SysError& e)
            {
                throw FileError(formatFileMessage(L"Cannot open directory %x.", subFolderPath), e.toString());
            }
            // Another volume mounted inside the tree is not part of it: its content stays.
            if (const std::optional<uint64_t> mountId = getMountId(subFolder->fd()); mountId && folderMountId && *mountId != *folderMountId)
                throw FileError(formatFileMessage(L"Cannot delete directory %x.", subFolderPath),
                                translate(L"The folder is the mount point of another volume."));
            removeFolderContent(*subFolder, subFolderPath, notify);
        }
        notifyBefore(notify.onBeforeFolder, subFolderPath);
        removeEmptyFolderAt(folder.fd(), name.c_str(), subFolderPath);
    }
}
}

void removeFilePlain(const PathString& filePath)
{
    unlinkItemAt(AT_FDCWD, filePath.c_str(), filePath, L"Cannot delete file %x.");
}

void removeDirectoryPlain(const PathString& folderPath)
{
    removeEmptyFolderAt(AT_FDCWD, folderPath.c_str(), folderPath);
}

void removeSymlinkPlain(const PathString& linkPath)
{
    struct stat info;
    if (::lstat(linkPath.c_str(), &info) != 0)
        throw FileError(formatFileMessage(L"Cannot delete symbolic link %x.", linkPath), describeSystemError("lstat", errno));
    if (!S_ISLNK(info.st_mode))
        throw FileError(formatFileMessage(L"Cannot delete symbolic link %x.", linkPath), L"Not a symbolic link.");
    unlinkItemAt(AT_FDCWD, linkPath.c_str(), linkPath, L"Cannot delete symbolic link %x.");
}

void removeDirectoryImpl(const PathString& folderPath, const RemovalNotifications& notify)
{
    {
        std::optional<FolderReader> folder;
        try
        {
            folder.emplace(AT_FDCWD, folderPath.c_str());
        }
        catch (const SysError& e)
        {
            throw FileError(formatFileMessage(L"Cannot open directory %x.", folderPath), e.toString());
        }
        removeFolderContent(*folder, folderPath, notify);
    }
    notifyBefore(notify.onBeforeFolder, folderPath);
    removeDirectoryPlain(folderPath);
}

void removeFolderRecursively(const PathString& folderPath)
{
    ItemType type = ItemType::folder;
    try
    {
        type = getItemTypeImpl(folderPath);
    }
    catch (const SysError& e)
    {
        throw FileError(formatFileMessage(L"Cannot delete directory %x.", folderPath), e.toString());
    }
    if (type == ItemType::symlink)
        removeSymlinkPlain(folderPath);
    else
        removeDirectoryImpl(folderPath);
}
}
