// ctest-labels: gui
// The real main window on a 1366x768 laptop screen. A first start, the configuration and overview
// panes open as the default layout has them, asks the window manager for a least width of half the
// screen at most; at that width the panes have given up width, nothing is cut and the toolkit does
// not complain, and grown again they take it back. Folder pairs added by clicks on + and removed by
// clicks on − leave the window's size as it was, also after a restart with several pairs, and the
// left and right folder fields share the width equally in the first pair and in every row, also at
// the window's minimum. Reset layout at half the screen, or at the minimum with the panes closed,
// leaves the toolkit quiet.
#include "ui/main/folder_pair.h"
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "wx+/event_pump.h"
#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/widget_fit_testutil.h"

#include <gtest/gtest.h>

#include <wx/combo.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace mrq
{
struct MainDialogTestAccess
{
    MainDialog& w;
    std::vector<FolderPairPanel*>& pairs() { return w.additionalFolderPairs; }
    std::vector<wxWindow*> sidePanes() { return {w.configPanel, w.overviewGrid}; }
    wxAuiManager& panes() { return w.auiManager; }
    wxWindow& addPairButton() { return *w.addPairButton; }
    wxWindow& removePairButton() { return *w.removePairButton; }
    void resetLayout() { w.resetLayout(); }

    // The fields' widths: the first pair's left and right, then each row's with its controls.
    std::vector<std::pair<int, int>> folderFieldWidths()
    {
        std::vector<std::pair<int, int>> widths{{w.leftFolderBox->GetSize().x, w.rightFolderBox->GetSize().x}};
        for (FolderPairPanel* row : pairs())
            if (row->hasControls())
                widths.emplace_back(row->leftFolderBox->GetSize().x, row->rightFolderBox->GetSize().x);
        return widths;
    }
};
}

using namespace mrq;
using Access = MainDialogTestAccess;

namespace
{
const kiv::test::ScreenSizeRequest laptopScreen{{1366, 768}};
const wxSize halfLaptopScreen{683, 740};

void expectNothingCut(MainDialog& window, const std::string& what)
{
    std::vector<std::string> faults;
    kiv::test::collectCutControls(window, window, faults);
    for (const std::string& fault : faults)
        ADD_FAILURE() << what << ": " << fault;
}

void expectQuietToolkit(kiv::test::ToolkitWarnings& warnings, const std::string& what)
{
    for (const std::string& warning : warnings.take())
        ADD_FAILURE() << what << ": " << warning;
}

// Each pair's left and right field within a pixel of each other, and every row's left field as wide
// as the first pair's; a row's right field may give the scroll area's bar its width.
void expectEqualFolderFields(Access& access, const std::string& what)
{
    const std::vector<std::pair<int, int>> widths = access.folderFieldWidths();
    const int scrollBar = access.w.folderPairsPanel->GetClientSize().x - access.w.extraPairsScrollPanel->GetClientSize().x;
    for (size_t i = 0; i < widths.size(); ++i)
    {
        const auto [left, right] = widths[i];
        EXPECT_EQ(left, widths[0].first) << what << ", pair " << i + 1 << ": the left fields line up";
        EXPECT_LE(std::abs(left - right), i == 0 ? 1 : 1 + scrollBar) << what << ", pair " << i + 1 << ": left " << left << ", right " << right;
    }
}

void clickButton(wxWindow& button) { kiv::test::simulateClick(button, {button.GetSize().x / 2, button.GetSize().y / 2}); }

void expectSidePanesShown(Access& access)
{
    for (wxWindow* pane : access.sidePanes())
        EXPECT_TRUE(access.panes().GetPane(pane).IsShown() && pane->IsShownOnScreen()) << access.panes().GetPane(pane).caption;
}

int sidePanesWidth(Access& access) { return access.sidePanes().front()->GetSize().x; }

MwrGuiConfig configWithPairs(size_t additional)
{
    MwrGuiConfig config;
    config.mainCfg.firstPair.folderPhraseLeft = PathString("/home/ada/Documents");
    config.mainCfg.firstPair.folderPhraseRight = PathString("/media/backup/Documents");
    for (size_t i = 0; i < additional; ++i)
        config.mainCfg.additionalPairs.push_back(config.mainCfg.firstPair);
    return config;
}
}

TEST(MainWindowLaptopScreen, aFirstStartAsksForAtMostHalfTheScreenWithTheSidePanesOpen)
{
    kiv::test::ToolkitWarnings warnings;
    test::MainWindowFixture fixture({.fromGlobalConfig = true});
    MainDialog& window = fixture.window();
    Access access{window};
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    expectSidePanesShown(access);
    const int panesWidthBefore = sidePanesWidth(access);

    std::optional<wxSize> asked;
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return (asked = kiv::test::getWindowManagerMinSize(window)).has_value(); }, std::chrono::seconds(10)))
        << "no least size for the window manager";
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return (asked = kiv::test::getWindowManagerMinSize(window)) && asked->x <= halfLaptopScreen.x; },
                                     std::chrono::seconds(10)))
        << "the window manager is asked for a least width of " << asked->x;

    test::resizeTo(window, halfLaptopScreen);
    expectSidePanesShown(access);
    EXPECT_LT(sidePanesWidth(access), panesWidthBefore) << "the side panes gave up width";
    expectNothingCut(window, "at half the screen with the side panes open");
    expectEqualFolderFields(access, "at half the screen");
    expectQuietToolkit(warnings, "at half the screen");

    test::resizeTo(window, {1366, 740});
    EXPECT_EQ(sidePanesWidth(access), panesWidthBefore) << "the side panes took their width back";
    expectNothingCut(window, "at the screen's width");
}

