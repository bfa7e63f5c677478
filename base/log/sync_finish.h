// The steps that finish a synchronisation, shared by the batch run and the main window: the
// post-sync command (waited for 100 ms, then left to run on its own), the e-mail notification, each
// by its condition, the choice of the log folder and the log save that falls back to the default log
// folder. None of them throws: what fails becomes an entry through the caller's LogMessageFn, which
// must also append to the log handed in (the e-mail and the log file carry those entries).
#pragma once

#include "afs/abstract.h"
#include "base/log/log_files.h"
#include "base/log/process_summary.h"
#include "base/process_callback.h"
#include "base/structures.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace mrq
{
using LogMessageFn = std::function<void(const std::wstring& message, kiv::MessageType type)>;

bool postSyncConditionHolds(PostSyncCondition condition, SyncResult result);
bool emailConditionHolds(EmailNotifyCondition condition, SyncResult result);

// The phrase's macros expanded, blanks trimmed; an empty command runs nothing.
void runPostSyncCommand(const std::wstring& commandPhrase, const LogMessageFn& logMessage);

// The post-sync command and the e-mail notification, each when its condition holds.
void runPostSyncActions(const MainConfiguration& mainCfg, const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log,
                        const AbstractPath& logFilePath, const NotifyStatusFn& notifyStatus, const LogMessageFn& logMessage);

// The job's folder, else the global one, else the default log folder.
AbstractPath getRunLogFolder(const PathString& jobLogFolder, const PathString& globalLogFolder, const LogMessageFn& logMessage);

// In the default log folder when its own folder fails, the first error logged; logFilePath becomes
// the path written. A final failure is also recorded in the process-wide extra log.
void saveRunLog(AbstractPath& logFilePath, const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log, int maxAgeDays,
                LogFileFormat format, const std::set<AbstractPath>& logsToKeep, const NotifyStatusFn& notifyStatus,
                const LogMessageFn& logMessage);

ErrorStats countLogEntries(const std::vector<kiv::LogEntry>& log);
}
