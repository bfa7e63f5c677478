/*
 * Keeps a queue of progress samples and derives every figure from its two ends: the difference in
 * bytes or items over the difference in time. The text methods build on the same differences and
 * turn a missing speed into an empty text.
 */
#include "base/speed_estimator.h"

#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"

#include <cmath>
#include <cstdio>

namespace mrq
{
void SpeedEstimator::addSample(int64_t timeNs, int32_t items, int64_t bytes)
{
    samples_.push_back(Sample{timeNs, items, bytes});

    const int64_t limit = timeNs - windowMs_ * 1'000'000;
    std::optional<Sample> lastRemoved;
    // Only the front is tested, so samples must arrive in time order. With a 10 s window, a sample
    // at 12 s gives a limit of 2 s: those at 0, 1 and 2 s are popped, and the last one popped goes
    // back to the front.
    while (!samples_.empty() && samples_.front().timeNs <= limit)
    {
        lastRemoved = samples_.front();
        samples_.pop_front();
    }
    if (lastRemoved)
        samples_.push_front(*lastRemoved);
}

std::optional<double> SpeedEstimator::getRemainingSec(int64_t remainingBytes) const
{
    // Equal byte counts, as with a single sample, would make the divisor below zero.
    if (samples_.empty() || samples_.back().bytes == samples_.front().bytes)
        return std::nullopt;
    const double timeSpan = static_cast<double>(samples_.back().timeNs - samples_.front().timeNs) / 1e9;
    // With 100 bytes in 2 s, 300 remaining bytes take 300 * 2 / 100 = 6 s.
    return static_cast<double>(remainingBytes) * timeSpan / static_cast<double>(samples_.back().bytes - samples_.front().bytes);
}

std::optional<double> SpeedEstimator::getBytesPerSec() const
{
    if (samples_.empty())
        return std::nullopt;
    const double timeSpan = static_cast<double>(samples_.back().timeNs - samples_.front().timeNs) / 1e9;
    // A single sample is both front and back, so its span is zero and must not be divided by.
    if (std::abs(timeSpan) < 0x1p-52)
        return std::nullopt;
    return static_cast<double>(samples_.back().bytes - samples_.front().bytes) / timeSpan;
}

std::wstring SpeedEstimator::getBytesPerSecText() const
{
    const std::optional<double> bytesPerSec = getBytesPerSec();
    if (!bytesPerSec)
        return std::wstring();
    return kiv::replaceCopy(kiv::translate(L"%x/sec"), L"%x", kiv::formatFileSize(std::llround(*bytesPerSec)));
}

std::wstring SpeedEstimator::getItemsPerSecText() const
{
    if (samples_.empty())
        return std::wstring();
    const double timeSpan = static_cast<double>(samples_.back().timeNs - samples_.front().timeNs) / 1e9;
    if (std::abs(timeSpan) < 0x1p-52)
        return std::wstring();
    // Subtracting as unsigned wraps instead of overflowing, which would be undefined for signed
    // counts.
    const int32_t itemsDelta = static_cast<int32_t>(static_cast<uint32_t>(samples_.back().items) - static_cast<uint32_t>(samples_.front().items));
    const double itemsPerSec = itemsDelta / timeSpan;

    std::wstring number;
    // From 9.95 on, one decimal would round to "10.0", so whole numbers take over there.
    if (std::abs(itemsPerSec) < 9.95)
    {
        wchar_t buffer[64];
        std::swprintf(buffer, std::size(buffer), L"%.1f", itemsPerSec);
        number = buffer;
    }
    else
        number = kiv::formatNumber(std::llround(itemsPerSec));
    return kiv::replaceCopy(kiv::translate(L"%x/sec"), L"%x", kiv::replaceCopy(kiv::translate(L"%x items"), L"%x", number));
}
}
