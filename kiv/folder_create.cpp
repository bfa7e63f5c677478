#include "kiv/folder_create.h"

#include "kiv/extra_log.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/file_remove.h"
#include "kiv/file_times.h"
#include "kiv/i18n.h"
#include "kiv/ring_buffer.h"
#include "kiv/short_name_clash.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kiv
{
namespace
{
std::wstring nameUsedByOtherItem(const PathString& path)
{
    return formatFileMessage(L"The name %x is already used by another item.", getItemName(path));
}

void makeFolder(const PathString& path)
{
    if (::mkdir(path.c_str(), 0777) == 0)
        return;
    const int ec = errno;
    if (ec == EEXIST)
        throw ErrorTargetExisting(formatFileMessage(L"Cannot create directory %x.", path), describeSystemError("mkdir", ec));
    throwFileError(L"Cannot create directory %x.", path, "mkdir", ec);
}

// The item type, with a failure worded for the folder creation that needed it.
ItemType checkItemType(const PathString& path, const PathString& requestedPath)
{
    try
    {
        return getItemTypeImpl(path);
    }
    catch (const SysError& e)
    {
        const PathString shownPath = getParentFolderPath(path) ? getItemName(path) : path;
        throw FileError(formatFileMessage(L"Cannot create directory %x.", requestedPath),
                        formatFileMessage(L"Cannot read file attributes of %x.", shownPath) + L'\n' + e.toString());
    }
}
}

void createDirectory(const PathString& path)
{
    const PathString itemName = getItemName(path);
    if (itemName.empty() || itemName == "." || itemName == "..")
        throw FileError(formatFileMessage(L"Cannot create directory %x.", path),
                        replaceCopy(std::wstring(L"Invalid folder name %x."), L"%x", quotePath(itemName)));

    try
    {
        makeFolder(path);
    }
    catch (const ErrorTargetExisting&)
    {
        if (!retryWithShortNameClashFixed(path, [&] { makeFolder(path); }, formatFileMessage(L"Cannot create directory %x.", path)))
            throw;
    }
}

void createDirectoryIfMissing(const PathString& path)
{
    RingBuffer<PathString> missingNames; // top-down: filled at the front while walking up
    PathString existingPath = path;
    ItemType existingType{};
    for (;;)
    {
        const std::optional<PathString> parentPath = getParentFolderPath(existingPath);
        if (!parentPath)
        {
            existingType = checkItemType(existingPath, path);
            break;
        }
        try
        {
            existingType = getItemTypeImpl(existingPath);
            break;
        }
        catch (const SysError&)
        {
            missingNames.push_front(getItemName(existingPath));
            existingPath = *parentPath;
        }
    }

    if (existingType == ItemType::file)
        throw FileError(formatFileMessage(L"Cannot create directory %x.", path), nameUsedByOtherItem(existingPath));

    PathString folderPath = existingPath;
    for (; !missingNames.empty(); missingNames.pop_front())
    {
        folderPath = appendPath(folderPath, missingNames.front());
        try
        {
            createDirectory(folderPath);
        }
        catch (const FileError&)
        {
            std::optional<ItemType> type;
            try
            {
                type = getItemTypeImpl(folderPath);
            }
            catch (const SysError&)
            {
            }
            if (!type)
                throw;
            // Created meanwhile by another thread or process: fine, as long as it is no file.
            if (*type == ItemType::file)
                throw FileError(formatFileMessage(L"Cannot create directory %x.", path), nameUsedByOtherItem(folderPath));
        }
    }
}

void copyFolderAttributes(const PathString& sourcePath, const PathString& targetPath)
{
    struct stat sourceInfo{};
    if (::stat(sourcePath.c_str(), &sourceInfo) != 0)
        throwFileError(L"Cannot read directory %x.", sourcePath, "stat", errno);

    if (::chmod(targetPath.c_str(), (sourceInfo.st_mode & 0777) | S_IRWXU) != 0)
        throwFileError(L"Cannot write file attributes of %x.", targetPath, "chmod", errno);

    const timespec times[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT}, sourceInfo.st_mtim};
    if (::utimensat(AT_FDCWD, targetPath.c_str(), times, 0) != 0)
        throwFileError(L"Cannot write file attributes of %x.", targetPath, "utimensat", errno);
}

void copySymlink(const PathString& sourcePath, const PathString& targetPath)
{
    SymlinkRawContent content;
    FileId linkId;
    try
    {
        content = getSymlinkTarget(sourcePath);
        if (::symlink(content.targetPath.c_str(), targetPath.c_str()) != 0)
            KIV_THROW_LAST_SYS_ERROR("symlink");
        struct stat linkInfo{};
        if (::lstat(targetPath.c_str(), &linkInfo) == 0)
            linkId = makeFileId(linkInfo);
    }
    catch (const SysError& e)
    {
        throw FileError(replaceCopy(replaceCopy(translate(L"Cannot copy symbolic link %x to %y."),
                                                L"%x", L'\n' + quotePath(sourcePath)),
                                    L"%y", L'\n' + quotePath(targetPath)),
                        e.toString());
    }

    try
    {
        setFileTime(targetPath, content.modTime, LinkHandling::direct);
    }
    catch (const FileError&)
    {
        // Remove the link only while it is still the one created here.
        struct stat linkInfo{};
        if (!linkId.empty() && ::lstat(targetPath.c_str(), &linkInfo) == 0 && makeFileId(linkInfo) == linkId)
            try
            {
                removeSymlinkPlain(targetPath);
            }
            catch (const FileError& e)
            {
                logExtraError(e.toString());
            }
        throw;
    }
}
}
