// Directory locks between runs: a lock file inside the folder, created exclusively, kept alive by one
// appended space per life sign, deleted when the last holder in this process lets go. A second run
// finding the file waits, showing who holds it, until it disappears, or removes it once its owner is
// known gone or it has shown no life sign for the abandon time. Within one process every holder of one
// lock file, also through another path to the same folder and on any thread, shares one lock. Failures are
// kiv::FileError naming the lock file; whatever the status callback throws (a cancel) passes through
// and leaves no file of this process behind. Life-sign and release problems only go to the extra log.
//
//   lock file of a process that has ended (same host, same user) => removed at once
//   lock file of another host that does not grow                 => removed after the abandon time
//   lock file that keeps growing                                  => waited for, however long
#pragma once

#include "kiv/file_error.h"
#include "kiv/path_string.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace mrq
{
using kiv::PathString;

struct DirLockTiming
{
    std::chrono::milliseconds lifeSignInterval{5'000};
    std::chrono::milliseconds abandonedAfter{12'000}; // without a life sign
    std::chrono::milliseconds sizePollInterval{2'000};
    std::chrono::milliseconds countdownAfter{6'000};  // the count-down shows once the last life sign is this old
    // Tests: runs when a waiter holds the guard of an abandoned lock file's removal, before the
    // checks that may still spare the file (a new lock in its place, a late life sign).
    std::function<void()> beforeTakeover;
};

using DirLockStatusCallback = std::function<void(const std::wstring& statusText)>;

class DirLock
{
public:
    // Returns once the lock is held. The callback (may be empty) gets the waiting text once per interval.
    DirLock(const PathString& folderPath, const PathString& lockFileName, const DirLockStatusCallback& onStatus,
            std::chrono::milliseconds callbackInterval, const DirLockTiming& timing = DirLockTiming()); // throw FileError

    class SharedDirLock;

private:
    std::shared_ptr<SharedDirLock> sharedLock_;
};

// The lock file is missing; only getLockFileSize throws it.
class ErrorFileNotExisting : public kiv::FileError
{
public:
    using FileError::FileError;
};

struct LockOwnerInfo
{
    std::string lockGuid;     // 16 random bytes
    std::string computerName; // UTF-8: "Linux " + the kernel's host name
    std::string userName;     // UTF-8
    uint32_t parentProcessId = 0;
    uint32_t processId = 0;
};

namespace impl
{
// The header: magic, version 3, the owner's fields, CRC-32, 'x'.
std::string writeLockFileHeader(const LockOwnerInfo& owner);
// Life-sign spaces after the end mark are ignored.
//   12 bytes => SysErrorUnexpectedEos      version 4 => "Unsupported data format. Version: 4"
LockOwnerInfo readLockFileHeader(std::string_view bytes); // throw SysError

// The lock guarding the removal of an abandoned lock file, one level deeper each time.
//   ".../sync.mwr_lock"          => "Delete.0.sync.mwr_lock"
//   ".../Delete.0.sync.mwr_lock" => "Delete.1.sync.mwr_lock"
//   ".../Delete.9.sync.mwr_lock" => FileError "Cannot delete file %x." / "Endless recursion."
PathString makeDeletionLockName(const PathString& lockFilePath); // throw FileError

// This process's identity with a fresh GUID.
LockOwnerInfo getLockOwnerInfo(); // throw FileError
}
}
