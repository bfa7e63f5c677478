// Fixtures of the log tests: a fixed run summary and log entries made from short descriptions.
#pragma once

#include "base/log/process_summary.h"
#include "kiv/extra_log.h"

#include <string>
#include <vector>

namespace mrq::test
{
// 2026-12-17 13:45:12.045 in the time zone the test sets, two jobs, warnings.
ProcessSummary makeSummary(std::vector<std::wstring> jobNames = {L"A", L"B"}, SyncResult result = SyncResult::finishedWarning);

// Seconds since 1970 of a local calendar time.
int64_t localTime(int year, int month, int day, int hour, int minute, int second);

// count entries of the type, each at the summary's start time, messages "<prefix> <index>".
std::vector<kiv::LogEntry> makeEntries(size_t count, kiv::MessageType type, const std::string& prefix);
}
