/*
 * Tests a filter in three steps, each able to rule it out: the name phrases, then the units, then
 * the limits that the resolved units give.
 */
#include "ui/view/global_pair_config.h"

#include "base/path_filter.h"

#include <cstdint>
#include <limits>

namespace mrq
{
bool isNullFilter(const FilterConfig& filter)
{
    if (!NameFilter::isNullPhrasePair(filter.include, filter.exclude))
        return false;
    // A chosen unit counts as a filter whatever its number, so a size unit with the number 0
    // already gives false.
    if (filter.timeSpanUnit != TimeSpanUnit::none || filter.sizeMinUnit != SizeUnit::none || filter.sizeMaxUnit != SizeUnit::none)
        return false;

    const SoftFilterLimits limits = resolveSoftFilterUnits(filter.timeSpan, filter.timeSpanUnit, filter.sizeMin, filter.sizeMinUnit,
                                                           filter.sizeMax, filter.sizeMaxUnit);
    return limits.timeFrom == std::numeric_limits<int64_t>::min() && limits.sizeMin == 0 &&
           limits.sizeMax == std::numeric_limits<uint64_t>::max();
}
}
