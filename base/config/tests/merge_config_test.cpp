/*
 * Checks how several jobs become one and how the filter of a job combines with that of a pair. The
 * helpers build small jobs from folder pairs and flatten a result into one list, so that a pair
 * can be found by its position in the input. mergeMainConfigurations is tested on jobs in memory,
 * and readMergedConfig on files that are written first. Two tests concern the merge itself: one
 * the settings that pairs can override, the other the values a job has just once.
 */
#include "base/config/merge_config.h"

#include "afs/device_factory.h"
#include "afs/native/native.h"
#include "base/config/parallel_ops_phrases.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using kiv::test::native;

namespace
{
LocalPairConfig pair(const char* left, const char* right)
{
    LocalPairConfig p;
    p.folderPhraseLeft = left;
    p.folderPhraseRight = right;
    return p;
}

// Turns a flat list into the stored form: the first pair goes to firstPair, the others to
// additionalPairs. The variant sets the directions of the job, not of its pairs.
MwrGuiConfig job(std::vector<LocalPairConfig> pairs, SyncVariant variant = SyncVariant::twoWay)
{
    MwrGuiConfig cfg;
    cfg.mainCfg.syncSettings.directions = getDefaultDirections(variant);
    // front() and begin() + 1 are undefined for an empty vector; with no pairs given, the job
    // keeps its default first pair.
    if (!pairs.empty())
    {
        cfg.mainCfg.firstPair = pairs.front();
        cfg.mainCfg.additionalPairs.assign(pairs.begin() + 1, pairs.end());
    }
    return cfg;
}

// The reverse of job(): the first pair is at index 0 and the additional ones follow in their
// order. The result is a copy, so changing it does not affect cfg.
std::vector<LocalPairConfig> allPairs(const MwrGuiConfig& cfg)
{
    std::vector<LocalPairConfig> pairs{cfg.mainCfg.firstPair};
    pairs.insert(pairs.end(), cfg.mainCfg.additionalPairs.begin(), cfg.mainCfg.additionalPairs.end());
    return pairs;
}
}

