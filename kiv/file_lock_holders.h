// The processes that hold a file: those with an open descriptor or a memory mapping of it
// (/proc/<pid>/fd, /proc/<pid>/maps) and those owning a lock on it (/proc/locks). Asked only after an
// operation failed because the file is busy; getLockingProcessesImpl raises SysError, the others
// never fail (an answer that cannot be had is empty, and the caller keeps its system-error text).
//
//   one holder                => "sleep [/usr/bin/sleep]"
//   two holders               => "less [/usr/bin/less]\nvim [/usr/bin/vim]"  (by process id, no final line feed)
#pragma once

#include "kiv/path_string.h"

#include <string>
#include <vector>

namespace kiv
{
// One entry per process, by ascending process id: the process's name, then " [" + its program's path
// + "]" when that can be read. With includeSelf false the calling process is left out.
std::vector<PathString> getLockingProcessesImpl(const PathString& filePath, bool includeSelf); // throw SysError

// The entries joined by "\n"; empty when none is found or the scan fails.
std::wstring getLockingProcesses(const PathString& filePath, bool includeSelf);

// Error codes that mean the item is in use by some process: EBUSY, ETXTBSY.
bool isFileLockedError(int errorCode);

// The details of an error about a busy file: "The file is locked by another process:", a line feed
// and the holders; or sysErrorText unchanged when no holder is found.
std::wstring describeLockedFile(const PathString& filePath, bool includeSelf, const std::wstring& sysErrorText);
}
