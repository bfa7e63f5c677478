/*
 * Checks the rules applied when global settings are loaded and saved: which layout a display scale
 * gets, which configuration files enter the saved history and in what order, and which pane layout
 * strings are accepted. The history tests build items with itemOf and compare them through
 * pathsOf, so one comparison covers order, number and spelling of the paths.
 */
#include "ui/view/global_settings_rules.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
// Fields not set here keep their defaults, which lets a test tell a history item from one that
// getCfgHistoryToSave creates itself.
ConfigFileItem itemOf(const char* path, time_t lastSync = 0)
{
    ConfigFileItem item;
    item.cfgFilePath = PathString(path);
    item.lastSyncTime = lastSync;
    return item;
}

std::vector<std::string> pathsOf(const std::vector<ConfigFileItem>& items)
{
    std::vector<std::string> paths;
    for (const ConfigFileItem& item : items)
        paths.emplace_back(item.cfgFilePath.c_str());
    return paths;
}

TEST(GlobalSettingsRules, aScaleWithoutItsOwnRecordGetsTheDefaults)
{
    DpiLayouts layouts;
    layouts[100].panelLayout = L"layout at 100";
    layouts[150].mainWindow = {800, 600, kiv::WindowLayout::Position{10, 20}, true};
    EXPECT_EQ(getLayoutForScale(layouts, 100).panelLayout, L"layout at 100");
    EXPECT_EQ(getLayoutForScale(layouts, 150).mainWindow, layouts[150].mainWindow);
    // 125 lies between two recorded scales, yet neither neighbour is used: only an exact match
    // counts.
    EXPECT_EQ(getLayoutForScale(layouts, 125), DpiLayout{});
}

TEST(GlobalSettingsRules, theLastSessionItemIsSavedFirstAndCountsTowardsTheMaximum)
{
    const PathString lastRun("/cfg/LastRun.mwr_gui");
    const std::vector<ConfigFileItem> history{itemOf("/cfg/B.mwr_gui"), itemOf("/cfg/A.mwr_batch"), itemOf("/cfg/LastRun.mwr_gui", 1234),
                                              itemOf("/cfg/lastrun.mwr_gui")};

    // A maximum of 100 cuts nothing off, so this shows the order alone: the last session's file
    // moves from third place to the front, appears once, and the others keep their sequence.
    std::vector<ConfigFileItem> saved = getCfgHistoryToSave(history, lastRun, 100, false);
    // Paths are compared byte for byte: the lower-case file is another file.
    EXPECT_EQ(pathsOf(saved), (std::vector<std::string>{"/cfg/LastRun.mwr_gui", "/cfg/B.mwr_gui", "/cfg/A.mwr_batch", "/cfg/lastrun.mwr_gui"}));
    EXPECT_EQ(saved[0].lastSyncTime, 1234); // the grid's item replaces the fresh one in full
    // A freshly made item would carry a background colour, as the next test shows. The history
    // item has none, and it stays that way.
    EXPECT_FALSE(saved[0].backColor);

    // With a maximum of 2 the last session's item takes one place, which leaves room for only the
    // first of the others.
    EXPECT_EQ(pathsOf(getCfgHistoryToSave(history, lastRun, 2, false)), (std::vector<std::string>{"/cfg/LastRun.mwr_gui", "/cfg/B.mwr_gui"}));
    EXPECT_EQ(pathsOf(getCfgHistoryToSave(history, lastRun, 1, false)), (std::vector<std::string>{"/cfg/LastRun.mwr_gui"}));
}

TEST(GlobalSettingsRules, aHistoryWithoutTheLastSessionFileStillSavesAFreshItemFirst)
{
    const PathString lastRun("/cfg/LastRun.mwr_gui");
    for (const bool dark : {false, true})
    {
        // The fresh item fills the single place allowed, so the one file in the history is
        // dropped.
        const std::vector<ConfigFileItem> saved = getCfgHistoryToSave({itemOf("/cfg/B.mwr_gui")}, lastRun, 1, dark);
        // This has to be an ASSERT, since the lines below index the first element.
        ASSERT_EQ(pathsOf(saved), (std::vector<std::string>{"/cfg/LastRun.mwr_gui"}));
        EXPECT_EQ(saved[0].lastSyncTime, 0);
        EXPECT_EQ(saved[0].logResult, SyncResult::aborted);
        EXPECT_EQ(saved[0].logFilePath, ConfigFileItem().logFilePath);
        // Of the values checked here, only the colour depends on the dark flag.
        EXPECT_EQ(saved[0].backColor, dark ? (RgbColor{183, 183, 183}) : (RgbColor{221, 221, 221}));
    }
}
}

namespace
{
TEST(GlobalSettingsRules, onlyAPaneLayoutNamingTheCentrePaneIsLoaded)
{
    // Two conditions must hold together: the text starts with "layout2", and one of its panes has
    // exactly the given name. The refused texts below fail on one or both.
    EXPECT_TRUE(isUsablePaneLayout(L"layout2|name=TopPanel;caption=Main Bar;state=1|name=CenterPanel;caption=;state=2|dock_size(5,0,0)=10|",
                                   L"CenterPanel"));
    EXPECT_FALSE(isUsablePaneLayout(L"", L"CenterPanel"));
    EXPECT_FALSE(isUsablePaneLayout(L"layout2|name=TopPanel;caption=;|", L"CenterPanel"));
    // A pane whose name merely begins with the wanted one does not count, so a plain search for
    // "name=CenterPanel" would not be enough.
    EXPECT_FALSE(isUsablePaneLayout(L"layout2|name=CenterPanelOld;|", L"CenterPanel"));
    EXPECT_FALSE(isUsablePaneLayout(L"layout1|name=CenterPanel;|", L"CenterPanel"));
}
}
