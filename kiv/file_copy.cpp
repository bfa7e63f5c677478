#include "kiv/file_copy.h"

#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_move.h"
#include "kiv/file_path.h"
#include "kiv/guid.h"
#include "kiv/i18n.h"
#include "kiv/item_name_limit.h"
#include "kiv/short_name_clash.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kiv
{
namespace
{
// Large enough that the system calls cost nothing next to the data, small enough that progress and
// a cancel come several times per second on slow disks.
constexpr size_t COPY_CHUNK_SIZE = 8 * 1024 * 1024;

std::wstring makeCopyErrorMessage(const PathString& sourcePath, const PathString& targetPath)
{
    return replaceCopy(replaceCopy(translate(L"Cannot copy file %x to %y."), L"%x", L'\n' + quotePath(sourcePath)), L"%y", L'\n' + quotePath(targetPath));
}

// The file systems cannot copy between each other in the kernel, or not this kind of file.
bool isCopyFileRangeUnsupported(int ec)
{
    return ec == EXDEV || ec == EINVAL || ec == ENOSYS || ec == EOPNOTSUPP || ec == ENOTSUP || ec == EBADF;
}

uint64_t copyDataViaCopyFileRange(FileInput& input, const struct stat& sourceInfo, FileOutput& output, const IoCallback& notifyUnbufferedIO)
{
    // copy_file_range would write a hole's zeros as data; and a file reporting size 0 may still have
    // content (/proc, /sys), which only reading finds.
    if (sourceInfo.st_size == 0 || canCopyAsSparse(sourceInfo, output.getHandle()))
        return copyStreamData(input, sourceInfo, output, notifyUnbufferedIO);

    uint64_t bytesCopied = 0;
    for (;;)
    {
        const ssize_t bytesDelta = ::copy_file_range(input.getHandle(), nullptr, output.getHandle(), nullptr, COPY_CHUNK_SIZE, 0);
        if (bytesDelta < 0)
        {
            const int ec = errno;
            if (ec == EINTR)
                continue;
            // Nothing was moved yet and the descriptors are still at offset 0.
            if (bytesCopied == 0 && isCopyFileRangeUnsupported(ec))
                return copyStreamData(input, sourceInfo, output, notifyUnbufferedIO);
            throw FileError(makeCopyErrorMessage(input.getFilePath(), output.getFilePath()),
                            describeWriteErrorOfFile("copy_file_range", ec, output.getHandle()));
        }
        if (bytesDelta == 0)
        {
            if (bytesCopied == 0) // some file systems answer 0 instead of refusing
                return copyStreamData(input, sourceInfo, output, notifyUnbufferedIO);
            return bytesCopied;
        }
        bytesCopied += static_cast<uint64_t>(bytesDelta);
        if (notifyUnbufferedIO)
            notifyUnbufferedIO(bytesDelta);
    }
}

// The copy goes to a temporary name beside the target first: the other item is set aside only for the
// rename that gives the copy its name, so that a crash or a stop during the copy leaves it as it is.
NativeCopyResult copyOntoAnotherItemsAlias(const PathString& sourcePath, const PathString& targetPath, const PathString& otherItemPath,
                                           const IoCallback& notifyUnbufferedIO)
{
    // a clash is found only for a path with a folder
    const PathString tempPath =
        appendPath(*getParentFolderPath(targetPath), makeTaggedItemName(getItemName(targetPath).view(), '-' + generateTempNameTag()));
    NativeCopyResult result = copyFileUsing(sourcePath, tempPath, notifyUnbufferedIO, copyDataViaCopyFileRange);
    try
    {
        runWithOtherItemAside(targetPath, otherItemPath, [&] { moveAndRenameImpl(tempPath, targetPath, false); },
                              makeCopyErrorMessage(sourcePath, targetPath));
    }
    catch (...)
    {
        ::unlink(tempPath.c_str()); // renamed already where only the move back failed
        throw;
    }
    return result;
}
}

NativeCopyResult copyNewFile(const PathString& sourcePath, const PathString& targetPath, const IoCallback& notifyUnbufferedIO)
{
    try
    {
        return copyFileUsing(sourcePath, targetPath, notifyUnbufferedIO, copyDataViaCopyFileRange);
    }
    catch (const ErrorTargetExisting&)
    {
        const std::optional<PathString> otherItemPath = findShortNameClash(targetPath, makeCopyErrorMessage(sourcePath, targetPath));
        if (!otherItemPath)
            throw;
        return copyOntoAnotherItemsAlias(sourcePath, targetPath, *otherItemPath, notifyUnbufferedIO);
    }
}

std::optional<NativeCopyResult> copyNewFileUnnamed(const PathString& sourcePath, const PathString& targetPath,
                                                   const IoCallback& notifyUnbufferedIO)
{
    return copyFileUnnamedUsing(sourcePath, targetPath, notifyUnbufferedIO, copyDataViaCopyFileRange);
}
}
