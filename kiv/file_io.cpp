#include "kiv/file_io.h"

#include "kiv/extra_log.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_lock_holders.h"
#include "kiv/file_move.h"
#include "kiv/file_path.h"
#include "kiv/file_remove.h"
#include "kiv/guid.h"
#include "kiv/i18n.h"
#include "kiv/item_name_limit.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace kiv
{
namespace
{
FileId getOpenFileId(int fd) noexcept
{
    struct stat st{};
    return ::fstat(fd, &st) == 0 ? makeFileId(st) : FileId();
}

// A replaced file's data must reach the disk before the rename makes it visible, and the rename
// itself before we report success.
void flushFolderToDisk(const PathString& filePath) noexcept
{
    const std::optional<PathString> folderPath = getParentFolderPath(filePath);
    if (!folderPath)
        return;
    const int fd = ::open(folderPath->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
    {
        const int ec = errno;
        if (ec != EINVAL && ec != EROFS) // file systems that cannot sync folders
            logExtraError(formatFileMessage(L"Cannot write file %x.", *folderPath) + L"\n\n" + describeSystemError(fd < 0 ? "open" : "fsync", ec));
    }
    if (fd >= 0)
        ::close(fd);
}

// The item that writing through `path` must replace: the end of a chain of links, relative links
// read from the folder holding them. A dangling link leads to the place it names, where the new file
// is created; anything lstat cannot answer is left to the creation of the file to report.
PathString resolveLinkChain(const PathString& path)
{
    constexpr int maxLinkHops = 40; // as the kernel allows
    PathString current = path;
    for (int hops = 0;; ++hops)
    {
        struct stat st{};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        if (hops == maxLinkHops)
            throwFileError(L"Cannot write file %x.", path, "readlink", ELOOP);

        PathString target;
        try
        {
            target = getSymlinkTarget(current).targetPath;
        }
        catch (const SysError& e)
        {
            throw FileError(formatFileMessage(L"Cannot write file %x.", path), e.toString());
        }
        if (!target.view().starts_with(FILE_NAME_SEPARATOR))
            if (const std::optional<PathString> folderPath = getParentFolderPath(current))
                target = appendPath(*folderPath, target);
        current = target;
    }
}
}

FileBase::~FileBase()
{
    if (isOpen())
        try
        {
            close();
        }
        catch (const FileError& e)
        {
            logExtraError(e.toString());
        }
}

const struct stat& FileBase::getStatBuffered()
{
    return statOnce(L"getStatBuffered()");
}

const struct stat& FileBase::statOnce(const wchar_t* asker)
{
    if (!stat_)
    {
        if (!isOpen())
            throw FileError(formatFileMessage(L"Cannot read file attributes of %x.", filePath_),
                            std::wstring(L"Contract error: ") + asker + L" called after close().");
        struct stat st{};
        if (::fstat(fd_, &st) != 0)
            throwFileError(L"Cannot read file attributes of %x.", filePath_, "fstat", errno);
        stat_ = st;
    }
    return *stat_;
}

const OpenFileInfo& FileBase::getFileInfoBuffered()
{
    if (!info_)
    {
        const struct stat& st = statOnce(L"getFileInfoBuffered()");
        info_ = OpenFileInfo{.lastWriteTime = st.st_mtim,
                             .fileSize = static_cast<uint64_t>(st.st_size),
                             .fileIndex = st.st_ino,
                             .deviceId = st.st_dev,
                             .fileAttributes = st.st_mode};
    }
    return *info_;
}

void FileBase::close()
{
    if (!isOpen())
        throw FileError(formatFileMessage(L"Cannot write file %x.", filePath_), L"Contract error: close() called more than once.");
    // Linux releases the descriptor even when close() fails: it must never be passed to the system again.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        throwFileError(L"Cannot write file %x.", filePath_, "close", errno);
}

FileInput::FileInput(const PathString& path) : FileBase([&] {
    // Non-blocking while opening: a named pipe without a writer must not hang the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
    {
        const int ec = errno;
        if (isFileLockedError(ec))
            throw ErrorFileLocked(formatFileMessage(L"Cannot open file %x.", path), describeLockedFile(path, true, describeSystemError("open", ec)));
        throwFileError(L"Cannot open file %x.", path, "open", ec);
    }
    return fd;
}(), path)
{
    // O_NONBLOCK changes nothing for a regular file, whose attributes a copy reads anyway; for any
    // other kind it goes again. Of the flags F_SETFL changes, the open set only O_NONBLOCK:
    // clearing them all clears just that.
    if (!S_ISREG(getStatBuffered().st_mode) && ::fcntl(getHandle(), F_SETFL, 0) != 0)
        throwFileError(L"Cannot open file %x.", path, "fcntl", errno);
    ::posix_fadvise(getHandle(), 0, 0, POSIX_FADV_SEQUENTIAL); // a hint only: its result does not matter
}

size_t FileInput::tryRead(void* buffer, size_t bytesToRead)
{
    KIV_CHECK_CONTRACT(bytesToRead > 0);
    for (;;)
    {
        const ssize_t bytesRead = ::read(getHandle(), buffer, bytesToRead);
        if (bytesRead >= 0)
        {
            if (static_cast<size_t>(bytesRead) > bytesToRead)
                throw FileError(formatFileMessage(L"Cannot read file %x.", getFilePath()), L"Assertion failed: \"bytesRead <= bytesToRead\"");
            return static_cast<size_t>(bytesRead);
        }
        if (errno != EINTR)
            throwFileError(L"Cannot read file %x.", getFilePath(), "read", errno);
    }
}

FileOutput::FileOutput(const PathString& path, mode_t mode) : FileBase([&] {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0)
    {
        const int ec = errno;
        if (ec == EEXIST)
            throw ErrorTargetExisting(formatFileMessage(L"Cannot write file %x.", path), describeSystemError("open", ec));
        throwFileError(L"Cannot write file %x.", path, "open", ec);
    }
    return fd;
}(), path)
{
    createdFileId_ = getOpenFileId(getHandle());
}

FileOutput::FileOutput(int fd, const PathString& path) : FileBase(fd, path), createdFileId_(getOpenFileId(fd)) {}

FileOutput::~FileOutput()
{
    if (isOpen())
        removeUnfinishedFile();
}

void FileOutput::removeUnfinishedFile() noexcept
{
    // The path may name another item by now (moved away and replaced): remove it only while it is
    // still the file this object wrote.
    struct stat st{};
    if (createdFileId_.empty() || ::lstat(getFilePath().c_str(), &st) != 0 || makeFileId(st) != createdFileId_)
        return;
    if (::unlink(getFilePath().c_str()) != 0)
    {
        const int ec = errno;
        logExtraError(formatFileMessage(L"Cannot delete file %x.", getFilePath()) + L"\n\n" + describeSystemError("unlink", ec));
    }
}

void FileOutput::reserveSpace(uint64_t expectedSize)
{
    if (expectedSize < 1024)
        return;
    // Keep the size: a writer that ends early must not leave a tail of zeros.
    if (::fallocate(getHandle(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(expectedSize)) != 0)
    {
        const int ec = errno;
        if (ec != EOPNOTSUPP && ec != ENOSYS && ec != EINTR)
            throwWriteError(L"Cannot write file %x.", getFilePath(), "fallocate", ec, getHandle());
    }
}

size_t FileOutput::write(const void* buffer, size_t bytesToWrite)
{
    KIV_CHECK_CONTRACT(bytesToWrite > 0);
    const char* pos = static_cast<const char*>(buffer);
    size_t remaining = bytesToWrite;
    while (remaining > 0)
    {
        const ssize_t written = ::write(getHandle(), pos, remaining);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            throwWriteError(L"Cannot write file %x.", getFilePath(), "write", errno, getHandle());
        }
        if (written == 0)
            throw FileError(formatFileMessage(L"Cannot write file %x.", getFilePath()),
                            formatSystemErrorText("write", L"", L"Incomplete write."));
        pos += written;
        remaining -= static_cast<size_t>(written);
    }
    return bytesToWrite;
}

void FileOutput::flushToDisk()
{
    if (::fsync(getHandle()) != 0)
        throwFileError(L"Cannot write file %x.", getFilePath(), "fsync", errno);
}

void FileOutput::close()
{
    try
    {
        FileBase::close();
    }
    catch (const FileError&)
    {
        // Data may be lost when close() fails: the file is not finished.
        removeUnfinishedFile();
        throw;
    }
}

PathString makeTempFilePath(const PathString& path)
{
    const std::string suffix = '.' + generateTempNameTag() + ".tmp";
    const PathString::View text = path.view();
    const size_t nameStart = text.rfind(FILE_NAME_SEPARATOR) + 1; // 0 without a separator

    PathString tempPath(text.substr(0, nameStart));
    tempPath += truncateItemName(text.substr(nameStart), MAX_ITEM_NAME_BYTES - suffix.size());
    tempPath += suffix;
    return tempPath;
}

std::string getFileContent(const PathString& path, const IoCallback& notifyUnbufferedIO)
{
    FileInput input(path);
    return unbufferedLoad([&](void* buffer, size_t bytesToRead) { return input.tryRead(buffer, bytesToRead); }, FILE_IO_BLOCK_SIZE,
                          notifyUnbufferedIO);
}

void setFileContent(const PathString& linkOrFilePath, std::string_view bytes, const IoCallback& notifyUnbufferedIO,
                    mode_t newFileMode)
{
    // The temporary must lie next to the file it replaces, and a link must stay a link.
    const PathString path = resolveLinkChain(linkOrFilePath);
    struct stat targetStat{};
    const bool replacesFile = ::stat(path.c_str(), &targetStat) == 0 && S_ISREG(targetStat.st_mode);

    // Four hex digits leave 65,536 names: a temporary left by a crashed save, or a second writer,
    // takes one of them, so a taken name is drawn anew rather than failing the save.
    constexpr int tempNameAttempts = 100;
    PathString tempPath;
    std::optional<FileOutput> createdOutput;
    for (int attempt = 1; !createdOutput; ++attempt)
        try
        {
            tempPath = makeTempFilePath(path);
            // Created private first, so that a replaced secret is never readable by others for a moment.
            createdOutput.emplace(tempPath, replacesFile ? 0600 : newFileMode);
        }
        catch (const ErrorTargetExisting&)
        {
            if (attempt == tempNameAttempts)
                throw;
        }
    FileOutput& output = *createdOutput;
    if (replacesFile)
        ::fchmod(output.getHandle(), targetStat.st_mode & 07777); // best effort: some file systems keep no modes

    output.reserveSpace(bytes.size());
    for (size_t pos = 0; pos < bytes.size();)
    {
        const size_t blockSize = std::min(bytes.size() - pos, FILE_IO_BLOCK_SIZE);
        output.write(bytes.data() + pos, blockSize);
        pos += blockSize;
        if (notifyUnbufferedIO)
            notifyUnbufferedIO(static_cast<int64_t>(blockSize));
    }
    output.flushToDisk();
    output.close();

    try
    {
        moveAndRename(tempPath, path, true /*replaceExisting*/);
    }
    catch (...)
    {
        tryRemoveFilePlain(tempPath);
        throw;
    }
    flushFolderToDisk(path);
}

void renameFileReplacingDurably(const PathString& pathFrom, const PathString& pathTo)
{
    {
        const int fd = ::open(pathFrom.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            throwFileError(L"Cannot open file %x.", pathFrom, "open", errno);
        const int rv = ::fsync(fd);
        const int ec = errno;
        ::close(fd);
        if (rv != 0 && ec != EINVAL && ec != EROFS)
            throwFileError(L"Cannot write file %x.", pathFrom, "fsync", ec);
    }
    moveAndRenameImpl(pathFrom, pathTo, true /*replaceExisting*/);
    flushFolderToDisk(pathTo);
}

void tryRemoveFilePlain(const PathString& path) noexcept
{
    try
    {
        removeFilePlain(path);
    }
    catch (const FileError& e)
    {
        logExtraError(e.toString());
    }
    catch (...)
    {
    }
}
}
