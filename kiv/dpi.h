// The display scale: 1.0 at 96 pixels per inch. It is a setting of the process: 1.0 until the window
// start-up measures the display and sets it (batch runs without a display and tests keep or inject
// their own). Pixel sizes of windows and images follow from it. Nothing here fails.
//
//   intDivRound(5, 2) => 3      intDivRound(-5, 2) => -3      intDivRound(5, -2) => -3
//   scale 1.25: dipToPixels(16) => 20, getDpiScalePercent() => 125
#pragma once

#include <atomic>
#include <cmath>

namespace kiv
{
namespace impl
{
inline std::atomic<double>& dpiScaleFactor()
{
    static std::atomic<double> factor{1.0};
    return factor;
}
}

inline double getDpiScaleFactor() { return impl::dpiScaleFactor().load(std::memory_order_relaxed); }
inline void setDpiScaleFactor(double factor) { impl::dpiScaleFactor().store(factor, std::memory_order_relaxed); }

// Rounded to the nearest integer, halves away from zero, for every combination of signs (b != 0).
constexpr int intDivRound(int a, int b)
{
    const int q = a / b;
    const int r = a % b;
    // |2r| >= |b| means the remainder reaches half the divisor: step away from zero.
    const long long twiceR = 2LL * (r < 0 ? -r : r);
    const long long absB = b < 0 ? -static_cast<long long>(b) : b;
    if (twiceR >= absB)
        return (a < 0) == (b < 0) ? q + 1 : q - 1;
    return q;
}

inline int dipToPixels(int dip) { return static_cast<int>(std::round(getDpiScaleFactor() * dip)); }
inline int getDpiScalePercent() { return static_cast<int>(std::round(100 * getDpiScaleFactor())); }
}