TEST(MergeConfig, commonSettingsAreLiftedAndTheRestStaysWithItsPairs)
{
    // identical settings and filters: both pairs, nothing local
    {
        MwrGuiConfig a = job({pair("/a", "/b")});
        MwrGuiConfig b = job({pair("/c", "/d")});
        a.mainCfg.globalFilter.exclude = b.mainCfg.globalFilter.exclude = "*.tmp";
        const MwrGuiConfig merged = mergeMainConfigurations({a, b});
        ASSERT_EQ(allPairs(merged).size(), 2u);
        for (const LocalPairConfig& p : allPairs(merged))
        {
            EXPECT_FALSE(p.localCompareSettings || p.localSyncSettings);
            // The common filter has moved to the job. Left on the pairs as well, "*.tmp" would be
            // there twice.
            EXPECT_EQ(p.localFilter, FilterConfig());
        }
        EXPECT_EQ(merged.mainCfg.globalFilter.exclude, PathString("*.tmp"));
    }
    // the majority wins; the minority keeps its own settings
    {
        // Pairs are counted, not files: mirror has two pairs in one file against one two-way pair
        // in the other and wins 2 to 1.
        const MwrGuiConfig merged =
            mergeMainConfigurations({job({pair("/a1", "/b1"), pair("/a2", "/b2")}, SyncVariant::mirror), job({pair("/c", "/d")})});
        EXPECT_EQ(merged.mainCfg.syncSettings.directions, getDefaultDirections(SyncVariant::mirror));
        const std::vector<LocalPairConfig> pairs = allPairs(merged);
        ASSERT_EQ(pairs.size(), 3u);
        EXPECT_FALSE(pairs[0].localSyncSettings);
        EXPECT_FALSE(pairs[1].localSyncSettings);
        // The pair that lost gets the directions of its former job as settings of its own, so it
        // still synchronizes as before. ASSERT guards the dereference after it.
        ASSERT_TRUE(pairs[2].localSyncSettings);
        EXPECT_EQ(pairs[2].localSyncSettings->directions, getDefaultDirections(SyncVariant::twoWay));
    }
    // a tie: the first file's settings win
    {
        // One pair each, so the order of the files decides: update comes first and becomes the
        // job's variant, and the second pair carries mirror itself.
        const MwrGuiConfig merged = mergeMainConfigurations({job({pair("/a", "/b")}, SyncVariant::update), job({pair("/c", "/d")}, SyncVariant::mirror)});
        EXPECT_EQ(merged.mainCfg.syncSettings.directions, getDefaultDirections(SyncVariant::update));
        EXPECT_EQ(allPairs(merged)[1].localSyncSettings->directions, getDefaultDirections(SyncVariant::mirror));
    }
    // a pair's own comparison equal to the winning one is dropped; different global filters stay with the pairs
    {
        LocalPairConfig own = pair("/a", "/b");
        // Present but equal to the defaults, which the other job uses as well. The merge must
        // therefore leave this optional empty.
        own.localCompareSettings = CompareSettings{};
        MwrGuiConfig a = job({own});
        MwrGuiConfig b = job({pair("/c", "/d")});
        a.mainCfg.globalFilter.include = "*.txt";
        b.mainCfg.globalFilter.exclude = "*.bak";
        const MwrGuiConfig merged = mergeMainConfigurations({a, b});
        EXPECT_FALSE(allPairs(merged)[0].localCompareSettings);
        // No first-file rule for filters: although this is a tie as well, the job gets the default
        // filter and each pair takes over the one of its former job.
        EXPECT_EQ(merged.mainCfg.globalFilter, FilterConfig());
        EXPECT_EQ(allPairs(merged)[0].localFilter.include, PathString("*.txt"));
        EXPECT_EQ(allPairs(merged)[1].localFilter.exclude, PathString("*.bak"));
    }
    // only empty pairs: one empty pair with default settings
    {
        // A phrase of just a space counts as empty too.
        const MwrGuiConfig merged = mergeMainConfigurations({job({pair("", " ")}, SyncVariant::mirror), job({pair("", "")})});
        EXPECT_TRUE(merged.mainCfg.additionalPairs.empty());
        EXPECT_EQ(merged.mainCfg.firstPair, LocalPairConfig());
        // The mirror variant of the first job is gone: pairs without folders have no say in the
        // settings, so the defaults apply.
        EXPECT_EQ(merged.mainCfg.syncSettings.directions, MainConfiguration().syncSettings.directions);
        EXPECT_EQ(merged.mainCfg.compareSettings, CompareSettings());
        EXPECT_EQ(merged.mainCfg.globalFilter, FilterConfig());
    }
}

