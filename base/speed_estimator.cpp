#include "base/speed_estimator.h"

#include <cmath>

namespace mrq
{
void SpeedEstimator::addSample(int64_t timeNs, int32_t items, int64_t bytes)
{
    samples_.push_back(Sample{timeNs, items, bytes});

    const int64_t limit = timeNs - windowMs_ * 1'000'000;
    std::optional<Sample> lastRemoved;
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
    if (samples_.empty() || samples_.back().bytes == samples_.front().bytes)
        return std::nullopt;
    const double timeSpan = static_cast<double>(samples_.back().timeNs - samples_.front().timeNs) / 1e9;
    return static_cast<double>(remainingBytes) * timeSpan / static_cast<double>(samples_.back().bytes - samples_.front().bytes);
}

std::optional<double> SpeedEstimator::getBytesPerSec() const
{
    if (samples_.empty())
        return std::nullopt;
    const double timeSpan = static_cast<double>(samples_.back().timeNs - samples_.front().timeNs) / 1e9;
    if (std::abs(timeSpan) < 0x1p-52)
        return std::nullopt;
    return static_cast<double>(samples_.back().bytes - samples_.front().bytes) / timeSpan;
}
}
