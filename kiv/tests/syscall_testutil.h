// Test helpers for file-access code that must be shown to fail cleanly or to call the system in a
// given order: make the calling thread's system calls fail, trace its flushes and renames, or give it
// a ramfs (a file system without ACLs and xattrs). They change the calling process for good and are
// meant for a child made by runInChild; each returns false (or nothing) when the system does not
// permit it, and the test then skips.
#pragma once

#include "kiv/path_string.h"

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kiv::test
{
// Every later call of the system call `syscallNumber` by this thread (and threads it starts) fails
// with `errorCode` (seccomp).
bool failSystemCall(long syscallNumber, int errorCode);

// Runs body while recording, in order, this thread's calls of fsync, fdatasync and the rename family:
// "fsync(file)", "fsync(folder)", "fdatasync(file)", "rename". The calls themselves go through
// unchanged (seccomp user notification). Returns nothing when the system does not permit it.
std::optional<std::vector<std::string>> traceFlushesAndRenames(const std::function<void()>& body);

// A private mount namespace with a ramfs (no ACLs, no extended attributes) at `mountPoint`.
bool mountPrivateRamfs(const std::string& mountPoint);

// lstat; throws std::runtime_error when the item cannot be queried.
struct stat lstatItem(const std::string& path);
}
