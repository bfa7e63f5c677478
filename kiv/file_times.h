// Writes an item's modification time (nanoseconds, by path or through an open descriptor), tells
// whether a volume keeps Unix permissions, and copies an item's permissions to another item: owner and
// group, mode (with set-id and sticky bits), POSIX ACLs and the other extended attributes. Failures
// raise FileError naming the item, with the failed call's system-error text as details.
#pragma once

#include "kiv/path_string.h"

#include <ctime>

namespace kiv
{
// How a path that names a symbolic link is treated.
enum class LinkHandling
{
    direct, // the link itself
    follow, // the item it points to
};

// The access time is left unchanged. A refused write (not the owner, a file system that cannot store
// the time) raises "Cannot write modification time of %x."; the details then show the time asked for.
void setFileTime(const PathString& itemPath, const timespec& modTime, LinkHandling linkHandling); // throw FileError
void setFileTimeByHandle(int fd, const timespec& modTime, const PathString& pathForMessages); // throw FileError

// False for file systems that keep no owner and mode per item (FAT, exFAT, ISO 9660, UDF).
bool supportsPermissions(const PathString& folderPath); // throw FileError

// The target gets the source's owner, group, mode, access ACL (and default ACL for folders) and
// extended attributes. What the target's file system cannot keep (no ACLs, no xattrs, no mode on a
// symbolic link) is left out; every other refusal is an error.
//   follow + link to a file => the target file's permissions
//   direct + link           => owner, group and xattrs of the link itself
void copyItemPermissions(const PathString& sourcePath, const PathString& targetPath, LinkHandling linkHandling); // throw FileError
}
