// Blocking file streams on native paths: FileInput reads a file from start to end, FileOutput creates
// a new file and writes it, and two whole-file helpers read a file into memory and replace a file's
// content through a temporary sibling. Every public operation raises FileError naming the file, with
// the failed call's system-error text as details; destructors never raise (secondary failures go to
// the extra log).
//
// No half-written file remains under a final name: an output is always created new (O_EXCL), an output
// destroyed before its successful close() deletes the file it created (and only that file), and
// setFileContent() writes "<target>.xxxx.tmp" (a taken name is drawn anew; a long name is shortened), fsyncs it, renames it over
// the target and fsyncs the folder; through a link, the target is the file the link leads to.
#pragma once

#include "kiv/file_access.h"
#include "kiv/path_string.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace kiv
{
// The unit in which the whole-file helpers move data and the block size the native streams report.
inline constexpr size_t FILE_IO_BLOCK_SIZE = 256 * 1024;

struct OpenFileInfo
{
    timespec lastWriteTime{};
    uint64_t fileSize = 0;
    uint64_t fileIndex = 0; // inode number
    uint64_t deviceId = 0;  // together with fileIndex: the file's identity
    uint32_t fileAttributes = 0; // st_mode: file type and permission bits
};

class FileBase
{
public:
    FileBase(const FileBase&) = delete;
    FileBase& operator=(const FileBase&) = delete;

    const PathString& getFilePath() const { return filePath_; }
    int getHandle() const { return fd_; }

    // Both ask the system once, from one fstat; the answers stay available after close().
    const OpenFileInfo& getFileInfoBuffered(); // throw FileError
    const struct stat& getStatBuffered(); // throw FileError

    void close(); // throw FileError

protected:
    FileBase(int fd, const PathString& path) : fd_(fd), filePath_(path) {}
    ~FileBase();

    bool isOpen() const { return fd_ >= 0; }

private:
    const struct stat& statOnce(const wchar_t* asker); // throw FileError

    int fd_;
    PathString filePath_;
    std::optional<struct stat> stat_;
    std::optional<OpenFileInfo> info_;
};

class FileInput : public FileBase
{
public:
    explicit FileInput(const PathString& path); // throw FileError "Cannot open file %x."
    FileInput(int fd, const PathString& path) : FileBase(fd, path) {} // takes over the descriptor

    // Returns 0 only at the end of the file; a short count does not mean the end.
    size_t tryRead(void* buffer, size_t bytesToRead); // throw FileError
};

class FileOutput : public FileBase
{
public:
    // Creates the file exclusively; an existing item (also an empty file or a dangling link) raises
    // ErrorTargetExisting and stays untouched. `mode` is subject to the umask.
    explicit FileOutput(const PathString& path, mode_t mode = 0666); // throw FileError, ErrorTargetExisting
    FileOutput(int fd, const PathString& path); // takes over a descriptor the caller opened for writing
    ~FileOutput();

    // Allocates disk space without changing the file's size; nothing below 1024 bytes, and a file
    // system that cannot pre-allocate is left alone.
    void reserveSpace(uint64_t expectedSize); // throw FileError

    size_t write(const void* buffer, size_t bytesToWrite); // throw FileError; writes all bytes

    // Writes the file's data to the device (fsync).
    void flushToDisk(); // throw FileError

    void close(); // throw FileError; on failure the unfinished file is deleted

    // Read when the file was created or taken over; empty when the system could not say.
    const FileId& getCreatedFileId() const { return createdFileId_; }

private:
    void removeUnfinishedFile() noexcept;

    // Identity of the file this object wrote; only that file is ever deleted by it.
    FileId createdFileId_;
};

// "<path>.xxxx.tmp" with four fresh random hexadecimal digits: a sibling whose name starts with the
// target's name, shortened (item_name_limit.h) where the whole would pass the name limit.
//   /data/cfg.xml             => /data/cfg.xml.3fa2.tmp
//   /data/<255-byte name>     => /data/<its first 246 bytes>.3fa2.tmp
PathString makeTempFilePath(const PathString& path);

std::string getFileContent(const PathString& path, const IoCallback& notifyUnbufferedIO); // throw FileError

// Replaces the file's content atomically: a reader sees either the old or the new content, and a
// failure (also of the final rename) leaves the old content in place. A replaced file keeps its
// permission bits; a new one gets newFileMode, subject to the umask. A symbolic link (or a chain of
// them) stays: the file it leads to is replaced.
//   ~/.cfg -> dotfiles/cfg        => dotfiles/cfg replaced through dotfiles/cfg.xxxx.tmp
//   ~/.cfg -> dotfiles/new (none) => dotfiles/new created
//   a -> b -> a                   => error naming a (ELOOP), nothing written
void setFileContent(const PathString& linkOrFilePath, std::string_view bytes, const IoCallback& notifyUnbufferedIO,
                    mode_t newFileMode = 0666); // throw FileError

// Renames a complete file over the target, so that a crash at any moment leaves the old or the new
// file under the target's name: the file's data reaches the disk first, the folder entry afterwards
// (a folder that cannot be flushed is only logged).
void renameFileReplacingDurably(const PathString& pathFrom, const PathString& pathTo); // throw FileError, ErrorMoveUnsupported

// Removes the file if possible; a failure only goes to the extra log.
void tryRemoveFilePlain(const PathString& path) noexcept;
}