// Each value has a rule of its own. The three jobs differ on purpose, so that taking simply the
// first, the last or the largest everywhere would fail.
TEST(MergeConfig, jobWideValues)
{
    MwrGuiConfig a = job({pair("/a", "/b")});
    MwrGuiConfig b = job({pair("/c", "/d")});
    MwrGuiConfig c = job({pair("/e", "/f")});
    a.mainCfg.ignoreErrors = true;
    a.mainCfg.retryCount = 2;
    b.mainCfg.retryCount = 5;
    a.mainCfg.retryDelay = 10;
    b.mainCfg.retryDelay = 5;
    a.mainCfg.postSyncCommand = L"echo a";
    a.mainCfg.postSyncCondition = PostSyncCondition::errors;
    b.mainCfg.logFolderPhrase = "/logs/b";
    c.mainCfg.logFolderPhrase = "/logs/c";
    a.mainCfg.emailCondition = EmailNotifyCondition::errorOnly;
    b.mainCfg.emailAddress = "b@example.com";
    b.mainCfg.emailCondition = EmailNotifyCondition::errorWarning;
    a.mainCfg.notes = L"A";
    // The trailing space and line feed must not reach the merged notes. The second job has none
    // and must not leave an extra gap.
    c.mainCfg.notes = L"B \n";
    a.gridViewType = b.gridViewType = c.gridViewType = GridViewType::difference;
    setDeviceParallelOpsForPhrase(a.mainCfg.deviceParallelOps, "/x", 3);
    setDeviceParallelOpsForPhrase(b.mainCfg.deviceParallelOps, "/x", 5);
    // a second device: phrases "mtp:..." made devices of their own for this test
    const BackEnd previous = registerBackEnd({DeviceKind::mtp,
                                              {[](const PathString& phrase) { return phrase.view().starts_with("mtp:"); },
                                               [](const PathString& phrase) { return createNativeItemPath(phrase); }},
                                              {},
                                              {}});
    // Has to come after the registration above, because the count is stored for the device that
    // the phrase leads to.
    setDeviceParallelOpsForPhrase(b.mainCfg.deviceParallelOps, "mtp:y", 2);

    const MwrGuiConfig merged = mergeMainConfigurations({a, b, c});
    // One job that ignores errors is not enough, as the other two do not.
    EXPECT_FALSE(merged.mainCfg.ignoreErrors);
    // The larger number wins for the retries and also for the delay, whichever job it comes from:
    // 5 is from the second, 10 from the first.
    EXPECT_EQ(merged.mainCfg.retryCount, 5u);
    EXPECT_EQ(merged.mainCfg.retryDelay, 10u);
    // The command of a single job must not run for the merged whole, so it is dropped and its
    // condition returns to the default.
    EXPECT_EQ(merged.mainCfg.postSyncCommand, L"");
    EXPECT_EQ(merged.mainCfg.postSyncCondition, PostSyncCondition::completion);
    // The first log folder that is not empty wins, here the one of the second job.
    EXPECT_EQ(merged.mainCfg.logFolderPhrase, PathString("/logs/b"));
    EXPECT_EQ(merged.mainCfg.emailAddress, "b@example.com");
    // Address and condition are taken from the same job; the first job's errorOnly has no address
    // and is passed over.
    EXPECT_EQ(merged.mainCfg.emailCondition, EmailNotifyCondition::errorWarning);
    EXPECT_EQ(merged.mainCfg.notes, L"A\n\nB");
    // Reset to the default even though all three jobs agree on the difference view.
    EXPECT_EQ(merged.gridViewType, GridViewType::action);
    EXPECT_EQ(getDeviceParallelOpsForPhrase(merged.mainCfg.deviceParallelOps, "/x"), 5u);
    EXPECT_EQ(getDeviceParallelOpsForPhrase(merged.mainCfg.deviceParallelOps, "mtp:y"), 2u);
    // The counts 3 and 5 for "/x" end up as one entry with the larger value; the second device is
    // the other entry.
    EXPECT_EQ(merged.mainCfg.deviceParallelOps.size(), 2u);
    registerBackEnd(previous);

    // without any address the condition is the last configuration's
    b.mainCfg.emailAddress.clear();
    c.mainCfg.emailCondition = EmailNotifyCondition::errorOnly;
    EXPECT_EQ(mergeMainConfigurations({b, c}).mainCfg.emailCondition, EmailNotifyCondition::errorOnly);

    // a single configuration stays as it is
    const MwrGuiConfig single = mergeMainConfigurations({a});
    EXPECT_EQ(single.mainCfg.postSyncCommand, L"echo a");
    EXPECT_EQ(single.gridViewType, GridViewType::difference);
    EXPECT_EQ(mergeMainConfigurations({}).gridViewType, GridViewType::action);
}

TEST(MergeConfig, filterOfAPairTakesTheStricterLimits)
{
    FilterConfig global;
    FilterConfig local;
    global.include = "*.txt";
    // The local include still has its default here and does not limit anything, so the one of the
    // job applies. Once the pair sets its own, that replaces it and the two are not joined.
    EXPECT_EQ(mergeFilterConfig(global, local).include, PathString("*.txt"));
    local.include = "*.doc";
    EXPECT_EQ(mergeFilterConfig(global, local).include, PathString("*.doc"));

    global.exclude = " *.tmp\n";
    local.exclude = "*.bak";
    // Both excludes apply, joined by an empty line after trimming the space and the line feed of
    // the first. With one side empty, no separator is added either.
    EXPECT_EQ(mergeFilterConfig(global, local).exclude, PathString("*.tmp\n\n*.bak"));
    global.exclude.clear();
    EXPECT_EQ(mergeFilterConfig(global, local).exclude, PathString("*.bak"));

    // The limits are compared with their units: 1 MB is the stricter minimum although 10 is the
    // larger number. Number and unit must move together, or the result would be 1 KB.
    global.sizeMin = 1;
    global.sizeMinUnit = SizeUnit::megabyte;
    local.sizeMin = 10;
    local.sizeMinUnit = SizeUnit::kilobyte;
    local.sizeMax = 5;
    local.sizeMaxUnit = SizeUnit::megabyte;
    global.timeSpan = 2;
    global.timeSpanUnit = TimeSpanUnit::lastDays;
    const FilterConfig merged = mergeFilterConfig(global, local);
    EXPECT_EQ(merged.sizeMin, 1u);
    EXPECT_EQ(merged.sizeMinUnit, SizeUnit::megabyte);
    EXPECT_EQ(merged.sizeMax, 5u); // the global filter has no maximum
    EXPECT_EQ(merged.sizeMaxUnit, SizeUnit::megabyte);
    // Only the job has a time limit, so it is taken over; a pair without one does not lift it.
    EXPECT_EQ(merged.timeSpanUnit, TimeSpanUnit::lastDays);
}

