#include "kiv/short_name_clash.h"

#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/fd_guard.h"
#include "kiv/file_move.h"
#include "kiv/file_path.h"
#include "kiv/guid.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <cerrno>
#include <cstring>

namespace kiv
{
namespace
{
// Only the vfat driver (and msdos, whose names are all short) knows aliases; exFAT has none.
bool keepsShortAliases(const PathString& folderPath)
{
    struct statfs volumeInfo;
    return ::statfs(folderPath.c_str(), &volumeInfo) == 0 && volumeInfo.f_type == MSDOS_SUPER_MAGIC;
}

// The first `count` characters of UTF-8 text (all of it when shorter).
std::string_view firstCharacters(std::string_view text, size_t count)
{
    size_t pos = 0;
    for (size_t taken = 0; pos < text.size(); ++pos)
        if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80 && taken++ == count)
            break;
    return text.substr(0, pos);
}

// Whether vfat takes both for one name: it drops trailing dots and folds ASCII letters (its default
// character sets fold no UTF-8 byte).
bool sameNameToVfat(std::string_view lhs, std::string_view rhs)
{
    const auto withoutTrailingDots = [](std::string_view name) { return name.substr(0, name.find_last_not_of('.') + 1); };
    return equalAsciiNoCase(withoutTrailingDots(lhs), withoutTrailingDots(rhs));
}

std::string_view entryName(const __fat_dirent& entry)
{
    return std::string_view(entry.d_name, ::strnlen(entry.d_name, sizeof(entry.d_name)));
}

// Refusals of a driver that does not know the call.
bool isUnknownIoctl(int ec)
{
    return ec == ENOTTY || ec == EINVAL || ec == EOPNOTSUPP || ec == ENOTSUP || ec == ENOSYS;
}

// The result of the move back: none, or the error text of a move that failed.
std::optional<std::wstring> moveBack(const PathString& tempPath, const PathString& otherItemPath)
{
    try
    {
        moveAndRenameImpl(tempPath, otherItemPath, false);
        return std::nullopt;
    }
    catch (const FileError& e)
    {
        return replaceCopy(replaceCopy(translate(L"%x now has the name %y."), L"%x", quotePath(otherItemPath)), L"%y", quotePath(getItemName(tempPath))) +
               L'\n' + replaceCopy(e.toString(), L"\n\n", L"\n");
    }
}
}

std::optional<PathString> findShortNameClash(const PathString& path)
{
    const std::optional<PathString> folderPath = getParentFolderPath(path);
    if (!folderPath || !keepsShortAliases(*folderPath))
        return std::nullopt;
    struct stat itemInfo;
    if (::lstat(path.c_str(), &itemInfo) != 0)
    {
        if (errno == ENOENT)
            return std::nullopt;
        throw SysError(describeSystemError("lstat", errno));
    }
    // The ordinary listing shows long names only; the driver's own call gives each entry's short name too.
    const FdGuard folder(::open(folderPath->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        throw SysError(describeSystemError("open", errno));
    const PathString itemName = getItemName(path);
    std::optional<PathString> aliasOwner;
    for (bool first = true;; first = false)
    {
        __fat_dirent entry[2]{}; // short name, long name (empty where the short one is all)
        const int rv = ::ioctl(folder.get(), VFAT_IOCTL_READDIR_BOTH, entry);
        if (rv < 0)
        {
            if (first && isUnknownIoctl(errno))
                return std::nullopt;
            throw SysError(describeSystemError("ioctl(VFAT_IOCTL_READDIR_BOTH)", errno));
        }
        if (rv == 0)
            break;
        const std::string_view shortName = entryName(entry[0]);
        const std::string_view longName = entry[1].d_reclen != 0 ? entryName(entry[1]) : shortName;
        if (shortName == "." || shortName == "..")
            continue;
        if (sameNameToVfat(longName, itemName.view()))
            return std::nullopt; // the item's own name: the operation's error stands
        if (!aliasOwner && sameNameToVfat(shortName, itemName.view()))
            aliasOwner = appendPath(*folderPath, PathString(longName));
    }
    return aliasOwner;
}

std::optional<PathString> findShortNameClash(const PathString& path, const std::wstring& failureMessage)
{
    try
    {
        return findShortNameClash(path);
    }
    catch (const SysError& e)
    {
        throw FileError(failureMessage, e.toString());
    }
}

PathString makeTemp8dot3Name(std::string_view itemName, std::string_view tag)
{
    const size_t dotPos = itemName.rfind('.');
    const std::string_view base = itemName.substr(0, dotPos);
    const std::string_view extension = dotPos == std::string_view::npos ? std::string_view() : itemName.substr(dotPos);
    return PathString(std::string(firstCharacters(base, 4)) + std::string(tag) + std::string(firstCharacters(extension, 4)));
}

void runWithOtherItemAside(const PathString& clashingPath, const PathString& otherItemPath, const std::function<void()>& step,
                           const std::wstring& failureMessage)
{
    // made from the alias, which is plain 8.3 already
    PathString tempPath = makeTemp8dot3Name(getItemName(clashingPath).view(), generateTempNameTag());
    if (const std::optional<PathString> folderPath = getParentFolderPath(otherItemPath))
        tempPath = appendPath(*folderPath, tempPath);

    logExtraInfo(replaceCopy(replaceCopy(replaceCopy(translate(L"%x is renamed to %y for a moment: its short name %z is needed for another item."), L"%x",
                                                     quotePath(otherItemPath)),
                                         L"%y", quotePath(getItemName(tempPath))),
                             L"%z", quotePath(getItemName(clashingPath))));
    try
    {
        moveAndRenameImpl(otherItemPath, tempPath, false);
    }
    catch (const FileError& e)
    {
        throw FileError(failureMessage, replaceCopy(e.toString(), L"\n\n", L"\n"));
    }

    try
    {
        step();
    }
    catch (const FileError& e)
    {
        if (const std::optional<std::wstring> moveBackError = moveBack(tempPath, otherItemPath))
            throw FileError(failureMessage, *moveBackError + L"\n\n" + e.toString());
        throw;
    }
    catch (...)
    {
        if (const std::optional<std::wstring> moveBackError = moveBack(tempPath, otherItemPath))
            logExtraError(failureMessage + L"\n\n" + *moveBackError);
        throw;
    }
    if (const std::optional<std::wstring> moveBackError = moveBack(tempPath, otherItemPath))
        throw FileError(failureMessage, *moveBackError);
}

bool retryWithShortNameClashFixed(const PathString& targetPath, const std::function<void()>& operation, const std::wstring& failureMessage)
{
    const std::optional<PathString> otherItemPath = findShortNameClash(targetPath, failureMessage);
    if (!otherItemPath)
        return false;
    runWithOtherItemAside(targetPath, *otherItemPath, operation, failureMessage);
    return true;
}
}
