/*
 * Chooses round distances between axis labels and writes the label texts. blockSizeFor turns a
 * proposed step into a round one, and formatLabel formats a single value independently of that
 * step. The classes hold no state.
 */
#include "ui/widgets/graph_labels.h"

#include "base/time_compare.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mrq
{
namespace
{
// Label values come from axis ranges that may be huge or not finite; casting those is undefined.
int64_t toInt64(double value)
{
    // Tested first because clamp would pass NaN on to the cast.
    if (std::isnan(value))
        return 0;
    // Just below 2^63, about 9.223e18; the largest int64_t itself would round up to 2^63 as a
    // double and overflow.
    constexpr double limit = 9.2e18;
    return static_cast<int64_t>(std::clamp(value, -limit, limit));
}
}

double LabelFormatterBytes::blockSizeFor(double proposedBlockSize) const
{
    const double a = 1.4 * proposedBlockSize;
    if (!(a > 1)) // also NaN
        return 1;
    // For 1000, a is 1400 and e 1024; the ratio 1.37 rounds to 1, giving 1024. For 1200 the ratio
    // 1.64 rounds to 2, giving 2048.
    const double e = std::exp2(std::floor(std::log2(a)));
    static constexpr double steps[] = {1, 2};
    return e * kiv::roundToStep(a / e, steps);
}

std::wstring LabelFormatterBytes::formatLabel(double value, double) const
{
    return kiv::formatFileSize(toInt64(value));
}

double LabelFormatterItemCount::blockSizeFor(double proposedBlockSize) const
{
    const double a = 1.4 * proposedBlockSize;
    if (a <= 10)
    {
        static constexpr double steps[] = {1, 2, 5, 10};
        return kiv::roundToStep(a, steps);
    }
    return kiv::nextNiceNumber(a);
}

std::wstring LabelFormatterItemCount::formatLabel(double value, double) const
{
    return kiv::formatNumber(toInt64(std::round(value)));
}

double LabelFormatterTimeElapsed::blockSizeFor(double p) const
{
    constexpr double minute = 60;
    constexpr double hour = 3'600;
    constexpr double day = 86'400;
    if (p <= minute)
    {
        static constexpr double seconds[] = {5, 10, 20, 30, 60};
        return kiv::roundToStep(p, seconds);
    }
    if (p <= hour)
    {
        static constexpr double minutes[] = {1, 2, 5, 10, 15, 20, 30, 60};
        return minute * kiv::roundToStep(p / minute, minutes);
    }
    if (p <= day)
        return hour * kiv::nextNiceNumber(p / hour);
    return day * kiv::nextNiceNumber(p / day);
}

std::wstring LabelFormatterTimeElapsed::formatLabel(double value, double) const
{
    // Rounded before the comparison, so 59.6 becomes a time span instead of "60 sec".
    const int64_t seconds = toInt64(std::round(value));
    if (seconds >= 60)
        return formatTimeSpan(seconds, false);
    return kiv::translatePlural(L"1 sec", L"%x sec", seconds);
}
}
