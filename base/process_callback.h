// The interfaces through which every long operation reports: a phase callback (amounts, status text,
// log messages, warnings, errors answered with ignore or retry, fatal errors), its process form with
// phases, and the cancel and statistics sides that progress displays use. A cancel request reaches the
// operation as CancelProcess thrown from inside a report, so every report call may end the operation;
// operations let it pass, releasing what they hold, and never report it as an error. Report calls are
// made only on the thread that runs the operation.
#pragma once

#include "kiv/extra_log.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace mrq
{
class RunPause;

// Thrown by a callback after a cancel request; caught by the code that started the run.
class CancelProcess
{
};

enum class ProcessPhase : int32_t
{
    none = 0, // a short operation without a phase of its own
    scanning,
    comparingContent,
    synchronizing,
};

struct ProgressStats
{
    int32_t items = 0;
    int64_t bytes = 0;

    bool operator==(const ProgressStats&) const = default;
};

struct ErrorStats
{
    int32_t errorCount = 0;
    int32_t warningCount = 0;
};

enum class CancelReason : int32_t
{
    userRequest = 0,
    firstError, // the run's error policy cancels at the first error
};

class PhaseCallback
{
public:
    enum class MsgType : int32_t
    {
        info = 0,
        warning,
        error,
    };

    struct ErrorInfo
    {
        std::wstring msg; // the complete message, usually a FileError's text
        std::chrono::steady_clock::time_point failTime;
        uint64_t retryNumber = 0; // 0 for the first failure, +1 per retry of the same operation
    };

    enum class Response : int32_t
    {
        ignore = 0,
        retry,
    };

    virtual ~PhaseCallback() = default;

    // Amounts of the current phase; total deltas may be negative to correct an estimate. Never throw.
    virtual void updateDataProcessed(int itemsDelta, int64_t bytesDelta) = 0;
    virtual void updateDataTotal(int itemsDelta, int64_t bytesDelta) = 0;

    // At most one refresh per 50 ms unless forced; throws CancelProcess once a cancel was requested.
    virtual void requestUiUpdate(bool force = false) = 0;
    // Replaces the status text, then requestUiUpdate(false).
    virtual void updateStatus(std::wstring&& msg) = 0;
    // Appends a log entry of the matching type with the current time, then requestUiUpdate(false).
    virtual void logMessage(const std::wstring& msg, MsgType type) = 0;

    // Logged as a warning; shown only while warningActive, which the user may switch off.
    virtual void reportWarning(const std::wstring& msg, bool& warningActive) = 0;
    // Logged; answered by the user, by an automatic retry, or with CancelProcess.
    virtual Response reportError(const ErrorInfo& errorInfo) = 0;
    // Logged, no retry offered; the operation goes on when it returns.
    virtual void reportFatalError(const std::wstring& msg) = 0;

    // The user's pause, which the operation's worker threads honour after each block they copy; none
    // where nobody can pause.
    virtual const RunPause* getRunPause() const { return nullptr; }
};

// The run's log entry type of a message: info 1, warning 2, error 4.
constexpr kiv::MessageType getLogEntryType(PhaseCallback::MsgType type)
{
    switch (type)
    {
        case PhaseCallback::MsgType::info:
            return kiv::MessageType::info;
        case PhaseCallback::MsgType::warning:
            return kiv::MessageType::warning;
        case PhaseCallback::MsgType::error:
            break;
    }
    return kiv::MessageType::error;
}

class ProcessCallback : public PhaseCallback
{
public:
    // Processed amounts back to 0, totals set (-1: unknown), then an unthrottled refresh and the
    // cancel check.
    virtual void initNewPhase(int itemsTotal, int64_t bytesTotal, ProcessPhase phase) = 0;
    // Refreshes the display now, pending window events included, so a cancel click is seen.
    virtual void forceUiUpdateNoThrow() = 0;
};

class CancelCallback
{
public:
    virtual ~CancelCallback() = default;
    // Stores the reason userRequest (over any earlier one); the operation ends at its next report.
    virtual void userRequestCancel() = 0;
};

// The read side for progress displays.
class Statistics
{
public:
    virtual ~Statistics() = default;

    virtual ProcessPhase getCurrentPhase() const = 0;
    virtual ProgressStats getStatsCurrent() const = 0; // processed in the current phase
    virtual ProgressStats getStatsTotal() const = 0;   // expected in the current phase
    virtual ErrorStats getErrorStats() const = 0;      // error and warning entries of the log so far
    virtual std::optional<CancelReason> taskCancelled() const = 0;
    virtual std::wstring currentStatusText() const = 0;
};
}
