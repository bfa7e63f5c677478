// The JSON summary a batch run prints on standard output: ten members in a fixed order (result, start
// time with the local UTC offset, total seconds, error and warning entries, total and processed items
// and bytes, the log file as finally used), four blanks of indentation, one final line break. It is
// written in one write(2) to descriptor 1, so a reader never sees half of it.
//
//   start 2026-12-17 12:00:00 UTC in Asia/Kolkata => "startTime": "2026-12-17T17:30:00+05:30"
//   log file C:\"x"                               => "logFile": "C:\\\"x\""
#pragma once

#include "base/log/process_summary.h"

#include <chrono>
#include <string>

namespace mrq
{
// "%Y-%m-%dT%H:%M:%S%z" in local time with ':' before the offset's minutes.
std::string formatStartTime(std::chrono::system_clock::time_point startTime);

std::string formatBatchSummaryJson(const ProcessSummary& summary, int errorCount, int warningCount, const std::wstring& logFileDisplayPath);

// Writes all of it to standard output; a closed or full output is not the run's failure.
void writeToStandardOutput(const std::string& text);
}
