#include "base/log/tests/log_testutil.h"

#include "kiv/time.h"

std::vector<kiv::LogEntry> mrq::test::makeEntries(size_t count, kiv::MessageType type, const std::string& prefix)
{
    std::vector<kiv::LogEntry> entries;
    for (size_t i = 0; i < count; ++i)
        entries.push_back({localTime(2026, 12, 17, 13, 45, 12), type, kiv::Utf8String((prefix + " " + std::to_string(i)).c_str())});
    return entries;
}

int64_t mrq::test::localTime(int year, int month, int day, int hour, int minute, int second)
{
    return *kiv::localToTimeT({year, month, day, hour, minute, second});
}

mrq::ProcessSummary mrq::test::makeSummary(std::vector<std::wstring> jobNames, SyncResult result)
{
    ProcessSummary summary;
    summary.startTime = std::chrono::system_clock::time_point(std::chrono::seconds(localTime(2026, 12, 17, 13, 45, 12))) +
                        std::chrono::milliseconds(45);
    summary.result = result;
    summary.jobNames = std::move(jobNames);
    summary.statsProcessed = {12, 3000};
    summary.statsTotal = {15, 5000};
    summary.totalTimeMs = 59999;
    return summary;
}
