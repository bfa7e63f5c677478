// Speed and remaining time from progress samples, smoothed over a sliding window of time. It holds no
// clock and no lock: the caller supplies the times (nanoseconds on its steady clock, usually since the
// operation began) and owns the object. Missing estimates come back as no value; nothing fails but
// allocation.
//
//   samples at 0, 1, 2, 12 s, window 10 s => the samples at 2 s and 12 s are kept
//   two samples at one time               => no speed, empty texts
#pragma once

#include "kiv/ring_buffer.h"

#include <cstdint>
#include <optional>
#include <string>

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
    // "<size>/sec"; empty without a speed.
    std::wstring getBytesPerSecText() const;
    // "<n> items/sec", one decimal below 9.95, else a whole grouped number; empty without a speed.
    //   3.25 => "3.2 items/sec" (the C conversion's rounding)   1234.4 => "1,234 items/sec"
    std::wstring getItemsPerSecText() const;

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
