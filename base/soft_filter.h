// The soft filter: a folder pair's limits on modification time and file size, resolved from its
// filter settings, and their combination with the global ones. Folders have neither time nor size:
// they pass only a filter with no criterion at all. Nothing here fails.
//
//   FilterConfig{sizeMin 0, unit byte}   => sizeMin 0, but matchesFolder false (a criterion is set)
//   combine(global, local)               => later timeFrom, larger sizeMin, smaller sizeMax
#pragma once

#include "base/structures.h"

#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>

namespace mrq
{
struct SoftFilter
{
    int64_t timeFrom = std::numeric_limits<int64_t>::min(); // seconds since 1970 UTC; earlier items fail
    uint64_t sizeMin = 0;                                   // bytes; smaller files fail
    uint64_t sizeMax = std::numeric_limits<uint64_t>::max(); // bytes; larger files fail
    bool matchesFolder = true;                              // no criterion at all

    bool isNull() const
    {
        return timeFrom == std::numeric_limits<int64_t>::min() && sizeMin == 0 &&
               sizeMax == std::numeric_limits<uint64_t>::max() && matchesFolder;
    }
    bool matchTime(int64_t modTime) const { return modTime >= timeFrom; }
    bool matchSize(uint64_t fileSize) const { return sizeMin <= fileSize && fileSize <= sizeMax; }
};

// now: the current time, read from the clock when not given.
inline SoftFilter makeSoftFilter(const FilterConfig& cfg, std::optional<time_t> now = std::nullopt)
{
    const SoftFilterLimits limits =
        now ? resolveSoftFilterUnits(cfg.timeSpan, cfg.timeSpanUnit, cfg.sizeMin, cfg.sizeMinUnit, cfg.sizeMax, cfg.sizeMaxUnit, *now)
            : resolveSoftFilterUnits(cfg.timeSpan, cfg.timeSpanUnit, cfg.sizeMin, cfg.sizeMinUnit, cfg.sizeMax, cfg.sizeMaxUnit);
    return {limits.timeFrom, limits.sizeMin, limits.sizeMax,
            cfg.timeSpanUnit == TimeSpanUnit::none && cfg.sizeMinUnit == SizeUnit::none && cfg.sizeMaxUnit == SizeUnit::none};
}

inline SoftFilter combineSoftFilters(const SoftFilter& global, const SoftFilter& local)
{
    return {std::max(global.timeFrom, local.timeFrom), std::max(global.sizeMin, local.sizeMin),
            std::min(global.sizeMax, local.sizeMax), global.matchesFolder && local.matchesFolder};
}
}
