// Copies one local file to a new path. The data moves by copy_file_range (in the kernel, reflinked or
// server-side where the file system can); when the file systems refuse it, and for sparse or empty
// sources, the stream copy of stream_copy.h takes over on the same open files. Failures raise
// FileError naming the file (ErrorTargetExisting when the target exists), or whatever the progress
// callback raised.
//
// Nothing but the new target is ever touched: it is created exclusively, so an existing target (empty
// or not, also a dangling link) stays as it is; a failed or cancelled copy removes only the file that
// this call created.
#pragma once

#include "kiv/file_access.h"
#include "kiv/path_string.h"
#include "kiv/stream_copy.h"

#include <optional>

namespace kiv
{
// The target's folder must exist. Progress reports sum to the size of the copied file; the target
// gets the source's modification time (else errorModTime) and rwx permission bits, whatever the umask.
// On FAT a target name that is only the short alias of another item is free (short_name_clash.h): the
// copy then goes to a temporary name beside it, and that item is set aside only for the final rename.
NativeCopyResult copyNewFile(const PathString& sourcePath, const PathString& targetPath,
                             const IoCallback& notifyUnbufferedIO); // throw FileError, ErrorTargetExisting, or what the callback raises

// The same copy through an unnamed file that takes the target's name only when complete
// (copyFileUnnamedUsing of stream_copy.h); no value, nothing done, where the target's folder cannot
// hold one.
std::optional<NativeCopyResult> copyNewFileUnnamed(const PathString& sourcePath, const PathString& targetPath,
                                                   const IoCallback& notifyUnbufferedIO); // throw FileError, ErrorTargetExisting, or what the callback raises
}