TEST(MergeConfig, readsJobFilesByTheirExtension)
{
    const kiv::test::TempFolder tmp;
    MwrBatchConfig batch;
    batch.guiCfg = job({pair("/c", "/d")});
    batch.batchCfg.postBatchAction = PostBatchAction::shutdown;
    MwrGuiConfig gui = job({pair("/a", "/b")});
    gui.mainCfg.notes = L"gui";
    // Upper case on purpose: the extension is recognised regardless of case.
    writeGuiConfigFile(gui, native(tmp / "A.MWR_GUI"));
    writeBatchConfigFile(batch, native(tmp / "b.mwr_batch"));

    const ConfigReadResult<MwrGuiConfig> merged = readMergedConfig({native(tmp / "A.MWR_GUI"), native(tmp / "b.mwr_batch")});
    EXPECT_EQ(merged.warning, L"");
    ASSERT_EQ(allPairs(merged.config).size(), 2u);
    // The pairs follow the order of the paths in the list, so the batch job's pair is second.
    EXPECT_EQ(allPairs(merged.config)[1].folderPhraseLeft, PathString("/c"));
    EXPECT_EQ(merged.config.mainCfg.notes, L"gui");

    const ConfigReadResult<MwrGuiConfig> none = readMergedConfig({});
    EXPECT_EQ(none.warning, L"");
    EXPECT_EQ(none.config.gridViewType, GridViewType::action);

    // No such file was written, and still the message is about the extension: that is checked
    // before the content matters.
    EXPECT_EQ(kiv::test::fileErrorText([&] { readMergedConfig({native(tmp / "job.xml")}); }),
              "Cannot open file \"" + tmp / "job.xml" + "\".\n\nUnexpected file extension: \"xml\"\nExpected: mwr_gui, mwr_batch");
    // the extension decides the type expected
    writeBatchConfigFile(batch, native(tmp / "batch.mwr_gui"));
    EXPECT_EQ(kiv::test::fileErrorText([&] { readMergedConfig({native(tmp / "A.MWR_GUI"), native(tmp / "batch.mwr_gui")}); }),
              "File \"" + tmp / "batch.mwr_gui" + "\" does not contain a valid configuration.");

    // the warnings of two files, separated by an empty line, without trailing line feeds
    for (const char* name : {"w1.mwr_gui", "w2.mwr_gui"})
    {
        writeGuiConfigFile(gui, native(tmp / name));
        std::string text = kiv::test::readFile(tmp / name);
        text.erase(text.find("    <GridViewType>"), text.find("</GridViewType>") + 17 - text.find("    <GridViewType>"));
        kiv::test::writeFile(tmp / name, text);
    }
    const std::wstring warning = readMergedConfig({native(tmp / "w1.mwr_gui"), native(tmp / "w2.mwr_gui")}).warning;
    const std::wstring one = L"<Mirrorwright> <GridViewType>";
    EXPECT_TRUE(warning.starts_with(L"Configuration file \"" + kiv::utfConvert<std::wstring>(tmp / "w1.mwr_gui")));
    // The second warning follows after exactly one empty line, in the order of the list.
    EXPECT_NE(warning.find(one + L"\n\nConfiguration file \"" + kiv::utfConvert<std::wstring>(tmp / "w2.mwr_gui")), std::wstring::npos);
    // Nothing comes after the last path, so the text can be shown or extended without trimming.
    EXPECT_TRUE(warning.ends_with(one));
}
