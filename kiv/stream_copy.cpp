#include "kiv/stream_copy.h"

#include "kiv/file_access.h"
#include "kiv/file_times.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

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

uint64_t copyStreamData(FileInput& input, FileOutput& output, const IoCallback& notifyUnbufferedIO)
{
    const auto buffer = std::make_unique_for_overwrite<char[]>(FILE_IO_BLOCK_SIZE);

    struct stat sourceInfo{};
    if (::fstat(input.getHandle(), &sourceInfo) != 0)
        throwFileError(L"Cannot read file attributes of %x.", input.getFilePath(), "fstat", errno);

    if (::lseek(input.getHandle(), 0, SEEK_CUR) == 0 && canCopyAsSparse(sourceInfo, output.getHandle()))
        return copySparseData(input, output, buffer.get(), notifyUnbufferedIO);

    output.reserveSpace(static_cast<uint64_t>(sourceInfo.st_size));
    return copyDataRange(input, output, UINT64_MAX, buffer.get(), notifyUnbufferedIO);
}

NativeCopyResult copyFileUsing(const PathString& sourcePath, const PathString& targetPath,
                               const IoCallback& notifyUnbufferedIO, CopyDataFunction copyData)
{
    FileInput input(sourcePath);
    const OpenFileInfo sourceInfo = input.getFileInfoBuffered();
    // A pipe or device has no end to copy up to, and would be read forever.
    if (!S_ISREG(sourceInfo.fileAttributes))
        throw FileError(formatFileMessage(L"Cannot read file %x.", sourcePath), L"Not a regular file.");

    // Private while the data is written, so that a source that is a secret is never readable by
    // others; its own bits only afterwards, set explicitly because the umask is for new files, not copies.
    FileOutput output(targetPath, 0600);
    const uint64_t bytesCopied = copyData(input, output, notifyUnbufferedIO);
    if (bytesCopied != sourceInfo.fileSize)
        throw FileError(formatFileMessage(L"Cannot read file %x.", sourcePath), describeUnexpectedSize(bytesCopied, sourceInfo.fileSize));
    NativeCopyResult result{.fileSize = bytesCopied,
                            .lastWriteTime = sourceInfo.lastWriteTime,
                            .sourceFileIndex = sourceInfo.fileIndex,
                            .targetFileIndex = output.getFileInfoBuffered().fileIndex};
    if (::fchmod(output.getHandle(), sourceInfo.fileAttributes & 0777) != 0)
    {
        const int ec = errno;
        // FAT and some network file systems keep no such bits: the copy stays private there.
        if (ec != EPERM && ec != ENOTSUP && ec != EOPNOTSUPP && ec != ENOSYS)
            throwFileError(L"Cannot write permissions of %x.", targetPath, "fchmod", ec);
    }
    try
    {
        setFileTimeByHandle(output.getHandle(), sourceInfo.lastWriteTime, targetPath);
    }
    catch (const FileError& e)
    {
        result.errorModTime = e;
    }
    output.close();
    return result;
}
}