TEST(MainWindowLaptopScreen, foldersPairsAddedAndRemovedKeepTheWindowsSizeAndTheFieldsEqual)
{
    test::MainWindowFixture fixture({.config = configWithPairs(0)});
    MainDialog& window = fixture.window();
    Access access{window};
    test::resizeTo(window, {1042, 700});
    expectEqualFolderFields(access, "one pair");

    for (const char* after : {"a second pair", "a third pair"})
    {
        const size_t pairsBefore = access.pairs().size();
        clickButton(access.addPairButton());
        ASSERT_TRUE(kiv::pumpEventsUntil([&] { return access.pairs().size() == pairsBefore + 1; }));
        ASSERT_TRUE(kiv::test::waitUntilSettled(window));
        EXPECT_EQ(window.GetSize(), wxSize(1042, 700)) << "adding " << after;
        EXPECT_LE(window.GetMinSize().x, 1042) << "adding " << after;
        expectEqualFolderFields(access, std::string("adding ") + after);
        expectNothingCut(window, std::string("adding ") + after);
    }
    clickButton(access.removePairButton());
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return access.pairs().size() == 1; }));
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    EXPECT_EQ(window.GetSize(), wxSize(1042, 700)) << "removing a pair";
    expectEqualFolderFields(access, "removing a pair");
}

TEST(MainWindowLaptopScreen, aStartWithSeveralPairsTakesNoMoreWidthThanWithOne)
{
    int widthWithOne = 0;
    {
        test::MainWindowFixture fixture({.config = configWithPairs(0)});
        ASSERT_TRUE(kiv::test::waitUntilSettled(fixture.window()));
        widthWithOne = fixture.window().GetSize().x;
    }
    test::MainWindowFixture fixture({.config = configWithPairs(2)});
    MainDialog& window = fixture.window();
    Access access{window};
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    EXPECT_EQ(window.GetSize().x, widthWithOne);
    EXPECT_LE(window.GetMinSize().x, widthWithOne);
    expectEqualFolderFields(access, "a start with three pairs");
}

TEST(MainWindowLaptopScreen, resetLayoutAtHalfTheScreenLeavesTheToolkitQuiet)
{
    test::MainWindowFixture fixture({.config = configWithPairs(0)});
    MainDialog& window = fixture.window();
    Access access{window};
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    for (wxWindow* pane : access.sidePanes())
        access.panes().GetPane(pane).Hide();
    access.panes().Update();
    test::resizeTo(window, halfLaptopScreen);

    kiv::test::ToolkitWarnings warnings;
    access.resetLayout();
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    kiv::pumpEventsFor(std::chrono::milliseconds(300)); // what the layout queued
    expectSidePanesShown(access);
    EXPECT_EQ(window.GetSize(), halfLaptopScreen) << "the default layout fits half the screen";
    expectNothingCut(window, "after Reset layout");
    expectQuietToolkit(warnings, "Reset layout at half the screen");
}

TEST(MainWindowLaptopScreen, atItsMinimumWithSeveralPairsNothingIsCutAndTheSidePanesComeBackQuietly)
{
    kiv::test::ToolkitWarnings warnings;
    test::MainWindowFixture fixture({.config = configWithPairs(2)});
    MainDialog& window = fixture.window();
    Access access{window};
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    const auto atItsMinimum = [&](const std::string& what)
    {
        test::resizeTo(window, {window.GetMinSize().x, 700});
        expectNothingCut(window, what);
        expectEqualFolderFields(access, what);
        expectQuietToolkit(warnings, what);
    };
    atItsMinimum("at the minimum with the side panes");

    for (wxWindow* pane : access.sidePanes())
        access.panes().GetPane(pane).Hide();
    access.panes().Update();
    const int minWithPanes = window.GetMinSize().x;
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return window.GetMinSize().x < minWithPanes; }, std::chrono::seconds(10)));
    atItsMinimum("at the minimum without them");

    // Too narrow for the panes even at their least: the window grows to its minimum with them.
    const int minWithout = window.GetMinSize().x;
    access.resetLayout();
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return window.GetMinSize().x > minWithout && window.GetSize().x >= window.GetMinSize().x; },
                                     std::chrono::seconds(10)))
        << window.GetSize().x << " wide, " << window.GetMinSize().x << " needed";
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    expectSidePanesShown(access);
    expectNothingCut(window, "after Reset layout");
    expectQuietToolkit(warnings, "Reset layout at the minimum without the side panes");
}
