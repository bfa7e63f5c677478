// Folders that only the current user may enter, for files that other users of the machine must
// neither read nor plant: the folder is created by this call or not at all (an existing folder, a
// link or anything else at the name is refused), with mode 0700 whatever the umask. Failures raise
// FileError naming the folder, ErrorTargetExisting when the name is taken.
//
//   /tmp/MWR-1a2b3c4d missing           => created, mode 0700, owned by the caller
//   /tmp/MWR-1a2b3c4d exists (any kind) => ErrorTargetExisting; nothing is changed
#pragma once

#include "kiv/path_string.h"

namespace kiv
{
void createPrivateDirectory(const PathString& path); // throw FileError, ErrorTargetExisting

// Clears every write bit of a file's mode; best effort (some file systems keep no modes), so no error.
void setFileReadOnly(const PathString& filePath);
}
