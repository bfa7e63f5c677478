// Making a finished local file durable before it replaces another one: its data is written to the
// device, so that a power cut after the replacement leaves the new content, not an empty file.
// Failures raise FileError "Cannot write file %x." with the failed call's text as details.
//
//   a link as the path           => error (ELOOP): the link is not followed
//   a file with mode 000, as its
//   unprivileged owner            => its whole file system is flushed (it cannot be opened)
#pragma once

#include "kiv/path_string.h"

namespace kiv
{
void flushFileToDisk(const PathString& filePath); // throw FileError
}
