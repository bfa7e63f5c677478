/*
 * Two mutexes split the shared state: requestLock_ guards the log queue, the warning and error
 * slots and the end flags, statusLock_ guards the status rows; the progress counts are atomics. A
 * question takes four steps: a worker waits for a free slot, fills in the request, the pump stores
 * the response, and the same worker fetches it and clears both. The pump alternates between
 * serving requests and, when the interval runs out, refreshing status and counts. No method here
 * takes one mutex while holding the other.
 */
#include "base/db/async_callback.h"

#include "kiv/i18n.h"
#include "kiv/thread.h"

#include <unistd.h>

namespace mrq
{
namespace
{
// The system may give the id of an ended thread to a new one, so a thread has to remove its status
// row before it ends.
uint32_t currentThreadId()
{
    // asked several times per synchronised item: one system call per thread, not per question
    thread_local const uint32_t threadId = static_cast<uint32_t>(::gettid());
    return threadId;
}
}

void AsyncCallback::logInfo(std::wstring msg, PhaseCallback::MsgType type)
{
    bool wasIdle = false;
    {
        std::unique_lock lock(requestLock_);
        kiv::interruptibleWait(conditionReadyForNewRequest_, lock, [this] { return logRequests_.size() < MAX_PENDING_LOG_MESSAGES; });
        // Read before the push; afterwards the queue would never look empty, and the pump could
        // sleep until its deadline with a message waiting.
        wasIdle = logRequests_.empty();
        logRequests_.push_back(LogRequest{std::move(msg), type}); // made before the lock: a move inside it
    }
    // A message behind others needs no wake-up of its own: the starting thread forwards the whole queue.
    if (wasIdle)
        conditionNewRequest_.notify_all();
}

void AsyncCallback::reportWarning(const std::wstring& msg, bool& warningActive)
{
    std::unique_lock lock(requestLock_);
    // Both must be empty: while a response is set, the worker that asked has not fetched it yet,
    // and a new request would mix with the old answer.
    kiv::interruptibleWait(conditionReadyForNewRequest_, lock, [this] { return !warningRequest_ && !warningResponse_; });
    warningRequest_ = WarningRequest{msg, warningActive};
    conditionNewRequest_.notify_all();

    kiv::interruptibleWait(conditionHaveResponse_, lock, [this] { return warningResponse_.has_value(); });
    warningActive = *warningResponse_;
    warningRequest_.reset();
    warningResponse_.reset();
    lock.unlock();
    // Workers wait on this condition for queue room, the warning slot or the error slot; waking
    // just one could hit a worker that still cannot go on.
    conditionReadyForNewRequest_.notify_all();
}

// The same exchange as in reportWarning, but with a slot of its own, so one warning and one error
// can be under way together.
PhaseCallback::Response AsyncCallback::reportError(const PhaseCallback::ErrorInfo& errorInfo)
{
    std::unique_lock lock(requestLock_);
    kiv::interruptibleWait(conditionReadyForNewRequest_, lock, [this] { return !errorRequest_ && !errorResponse_; });
    errorRequest_ = errorInfo;
    conditionNewRequest_.notify_all();

    kiv::interruptibleWait(conditionHaveResponse_, lock, [this] { return errorResponse_.has_value(); });
    const PhaseCallback::Response response = *errorResponse_;
    errorRequest_.reset();
    errorResponse_.reset();
    lock.unlock();
    conditionReadyForNewRequest_.notify_all();
    return response;
}

void AsyncCallback::updateDataProcessed(int itemsDelta, int64_t bytesDelta)
{
    // A refresh between the two adds forwards the items now and the bytes next time; the sums
    // still agree in the end.
    itemsDeltaProcessed_ += itemsDelta;
    bytesDeltaProcessed_ += bytesDelta;
}

void AsyncCallback::updateDataTotal(int itemsDelta, int64_t bytesDelta)
{
    itemsDeltaTotal_ += itemsDelta;
    bytesDeltaTotal_ += bytesDelta;
}

void AsyncCallback::atBlockEnd() const
{
    if (pause_)
        pause_->holdWorker();
    else
        kiv::interruptionPoint();
}

// The priority is the row's index: priority 2 on an empty list makes rows 0 to 2. The thread
// counts at once, but shows nothing until it sets a text.
void AsyncCallback::addActiveThread(size_t priority)
{
    std::lock_guard guard(statusLock_);
    if (statusRows_.size() < priority + 1)
        statusRows_.resize(priority + 1);
    statusRows_[priority].push_back({currentThreadId(), std::wstring()});
}

void AsyncCallback::removeActiveThread()
{
    const uint32_t threadId = currentThreadId();
    std::lock_guard guard(statusLock_);
    for (std::vector<StatusEntry>& row : statusRows_)
        for (StatusEntry& entry : row)
            if (entry.threadId == threadId)
            {
                if (&entry != &row.back()) // the order within a row does not matter
                    entry = std::move(row.back());
                // Removing A from {A, B, C} leaves {C, B}. The return must follow at once, since
                // pop_back invalidates iterators the loops still use.
                row.pop_back();
                return;
            }
}

void AsyncCallback::setCurrentThreadStatus(const std::wstring& text)
{
    {
        std::lock_guard guard(statusLock_);
        if (StatusEntry* entry = findCurrentThreadEntry())
            entry->text = text;
    }
    kiv::interruptionPoint();
}

// The pointer is good only while statusLock_ is held: another thread's add or remove may move the
// entries.
AsyncCallback::StatusEntry* AsyncCallback::findCurrentThreadEntry()
{
    const uint32_t threadId = currentThreadId();
    for (std::vector<StatusEntry>& row : statusRows_)
        for (StatusEntry& entry : row)
            if (entry.threadId == threadId)
                return &entry;
    return nullptr;
}

void AsyncCallback::reportTaskFailure(std::exception_ptr failure) noexcept
{
    {
        std::lock_guard guard(requestLock_);
        if (!taskFailure_)
            taskFailure_ = std::move(failure);
    }
    conditionNewRequest_.notify_all();
}

void AsyncCallback::notifyAllDone()
{
    {
        // Without the lock the flag could change between the pump's test and its sleep, and the
        // wake-up would be missed until the deadline.
        std::lock_guard guard(requestLock_);
        allDone_ = true;
    }
    conditionNewRequest_.notify_all();
}

bool AsyncCallback::requestPending() const
{
    // An answered request must not count: the pump's wait would return at once each time without
    // releasing the lock, which the worker needs to clear the pair.
    return !logRequests_.empty() || (errorRequest_ && !errorResponse_) || (warningRequest_ && !warningResponse_) || allDone_ || taskFailure_;
}

ProgressStats AsyncCallback::pumpUntilDone(std::chrono::milliseconds updateInterval, PhaseCallback& callback)
{
    try
    {
        return forwardUntilDone(updateInterval, callback);
    }
    catch (...)
    {
        // A cancel or a task's failure ends the pump between two refreshes: what the workers did since
        // the last one is done all the same, and a stopped run's figures must count it.
        forwardCounters(callback);
        throw;
    }
}

ProgressStats AsyncCallback::forwardUntilDone(std::chrono::milliseconds updateInterval, PhaseCallback& callback)
{
    for (;;)
    {
        // Fixed once per refresh, so serving requests does not push it back: with 100 ms, a
        // request served after 30 ms leaves 70 ms.
        const std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + updateInterval;
        {
            std::unique_lock lock(requestLock_);
            for (;;)
            {
                // Requests are served at once; only the refresh waits for the interval.
                if (!conditionNewRequest_.wait_until(lock, deadline, [this] { return requestPending(); }))
                    break;

                if (taskFailure_)
                    std::rethrow_exception(taskFailure_);

                // Forwarded without the lock: the display refresh a message may bring would otherwise
                // hold back every worker that logs meanwhile. Drained until empty under the lock, so
                // that no message posted before allDone_ is left behind.
                while (!logRequests_.empty())
                {
                    std::deque<LogRequest> taken;
                    taken.swap(logRequests_);
                    // Workers wait for room only when the queue holds the full 1000; if 999 were
                    // taken, there is nobody to wake.
                    if (taken.size() >= MAX_PENDING_LOG_MESSAGES)
                        conditionReadyForNewRequest_.notify_all();
                    lock.unlock();
                    for (const LogRequest& request : taken)
                        callback.logMessage(request.msg, request.type);
                    lock.lock();
                }
                // The queue was just seen empty under this same hold of the lock, so what a worker
                // logged before its question reaches the callback first.
                if (errorRequest_ && !errorResponse_)
                {
                    // Called with requestLock_ held, so the callback must not post to this relay
                    // itself. If it throws, no response is set and the worker waits until it is
                    // interrupted.
                    errorResponse_ = callback.reportError(*errorRequest_);
                    conditionHaveResponse_.notify_all();
                }
                if (warningRequest_ && !warningResponse_)
                {
                    bool warningActive = warningRequest_->warningActive;
                    callback.reportWarning(warningRequest_->msg, warningActive);
                    warningResponse_ = warningActive;
                    conditionHaveResponse_.notify_all();
                }
                if (allDone_)
                {
                    lock.unlock();
                    // No further refresh comes, so the last counts are sent here.
                    forwardCounters(callback);
                    return forwarded_;
                }
            }
        }
        callback.updateStatus(getStatusText());
        forwardCounters(callback);
    }
}

// Threads without a text still count: rows 0 => {"", "B"} and 2 => {"C"} give "[3 threads] B".
std::wstring AsyncCallback::getStatusText()
{
    std::lock_guard guard(statusLock_);
    size_t entryCount = 0;
    const std::wstring* text = nullptr;
    for (const std::vector<StatusEntry>& row : statusRows_)
        for (const StatusEntry& entry : row)
        {
            ++entryCount;
            if (!text && !entry.text.empty())
                text = &entry.text;
        }
    const std::wstring statusText = text ? *text : std::wstring();
    if (entryCount >= 2)
        return L"[" + kiv::translatePlural(L"1 thread", L"%x threads", static_cast<int64_t>(entryCount)) + L"] " + statusText;
    return statusText;
}

void AsyncCallback::forwardCounters(PhaseCallback& callback)
{
    // The exchange takes the amount and zeroes the counter in one step; a read followed by a store
    // of 0 would lose what a worker adds in between.
    const int32_t itemsProcessed = itemsDeltaProcessed_.exchange(0);
    const int64_t bytesProcessed = bytesDeltaProcessed_.exchange(0);
    if (itemsProcessed != 0 || bytesProcessed != 0)
    {
        callback.updateDataProcessed(itemsProcessed, bytesProcessed);
        forwarded_.items += itemsProcessed;
        forwarded_.bytes += bytesProcessed;
    }
    const int32_t itemsTotal = itemsDeltaTotal_.exchange(0);
    const int64_t bytesTotal = bytesDeltaTotal_.exchange(0);
    if (itemsTotal != 0 || bytesTotal != 0)
        callback.updateDataTotal(itemsTotal, bytesTotal);
}
}
