// What the settings dialog gets from and gives back to the main configuration, and the change classes
// that decide what the main window drops or refreshes afterwards.
#include "ui/view/settings_dialog_exchange.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace mrq;

namespace
{
// Input of getSettingsDialogChanges on one side of a comparison: the global part and two folder
// pairs. Fresh pairs carry no settings of their own, so a case that adds some to a pair is a
// change in itself.
struct State
{
    GlobalPairConfig global;
    std::vector<LocalPairConfig> locals{LocalPairConfig{}, LocalPairConfig{}};
};

struct Case
{
    std::string name;
    // Runs on a copy of the state before. It may write through localSyncSettings of the second
    // pair, because the loop fills that optional before it makes the copy.
    std::function<void(State&)> change;
    SettingsDialogChanges expected;
};
}

TEST(SettingsDialogExchange, globalPartRoundTripsAndLeavesThePairsAlone)
{
    MainConfiguration mainCfg;
    mainCfg.compareSettings.compareVariant = CompareVariant::content;
    mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::mirror);
    mainCfg.globalFilter.exclude = "*.tmp";
    mainCfg.ignoreErrors = true;
    mainCfg.retryCount = 3;
    mainCfg.retryDelay = 9;
    mainCfg.postSyncCommand = L"echo done";
    mainCfg.postSyncCondition = PostSyncCondition::errors;
    mainCfg.logFolderPhrase = "/logs";
    mainCfg.emailAddress = "a@b.c";
    mainCfg.emailCondition = EmailNotifyCondition::errorOnly;
    mainCfg.notes = L"notes";
    mainCfg.firstPair.folderPhraseLeft = "/left";
    // Pairs are not part of the global config. Both configurations get two of them, so the size
    // check at the end shows that the setter neither drops nor adds pairs.
    mainCfg.additionalPairs.resize(2);

    MainConfiguration target;
    target.firstPair.folderPhraseLeft = "/left";
    target.additionalPairs.resize(2);
    // The target is never assigned from mainCfg directly: a value set above reaches it by passing
    // through the getter and then the setter. A field forgotten in either one keeps its default
    // and fails its check.
    setGlobalPairConfig(target, getGlobalPairConfig(mainCfg));
    EXPECT_EQ(target.compareSettings, mainCfg.compareSettings);
    EXPECT_EQ(target.syncSettings, mainCfg.syncSettings);
    EXPECT_EQ(target.globalFilter, mainCfg.globalFilter);
    EXPECT_EQ(target.retryCount, 3u);
    EXPECT_EQ(target.retryDelay, 9u);
    EXPECT_EQ(target.postSyncCommand, mainCfg.postSyncCommand);
    EXPECT_EQ(target.postSyncCondition, mainCfg.postSyncCondition);
    EXPECT_EQ(target.logFolderPhrase, mainCfg.logFolderPhrase);
    EXPECT_EQ(target.emailAddress, mainCfg.emailAddress);
    EXPECT_EQ(target.emailCondition, mainCfg.emailCondition);
    EXPECT_EQ(target.notes, mainCfg.notes);
    EXPECT_TRUE(target.ignoreErrors);
    EXPECT_EQ(target.additionalPairs.size(), 2u);
}

TEST(SettingsDialogExchange, changeClassesFollowWhatTheResultDependsOn)
{
    // The flags not named stay false. Rows using this constant therefore also demand that
    // comparisonVariant is not reported, which is expected just when the variant itself changes.
    const auto comparison = SettingsDialogChanges{.comparison = true};
    const std::vector<Case> cases{
        {"nothing", [](State&) {}, {}},
        {"deletion policy", [](State& s) { s.global.syncConfig.deletionPolicy = DeletionPolicy::permanent; }, {}},
        {"versioning",
         [](State& s)
         {
             // Where and how old versions are kept affects neither the comparison result, the
             // directions nor the filter, so no flag is expected even though a local and a global
             // setting change together.
             s.locals[1].localSyncSettings->versioningFolder = "/v";
             s.global.syncConfig.versioningStyle = VersioningStyle::timestampFolder;
         },
         {}},
        {"notes and error handling",
         [](State& s)
         {
             s.global.miscConfig.notes = L"x";
             s.global.miscConfig.ignoreErrors = true;
         },
         {}},
        {"global directions", [](State& s) { s.global.syncConfig.directions = getDefaultDirections(SyncVariant::update); }, {.directions = true}},
        {"global variant",
         [](State& s) { s.global.compareConfig.compareVariant = CompareVariant::size; },
         {.comparison = true, .comparisonVariant = true}},
        {"symbolic links", [](State& s) { s.global.compareConfig.symlinkHandling = SymlinkHandling::follow; }, comparison},
        {"time shift", [](State& s) { s.global.compareConfig.ignoreTimeShiftMinutes = {60}; }, comparison},
        {"local comparison settings added", [](State& s) { s.locals[1].localCompareSettings = CompareSettings{}; }, comparison},
        {"global filter", [](State& s) { s.global.filter.sizeMaxUnit = SizeUnit::megabyte; }, {.filter = true}},
        {"local filter", [](State& s) { s.locals[0].localFilter.exclude = "/x/"; }, {.filter = true}},
        {"folder phrase only", [](State& s) { s.locals[0].folderPhraseLeft = "/other"; }, {}},
    };
    for (const Case& c : cases)
    {
        State before;
        // Set before the copy so that both states hold it. Otherwise the versioning case would
        // dereference an empty optional, and the appearance of local settings would be a second
        // difference.
        before.locals[1].localSyncSettings = SyncSettings{.deletionPolicy = DeletionPolicy::versioning};
        State after = before;
        c.change(after);
        // The structs are compared whole, so a flag reported in excess fails as much as a missing
        // one. The name tells which row failed.
        EXPECT_EQ(getSettingsDialogChanges(before.global, before.locals, after.global, after.locals), c.expected) << c.name;
    }
}

TEST(SettingsDialogExchange, localDirectionsCountButNotTheirDeletionPolicy)
{
    std::vector<LocalPairConfig> before(1);
    before[0].localSyncSettings = SyncSettings{};
    std::vector<LocalPairConfig> after = before;
    after[0].localSyncSettings->deletionPolicy = DeletionPolicy::permanent;
    const GlobalPairConfig global;
    // The same global part is passed for both sides, leaving the local deletion policy as the one
    // difference.
    EXPECT_EQ(getSettingsDialogChanges(global, before, global, after), SettingsDialogChanges{});

    // The changed deletion policy stays in place, so this also shows that it does not hide the
    // change of directions.
    after[0].localSyncSettings->directions = getDefaultDirections(SyncVariant::mirror);
    EXPECT_EQ(getSettingsDialogChanges(global, before, global, after), SettingsDialogChanges{.directions = true});
    // Now one side has local directions and the other has none. Dropping the override counts as a
    // change of directions.
    after[0].localSyncSettings.reset();
    EXPECT_EQ(getSettingsDialogChanges(global, before, global, after), SettingsDialogChanges{.directions = true});
}
