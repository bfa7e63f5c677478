// Creates items without content of their own: one folder, a folder with all its missing parents, the
// time and permission bits of a new folder taken from its source, and a copy of a symbolic link with the
// same target text and time. Failures raise FileError naming the item (ErrorTargetExisting where the
// item is already there), with the failed call's system-error text as details.
#pragma once

#include "kiv/path_string.h"

namespace kiv
{
//   /data/new  => created
//   /data/..   => "Invalid folder name %x."
//   /data/old  => ErrorTargetExisting when /data/old exists
//   /fat/LONGFO~1 beside "/fat/Long folder" => created: the other folder goes aside meanwhile (short_name_clash.h)
void createDirectory(const PathString& path); // throw FileError, ErrorTargetExisting

// Creates the missing folders top-down and leaves existing ones alone; another thread or process
// creating the same folders meanwhile is no error. A file in the way is.
//   /a/b/c with /a a file => "The name "a" is already used by another item."
void createDirectoryIfMissing(const PathString& path); // throw FileError

// The target folder gets the source's modification time and permission bits; the owner keeps rwx, so
// that the new folder can still be filled.
void copyFolderAttributes(const PathString& sourcePath, const PathString& targetPath); // throw FileError

// A new link at the target with the source link's target text (relative stays relative) and time.
// When the time cannot be written, the new link is removed again and the time error is raised.
void copySymlink(const PathString& sourcePath, const PathString& targetPath); // throw FileError
}
