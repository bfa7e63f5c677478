#include "kiv/short_name_clash.h"

#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/file_move.h"
#include "kiv/file_path.h"
#include "kiv/guid.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/unicode_compare.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <cerrno>
#include <memory>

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

struct DirCloser
{
    void operator()(DIR* dir) const { ::closedir(dir); }
};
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
    // The listing shows long names only: the entry of the item found tells which name it goes by.
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folderPath->c_str()));
    if (!dir)
        throw SysError(describeSystemError("opendir", errno));
    const PathString itemName = getItemName(path);
    for (;;)
    {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry)
        {
            if (errno != 0)
                throw SysError(describeSystemError("readdir", errno));
            return std::nullopt;
        }
        const std::string_view name = entry->d_name;
        if (entry->d_ino != itemInfo.st_ino || name == "." || name == "..")
            continue;
        struct stat entryInfo;
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &entryInfo, AT_SYMLINK_NOFOLLOW) != 0 || entryInfo.st_dev != itemInfo.st_dev ||
            entryInfo.st_ino != itemInfo.st_ino)
            continue;
        if (equalNoCase(name, itemName.view()))
            return std::nullopt;
        return appendPath(*folderPath, PathString(name));
    }
}

PathString makeTemp8dot3Name(std::string_view itemName, std::string_view tag)
{
    const size_t dotPos = itemName.rfind('.');
    const std::string_view base = itemName.substr(0, dotPos);
    const std::string_view extension = dotPos == std::string_view::npos ? std::string_view() : itemName.substr(dotPos);
    return PathString(std::string(firstCharacters(base, 4)) + std::string(tag) + std::string(firstCharacters(extension, 4)));
}

ShortNameClashFix::ShortNameClashFix(const PathString& clashingPath, const PathString& longNamePath) : longNamePath_(longNamePath)
{
    // made from the alias, which is plain 8.3 already
    tempPath_ = makeTemp8dot3Name(getItemName(clashingPath).view(), generateTempNameTag());
    if (const std::optional<PathString> folderPath = getParentFolderPath(longNamePath))
        tempPath_ = appendPath(*folderPath, tempPath_);
    try
    {
        moveAndRenameImpl(longNamePath_, tempPath_, false);
    }
    catch (const FileError& e)
    {
        throw SysError(replaceCopy(e.toString(), L"\n\n", L"\n"));
    }
}

ShortNameClashFix::~ShortNameClashFix()
{
    try
    {
        moveAndRenameImpl(tempPath_, longNamePath_, false);
    }
    catch (const FileError& e)
    {
        logExtraError(e.toString());
    }
}

bool retryWithShortNameClashFixed(const PathString& targetPath, const std::function<void()>& operation, const std::wstring& failureMessage)
{
    std::optional<ShortNameClashFix> otherItemAside;
    try
    {
        const std::optional<PathString> otherItemPath = findShortNameClash(targetPath);
        if (!otherItemPath)
            return false;
        otherItemAside.emplace(targetPath, *otherItemPath);
    }
    catch (const SysError& e)
    {
        throw FileError(failureMessage, e.toString());
    }
    operation();
    return true;
}
}
