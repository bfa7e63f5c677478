// Log files of runs on any device the abstract file system reaches: the name of a new log (job names,
// start time, result tag), writing it in the text or HTML format, finding the log files of a folder
// by their names, and removing those older than a number of days. Failures are FileErrors naming the
// file; the clean-up tries every candidate and then throws its first failure.
//
//   jobs A, B; 2026-12-17 13:45:12.045; warnings => "A + B 2026-12-17 134512.045 [Warning].log"
//   a job name of 201 bytes                      => "[...] 2026-12-17 134512.045.log"
//   "notes.log", "x 2026-13-01 000000.000.log"  => not listed / listed with the normalised time
#pragma once

#include "afs/abstract.h"
#include "base/log/process_summary.h"
#include "base/settings_enums.h"
#include "kiv/extra_log.h"

#include <ctime>
#include <functional>
#include <set>
#include <vector>

namespace mrq
{
struct LogFileInfo
{
    AbstractPath filePath;
    time_t time = 0; // the local start time read from the name
};

using NotifyStatusFn = std::function<void(const std::wstring& msg)>; // may be empty

// Only the job part is limited: '/', '\' and control characters of job names become '_', the names
// take at most 200 bytes of UTF-8 (then "[...]"), and the whole name stays within 255 bytes.
PathString generateLogFileName(LogFileFormat format, const ProcessSummary& summary); // throw FileError

void saveNewLogFile(const AbstractPath& logFilePath, LogFileFormat format, const ProcessSummary& summary,
                    const std::vector<kiv::LogEntry>& log, const NotifyStatusFn& notifyStatus); // throw FileError

// In listing order; files only.
std::vector<LogFileInfo> getLogFiles(const AbstractPath& logFolder); // throw FileError

// Log files named with a time before local midnight today minus maxAgeDays days go; those in keep
// stay. maxAgeDays 0 or less: nothing happens.
void deleteOldLogFiles(const AbstractPath& logFolder, int maxAgeDays, const std::set<AbstractPath>& keep,
                       const NotifyStatusFn& notifyStatus); // throw FileError

// Saves the log, then cleans up its folder; a save error is thrown after the clean-up, a clean-up
// error at once.
void saveLogFile(const AbstractPath& logFilePath, const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log,
                 int maxAgeDays, LogFileFormat format, const std::set<AbstractPath>& keep,
                 const NotifyStatusFn& notifyStatus); // throw FileError

namespace impl
{
// The time a log file name holds, when it is the name of a log file.
std::optional<time_t> parseLogFileTime(std::string_view fileName);
void deleteOldLogFiles(const AbstractPath& logFolder, int maxAgeDays, const std::set<AbstractPath>& keep,
                       const NotifyStatusFn& notifyStatus, time_t now); // throw FileError
}
}
