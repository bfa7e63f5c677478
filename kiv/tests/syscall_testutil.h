// Test helpers for file-access code that must be shown to fail cleanly or to call the system in a
// given order: make the calling thread's system calls fail, step in before chosen calls, trace its
// flushes and renames, or give it a ramfs (a file system without ACLs and xattrs). They change the
// calling process for good and are meant for a child made by runInChild; each returns false (or
// nothing) when the system does not permit it, and the test then skips.
#pragma once

#include "kiv/path_string.h"

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kiv::test
{
// Every later call of the system call `syscallNumber` by this thread (and threads it starts) fails
// with `errorCode` (seccomp).
bool failSystemCall(long syscallNumber, int errorCode);

// A system call as an interception hook sees it. The hook runs on another thread of this process,
// so the pointer arguments can be read and written directly, and descriptors are this process's.
struct SystemCall
{
    long number = 0;
    uint64_t args[6] = {};
};
// Nothing lets the call go through as it was made; a value makes the call return it without
// running: a result, or -errno for a failure.
using SystemCallHook = std::function<std::optional<int64_t>(const SystemCall&)>;

// Runs body while every call of the given system calls by this thread (and threads it starts) first
// goes to hook, which runs on a thread whose own calls are not intercepted (seccomp user
// notification). After body the calls go through untouched. False when the system does not permit it.
bool interceptSystemCalls(const std::vector<long>& syscallNumbers, const SystemCallHook& hook, const std::function<void()>& body);

// Runs body while recording, in order, this thread's calls of fsync, fdatasync and the rename family:
// "fsync(file)", "fsync(folder)", "fdatasync(file)", "rename". The calls themselves go through
// unchanged (seccomp user notification). Returns nothing when the system does not permit it.
std::optional<std::vector<std::string>> traceFlushesAndRenames(const std::function<void()>& body);
// The same in a forked child, as one line of the calls each followed by a blank ("fsync(file) rename ");
// nothing when the system does not permit it, "child exit <code>: <output>" when the child fails.
std::optional<std::string> traceFlushesAndRenamesInChild(const std::function<void()>& body);

// A private mount namespace with a ramfs (no ACLs, no extended attributes) at `mountPoint`.
bool mountPrivateRamfs(const std::string& mountPoint);

// lstat; throws std::runtime_error when the item cannot be queried.
struct stat lstatItem(const std::string& path);
}
