// The relay between worker threads and the run's PhaseCallback, which may only be called on the thread
// that started the run: workers queue log messages, post warnings and errors and wait for the answers,
// set a status text per thread and add progress counts; the starting thread sits in pumpUntilDone,
// forwards each request as soon as it arrives (log messages with the lock released, so that workers
// queue their next ones meanwhile) and, once per interval, one status text and the summed counts.
// Every wait of a worker is interruptible (ThreadStopRequest); what the callback throws (its cancel)
// leaves pumpUntilDone. A task's unexpected exception, handed over with reportTaskFailure, is rethrown
// by pumpUntilDone on the starting thread. However the pump is left, the counts added until then reach
// the callback.
//
//   rows: 0 => {""}, 1 => {"A"}          => "[2 threads] A"
//   one worker with text A               => "A"
//   no worker                            => ""
#pragma once

#include "base/process_callback.h"
#include "base/run_pause.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace mrq
{
class AsyncCallback
{
public:
    // pause (may be null, else outlives the relay): the run's pause that atBlockEnd honours.
    explicit AsyncCallback(const RunPause* pause = nullptr) : pause_(pause) {}
    AsyncCallback(const AsyncCallback&) = delete;
    AsyncCallback& operator=(const AsyncCallback&) = delete;

    // ---- worker side

    // Queued in order behind the messages of every worker, not shown yet; waits only while the queue
    // is full (a main thread that falls behind holds the workers back).
    static constexpr size_t MAX_PENDING_LOG_MESSAGES = 1000;
    void logInfo(std::wstring msg, PhaseCallback::MsgType type = PhaseCallback::MsgType::info);
    void reportWarning(const std::wstring& msg, bool& warningActive);
    PhaseCallback::Response reportError(const PhaseCallback::ErrorInfo& errorInfo);

    void updateDataProcessed(int itemsDelta, int64_t bytesDelta);
    void updateDataTotal(int itemsDelta, int64_t bytesDelta);

    // After each block a worker copies, whatever the device: an interruption point, where the worker is
    // also held while the user has paused the run (see RunPause).
    void atBlockEnd() const;

    // Status rows: the text of a worker of a lower priority is shown first.
    void addActiveThread(size_t priority);
    void removeActiveThread();
    // An interruption point after the text is set; a thread without a row changes nothing.
    void setCurrentThreadStatus(const std::wstring& text);

    // The first failure kept wins; pumpUntilDone rethrows it. Never throws.
    void reportTaskFailure(std::exception_ptr failure) noexcept;

    // No task runs or waits any more.
    void notifyAllDone();

    // ---- starting thread

    // Returns the processed amounts forwarded during the call.
    ProgressStats pumpUntilDone(std::chrono::milliseconds updateInterval, PhaseCallback& callback);

private:
    struct LogRequest
    {
        std::wstring msg;
        PhaseCallback::MsgType type;
    };
    struct WarningRequest
    {
        std::wstring msg;
        bool warningActive;
    };
    struct StatusEntry
    {
        uint32_t threadId;
        std::wstring text;
    };

    ProgressStats forwardUntilDone(std::chrono::milliseconds updateInterval, PhaseCallback& callback);
    bool requestPending() const;               // requestLock_ held
    StatusEntry* findCurrentThreadEntry(); // statusLock_ held
    std::wstring getStatusText();
    void forwardCounters(PhaseCallback& callback);

    std::mutex requestLock_;
    std::condition_variable_any conditionReadyForNewRequest_;
    std::condition_variable_any conditionNewRequest_;
    std::condition_variable_any conditionHaveResponse_;
    std::deque<LogRequest> logRequests_;
    std::optional<PhaseCallback::ErrorInfo> errorRequest_;
    std::optional<PhaseCallback::Response> errorResponse_;
    std::optional<WarningRequest> warningRequest_;
    std::optional<bool> warningResponse_;
    bool allDone_ = false;
    std::exception_ptr taskFailure_;

    std::mutex statusLock_;
    std::vector<std::vector<StatusEntry>> statusRows_;

    std::atomic<int32_t> itemsDeltaProcessed_{0};
    std::atomic<int64_t> bytesDeltaProcessed_{0};
    std::atomic<int32_t> itemsDeltaTotal_{0};
    std::atomic<int64_t> bytesDeltaTotal_{0};

    ProgressStats forwarded_; // starting thread only
    const RunPause* const pause_;
};
}
