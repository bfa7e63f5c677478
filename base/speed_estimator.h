// Speed and remaining time from progress samples, smoothed over a sliding window of time. It holds no
// clock and no lock: the caller supplies the times (nanoseconds on its steady clock, usually since the
// operation began) and owns the object. Missing estimates come back as no value; nothing fails but
// allocation.
//
//   samples at 0, 1, 2, 12 s, window 10 s => the samples at 2 s and 12 s are kept
#pragma once

#include "kiv/ring_buffer.h"

#include <cstdint>
#include <optional>

namespace mrq
{
class SpeedEstimator
{
public:
    explicit SpeedEstimator(int64_t windowMs) : windowMs_(windowMs) {}

    // Drops the samples older than the window but keeps the newest of those at its edge, so the span
    // from the oldest to the newest sample covers the whole window.
    void addSample(int64_t timeNs, int32_t items, int64_t bytes);

    // remainingBytes at the speed between the oldest and the newest sample; none without byte progress.
    std::optional<double> getRemainingSec(int64_t remainingBytes) const;
    // None without samples or without a time span.
    std::optional<double> getBytesPerSec() const;

    void clear() { samples_.clear(); }

private:
    struct Sample
    {
        int64_t timeNs = 0;
        int32_t items = 0;
        int64_t bytes = 0;
    };

    int64_t windowMs_;
    kiv::RingBuffer<Sample> samples_;
};
}
