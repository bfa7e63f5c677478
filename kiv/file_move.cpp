#include "kiv/file_move.h"

#include "kiv/extra_log.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_lock_holders.h"
#include "kiv/file_path.h"
#include "kiv/guid.h"
#include "kiv/i18n.h"
#include "kiv/item_name_limit.h"
#include "kiv/short_name_clash.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv
{
namespace
{
struct RenameFailure
{
    int errorCode = 0;
    const char* functionName = "";
};

// A rename that never replaces an existing target. File systems that do not know RENAME_NOREPLACE
// (NFS, some FUSE file systems) refuse the flag with EINVAL; there a file is moved by a hard link,
// which fails on an existing target just as atomically, and only what cannot be linked (folders, or
// a file system without hard links) falls back to a check before a plain rename.
RenameFailure renameNoReplace(const PathString& pathFrom, const PathString& pathTo)
{
    if (::renameat2(AT_FDCWD, pathFrom.c_str(), AT_FDCWD, pathTo.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL)
        return {errno, "renameat2"};

    struct stat sourceInfo;
    if (::lstat(pathFrom.c_str(), &sourceInfo) != 0)
        return {errno, "lstat"};
    if (!S_ISDIR(sourceInfo.st_mode))
    {
        if (::linkat(AT_FDCWD, pathFrom.c_str(), AT_FDCWD, pathTo.c_str(), 0) == 0)
        {
            if (::unlink(pathFrom.c_str()) == 0)
                return {};
            const int ec = errno;
            ::unlink(pathTo.c_str()); // the link made just now: the source is still in place
            return {ec, "unlink"};
        }
        if (errno != EPERM && errno != ENOTSUP && errno != EMLINK)
            return {errno, "link"};
    }
    struct stat targetInfo;
    if (::lstat(pathTo.c_str(), &targetInfo) == 0)
        return {EEXIST, "lstat"};
    if (errno != ENOENT)
        return {errno, "lstat"};
    if (::rename(pathFrom.c_str(), pathTo.c_str()) != 0)
        return {errno, "rename"};
    return {};
}

// Characters that FAT, exFAT and NTFS volumes refuse in names.
std::optional<wchar_t> findUnsupportedCharacter(const PathString& itemName)
{
    for (const char ch : itemName.view())
        if (std::wstring_view(L"<>:\"/\\|?*").find(static_cast<wchar_t>(static_cast<unsigned char>(ch))) != std::wstring_view::npos)
            return static_cast<wchar_t>(ch);
    return std::nullopt;
}

// The folder part (empty when there is none) and the item name, split at the last separator.
//   /a.txt => "/", "a.txt": the root keeps its separator, else a sibling would be made relative
std::pair<std::string_view, std::string_view> splitAtLastSeparator(const PathString& path)
{
    const std::string_view text = path.view();
    const size_t pos = text.rfind(FILE_NAME_SEPARATOR);
    if (pos == std::string_view::npos)
        return {{}, text};
    return {text.substr(0, pos == 0 ? 1 : pos), text.substr(pos + 1)};
}

bool isSameItem(const PathString& path1, const PathString& path2)
{
    struct stat info1;
    struct stat info2;
    return ::lstat(path1.c_str(), &info1) == 0 && ::lstat(path2.c_str(), &info2) == 0 &&
           info1.st_dev == info2.st_dev && info1.st_ino == info2.st_ino;
}

// Two names of one item are either one name to a file system that ignores case (a.txt and A.txt),
// which a rename finds existing (or, when replacing, "renames" doing nothing), or two hard links. Moved
// aside under a fresh temporary name, the item tells them apart: a name that is gone was its own, and
// the item takes the new spelling; a name that still shows the item is a second link, which stands
// for the item alone once the first name is given up, where replacing is asked for.
void renameThroughTemporaryName(const PathString& pathFrom, const PathString& pathTo, bool replaceExisting)
{
    const auto [folder, itemName] = splitAtLastSeparator(pathFrom);
    const PathString tempPath = appendPath(PathString(folder), makeTaggedItemName(itemName, '-' + generateTempNameTag()));

    moveAndRenameImpl(pathFrom, tempPath, false);
    try
    {
        if (!isSameItem(tempPath, pathTo))
            moveAndRenameImpl(tempPath, pathTo, false);
        else if (!replaceExisting)
            throw ErrorTargetExisting(makeMoveErrorMessage(pathFrom, pathTo), describeSystemError("renameat2", EEXIST));
        else if (::unlink(tempPath.c_str()) != 0)
            throw FileError(makeMoveErrorMessage(pathFrom, pathTo), describeSystemError("unlink", errno));
    }
    catch (const FileError&)
    {
        try
        {
            moveAndRenameImpl(tempPath, pathFrom, false);
        }
        catch (const FileError& e)
        {
            logExtraError(e.toString());
        }
        throw;
    }
}
}

std::wstring makeMoveErrorMessage(const PathString& pathFrom, const PathString& pathTo)
{
    if (getParentFolderPath(pathFrom) == getParentFolderPath(pathTo))
        return formatFileMessage(L"Cannot rename %x to %y.", quotePath(pathFrom), quotePath(getItemName(pathTo)));

    return trimCopy(formatFileMessage(L"Cannot move %x to %y.", L'\n' + quotePath(pathFrom), L'\n' + quotePath(pathTo)));
}

void createHardLink(const PathString& existingFilePath, const PathString& linkPath)
{
    if (::linkat(AT_FDCWD, existingFilePath.c_str(), AT_FDCWD, linkPath.c_str(), 0) == 0)
        return;
    const int ec = errno;
    const std::wstring message =
        trimCopy(formatFileMessage(L"Cannot create hard link %x to %y.", L'\n' + quotePath(linkPath), L'\n' + quotePath(existingFilePath)));
    const std::wstring details = describeSystemError("linkat", ec);
    if (ec == EXDEV || ec == EPERM || ec == ENOTSUP || ec == EMLINK)
        throw ErrorMoveUnsupported(message, details);
    if (ec == EEXIST)
        throw ErrorTargetExisting(message, details);
    throw FileError(message, details);
}

void moveAndRenameImpl(const PathString& pathFrom, const PathString& pathTo, bool replaceExisting)
{
    RenameFailure failure;
    if (!replaceExisting)
        failure = renameNoReplace(pathFrom, pathTo);
    else if (::rename(pathFrom.c_str(), pathTo.c_str()) != 0)
        failure = {errno, "rename"};
    if (failure.errorCode == 0)
        return;

    const int ec = failure.errorCode;
    const std::wstring message = makeMoveErrorMessage(pathFrom, pathTo);
    std::wstring details = describeSystemError(failure.functionName, ec);
    if (isFileLockedError(ec))
        details = describeLockedFile(pathFrom, true /*includeSelf*/, details);

    if (ec == EXDEV)
        throw ErrorMoveUnsupported(message, details);
    if (!replaceExisting && ec == EEXIST)
        throw ErrorTargetExisting(message, details);
    if (ec == EINVAL)
        if (const std::optional<wchar_t> ch = findUnsupportedCharacter(getItemName(pathTo)))
            details += L' ' + replaceCopy(translate(L"Unsupported character %x"), L"%x", std::wstring(L"'") + *ch + L'\'');
    throw FileError(message, details);
}

void moveAndRename(const PathString& pathFrom, const PathString& pathTo, bool replaceExisting)
{
    const auto [folderFrom, nameFrom] = splitAtLastSeparator(pathFrom);
    const auto [folderTo, nameTo] = splitAtLastSeparator(pathTo);
    const bool renameInFolder = folderFrom == folderTo && nameFrom != nameTo;

    if (!replaceExisting)
    {
        try
        {
            moveAndRenameImpl(pathFrom, pathTo, false);
        }
        catch (const ErrorTargetExisting&)
        {
            if (renameInFolder && isSameItem(pathFrom, pathTo))
            {
                renameThroughTemporaryName(pathFrom, pathTo, false);
                return;
            }
            if (!retryWithShortNameClashFixed(pathTo, [&] { moveAndRenameImpl(pathFrom, pathTo, false); }, makeMoveErrorMessage(pathFrom, pathTo)))
                throw;
        }
        return;
    }

    // Replacing what is only another item's alias would replace that item, under its own name.
    // (the message is made only on a failure: this runs for every replacing rename)
    std::optional<PathString> otherItemPath;
    try
    {
        otherItemPath = findShortNameClash(pathTo);
    }
    catch (const SysError& e)
    {
        throw FileError(makeMoveErrorMessage(pathFrom, pathTo), e.toString());
    }
    if (otherItemPath && !isSameItem(pathFrom, *otherItemPath))
    {
        runWithOtherItemAside(pathTo, *otherItemPath, [&] { moveAndRenameImpl(pathFrom, pathTo, true); }, makeMoveErrorMessage(pathFrom, pathTo));
        return;
    }
    moveAndRenameImpl(pathFrom, pathTo, true);
    // rename() between two names of one item reports success and changes nothing.
    if (pathFrom != pathTo && isSameItem(pathFrom, pathTo))
        renameThroughTemporaryName(pathFrom, pathTo, true);
}
}
