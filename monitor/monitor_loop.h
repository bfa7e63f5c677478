// The monitor loop: wait until every configured folder exists, watch them, and once they have stayed
// quiet for the idle delay ask the caller to run its command with the last change seen. A folder that
// goes away sends the loop back to waiting; its return runs the command with "Base Folder
// Unavailable". Errors (FileError) go to the caller's reportError and monitoring starts over; the loop
// ends only by an exception from a callback, which passes unchanged. Folder identity is byte-exact.
//
//   quiet folders, delay 10          => one run after 10 s with ("", "Create"), then none until a change
//   changes at 1, 3, 5 s, delay 10   => one run at 15 s with the change of 5 s
//   x.mwr_tmp, x.mwr_lock, x.mwr_db  => ignored (exact case); x.MWR_TMP is a change
//   "  SFTP:x"                       => "The sftp protocol does not support directory monitoring:\n\n\"  SFTP:x\""
#pragma once

#include "kiv/dir_watcher.h"
#include "kiv/path_string.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace nwt
{
using kiv::PathString;
using Clock = std::chrono::steady_clock;
using FolderSet = std::set<PathString>; // byte order: Linux paths differing in case are different folders

class FolderWatcher
{
public:
    virtual ~FolderWatcher() = default;
    virtual std::vector<kiv::DirWatcher::Change> takeChanges(const std::function<void()>& onTick, std::chrono::milliseconds callbackInterval) = 0; // throw FileError
};

// What the loop asks of the system; tests replace it with a scripted world on a clock of their own.
struct MonitorPlatform
{
    std::function<std::unique_ptr<FolderWatcher>(const PathString& folderPath)> makeWatcher; // throw FileError
    // Throws FileError when nothing exists at the path. Called on threads of its own.
    std::function<void(const PathString& folderPath)> checkFolder;
    // The same, after giving a network share the chance to connect.
    std::function<void(const PathString& folderPath)> recheckFolder;
    std::function<PathString(const PathString& phrase)> resolvePhrase;
    std::function<Clock::time_point()> now;
    // Sleeps for the duration, or less when the mount table changes: then true.
    std::function<bool(std::chrono::milliseconds duration)> sleep;
};

// inotify watchers, lstat, path phrases, the steady clock and /proc/self/mountinfo.
MonitorPlatform getSystemMonitorPlatform();

// The value of change_action for an action: "Create", "Update", "Delete", "Base Folder Unavailable".
std::wstring getActionName(kiv::DirWatcher::Action action);

using RunCommandFn = std::function<void(const PathString& changedPath, const std::wstring& actionName)>; // throw FileError
using UpdateUiFn = std::function<void(const PathString* folderWaitedFor)>; // null while monitoring is active
using ReportErrorFn = std::function<void(const std::wstring& errorText)>;

void monitorDirectories(const std::vector<PathString>& folderPathPhrases, int64_t delaySeconds, const RunCommandFn& runCommand,
                        const UpdateUiFn& updateUi, const ReportErrorFn& reportError, std::chrono::milliseconds callbackInterval,
                        const MonitorPlatform& platform = getSystemMonitorPlatform());

// The resolved folders once all exist; onWaiting gets the folder waited for at least once per interval.
FolderSet waitForMissingDirs(const std::vector<PathString>& folderPathPhrases, const std::function<void(const PathString& folderPath)>& onWaiting,
                             std::chrono::milliseconds callbackInterval, const MonitorPlatform& platform); // throw FileError

// The first change worth reporting; onTick(readyForCommand) at least once per interval.
kiv::DirWatcher::Change waitForChanges(const FolderSet& folderPaths, const std::function<void(bool readyForCommand)>& onTick,
                                       std::chrono::milliseconds callbackInterval, const MonitorPlatform& platform); // throw FileError
}
