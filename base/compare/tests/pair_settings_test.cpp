/*
 * Checks how makeFolderPairCompareConfigs turns a MainConfiguration into one FolderPairCfg per
 * folder pair, with the first pair at index 0 and the additional ones behind it. Compare and sync
 * settings of a pair replace the main ones, whereas its filter is combined with the global filter.
 * Name rules are probed through the hard filter, size and time limits are read from the fields of
 * the soft filter.
 */
#include "base/compare/pair_settings.h"

#include "kiv/tests/environment_testutil.h"

#include <gtest/gtest.h>

namespace mrq
{
namespace
{
bool passes(const FolderPairCfg& cfg, const char* upperRelPath) { return cfg.filter.hardFilter->passFileFilter(PathString(upperRelPath)); }

TEST(PairSettings, DefaultFiltersExcludeOnlyTheProgramsOwnFiles)
{
    const std::vector<FolderPairCfg> cfgs = makeFolderPairCompareConfigs(MainConfiguration());
    ASSERT_EQ(cfgs.size(), 1u);
    EXPECT_TRUE(passes(cfgs[0], "A.TXT"));
    // Without the dot this is an ordinary file name; the exclusion goes by the ending, as X.MWR_DB
    // in the loop below shows.
    EXPECT_TRUE(passes(cfgs[0], "SUB/MWR_DB"));
    for (const char* own : {"SYNC.MWR_DB", "SUB/X.MWR_DB", "SYNC.MWR_LOCK", "DEEP/ER/A.MWR_LOCK"})
        EXPECT_FALSE(passes(cfgs[0], own)) << own;
    EXPECT_TRUE(cfgs[0].filter.softFilter.isNull());
}

TEST(PairSettings, LocalSettingsReplaceTheMainOnesPerPair)
{
    MainConfiguration main;
    main.compareSettings = {CompareVariant::timeAndSize, SymlinkHandling::exclude, {}};
    // The first pair gets no local settings and so falls back on the main ones, while the second
    // overrides both compare and sync settings.
    main.firstPair.folderPhraseLeft = PathString("/l1");
    LocalPairConfig second;
    second.folderPhraseRight = PathString("/r2");
    second.localCompareSettings = CompareSettings{CompareVariant::content, SymlinkHandling::follow, {60, 120}};
    SyncSettings mirror;
    mirror.directions = getDefaultDirections(SyncVariant::mirror);
    second.localSyncSettings = mirror;
    main.additionalPairs = {second};

    const std::vector<FolderPairCfg> cfgs = makeFolderPairCompareConfigs(main);
    ASSERT_EQ(cfgs.size(), 2u);
    EXPECT_EQ(cfgs[0].folderPhraseLeft, PathString("/l1"));
    EXPECT_EQ(cfgs[0].compareVariant, CompareVariant::timeAndSize);
    EXPECT_EQ(cfgs[0].directions, main.syncSettings.directions);
    EXPECT_EQ(cfgs[1].folderPhraseRight, PathString("/r2"));
    EXPECT_EQ(cfgs[1].compareVariant, CompareVariant::content);
    EXPECT_EQ(cfgs[1].symlinkHandling, SymlinkHandling::follow);
    EXPECT_EQ(cfgs[1].ignoreTimeShiftMinutes, (std::vector<unsigned>{60, 120}));
    EXPECT_EQ(cfgs[1].directions, mirror.directions);
}

TEST(PairSettings, FiltersCombine)
{
    MainConfiguration main;
    // Global and local filter set different limits on purpose, so that each expectation shows
    // which side wins. For the size, 10 kilobytes give 10240 bytes, which is below the global
    // megabyte.
    main.globalFilter.include = PathString("/a/*");
    main.globalFilter.sizeMax = 1;
    main.globalFilter.sizeMaxUnit = SizeUnit::megabyte;
    main.globalFilter.timeSpan = 7;
    main.globalFilter.timeSpanUnit = TimeSpanUnit::lastDays;
    main.firstPair.localFilter.include = PathString("*.txt");
    main.firstPair.localFilter.exclude = PathString("*/tmp/*");
    main.firstPair.localFilter.sizeMax = 10;
    main.firstPair.localFilter.sizeMaxUnit = SizeUnit::kilobyte;

    // The start of a time span is a local midnight, so the zone is fixed and the current time is
    // passed in; otherwise the expected numbers would depend on the machine and the day.
    const kiv::test::ScopedTimeZone tz("UTC0");
    const time_t now = 1774884000; // 2026-03-30 15:20 UTC
    const FolderPairCfg cfg = makeFolderPairCompareConfigs(main, now)[0];
    EXPECT_TRUE(passes(cfg, "A/X.TXT"));
    EXPECT_FALSE(passes(cfg, "A/X.DAT")) << "both include phrases must match";
    EXPECT_FALSE(passes(cfg, "B/X.TXT"));
    EXPECT_FALSE(passes(cfg, "A/TMP/X.TXT"));
    EXPECT_EQ(cfg.filter.softFilter.sizeMax, 10u * 1024) << "the smaller maximum";
    // 1774828800 is midnight of the given day, and seven days of 86400 seconds before it give
    // 1774224000. The local filter has no time span yet, so the global one applies alone.
    EXPECT_EQ(cfg.filter.softFilter.timeFrom, 1774828800 - 7 * 86400) << "the global time span: 7 days before today's midnight";
    EXPECT_FALSE(cfg.filter.softFilter.isNull());

    // The local span now starts at midnight, 1774828800, which is later than the global 1774224000
    // and therefore the stricter limit.
    main.firstPair.localFilter.timeSpanUnit = TimeSpanUnit::today;
    EXPECT_EQ(makeFolderPairCompareConfigs(main, now)[0].filter.softFilter.timeFrom, 1774828800) << "the later of the two start times";
}
}
}
