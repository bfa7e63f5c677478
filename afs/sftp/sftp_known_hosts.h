// The file of recorded SSH host keys, shared by every thread and process of this user: a change runs
// under an exclusive advisory lock of the file (flock) on the file's latest text and replaces the file
// atomically through a unique temporary in the same folder (the folder flushed afterwards), so no
// writer's line is lost and no reader sees half a file. Lines the program does not understand are
// kept as they are. Errors: kiv::SysError naming the file and the failed call with its errno.
//
//   two processes adding a line each at once => both lines in the file, every older line unchanged
//   no file yet                              => read gives "", an update creates it with mode 0600
#pragma once

#include "kiv/path_string.h"

#include <functional>
#include <optional>
#include <string>

namespace mrq
{
// The current text; "" when there is no file.
std::string readKnownHostsFile(const kiv::PathString& path); // throw SysError

// lineToAdd sees the text as it is under the lock and returns the line to append (without its line
// break), or none to leave the file unchanged; what it throws passes through, the file unchanged.
void updateKnownHostsFile(const kiv::PathString& path,
                          const std::function<std::optional<std::string>(const std::string& text)>& lineToAdd); // throw SysError
}
