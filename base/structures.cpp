/*
 * Turns job settings into the values a run works with and compares them. Directions are mapped
 * from a variant to its default table and back again by exact match, with a pair's local settings
 * taking precedence over the main ones. Soft filter limits given in units become absolute bytes
 * and seconds, where a criterion that is not set becomes the value that excludes nothing. The
 * equality operators leave out settings that have no effect in the given combination.
 */
#include "base/structures.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/time.h"

#include <algorithm>
#include <limits>

namespace mrq
{
namespace
{
constexpr SyncDirection none = SyncDirection::none;
constexpr SyncDirection left = SyncDirection::left;
constexpr SyncDirection right = SyncDirection::right;

// Computed once when the program starts, 365 days ahead of that moment, and not moved while it
// runs. Initialisers of static objects in other source files must not rely on it, since their
// order is not fixed.
const int64_t fileTimeLimit = static_cast<int64_t>(std::time(nullptr)) + 365 * 24 * 3600;

SyncDirectionConfig getEffectiveDirections(const LocalPairConfig& pair, const MainConfiguration& mainCfg)
{
    // Local settings replace the main directions as a whole; nothing is merged.
    return pair.localSyncSettings ? pair.localSyncSettings->directions : mainCfg.syncSettings.directions;
}

// byte count of a size limit; saturates instead of wrapping
uint64_t resolveSizeUnit(uint64_t size, SizeUnit unit, uint64_t valueForNone)
{
    // The bounds below are tested before shifting, because a shift would silently drop the high
    // bits. 3 kilobytes give 3 << 10 = 3072, while 2^54 kilobytes would need bit 64 and yield
    // maxValue.
    constexpr uint64_t maxValue = std::numeric_limits<uint64_t>::max();
    switch (unit)
    {
        case SizeUnit::none:
            return valueForNone;
        case SizeUnit::byte:
            return size;
        case SizeUnit::kilobyte:
            return size > (maxValue >> 10) ? maxValue : size << 10;
        case SizeUnit::megabyte:
            return size > (maxValue >> 20) ? maxValue : size << 20;
    }
    return valueForNone;
}

// Finds the start of the period in local calendar time, then converts it back to seconds. Where a
// conversion fails the result is no limit, so the filter lets items of any age pass instead of
// hiding them.
int64_t resolveTimeSpanUnit(unsigned int timeSpan, TimeSpanUnit unit, time_t now)
{
    constexpr int64_t noLimit = std::numeric_limits<int64_t>::min();
    if (unit == TimeSpanUnit::none)
        return noLimit;

    kiv::TimeComp local = kiv::getLocalTime(now);
    if (!kiv::isValid(local))
        return noLimit;
    switch (unit)
    {
        case TimeSpanUnit::none:
            break;
        // Both begin at the last local midnight; lastDays goes further back after the conversion.
        // With timeSpan 2, at 15:00 on the 10th, the limit is midnight at the start of the 10th
        // minus 172,800 seconds. With timeSpan 0 it equals today.
        case TimeSpanUnit::today:
        case TimeSpanUnit::lastDays:
            local.hour = local.minute = local.second = 0;
            break;
        case TimeSpanUnit::thisMonth:
            local.day = 1;
            local.hour = local.minute = local.second = 0;
            break;
        case TimeSpanUnit::thisYear:
            local.month = local.day = 1;
            local.hour = local.minute = local.second = 0;
            break;
    }
    const std::optional<time_t> timeFrom = kiv::localToTimeT(local);
    if (!timeFrom)
        return noLimit;

    int64_t limit = static_cast<int64_t>(*timeFrom);
    if (unit == TimeSpanUnit::lastDays)
        limit -= static_cast<int64_t>(timeSpan) * 24 * 3600; // at most 2^32 days back: no overflow for any real time
    return limit;
}
}

// Two way and update are expressed by change, mirror and custom by difference. getSyncVariant must
// recognise each of these tables again, so a change here needs the matching change there.
SyncDirectionConfig getDefaultDirections(SyncVariant variant)
{
    switch (variant)
    {
        case SyncVariant::twoWay:
            return DirectionByChange{{right, right, right}, {left, left, left}};
        case SyncVariant::mirror:
            return DirectionByDiff{right, right, right, right};
        case SyncVariant::update:
            return DirectionByChange{{right, right, none}, {none, none, none}};
        case SyncVariant::custom:
            return DirectionByDiff{right, left, right, left};
    }
    KIV_CHECK_CONTRACT(false);
    return DirectionByDiff{};
}

// Compares with the known tables in full: a single differing direction makes the result custom.
// Mirror and update are recognised in both forms, two way only by change.
SyncVariant getSyncVariant(const SyncDirectionConfig& cfg)
{
    if (const auto* diff = std::get_if<DirectionByDiff>(&cfg))
    {
        if (*diff == DirectionByDiff{right, right, right, right})
            return SyncVariant::mirror;
        if (*diff == DirectionByDiff{right, none, right, none})
            return SyncVariant::update;
        return SyncVariant::custom;
    }
    const auto& change = std::get<DirectionByChange>(cfg);
    if (change == DirectionByChange{{right, right, right}, {left, left, left}})
        return SyncVariant::twoWay;
    if (change == DirectionByChange{{right, right, right}, {right, right, right}})
        return SyncVariant::mirror;
    if (change == DirectionByChange{{right, right, none}, {none, none, none}})
        return SyncVariant::update;
    return SyncVariant::custom;
}

// Compares variants, not directions: two pairs with different custom tables still count as
// unified. No value means that the pairs differ, which getSyncVariantName shows as "Multiple...".
std::optional<SyncVariant> getUnifiedSyncVariant(const MainConfiguration& mainCfg)
{
    const SyncVariant firstVariant = getSyncVariant(getEffectiveDirections(mainCfg.firstPair, mainCfg));
    for (const LocalPairConfig& pair : mainCfg.additionalPairs)
        if (getSyncVariant(getEffectiveDirections(pair, mainCfg)) != firstVariant)
            return std::nullopt;
    return firstVariant;
}

bool operator==(const SyncSettings& lhs, const SyncSettings& rhs)
{
    if (lhs.directions != rhs.directions || lhs.deletionPolicy != rhs.deletionPolicy || lhs.versioningFolder != rhs.versioningFolder ||
        lhs.versioningStyle != rhs.versioningStyle)
        return false;
    // With this style the age and count limits are not compared, so records differing only in them
    // are equal.
    if (lhs.versioningStyle == VersioningStyle::replace)
        return true;
    // minCount counts only together with an age limit: with maxAgeDays 0 on both sides, minCount 1
    // and 5 are equal. Testing the left side is enough, as the ages are already known to match.
    return lhs.maxAgeDays == rhs.maxAgeDays && (lhs.maxAgeDays <= 0 || lhs.minCount == rhs.minCount) && lhs.maxCount == rhs.maxCount;
}

// The first pair comes first, so the list is never empty and no pointer is null. The pointers
// refer into mainCfg: they end with it, and those to additional pairs also when that container
// reallocates.
std::vector<const LocalPairConfig*> listPairs(const MainConfiguration& mainCfg)
{
    std::vector<const LocalPairConfig*> pairs{&mainCfg.firstPair};
    for (const LocalPairConfig& pair : mainCfg.additionalPairs)
        pairs.push_back(&pair);
    return pairs;
}

// The same order as listPairs, but as copies that stay valid when mainCfg changes or goes away.
std::vector<LocalPairConfig> copyPairs(const MainConfiguration& mainCfg)
{
    std::vector<LocalPairConfig> pairs{mainCfg.firstPair};
    pairs.insert(pairs.end(), mainCfg.additionalPairs.begin(), mainCfg.additionalPairs.end());
    return pairs;
}

// Members are listed by hand, so a new one takes part in the comparison only once it is added
// here.
bool operator==(const MainConfiguration& lhs, const MainConfiguration& rhs)
{
    const auto sameParallelOps = [](const DeviceParallelOps& l, const DeviceParallelOps& r)
    {
        // Devices are the same when DeviceLess puts neither before the other. The size test must
        // come first, because std::equal takes its length from l alone and would read past the end
        // of a shorter r.
        return l.size() == r.size() && std::equal(l.begin(), l.end(), r.begin(), [](const auto& a, const auto& b)
                                                  { return !DeviceLess()(a.first, b.first) && !DeviceLess()(b.first, a.first) && a.second == b.second; });
    };
    return lhs.compareSettings == rhs.compareSettings && lhs.syncSettings == rhs.syncSettings && lhs.globalFilter == rhs.globalFilter &&
           lhs.firstPair == rhs.firstPair && lhs.additionalPairs == rhs.additionalPairs &&
           sameParallelOps(lhs.deviceParallelOps, rhs.deviceParallelOps) && lhs.ignoreErrors == rhs.ignoreErrors &&
           lhs.retryCount == rhs.retryCount && lhs.retryDelay == rhs.retryDelay && lhs.postSyncCommand == rhs.postSyncCommand &&
           lhs.postSyncCondition == rhs.postSyncCondition && lhs.logFolderPhrase == rhs.logFolderPhrase &&
           lhs.emailAddress == rhs.emailAddress && lhs.emailCondition == rhs.emailCondition && lhs.notes == rhs.notes;
}

std::wstring getCompVariantName(std::optional<CompareVariant> var)
{
    if (!var)
        return kiv::translate(L"Multiple...");
    switch (*var)
    {
        case CompareVariant::timeAndSize:
            return kiv::translate(L"File time and size");
        case CompareVariant::content:
            return kiv::translate(L"File content");
        case CompareVariant::size:
            return kiv::translate(L"File size");
    }
    // Reached only by a number outside the enumeration; the switch has no default.
    return kiv::translate(L"Error");
}

std::wstring getSyncVariantName(std::optional<SyncVariant> var)
{
    if (!var)
        return kiv::translate(L"Multiple...");
    switch (*var)
    {
        case SyncVariant::twoWay:
            return kiv::translate(L"Two way");
        case SyncVariant::mirror:
            return kiv::translate(L"Mirror");
        case SyncVariant::update:
            return kiv::translate(L"Update");
        case SyncVariant::custom:
            return kiv::translate(L"Custom");
    }
    return kiv::translate(L"Error");
}

// The arrows are appended after translation, so they are not part of the texts to translate.
std::wstring getSyncVariantLabel(SyncVariant var)
{
    switch (var)
    {
        case SyncVariant::twoWay:
            return getSyncVariantName(var) + L" <->";
        case SyncVariant::mirror:
            return getSyncVariantName(var) + L" ->";
        case SyncVariant::update:
            return getSyncVariantName(var) + L" >";
        case SyncVariant::custom:
            return getSyncVariantName(var) + L" <>";
    }
    return kiv::translate(L"Error");
}

// Depends on the given time alone for the current moment. A size without a unit becomes 0 as the
// minimum and the largest value as the maximum, whatever number is stored beside it.
SoftFilterLimits resolveSoftFilterUnits(unsigned int timeSpan, TimeSpanUnit unitTimeSpan, uint64_t sizeMin, SizeUnit unitSizeMin,
                                        uint64_t sizeMax, SizeUnit unitSizeMax, time_t now)
{
    return SoftFilterLimits{
        resolveTimeSpanUnit(timeSpan, unitTimeSpan, now),
        resolveSizeUnit(sizeMin, unitSizeMin, 0),
        resolveSizeUnit(sizeMax, unitSizeMax, std::numeric_limits<uint64_t>::max()),
    };
}

// Reads the clock once per call, so limits resolved on either side of midnight can differ.
SoftFilterLimits resolveSoftFilterUnits(unsigned int timeSpan, TimeSpanUnit unitTimeSpan, uint64_t sizeMin, SizeUnit unitSizeMin,
                                        uint64_t sizeMax, SizeUnit unitSizeMax)
{
    return resolveSoftFilterUnits(timeSpan, unitTimeSpan, sizeMin, unitSizeMin, sizeMax, unitSizeMax, std::time(nullptr));
}

int64_t getFileTimeLimit()
{
    return fileTimeLimit;
}
}
