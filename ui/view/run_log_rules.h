// How the window status handlers keep a run's log and judge it: the status texts of an automatic
// retry's count-down, the counts of errors and warnings taken only from entries added since the last
// count, the result of a run, and the merge of messages logged outside the run. Plain values; nothing
// here fails but allocation.
//
//   autoRetryStatusPrefix(0) => "Automatic retry – "       autoRetryStatusPrefix(1) => "Automatic retry 2 – "
//   log with a warning, cancelled => aborted               log with an error only => finishedError
#pragma once

#include "base/process_callback.h"
#include "base/sync_result.h"
#include "kiv/extra_log.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mrq
{
std::wstring autoRetryStatusPrefix(uint64_t retryNumber);
// " – Error: <message on one line>"
std::wstring autoRetryStatusPostfix(const std::wstring& msg);

// A failure's entry time: the system clock's now moved back by the time since the failure.
int64_t failureLogTime(std::chrono::system_clock::time_point systemNow, std::chrono::steady_clock::time_point steadyNow,
                       std::chrono::steady_clock::time_point failTime);

// Counts each entry once, however often it is asked.
class LogCounter
{
public:
    ErrorStats count(const std::vector<kiv::LogEntry>& log);

private:
    ErrorStats stats_;
    size_t scanned_ = 0;
};

// Cancelled wins; then any error entry, then any warning entry.
SyncResult decideRunResult(const std::vector<kiv::LogEntry>& log, bool cancelled);

// Appends the entries and orders the whole log by time; entries of equal time keep their order.
void mergeByTime(std::vector<kiv::LogEntry>& log, std::vector<kiv::LogEntry>&& extra);
}
