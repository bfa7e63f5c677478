// Which configurations put into the window whole keep the comparison result on screen.
#include "ui/view/loaded_config_rules.h"

#include "base/config/parallel_ops_phrases.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace mrq;

namespace
{
// Two pairs, each with local settings of its own, so that a change of either kind shows.
MainConfiguration makeShown()
{
    MainConfiguration cfg;
    cfg.syncSettings.directions = getDefaultDirections(SyncVariant::mirror);
    cfg.globalFilter.exclude = "*.tmp";
    cfg.firstPair = {.folderPhraseLeft = "/data/a", .folderPhraseRight = "/backup/a"};
    cfg.additionalPairs.push_back({.folderPhraseLeft = "/data/b",
                                   .folderPhraseRight = "/backup/b",
                                   .localCompareSettings = CompareSettings{.compareVariant = CompareVariant::size},
                                   .localSyncSettings = SyncSettings{},
                                   .localFilter = {.exclude = "cache/"}});
    cfg.notes = L"nightly";
    return cfg;
}

struct Case
{
    std::string name;
    std::function<void(MainConfiguration&)> change;
    bool kept;
};
}

TEST(LoadedConfigRules, onlyTheSamePairsComparisonDirectionsAndFiltersKeepTheResult)
{
    const Case cases[] = {
        {"identical", [](MainConfiguration&) {}, true},
        {"notes, log folder, command, errors", [](MainConfiguration& c) {
             c.notes = L"other";
             c.logFolderPhrase = "/logs";
             c.postSyncCommand = L"true";
             c.ignoreErrors = true;
             c.retryCount = 2;
         }, true},
        {"deletion handling and versioning", [](MainConfiguration& c) {
             c.syncSettings.deletionPolicy = DeletionPolicy::versioning;
             c.syncSettings.versioningFolder = "/versions";
             c.additionalPairs[0].localSyncSettings->deletionPolicy = DeletionPolicy::permanent;
         }, true},
        {"parallel operations", [](MainConfiguration& c) { setDeviceParallelOpsForPhrase(c.deviceParallelOps, "/data/a", 4); }, true},

        {"a pair more", [](MainConfiguration& c) { c.additionalPairs.push_back(c.additionalPairs[0]); }, false},
        {"a pair less", [](MainConfiguration& c) { c.additionalPairs.clear(); }, false},
        {"the defaults of New", [](MainConfiguration& c) { c = MainConfiguration(); }, false},
        {"another right folder", [](MainConfiguration& c) { c.firstPair.folderPhraseRight = "/elsewhere"; }, false},
        {"another left folder of the second pair", [](MainConfiguration& c) { c.additionalPairs[0].folderPhraseLeft = "/data/c"; }, false},
        {"the pairs in another order", [](MainConfiguration& c) {
             std::swap(c.firstPair.folderPhraseLeft, c.additionalPairs[0].folderPhraseLeft);
             std::swap(c.firstPair.folderPhraseRight, c.additionalPairs[0].folderPhraseRight);
         }, false},
        {"sides swapped", [](MainConfiguration& c) { std::swap(c.firstPair.folderPhraseLeft, c.firstPair.folderPhraseRight); }, false},
        {"Two way instead of Mirror", [](MainConfiguration& c) { c.syncSettings.directions = getDefaultDirections(SyncVariant::twoWay); }, false},
        {"a local variant gone", [](MainConfiguration& c) { c.additionalPairs[0].localSyncSettings.reset(); }, false},
        {"another comparison variant", [](MainConfiguration& c) { c.compareSettings.compareVariant = CompareVariant::content; }, false},
        {"symbolic links followed", [](MainConfiguration& c) { c.compareSettings.symlinkHandling = SymlinkHandling::follow; }, false},
        {"a local comparison setting", [](MainConfiguration& c) { c.firstPair.localCompareSettings = CompareSettings{}; }, false},
        {"another global filter", [](MainConfiguration& c) { c.globalFilter.exclude = "*.bak"; }, false},
        {"another local size limit", [](MainConfiguration& c) {
             c.additionalPairs[0].localFilter.sizeMax = 5'000'000'000;
             c.additionalPairs[0].localFilter.sizeMaxUnit = SizeUnit::byte;
         }, false},
    };
    const MainConfiguration shown = makeShown();
    for (const Case& c : cases)
    {
        MainConfiguration loaded = shown;
        c.change(loaded);
        EXPECT_EQ(keepsComparisonResult(shown, loaded), c.kept) << c.name;
        EXPECT_EQ(keepsComparisonResult(loaded, shown), c.kept) << c.name << " (the other way)";
    }
}
