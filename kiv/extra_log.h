// Logs of typed, timestamped entries, and the process-wide extra log that collects secondary errors:
// failures that cannot be reported where they happen (clean-up, rollback, destructors). The main
// program moves pending entries into the current run's log, and a consumer it installs receives
// whatever is left when the process exits. Recording never throws, except allocation failure and a
// failure to lock the extra log's mutex (std::system_error); after exit nothing is recorded.
#pragma once

#include "kiv/path_string.h"
#include "kiv/protected.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiv
{
enum class MessageType : uint32_t
{
    info = 1,
    warning = 2,
    error = 4,
};

struct LogEntry
{
    int64_t time = 0; // seconds since 1970-01-01 UTC
    MessageType type = MessageType::info;
    Utf8String message; // UTF-8; several lines are separated by '\n'
};

void logMsg(std::vector<LogEntry>& log, const std::wstring& message, MessageType type, time_t time);

// Appends an error entry with the current time to the extra log.
void logExtraError(const std::wstring& message);
// Appends an info entry: something did not work out that changes nothing about a run's result (a
// courtesy the system could not grant), so it is told without making the run fail.
void logExtraInfo(const std::wstring& message);

namespace impl
{
using ExtraLogConsumer = std::function<void(const std::vector<LogEntry>& entries)>;

struct ExtraLog
{
    ExtraLog() = default;
    ExtraLog(const ExtraLog&) = delete;
    ExtraLog& operator=(const ExtraLog&) = delete;
    ~ExtraLog(); // hands pending entries to the consumer, if there are any and a consumer is installed

    std::vector<LogEntry> entries;
    ExtraLogConsumer consumer;
};

// The extra log, created on first use; null once the process is exiting.
std::shared_ptr<Protected<ExtraLog>> getExtraLog();

// Takes out all pending entries, leaving the extra log empty.
std::vector<LogEntry> fetchExtraLogEntries();

// Hands the pending entries to the consumer now (outside the lock), for a process about to end
// without its exit; nothing without a consumer or entries. The consumer's exceptions are swallowed.
void flushExtraLog();

// Installs the consumer that receives the entries still pending at exit; the previous consumer is
// destroyed outside the extra log's lock.
void installExtraLogConsumer(ExtraLogConsumer consumer);
}
}
