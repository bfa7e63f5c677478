#include "base/item_progress.h"

#include "kiv/format_unit.h"

#include <algorithm>
#include <cmath>

namespace mrq
{
void logAndShowStatus(PhaseCallback& callback, const std::wstring& text)
{
    callback.logMessage(text, PhaseCallback::MsgType::info);
    callback.updateStatus(std::wstring(text));
}

ItemPercentReporter::ItemPercentReporter(const std::wstring& statusText, int64_t bytesExpected, ItemStatReporter<PhaseCallback>& itemReporter,
                                         SteadyClockFun now)
    : statusPrefix_(statusText + L"... "), bytesExpected_(bytesExpected), itemReporter_(itemReporter), now_(std::move(now))
{
}

void ItemPercentReporter::addBytes(int64_t bytesDelta)
{
    using namespace std::chrono_literals;

    itemReporter_.addProgress(0, bytesDelta);
    bytesCopied_ += bytesDelta;

    const TimePoint now = now_();
    if (now - lastUpdate_ < 25ms)
        return;
    lastUpdate_ = now;

    if (startTime_ == TimePoint())
    {
        if (bytesCopied_ == 0)
            return;
        startTime_ = now;
    }
    speed_.addSample(std::chrono::duration_cast<std::chrono::nanoseconds>(now - startTime_).count(), 0, bytesCopied_);

    if (!percentShown_)
    {
        if (now - startTime_ < 2s)
            return;
        const std::optional<double> remainingSec = speed_.getRemainingSec(bytesExpected_ - bytesCopied_);
        if (!remainingSec || *remainingSec <= 3.0)
            return;
        percentShown_ = true;
        speed_.clear(); // the speed of the first two seconds is not used again
    }

    const std::optional<double> bytesPerSec = speed_.getBytesPerSec();
    double estimate = !bytesPerSec || std::abs(*bytesPerSec) < 0x1p-52 ? 0 : static_cast<double>(bytesExpected_) / *bytesPerSec;
    estimate *= 1.2;
    if (std::abs(estimate - totalTimeEstimate_) > 0.1 * totalTimeEstimate_) // small changes keep the old value
        totalTimeEstimate_ = estimate;

    const int decimals = totalTimeEstimate_ <= 100     ? 0
                         : totalTimeEstimate_ <= 1000   ? 1
                         : totalTimeEstimate_ <= 10000  ? 2
                         : totalTimeEstimate_ <= 100000 ? 3
                                                        : 4;
    const double fraction = bytesExpected_ <= 0 ? 1.0 : std::min(1.0, static_cast<double>(bytesCopied_) / static_cast<double>(bytesExpected_));
    itemReporter_.callback().updateStatus(statusPrefix_ + kiv::formatPercent(fraction, decimals));
}
}
