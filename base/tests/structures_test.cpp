/*
 * Pins down the rules of the settings records: their defaults, the numbers and words that stand
 * for them in configuration files, the presets, equality, and the conversion of size and time
 * units into plain limits. Most tests run a table of inputs through one free function and compare
 * the result. The tests on parallel operations use devices made by device(), which compare by name
 * without case, so that two objects can stand for one storage. The time tests take their expected
 * values from localTime(), which depends on the time zone in force, so the zone has to be set
 * first.
 */
#include "base/structures.h"
#include "base/config_words.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/time.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <stdexcept>
#include <strings.h>

namespace mrq
{
namespace
{
constexpr SyncDirection none = SyncDirection::none;
constexpr SyncDirection left = SyncDirection::left;
constexpr SyncDirection right = SyncDirection::right;

// A device identified by a name compared without case, like a server's host name.
class NamedDevice : public AbstractFileSystem
{
public:
    // Every instance passes the same kind to the base class, so two of these devices differ by
    // name alone.
    explicit NamedDevice(std::string name) : AbstractFileSystem(DeviceKind::ftp), name_(std::move(name)) {}
    std::wstring getDisplayPath(const AfsPath&) const override { return L""; }
    PathString getPathPhrase(const AfsPath&) const override { return PathString(); }
    void authenticateAccess(const RequestPasswordFun&) const override {}
    // The tests only compare devices. Item access throws, so a settings function that began to
    // touch the storage would fail its test instead of passing on a made-up answer.
    ItemType getItemType(const AfsPath&) const override { throw std::logic_error("unused"); }
    std::optional<ItemType> getItemTypeIfExists(const AfsPath&) const override { throw std::logic_error("unused"); }
    void createFolderPlain(const AfsPath&) const override { throw std::logic_error("unused"); }
    void removeFilePlain(const AfsPath&) const override { throw std::logic_error("unused"); }
    void removeSymlinkPlain(const AfsPath&) const override { throw std::logic_error("unused"); }
    void removeFolderPlain(const AfsPath&) const override { throw std::logic_error("unused"); }
    std::unique_ptr<InputStream> openInputStream(const AfsPath&) const override { throw std::logic_error("unused"); }
    std::unique_ptr<OutputStreamImpl> openOutputStream(const AfsPath&, std::optional<uint64_t>, std::optional<int64_t>) const override
    {
        throw std::logic_error("unused");
    }
    void traverseFolders(const TraverserWorkload&, size_t) const override { throw std::logic_error("unused"); }
    // Lets device("") act as the null device, for which no parallel count is kept.
    bool isNullDevice() const override { return name_.empty(); }
    std::weak_ordering compareDeviceSameType(const AbstractFileSystem& other) const override
    {
        // The cast relies on the other device being a NamedDevice too, which holds as long as no
        // other type of the same kind is compared with it here. For "server" and "SERVER"
        // strcasecmp gives 0, so both are equivalent and share one map key.
        return strcasecmp(name_.c_str(), static_cast<const NamedDevice&>(other).name_.c_str()) <=> 0;
    }

protected:
    void moveAndRenameItemForSameAfsType(const AfsPath&, const AbstractPath&) const override { throw std::logic_error("unused"); }

private:
    std::string name_;
};

// Each call creates a new object, so two devices found equal are equal by name and not because
// they are the same object.
AfsDevice device(const char* name) { return kiv::makeSharedRef<const NamedDevice>(name); }

// Reads the fields in the current time zone, so call it only after ScopedTimeZone is in place. The
// result is dereferenced unchecked: the date must be one that converts.
time_t localTime(int year, int month, int day, int hour, int minute)
{
    return *kiv::localToTimeT({year, month, day, hour, minute, 0});
}
}

TEST(Settings, DefaultMainConfiguration)
{
    const MainConfiguration cfg;
    EXPECT_EQ(getUnifiedSyncVariant(cfg), SyncVariant::twoWay);
    EXPECT_EQ(cfg.syncSettings.deletionPolicy, DeletionPolicy::recycleBin);
    EXPECT_EQ(cfg.syncSettings.versioningStyle, VersioningStyle::replace);
    EXPECT_EQ(cfg.globalFilter.include, "*");
    EXPECT_TRUE(cfg.globalFilter.exclude.empty());
    EXPECT_TRUE(cfg.firstPair.folderPhraseLeft.empty());
    EXPECT_TRUE(cfg.firstPair.folderPhraseRight.empty());
    // With no local settings a pair follows the main ones, which is why the default configuration
    // has one unified variant.
    EXPECT_FALSE(cfg.firstPair.localCompareSettings);
    EXPECT_FALSE(cfg.firstPair.localSyncSettings);
    EXPECT_EQ(cfg.compareSettings.compareVariant, CompareVariant::timeAndSize);
    EXPECT_EQ(cfg.compareSettings.symlinkHandling, SymlinkHandling::exclude);
    EXPECT_EQ(cfg.retryCount, 0u);
    EXPECT_EQ(cfg.retryDelay, 5u);
    EXPECT_FALSE(cfg.ignoreErrors);
    EXPECT_EQ(cfg.postSyncCondition, PostSyncCondition::completion);
    EXPECT_EQ(cfg.emailCondition, EmailNotifyCondition::always);
    // A unit of none switches its limit off whatever number stands beside it, so the default
    // filter restricts neither time nor size.
    EXPECT_EQ(cfg.globalFilter.timeSpanUnit, TimeSpanUnit::none);
    EXPECT_EQ(cfg.globalFilter.sizeMinUnit, SizeUnit::none);
    EXPECT_EQ(cfg.globalFilter.sizeMaxUnit, SizeUnit::none);
}

// The configuration files store these numbers; they must never move.
TEST(Settings, EnumerationValuesOfTheConfigurationFiles)
{
    // Checking a late value also notices changes before it: in an enumeration that numbers itself
    // in order, a variant inserted ahead of size would move it from 2 to 3.
    EXPECT_EQ(static_cast<int>(CompareVariant::size), 2);
    EXPECT_EQ(static_cast<int>(SymlinkHandling::follow), 2);
    EXPECT_EQ(static_cast<int>(SyncVariant::custom), 3);
    EXPECT_EQ(static_cast<int>(SyncDirection::right), 2);
    EXPECT_EQ(sizeof(SyncDirection), 1u);
    EXPECT_EQ(static_cast<int>(DeletionPolicy::versioning), 2);
    EXPECT_EQ(static_cast<int>(VersioningStyle::timestampFile), 2);
    EXPECT_EQ(static_cast<int>(TimeSpanUnit::lastDays), 4);
    EXPECT_EQ(static_cast<int>(SizeUnit::megabyte), 3);
    EXPECT_EQ(static_cast<int>(PostSyncCondition::success), 2);
    EXPECT_EQ(static_cast<int>(EmailNotifyCondition::errorOnly), 2);
    // The variant's index tells the two kinds of directions apart, so the order of its
    // alternatives is held fixed like the numbers above.
    EXPECT_EQ(SyncDirectionConfig(DirectionByDiff{}).index(), 0u);
    EXPECT_EQ(SyncDirectionConfig(DirectionByChange{}).index(), 1u);
}

TEST(Settings, ConfigurationFileWords)
{
    // every value with its word, and back
    const auto expectWord = [](auto value, std::string_view word) {
        EXPECT_EQ(getConfigWord(value), word);
        // The type has to be named because words repeat: "None" belongs to both TimeSpanUnit and
        // SizeUnit. Testing both ways with one pair of arguments keeps the writing and reading
        // tables in step.
        EXPECT_EQ(parseConfigWord<decltype(value)>(word), value) << word;
    };
    expectWord(CompareVariant::timeAndSize, "TimeAndSize");
    expectWord(CompareVariant::content, "Content");
    expectWord(CompareVariant::size, "Size");
    expectWord(SymlinkHandling::exclude, "Exclude");
    expectWord(SymlinkHandling::direct, "Direct");
    expectWord(SymlinkHandling::follow, "Follow");
    // Directions are spelled in lower case, the other enumerations with a capital. As matching is
    // exact, "none" and "None" are different words and must not be unified.
    expectWord(SyncDirection::none, "none");
    expectWord(SyncDirection::left, "left");
    expectWord(SyncDirection::right, "right");
    expectWord(DeletionPolicy::permanent, "Permanent");
    expectWord(DeletionPolicy::recycleBin, "RecycleBin");
    expectWord(DeletionPolicy::versioning, "Versioning");
    expectWord(VersioningStyle::replace, "Replace");
    expectWord(VersioningStyle::timestampFolder, "TimeStamp-Folder");
    expectWord(VersioningStyle::timestampFile, "TimeStamp-File");
    expectWord(TimeSpanUnit::none, "None");
    expectWord(TimeSpanUnit::today, "Today");
    expectWord(TimeSpanUnit::thisMonth, "Month");
    expectWord(TimeSpanUnit::thisYear, "Year");
    expectWord(TimeSpanUnit::lastDays, "x-days");
    expectWord(SizeUnit::none, "None");
    expectWord(SizeUnit::byte, "Byte");
    expectWord(SizeUnit::kilobyte, "KB");
    expectWord(SizeUnit::megabyte, "MB");
    expectWord(PostSyncCondition::completion, "Completion");
    expectWord(PostSyncCondition::errors, "Errors");
    expectWord(PostSyncCondition::success, "Success");
    expectWord(EmailNotifyCondition::always, "Always");
    expectWord(EmailNotifyCondition::errorWarning, "ErrorWarning");
    expectWord(EmailNotifyCondition::errorOnly, "ErrorOnly");

    // other spellings name nothing; a value outside the table has no word
    EXPECT_EQ(parseConfigWord<CompareVariant>("timeandsize"), std::nullopt);
    EXPECT_EQ(parseConfigWord<SyncDirection>("Left"), std::nullopt);
    // Blanks are not trimmed, so a caller that reads padded text has to strip it first.
    EXPECT_EQ(parseConfigWord<TimeSpanUnit>(" Today"), std::nullopt);
    EXPECT_EQ(parseConfigWord<SizeUnit>(""), std::nullopt);
    // A shared beginning is not enough: "TimeStamp-Folder" and "TimeStamp-File" both start this
    // way, and picking either would be a guess.
    EXPECT_EQ(parseConfigWord<VersioningStyle>("TimeStamp"), std::nullopt);
    EXPECT_EQ(getConfigWord(static_cast<SizeUnit>(9)), "");
}

TEST(Settings, PresetsAndClassification)
{
    // A preset is recognised only by an exact match. The by-change update row and the custom row
    // after it differ in one value, the third of the left side. By difference, {right, left,
    // right, left} sends each side to the other and is still custom, since two way is recognised
    // only by change. All left is custom as well, because mirror means towards the right.
    const struct
    {
        SyncDirectionConfig cfg;
        SyncVariant expected;
    } cases[] = {
        {DirectionByChange{{right, right, right}, {left, left, left}}, SyncVariant::twoWay},
        {DirectionByChange{{right, right, right}, {right, right, right}}, SyncVariant::mirror},
        {DirectionByChange{{right, right, none}, {none, none, none}}, SyncVariant::update},
        {DirectionByChange{{right, right, right}, {none, none, none}}, SyncVariant::custom},
        {DirectionByDiff{right, right, right, right}, SyncVariant::mirror},
        {DirectionByDiff{right, none, right, none}, SyncVariant::update},
        {DirectionByDiff{right, left, right, left}, SyncVariant::custom},
        {DirectionByDiff{left, left, left, left}, SyncVariant::custom},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getSyncVariant(c.cfg), c.expected) << static_cast<int>(c.expected);

    // Expanding a preset and classifying the result must lead back to the same preset, or a chosen
    // variant would show up under another name.
    for (SyncVariant var : {SyncVariant::twoWay, SyncVariant::mirror, SyncVariant::update, SyncVariant::custom})
        EXPECT_EQ(getSyncVariant(getDefaultDirections(var)), var);
    // Two way and update come as directions by change, mirror and custom as directions by
    // difference. The kind matters beyond the values: by-change directions ask for the last
    // synchronous state, by-difference ones do without it.
    EXPECT_EQ(getDefaultDirections(SyncVariant::twoWay).index(), 1u);
    EXPECT_EQ(getDefaultDirections(SyncVariant::mirror).index(), 0u);
    EXPECT_EQ(getDefaultDirections(SyncVariant::update).index(), 1u);
    EXPECT_EQ(getDefaultDirections(SyncVariant::custom).index(), 0u);
    // 4 is one past custom. There are no directions to fall back on, so this throws, whereas the
    // name functions answer "Error" for an unknown value.
    EXPECT_THROW(getDefaultDirections(static_cast<SyncVariant>(4)), std::logic_error);

    // both mirror, different kinds
    EXPECT_NE(SyncDirectionConfig(DirectionByDiff{right, right, right, right}),
              SyncDirectionConfig(DirectionByChange{{right, right, right}, {right, right, right}}));
}

TEST(Settings, UnifiedVariant)
{
    MainConfiguration cfg;
    // Neither added pair has local settings, so all three pairs take the main variant, two way.
    cfg.additionalPairs.resize(2);
    EXPECT_EQ(getUnifiedSyncVariant(cfg), SyncVariant::twoWay);

    SyncSettings mirror;
    mirror.directions = getDefaultDirections(SyncVariant::mirror);
    // One deviating pair out of three is enough to leave no unified variant, which the name
    // function then shows as "Multiple...".
    cfg.additionalPairs[1].localSyncSettings = mirror;
    EXPECT_EQ(getUnifiedSyncVariant(cfg), std::nullopt);
    EXPECT_EQ(getSyncVariantName(getUnifiedSyncVariant(cfg)), L"Multiple...");

    // the first pair's local settings decide what the others are measured against
    cfg.firstPair.localSyncSettings = mirror;
    // The first added pair has no settings of its own and takes these. Were they left at two way,
    // it would still differ from the two mirror pairs around it.
    cfg.syncSettings = mirror;
    EXPECT_EQ(getUnifiedSyncVariant(cfg), SyncVariant::mirror);
}

TEST(Settings, NamesAndLabels)
{
    EXPECT_EQ(getCompVariantName(std::nullopt), L"Multiple...");
    EXPECT_EQ(getCompVariantName(CompareVariant::timeAndSize), L"File time and size");
    EXPECT_EQ(getCompVariantName(CompareVariant::content), L"File content");
    EXPECT_EQ(getCompVariantName(CompareVariant::size), L"File size");
    EXPECT_EQ(getCompVariantName(static_cast<CompareVariant>(9)), L"Error");
    EXPECT_EQ(getSyncVariantName(SyncVariant::twoWay), L"Two way");
    EXPECT_EQ(getSyncVariantName(static_cast<SyncVariant>(9)), L"Error");
    EXPECT_EQ(getSyncVariantLabel(SyncVariant::twoWay), L"Two way <->");
    EXPECT_EQ(getSyncVariantLabel(SyncVariant::mirror), L"Mirror ->");
    EXPECT_EQ(getSyncVariantLabel(SyncVariant::update), L"Update >");
    EXPECT_EQ(getSyncVariantLabel(SyncVariant::custom), L"Custom <>");
    // The arrows belong to known variants only; an unknown value gets the bare "Error".
    EXPECT_EQ(getSyncVariantLabel(static_cast<SyncVariant>(9)), L"Error");
}

TEST(Settings, SyncSettingsEqualityIgnoresLimitsThatTakeNoEffect)
{
    SyncSettings a;
    SyncSettings b;
    a.maxAgeDays = 10;
    b.maxAgeDays = 20;
    EXPECT_EQ(a, b); // replace: limits not compared

    // Under this style the limits start to count. The deletion policy is still the default recycle
    // bin, so equality goes by the style alone and not by whether versioning is in use.
    a.versioningStyle = b.versioningStyle = VersioningStyle::timestampFile;
    a.maxAgeDays = b.maxAgeDays = 0;
    a.maxCount = b.maxCount = 4;
    a.minCount = 1;
    b.minCount = 2;
    EXPECT_EQ(a, b); // minCount counts only with a maximum age

    // With an age limit in force, the minimum counts of 1 and 2 set above now make the difference.
    a.maxAgeDays = b.maxAgeDays = 30;
    EXPECT_NE(a, b);
    b.minCount = 1;
    EXPECT_EQ(a, b);
    b.maxCount = 5;
    EXPECT_NE(a, b);

    SyncSettings c;
    // The folder is compared even though the default policy does not use it; only the limits are
    // exempt.
    c.versioningFolder = "/v";
    EXPECT_NE(c, SyncSettings());
    c = SyncSettings();
    c.deletionPolicy = DeletionPolicy::permanent;
    EXPECT_NE(c, SyncSettings());
}

TEST(Settings, RecordEquality)
{
    CompareSettings cs;
    cs.ignoreTimeShiftMinutes = {60, 120};
    CompareSettings cs2 = cs;
    EXPECT_EQ(cs, cs2);
    // The order of the shifts counts: {60, 120} and {120, 60} hold the same values but are
    // unequal.
    cs2.ignoreTimeShiftMinutes = {120, 60};
    EXPECT_NE(cs, cs2);

    FilterConfig f;
    FilterConfig g;
    EXPECT_EQ(f, g);
    // The unit alone makes the filters differ, although the number beside it is unchanged.
    g.sizeMaxUnit = SizeUnit::byte;
    EXPECT_NE(f, g);
    g = f;
    // Phrases are compared as text, not by what they match, so a trailing blank is a difference.
    g.include = "* ";
    EXPECT_NE(f, g);

    LocalPairConfig p;
    LocalPairConfig q;
    EXPECT_EQ(p, q);
    // Having local settings is itself a difference, even when they hold only defaults: such a pair
    // no longer follows the main settings.
    q.localCompareSettings = CompareSettings();
    EXPECT_NE(p, q);
    p.localCompareSettings = CompareSettings();
    EXPECT_EQ(p, q);
    q.localSyncSettings = SyncSettings();
    EXPECT_NE(p, q);
    p.localSyncSettings = SyncSettings();
    p.localSyncSettings->maxAgeDays = 7; // ignored under replace
    EXPECT_EQ(p, q);
    q.folderPhraseRight = "/r";
    EXPECT_NE(p, q);
}

TEST(Settings, SizeUnits)
{
    constexpr uint64_t maxValue = std::numeric_limits<uint64_t>::max();
    // A result that would not fit into 64 bits becomes the maximum. (2^54 - 1) KB is 2^64 - 1024
    // bytes and just fits; 2^54 KB would be 2^64 and wrap to 0, turning a huge minimum into no
    // minimum at all. For megabytes the edge is 2^44.
    const struct
    {
        uint64_t value;
        SizeUnit unit;
        // Without a unit the 5 is ignored, and the range opens to 0 as minimum and the largest
        // value as maximum.
        uint64_t expectedMin;
        uint64_t expectedMax;
    } cases[] = {
        {5, SizeUnit::none, 0, maxValue},
        {5, SizeUnit::byte, 5, 5},
        {3, SizeUnit::kilobyte, 3072, 3072},
        {(uint64_t{1} << 54) - 1, SizeUnit::kilobyte, ((uint64_t{1} << 54) - 1) << 10, ((uint64_t{1} << 54) - 1) << 10},
        {uint64_t{1} << 54, SizeUnit::kilobyte, maxValue, maxValue},
        {0, SizeUnit::megabyte, 0, 0},
        {2, SizeUnit::megabyte, 2 << 20, 2 << 20},
        {uint64_t{1} << 44, SizeUnit::megabyte, maxValue, maxValue},
    };
    for (const auto& c : cases)
    {
        // Each value goes in as both minimum and maximum, so one row checks both ends.
        const SoftFilterLimits limits = resolveSoftFilterUnits(0, TimeSpanUnit::none, c.value, c.unit, c.value, c.unit);
        EXPECT_EQ(limits.sizeMin, c.expectedMin) << c.value;
        EXPECT_EQ(limits.sizeMax, c.expectedMax) << c.value;
        // The lowest 64-bit value means no time limit, as every file time is at or after it.
        EXPECT_EQ(limits.timeFrom, std::numeric_limits<int64_t>::min());
    }
}

TEST(Settings, TimeUnitsCountFromLocalMidnight)
{
    // Has to come before any localTime() call and stay alive to the end of the test, since both
    // the expected and the computed values depend on the zone.
    const kiv::test::ScopedTimeZone tz("Europe/Berlin"); // DST from 2026-03-29 02:00 to 2026-10-25 03:00
    const time_t now = localTime(2026, 3, 30, 15, 20); // first day of summer time

    const auto timeFrom = [&](unsigned int span, TimeSpanUnit unit, time_t at) {
        // The last argument replaces the current time, which makes the results independent of the
        // day the test runs.
        return resolveSoftFilterUnits(span, unit, 0, SizeUnit::none, 0, SizeUnit::none, at).timeFrom;
    };
    EXPECT_EQ(timeFrom(0, TimeSpanUnit::none, now), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(timeFrom(0, TimeSpanUnit::today, now), localTime(2026, 3, 30, 0, 0));
    // the month began in winter time: one hour more than summer time's offset would give
    EXPECT_EQ(timeFrom(0, TimeSpanUnit::thisMonth, now), localTime(2026, 3, 1, 0, 0));
    // A fixed number checks the helper as well; otherwise an error shared by localTime() and the
    // tested function would go unnoticed.
    EXPECT_EQ(localTime(2026, 3, 1, 0, 0), 1772319600); // 2026-02-28 23:00 UTC
    EXPECT_EQ(timeFrom(0, TimeSpanUnit::thisYear, localTime(2026, 3, 15, 12, 0)), localTime(2026, 1, 1, 0, 0));
    // whole days of 86,400 s back from today's midnight, across the DST change
    EXPECT_EQ(timeFrom(7, TimeSpanUnit::lastDays, now), localTime(2026, 3, 30, 0, 0) - 604800);
    // Seven times 86,400 s back from here is 22 March 23:00 winter time, not a midnight, because
    // the clock change lies in between.
    EXPECT_EQ(localTime(2026, 3, 30, 0, 0), 1774821600); // 2026-03-29 22:00 UTC

    // the largest span stays in 64 bits
    EXPECT_EQ(timeFrom(std::numeric_limits<unsigned int>::max(), TimeSpanUnit::lastDays, now),
              int64_t{1774821600} - int64_t{std::numeric_limits<unsigned int>::max()} * 86400);

    // a time far outside the C library's span of years still converts
    const int64_t cycles = 1000 * kiv::SECONDS_PER_400_YEARS;
    // The Gregorian calendar repeats every 400 years, weekdays included (146,097 days are exactly
    // 20,871 weeks), so daylight saving falls on the same dates and the result is simply shifted
    // by the cycles.
    EXPECT_EQ(timeFrom(0, TimeSpanUnit::today, now + cycles), localTime(2026, 3, 30, 0, 0) + cycles);
}

TEST(Settings, TimeUnitWithoutConvertibleLocalTimeGivesNoLimit)
{
    // a year beyond 32 bits cannot be expressed as calendar fields
    const time_t beyond = std::numeric_limits<int64_t>::max() / 2;
    // The time is some 146 billion years ahead, while a 32-bit year ends near 2.1 billion. A
    // failed conversion gives the value for no limit and does not throw.
    EXPECT_EQ(resolveSoftFilterUnits(1, TimeSpanUnit::lastDays, 0, SizeUnit::none, 0, SizeUnit::none, beyond).timeFrom,
              std::numeric_limits<int64_t>::min());
}

TEST(Settings, FileTimeLimitIsAYearAhead)
{
    const int64_t now = std::time(nullptr);
    // A limit based on a somewhat earlier clock reading passes too, as long as it trails by less
    // than a day.
    EXPECT_GT(getFileTimeLimit(), now + 364 * 86400);
    EXPECT_LE(getFileTimeLimit(), now + 365 * 86400);
}

TEST(DeviceParallelOps, CountsPerDevice)
{
    DeviceParallelOps ops;
    // A device without an entry counts as 1, so lookups never need one to exist.
    EXPECT_EQ(getDeviceParallelOps(ops, device("server")), 1u);

    setDeviceParallelOps(ops, device("server"), 4);
    EXPECT_EQ(getDeviceParallelOps(ops, device("SERVER")), 4u); // same storage, another object: one entry
    setDeviceParallelOps(ops, device("Server"), 3);
    EXPECT_EQ(ops.size(), 1u);
    EXPECT_EQ(getDeviceParallelOps(ops, device("server")), 3u);

    // Setting 1 removes the entry. The map thus holds only counts that differ from the default,
    // and a configuration set back to 1 equals one that was never changed.
    setDeviceParallelOps(ops, device("server"), 1);
    EXPECT_TRUE(ops.empty());
    EXPECT_EQ(getDeviceParallelOps(ops, device("server")), 1u);

    setDeviceParallelOps(ops, device(""), 8); // the null device
    EXPECT_TRUE(ops.empty());

    // Goes around setDeviceParallelOps to place a 0 in the map, as a caller could do; the lookup
    // still answers at least 1.
    ops.emplace(device("zero"), 0);
    EXPECT_EQ(getDeviceParallelOps(ops, device("zero")), 1u);
}

TEST(MainConfiguration, EqualWhenEverySettingIsAndDevicesNameTheSameStorage)
{
    MainConfiguration lhs;
    MainConfiguration rhs;
    setDeviceParallelOps(lhs.deviceParallelOps, device("server"), 4);
    setDeviceParallelOps(rhs.deviceParallelOps, device("SERVER"), 4); // another object, the same storage
    EXPECT_TRUE(lhs == rhs);

    setDeviceParallelOps(rhs.deviceParallelOps, device("server"), 3);
    EXPECT_FALSE(lhs == rhs);
    // Copying lhs back before each change leaves exactly one difference, so each inequality is due
    // to the field just changed.
    rhs = lhs;
    rhs.notes = L"changed";
    EXPECT_FALSE(lhs == rhs);
    rhs = lhs;
    rhs.additionalPairs.emplace_back();
    EXPECT_FALSE(lhs == rhs);
    rhs = lhs;
    rhs.ignoreErrors = true;
    EXPECT_FALSE(lhs == rhs);
}
}
