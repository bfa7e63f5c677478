// What the main window's start-up decides without a window: which configuration files it opens with,
// whether the folders of a start-up comparison are there, both by checks that run on threads of their
// own and are waited for until a deadline on a given clock, and the reader of the error logs that
// earlier processes left in the configuration folder. The checks report problems as "missing", never
// throw; readErrorLogFile throws kiv::FileError.
//
//   last used a, b both there              => {a, b}
//   a gone, or a check still running at 500 ms => {LastRun.mwr_gui} when it exists, else {}
//   "ErrorLog x.xml" with <Info>, <Note>   => two information entries, the file deleted
//   an element without "Time"              => FileError "Cannot read file ..." and the file stays
#pragma once

#include "afs/abstract.h"
#include "kiv/dir_traverser.h"
#include "kiv/extra_log.h"
#include "kiv/thread.h"

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace mrq
{
struct ItemMissing
{
};

using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;
SteadyClock systemSteadyClock();

// True when every check ended, or one reported "missing", before the clock passed the deadline.
bool waitForChecks(const kiv::AsyncFirstResult<ItemMissing>& checks, std::chrono::milliseconds timeLimit, const SteadyClock& clock);

// Jobs of the checks: any item type counts as present for a configuration file, a folder or a link
// for a folder of a comparison.
std::optional<ItemMissing> checkConfigFileExists(const PathString& filePath);
std::optional<ItemMissing> checkFolderPairFolderExists(const AbstractPath& folderPath);

struct StartupChecks
{
    std::function<std::optional<ItemMissing>(const PathString& filePath)> configFileCheck = checkConfigFileExists;
    SteadyClock clock = systemSteadyClock();
};

// All last-used files when every one is there within 500 ms, else the last session's file when it
// exists (checked without a limit), else none.
std::vector<PathString> selectStartupConfigFiles(const std::vector<PathString>& lastUsedFiles, const PathString& lastRunConfigPath,
                                                 const StartupChecks& checks = {});

// The folders of a start-up comparison: every non-empty path, when all non-empty pairs are complete
// or all are half-filled; none otherwise.
std::vector<AbstractPath> getStartupComparisonFolders(const std::vector<std::pair<AbstractPath, AbstractPath>>& folderPairs);

// True unless a folder was reported missing before the 500 ms deadline (a check still running then
// does not stop the comparison).
bool startupComparisonFoldersExist(const std::vector<AbstractPath>& folders,
                                   const std::function<std::optional<ItemMissing>(const AbstractPath&)>& folderCheck,
                                   const SteadyClock& clock);

// One file of the configuration folder: the entries of an "ErrorLog *.xml" file are appended and the
// file is deleted; any other file is left alone.
void readErrorLogFile(const kiv::FileInfo& fileInfo, std::vector<kiv::LogEntry>& log); // throw kiv::FileError
}
