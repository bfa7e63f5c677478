// The stream copy: moves a file's data with read and write into a target created exclusively, and the
// frame that every local file copy shares (open the source, create the target, move the data, write
// the modification time, close). A sparse source is copied range by range with SEEK_DATA/SEEK_HOLE,
// so its holes stay holes. The target gets the source's modification time and rwx permission bits
// (never set-id bits; the umask does not apply), and stays private to the owner until its data is
// written. Failures raise FileError naming the file; a target that was not finished is deleted, and
// only the file this call created is ever deleted.
#pragma once

#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_io.h"
#include "kiv/path_string.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace kiv
{
struct NativeCopyResult
{
    uint64_t fileSize = 0; // bytes the target holds
    timespec lastWriteTime{}; // the source's modification time
    uint64_t sourceFileIndex = 0; // inode numbers
    uint64_t targetFileIndex = 0;
    // Set when the data was copied but the target's time could not be written: the copy still counts
    // as done and the caller decides.
    std::optional<FileError> errorModTime;
};

// The details of a transfer that moved another amount than expected; numbers in the user's grouping.
//   (1000, 1024) => "Unexpected size of data stream: 1,000\nExpected: 1,024"
std::wstring describeUnexpectedSize(uint64_t actual, uint64_t expected);

// Moves the data from the input's current position to the output's and returns the size of the
// target; sourceInfo is the input's fstat, read once by the frame. Progress reports sum to the bytes
// the target holds, holes included.
using CopyDataFunction = uint64_t (*)(FileInput& input, const struct stat& sourceInfo, FileOutput& output,
                                      const IoCallback& notifyUnbufferedIO);

// Read and write in blocks of FILE_IO_BLOCK_SIZE; a source with holes starting at offset 0 keeps its
// holes when the target's file system can store them.
uint64_t copyStreamData(FileInput& input, const struct stat& sourceInfo, FileOutput& output,
                        const IoCallback& notifyUnbufferedIO); // throw FileError

// The frame of a local file copy. An existing target (also an empty file) is left untouched and
// raises ErrorTargetExisting; an exception from copyData or the callback removes the new target. A
// source that is no regular file (a named pipe, a device) is refused before a target exists. A source
// whose size changes while it is copied fails the copy ("Cannot read file %x." with the unexpected
// size), since the target would hold no state the source ever had.
NativeCopyResult copyFileUsing(const PathString& sourcePath, const PathString& targetPath,
                               const IoCallback& notifyUnbufferedIO, CopyDataFunction copyData); // throw FileError, or what the callback raises

// The same frame for a target that takes its name only when complete: the data goes to an unnamed
// file (O_TMPFILE) in the target's folder, linked under the target's name once its data, mode and time
// are written, so no name ever shows a half-written file and no temporary name is needed. An existing
// target stays untouched (the link raises ErrorTargetExisting). No value, and nothing read or
// written, where the folder cannot hold an unnamed file (a file system without them, a missing or
// read-only folder, no /proc to link through): the caller copies through a named temporary then,
// which reports such a folder's own error.
std::optional<NativeCopyResult> copyFileUnnamedUsing(const PathString& sourcePath, const PathString& targetPath,
                                                     const IoCallback& notifyUnbufferedIO,
                                                     CopyDataFunction copyData); // throw FileError, ErrorTargetExisting, or what the callback raises

inline NativeCopyResult copyFileViaStreams(const PathString& sourcePath, const PathString& targetPath,
                                           const IoCallback& notifyUnbufferedIO)
{
    return copyFileUsing(sourcePath, targetPath, notifyUnbufferedIO, copyStreamData);
}
}
