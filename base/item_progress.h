// Shared mechanics of the operations on selected items: one unit of work run with retry or ignore on
// a file error, progress totals kept consistent per item (also when the item turns out bigger than
// announced, is retried or fails), and the percentage of a long copy in the status text. All of it
// reports through the PhaseCallback on the thread that runs the operation; only kiv::FileError becomes
// a question, every other exception (CancelProcess too) passes through unchanged.
//
//   announced 1 item, reports 5          => total +4 at once, nothing more at the end
//   announced 1 item, reports nothing    => total -1 at the end
//   1,000 of 5,000 bytes, fails, retried => processed and total both end at 6,000
#pragma once

#include "base/process_callback.h"
#include "base/speed_estimator.h"
#include "kiv/file_error.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace mrq
{
// Empty when the operation succeeded, else the text of the file error that was ignored. A retry runs
// the whole operation again. The reporter is anything with PhaseCallback's reportError: the callback
// itself on the thread that runs the operation, the worker relay on a worker thread.
template <class Function, class ErrorReporter>
std::wstring runWithErrorRetry(Function operation, ErrorReporter& callback)
{
    for (uint64_t retryNumber = 0;; ++retryNumber)
    {
        try
        {
            operation();
            return std::wstring();
        }
        catch (const kiv::FileError& e)
        {
            const PhaseCallback::ErrorInfo errorInfo{e.toString(), std::chrono::steady_clock::now(), retryNumber};
            if (callback.reportError(errorInfo) == PhaseCallback::Response::ignore)
                return e.toString();
        }
    }
}

// logMessage (info), then updateStatus with the same text.
void logAndShowStatus(PhaseCallback& callback, const std::wstring& text);

// One per attempt at one item. Keeps the processed amounts at or below the totals, and at its end
// takes the announced but undone work out of the totals; after a failed attempt (an exception in
// flight) it adds what the attempt reported to the totals instead, since a retry reports it again.
template <class Callback>
class ItemStatReporter
{
public:
    ItemStatReporter(int itemsExpected, int64_t bytesExpected, Callback& callback)
        : itemsExpected_(itemsExpected), bytesExpected_(bytesExpected), callback_(callback), exceptionsInFlight_(std::uncaught_exceptions())
    {
    }

    ~ItemStatReporter()
    {
        if (std::uncaught_exceptions() > exceptionsInFlight_)
            callback_.updateDataTotal(itemsReported_, bytesReported_);
        else
            callback_.updateDataTotal(itemsReported_ - itemsExpected_, bytesReported_ - bytesExpected_);
    }

    ItemStatReporter(const ItemStatReporter&) = delete;
    ItemStatReporter& operator=(const ItemStatReporter&) = delete;

    void addProgress(int items, int64_t bytes)
    {
        callback_.updateDataProcessed(items, bytes);

        itemsReported_ += items;
        if (itemsReported_ > itemsExpected_)
        {
            callback_.updateDataTotal(itemsReported_ - itemsExpected_, 0);
            itemsReported_ = itemsExpected_;
        }
        bytesReported_ += bytes;
        if (bytesReported_ > bytesExpected_)
        {
            callback_.updateDataTotal(0, bytesReported_ - bytesExpected_);
            bytesReported_ = bytesExpected_;
        }
    }

    Callback& callback() { return callback_; }

private:
    int itemsReported_ = 0;
    int64_t bytesReported_ = 0;
    const int itemsExpected_;
    const int64_t bytesExpected_;
    Callback& callback_;
    const int exceptionsInFlight_;
};

using SteadyClockFun = std::function<std::chrono::steady_clock::time_point()>;

// The percentage of one file copy attempt in the status text, shown only for copies that take long:
// after 2 s, once the remaining time is estimated above 3 s. Longer copies show more decimals, so the
// number visibly moves. Nothing is logged.
class ItemPercentReporter
{
public:
    ItemPercentReporter(const std::wstring& statusText, int64_t bytesExpected, ItemStatReporter<PhaseCallback>& itemReporter,
                        SteadyClockFun now = std::chrono::steady_clock::now);

    // After each copied block.
    void addBytes(int64_t bytesDelta);

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    bool percentShown_ = false;
    const std::wstring statusPrefix_;
    const int64_t bytesExpected_;
    int64_t bytesCopied_ = 0;
    TimePoint startTime_{};
    TimePoint lastUpdate_{};
    SpeedEstimator speed_{10'000};
    double totalTimeEstimate_ = 0; // seconds
    ItemStatReporter<PhaseCallback>& itemReporter_;
    const SteadyClockFun now_;
};

// The notification a file copy of the item operations hands to the copy routine: the block's bytes to
// the percentage, then a refresh, which is where a cancel request ends a long copy.
inline void reportCopiedBytes(ItemPercentReporter& percentReporter, PhaseCallback& callback, int64_t bytesDelta)
{
    percentReporter.addBytes(bytesDelta);
    callback.requestUiUpdate(false);
}
}
