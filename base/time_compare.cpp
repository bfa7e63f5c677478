#include "base/time_compare.h"

#include "kiv/string_tools.h"
#include "kiv/time.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace mrq
{
namespace
{
constexpr int64_t maxTime = std::numeric_limits<int64_t>::max();

bool withinTolerance(int64_t a, int64_t b, int64_t tolerance)
{
    const auto [lo, hi] = std::minmax(a, b);
    return lo > maxTime - tolerance || hi <= lo + tolerance;
}
}

bool fileTimesMatch(int64_t timeA, int64_t timeB, int32_t tolerance, const std::vector<unsigned int>& ignoreTimeShiftMinutes)
{
    // a negative tolerance, as a hand-edited setting may hold, would not even let equal times match
    const int64_t tol = std::max(tolerance, 0);
    if (withinTolerance(timeA, timeB, tol))
        return true;

    const auto [lo, hi] = std::minmax(timeA, timeB);
    for (const unsigned int minutes : ignoreTimeShiftMinutes)
    {
        // in 64 bits: a 32-bit product would wrap from 35,791,395 minutes on
        const int64_t shift = int64_t{minutes} * 60;
        const bool loShifted = lo <= maxTime - shift;
        if (loShifted ? withinTolerance(lo + shift, hi, tol) : withinTolerance(lo, hi - shift, tol))
            return true;
    }
    return false;
}

std::wstring formatTimeSpan(int64_t seconds, bool forceHours)
{
    std::wstring text;
    uint64_t span = static_cast<uint64_t>(seconds);
    if (seconds < 0)
    {
        text += L'-';
        span = 0 - span; // also for the smallest value
    }
    const wchar_t* pattern = span >= 3600 || forceHours ? L"%H:%M:%S" : L"%M:%S";
    if (span >= 86400)
    {
        text += kiv::numberTo<std::wstring>(span / 86400) + L'.';
        span %= 86400;
    }
    return text + kiv::formatTime(pattern, kiv::getUtcTime(static_cast<time_t>(span)));
}
}
