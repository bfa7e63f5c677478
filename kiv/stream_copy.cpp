#include "kiv/stream_copy.h"

#include "kiv/file_access.h"
#include "kiv/file_path.h"
#include "kiv/file_times.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

namespace kiv
{
namespace
{
void seekTo(FileBase& file, off_t offset, const wchar_t* message)
{
    if (::lseek(file.getHandle(), offset, SEEK_SET) < 0)
        throwFileError(message, file.getFilePath(), "lseek", errno);
}

// Copies until the end of the input or until `maxBytes` are copied; returns the bytes copied.
uint64_t copyDataRange(FileInput& input, FileOutput& output, uint64_t maxBytes, char* buffer,
                       const IoCallback& notifyUnbufferedIO)
{
    uint64_t bytesCopied = 0;
    while (bytesCopied < maxBytes)
    {
        const size_t bytesRead = input.tryRead(buffer, static_cast<size_t>(std::min<uint64_t>(maxBytes - bytesCopied, FILE_IO_BLOCK_SIZE)));
        if (bytesRead == 0)
            break;
        output.write(buffer, bytesRead);
        bytesCopied += bytesRead;
        if (notifyUnbufferedIO)
            notifyUnbufferedIO(static_cast<int64_t>(bytesRead));
    }
    return bytesCopied;
}

uint64_t copySparseData(FileInput& input, FileOutput& output, char* buffer, const IoCallback& notifyUnbufferedIO)
{
    const int fdIn = input.getHandle();
    off_t pos = 0;
    for (;;)
    {
        const off_t dataStart = ::lseek(fdIn, pos, SEEK_DATA);
        if (dataStart < 0)
        {
            if (errno == ENXIO) // only a hole remains
                break;
            if (errno != EINVAL && errno != EOPNOTSUPP)
                throwFileError(L"Cannot read file %x.", input.getFilePath(), "lseek(SEEK_DATA)", errno);
            // No hole support after all: the rest is copied as it reads.
            seekTo(input, pos, L"Cannot read file %x.");
            seekTo(output, pos, L"Cannot write file %x.");
            pos += static_cast<off_t>(copyDataRange(input, output, UINT64_MAX, buffer, notifyUnbufferedIO));
            break;
        }
        const off_t dataEnd = ::lseek(fdIn, dataStart, SEEK_HOLE);
        if (dataEnd < 0)
            throwFileError(L"Cannot read file %x.", input.getFilePath(), "lseek(SEEK_HOLE)", errno);

        if (notifyUnbufferedIO && dataStart > pos)
            notifyUnbufferedIO(dataStart - pos); // a hole counts as copied
        seekTo(input, dataStart, L"Cannot read file %x.");
        seekTo(output, dataStart, L"Cannot write file %x.");
        pos = dataStart + static_cast<off_t>(copyDataRange(input, output, static_cast<uint64_t>(dataEnd - dataStart), buffer, notifyUnbufferedIO));
        if (pos < dataEnd) // the source shrank meanwhile
            break;
    }

    // A trailing hole is made by the size alone.
    const off_t fileEnd = std::max<off_t>(pos, ::lseek(fdIn, 0, SEEK_END));
    if (notifyUnbufferedIO && fileEnd > pos)
        notifyUnbufferedIO(fileEnd - pos);
    if (::ftruncate(output.getHandle(), fileEnd) != 0)
        throwFileError(L"Cannot write file %x.", output.getFilePath(), "ftruncate", errno);
    return static_cast<uint64_t>(fileEnd);
}
}

std::wstring describeUnexpectedSize(uint64_t actual, uint64_t expected)
{
    return translate(L"Unexpected size of data stream:") + L' ' + formatNumber(static_cast<int64_t>(actual)) + L'\n' +
           translate(L"Expected:") + L' ' + formatNumber(static_cast<int64_t>(expected));
}

uint64_t copyStreamData(FileInput& input, const struct stat& sourceInfo, FileOutput& output, const IoCallback& notifyUnbufferedIO)
{
    const auto buffer = std::make_unique_for_overwrite<char[]>(FILE_IO_BLOCK_SIZE);

    if (::lseek(input.getHandle(), 0, SEEK_CUR) == 0 && canCopyAsSparse(sourceInfo, output.getHandle()))
        return copySparseData(input, output, buffer.get(), notifyUnbufferedIO);

    output.reserveSpace(static_cast<uint64_t>(sourceInfo.st_size));
    return copyDataRange(input, output, UINT64_MAX, buffer.get(), notifyUnbufferedIO);
}

namespace
{
struct stat readSourceInfo(FileInput& input)
{
    const struct stat& sourceInfo = input.getStatBuffered();
    // A pipe or device has no end to copy up to, and would be read forever.
    if (!S_ISREG(sourceInfo.st_mode))
        throw FileError(formatFileMessage(L"Cannot read file %x.", input.getFilePath()), L"Not a regular file.");
    return sourceInfo;
}

// Everything but the target's creation and its close: the data, then the source's own mode bits and
// modification time.
NativeCopyResult copyIntoOutput(FileInput& input, const struct stat& sourceInfo, FileOutput& output, const PathString& targetPath,
                                const IoCallback& notifyUnbufferedIO, CopyDataFunction copyData)
{
    const uint64_t bytesCopied = copyData(input, sourceInfo, output, notifyUnbufferedIO);
    if (bytesCopied != static_cast<uint64_t>(sourceInfo.st_size))
        throw FileError(formatFileMessage(L"Cannot read file %x.", input.getFilePath()),
                        describeUnexpectedSize(bytesCopied, static_cast<uint64_t>(sourceInfo.st_size)));
    const FileId targetId = output.getCreatedFileId();
    NativeCopyResult result{.fileSize = bytesCopied,
                            .lastWriteTime = sourceInfo.st_mtim,
                            .sourceFileIndex = sourceInfo.st_ino,
                            .targetFileIndex = targetId.empty() ? output.getFileInfoBuffered().fileIndex : targetId.inode};
    if (::fchmod(output.getHandle(), sourceInfo.st_mode & 0777) != 0)
    {
        const int ec = errno;
        // FAT and some network file systems keep no such bits: the copy stays private there.
        if (ec != EPERM && ec != ENOTSUP && ec != EOPNOTSUPP && ec != ENOSYS)
            throwFileError(L"Cannot write permissions of %x.", targetPath, "fchmod", ec);
    }
    try
    {
        setFileTimeByHandle(output.getHandle(), sourceInfo.st_mtim, targetPath);
    }
    catch (const FileError& e)
    {
        result.errorModTime = e;
    }
    return result;
}

// An unnamed file gets its name through its descriptor's entry in /proc (linkat with AT_EMPTY_PATH
// would need a privilege).
bool canLinkByDescriptor()
{
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    return procMounted;
}
}

NativeCopyResult copyFileUsing(const PathString& sourcePath, const PathString& targetPath,
                               const IoCallback& notifyUnbufferedIO, CopyDataFunction copyData)
{
    FileInput input(sourcePath);
    const struct stat sourceInfo = readSourceInfo(input);
    // Private while the data is written, so that a source that is a secret is never readable by
    // others; its own bits only afterwards, set explicitly because the umask is for new files, not copies.
    FileOutput output(targetPath, 0600);
    NativeCopyResult result = copyIntoOutput(input, sourceInfo, output, targetPath, notifyUnbufferedIO, copyData);
    output.close();
    return result;
}

std::optional<NativeCopyResult> copyFileUnnamedUsing(const PathString& sourcePath, const PathString& targetPath,
                                                     const IoCallback& notifyUnbufferedIO, CopyDataFunction copyData)
{
    const std::optional<PathString> folderPath = getParentFolderPath(targetPath);
    if (!folderPath || !canLinkByDescriptor())
        return std::nullopt;
    // Before the source is opened: a folder that refuses costs one call, and the named copy that
    // follows then is the first to read the source.
    const int fd = ::open(folderPath->c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return std::nullopt;
    // Its clean-up finds nothing under the target's name that is this file, until the link made it so.
    FileOutput output(fd, targetPath);

    FileInput input(sourcePath);
    const struct stat sourceInfo = readSourceInfo(input);
    NativeCopyResult result = copyIntoOutput(input, sourceInfo, output, targetPath, notifyUnbufferedIO, copyData);

    const std::string descriptorPath = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, descriptorPath.c_str(), AT_FDCWD, targetPath.c_str(), AT_SYMLINK_FOLLOW) != 0)
    {
        const int ec = errno;
        if (ec == EEXIST)
            throw ErrorTargetExisting(formatFileMessage(L"Cannot write file %x.", targetPath), describeSystemError("linkat", ec));
        throwFileError(L"Cannot write file %x.", targetPath, "linkat", ec);
    }
    output.close(); // a failure removes the name again
    return result;
}
}
