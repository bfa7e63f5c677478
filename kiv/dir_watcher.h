// Watching one folder tree for changes with inotify: one watch per folder of the tree (links are not
// followed), a reader thread collecting the changes, and takeChanges handing the owner what was
// collected since its last call. A folder that cannot be watched is a FileError "Cannot monitor
// directory %x." naming the failed call: from the constructor for the initial tree, from takeChanges
// for a folder that appears later; a tree is never watched in part. Volumes mounted and unmounted
// inside the tree are followed through the mount table (/proc/self/mountinfo).
//
//   rename a -> b inside the tree             => (deleted, a), (created, b)
//   new folder n with file f                  => (created, n), (created, n/f); n is watched at once
//   write to f, attributes of f               => (updated, f); a folder's own time or attributes: nothing
//   more changes than the kernel's queue       => (created, "Overflow.")
//   volume mounted or unmounted at folder m    => (updated, m); m watched afresh, its entries not listed
//   root deleted, moved away, unmounted or mounted over => (folderUnavailable, root), in this and every later take
//   subfolder moved out of the tree            => (deleted, sub); nothing more from inside it
#pragma once

#include "kiv/path_string.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kiv
{
class DirWatcher
{
public:
    enum class Action
    {
        created = 0,
        updated = 1,
        deleted = 2,
        folderUnavailable = 3,
    };

    struct Change
    {
        Action action = Action::created;
        PathString path; // full path of the item; the watched folder for folderUnavailable

        bool operator==(const Change&) const = default;
    };

    explicit DirWatcher(const PathString& folderPath); // throw FileError
    ~DirWatcher(); // stops the reader at once, also while it waits for events
    DirWatcher(const DirWatcher&) = delete;
    DirWatcher& operator=(const DirWatcher&) = delete;

    // The changes in arrival order. onTick and callbackInterval are kept for callers that wait for
    // a volume's removal elsewhere; on Linux nothing here waits.
    std::vector<Change> takeChanges(const std::function<void()>& onTick, std::chrono::milliseconds callbackInterval); // throw FileError

    const PathString& getDirPath() const { return folderPath_; }

private:
    struct Impl;
    const PathString folderPath_;
    std::unique_ptr<Impl> impl_;
};

// The text of the change list's overflow entry.
inline constexpr char DIR_WATCHER_OVERFLOW_PATH[] = "Overflow.";

namespace impl
{
// For tests: set before a watcher is created and reset after it is destroyed.
struct DirWatcherHooks
{
    std::function<void()> beforeRead;                                      // on the reader thread, before each read
    std::function<int(int fd, const char* path, uint32_t mask)> addWatch; // replaces inotify_add_watch
};
extern DirWatcherHooks dirWatcherHooks;
}
}
