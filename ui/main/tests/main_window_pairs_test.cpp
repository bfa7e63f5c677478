// ctest-labels: gui
// The main window's folder pairs and current configuration on a real window: the configuration round
// trip through the panels and their pool, inserting, moving and removing pairs with the comparison
// result kept in pair order, the first pair's buttons, and what the settings dialog's changes drop.
#include "ui/main/main_dialog.h"
#include "ui/main/folder_pair.h"
#include "ui/main/tests/main_window_testutil.h"

#include "base/config/parallel_ops_phrases.h"
#include "kiv/tests/sandbox_testutil.h"
#include "base/tests/model_testutil.h"
#include "ui/grids/cfg_grid.h"
#include "ui/dialogs/config_dialog.h"
#include "ui/view/settings_dialog_exchange.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <set>

namespace mrq
{
// Works on the folder pairs of a real main window and checks that three things stay in step: the
// rows shown, the configuration read back from them, and the comparison result. The result has one
// entry for each pair, the first pair at index 0 and additional pair i at i + 1, or it is empty
// once it no longer fits. Tests load a configuration, put in a made-up result where they need one,
// run a command through the access struct and read all of it back. The later tests also cover rows
// that get their controls only when needed, and the room the rows take in the window.
struct MainDialogTestAccess
{
    MainDialog& w;
    int rememberedRows() const { return w.globalConfig.mainDlg.folderPairsMax; }

    void setConfig(const MwrGuiConfig& cfg, const std::vector<PathString>& files = {}) { w.setConfig(cfg, files); }
    const std::vector<PathString>& activeFiles() const { return w.activeConfigFiles; }
    const MwrGuiConfig& lastSaved() const { return w.lastSavedConfig; }
    FolderPairCalls pairCalls() { return w.makeFolderPairCalls(); }
    MwrGuiConfig current() const { return w.getCurrentGuiConfig(); }
    FolderComparison& result() { return w.comparisonResult; }
    std::vector<FolderPairPanel*>& pairs() { return w.additionalFolderPairs; }
    std::vector<FolderPairPanel*>& spare() { return w.spareFolderPairPanels; }
    kiv::Grid& history() { return *w.configHistoryGrid; }
    HistoryList& leftFolderHistory() { return *w.folderHistoryLeft; }
    void insert(const std::vector<LocalPairConfig>& newPairs, size_t pos) { w.insertAddFolderPair(newPairs, pos); }
    void moveUp(size_t pos) { w.moveFolderPairUp(pos); }
    void remove(size_t pos) { w.removeFolderPair(pos); }
    void openDialog(SyncConfigPanel page, int pairIndex) { w.openSyncConfigDialog(page, pairIndex); }
    // Plays the settings dialog's OK. The state before is read from the window at the time of the
    // call, so the argument should be a changed copy of current().
    void applyChanges(const MwrGuiConfig& after)
    {
        const MwrGuiConfig before = current();
        w.applySyncConfigChanges(getGlobalPairConfig(before.mainCfg), localsOf(before), getGlobalPairConfig(after.mainCfg), localsOf(after));
    }
    // The event carries nothing but its sender, as one from a button in a row would; the row is
    // found from that window alone.
    std::optional<size_t> pairIndexOf(wxWindow& window) const
    {
        wxCommandEvent event;
        event.SetEventObject(&window);
        return w.findFolderPairIndexForWindow(event);
    }

    // Puts the first pair in front of the additional ones, the same order as the comparison
    // result: two additional pairs give three entries.
    static std::vector<LocalPairConfig> localsOf(const MwrGuiConfig& cfg)
    {
        std::vector<LocalPairConfig> locals{cfg.mainCfg.firstPair};
        locals.insert(locals.end(), cfg.mainCfg.additionalPairs.begin(), cfg.mainCfg.additionalPairs.end());
        return locals;
    }
};
}

using namespace mrq;

namespace
{
LocalPairConfig folders(const char* left, const char* right)
{
    return {.folderPhraseLeft = left, .folderPhraseRight = right};
}

// Numbers the additional pairs so that each can be recognized after a move: configWithPairs(2) has
// /first/l, /l0 and /l1 on the left, three folder pairs in all. The exclude phrase shows whether a
// pair's local filter travels with its folders.
MwrGuiConfig configWithPairs(size_t additionalPairs)
{
    MwrGuiConfig cfg;
    cfg.gridViewType = GridViewType::difference;
    cfg.mainCfg.firstPair = folders("/first/l", "/first/r");
    for (size_t i = 0; i < additionalPairs; ++i)
    {
        const std::string n = std::to_string(i);
        cfg.mainCfg.additionalPairs.push_back(
            {.folderPhraseLeft = PathString("/l" + n), .folderPhraseRight = PathString("/r" + n), .localFilter = {.exclude = PathString("/x" + n)}});
    }
    return cfg;
}

// The count includes the first pair, so a configuration with n additional pairs needs makeResult(n
// + 1).
FolderComparison makeResult(size_t pairs)
{
    FolderComparison result;
    for (size_t i = 0; i < pairs; ++i)
        result.push_back(test::makeBaseFolderPair());
    return result;
}

struct PairsWindow : testing::Test
{
    // Must stay the first member: the two below refer to its window and are initialized after it.
    test::MainWindowFixture fixture;
    MainDialogTestAccess access{fixture.window()};
    MainDialog& window = fixture.window();
};
}

TEST_F(PairsWindow, configurationRoundTripsThroughThePanelsAndAgainThroughTheirPool)
{
    MwrGuiConfig cfg = configWithPairs(3);
    // Of the three additional pairs one has no local settings, one its own comparison and one its
    // own synchronization settings, so a panel that loses either kind fails the comparison.
    cfg.mainCfg.additionalPairs[1].localCompareSettings = CompareSettings{.compareVariant = CompareVariant::content};
    cfg.mainCfg.additionalPairs[2].localSyncSettings = SyncSettings{.directions = getDefaultDirections(SyncVariant::update)};
    cfg.mainCfg.notes = L"notes";
    access.setConfig(cfg);
    EXPECT_EQ(access.current(), cfg);
    const std::set<FolderPairPanel*> panels(access.pairs().begin(), access.pairs().end());

    access.setConfig(configWithPairs(1));
    // The remaining row must show nothing of the local settings set before; a leftover would make
    // the configurations differ.
    EXPECT_EQ(access.current(), configWithPairs(1));
    EXPECT_EQ(access.spare().size(), 2u);
    for (const FolderPairPanel* spare : access.spare())
        EXPECT_FALSE(spare->IsShown());

    access.setConfig(cfg);
    EXPECT_EQ(access.current(), cfg);
    // Compared as sets, because the pool may hand the panels back in another order.
    EXPECT_EQ(std::set<FolderPairPanel*>(access.pairs().begin(), access.pairs().end()), panels) << "no new panel while the pool has some";
    EXPECT_TRUE(access.spare().empty());
}

TEST_F(PairsWindow, theShownConfigurationIsTheLastUsedOneAndItsFilesAreSelectedInTheHistory)
{
    const std::vector<PathString> files{PathString("/jobs/B.mwr_gui"), PathString("/jobs/A.mwr_batch")};
    access.setConfig(configWithPairs(2), files);
    EXPECT_EQ(access.activeFiles(), files);
    // Loading also sets the state that later edits are measured against.
    EXPECT_EQ(access.lastSaved(), configWithPairs(2));

    ConfigView& history = cfggrid::getDataView(*window.configHistoryGrid);
    std::vector<size_t> rows;
    for (const PathString& file : files)
    {
        const ConfigView::ItemLookup item = history.getItem(file);
        ASSERT_NE(item.details, nullptr);
        rows.push_back(item.row);
    }
    // The history has its own row order, which need not be that of the files, so the expected rows
    // are sorted before the comparison.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(window.configHistoryGrid->getSelectedRows(), rows);
}

TEST_F(PairsWindow, parallelOperationsSetOnlineGoToTheShownConfigurationAndMarkItChanged)
{
    access.setConfig(configWithPairs(1), {PathString("/jobs/Backup.mwr_gui")});
    EXPECT_FALSE(window.GetTitle().StartsWith("*"));
    const PathString phrase("/srv/share");
    // The phrase belongs to none of the pairs, so the value can only be read back if the callback
    // reached the configuration as a whole.
    access.pairCalls().setDeviceParallelOps(phrase, 4);
    EXPECT_EQ(getDeviceParallelOpsForPhrase(access.current().mainCfg.deviceParallelOps, phrase), 4u);
    EXPECT_TRUE(window.GetTitle().StartsWith("*"));
}

TEST_F(PairsWindow, aCancelledDialogStillRefreshesTheTitle)
{
    access.setConfig(configWithPairs(1), {PathString("/jobs/Backup.mwr_gui")});
    const wxString savedTitle = window.GetTitle();
    access.pairs()[0]->setValues(folders("/changed/l", "/changed/r")); // tells nobody
    // The title is out of date at this point: the row already differs from the saved configuration
    // but no star is shown.
    EXPECT_EQ(window.GetTitle(), savedTitle);

    kiv::test::ModalScript script;
    script.answer(L"", wxID_CANCEL);
    // Index -1 asks for the common settings, not for those of one pair.
    access.openDialog(SyncConfigPanel::sync, -1);
    EXPECT_EQ(window.GetTitle(), "*" + savedTitle);
}

TEST_F(PairsWindow, theViewTypeComesFromTheButton)
{
    access.setConfig(configWithPairs(0));
    window.viewTypeToggle->setActive(true);
    EXPECT_EQ(access.current().gridViewType, GridViewType::action);
    window.viewTypeToggle->setActive(false);
    EXPECT_EQ(access.current().gridViewType, GridViewType::difference);
}

TEST_F(PairsWindow, structuralChangesKeepTheResultInPairOrder)
{
    access.setConfig(configWithPairs(4));
    // Four additional pairs and the first one make five entries.
    access.result() = makeResult(5);
    // A copy to name the entries by, since the commands below reorder the window's own result.
    const FolderComparison before = access.result();

    access.remove(2); // additional pair 2 is folder pair 3
    // Entry 3 is gone and the later one moves up, so additional pair 2 is now the former /l3.
    EXPECT_EQ(access.result(), (FolderComparison{before[0], before[1], before[2], before[4]}));
    EXPECT_EQ(access.current().mainCfg.additionalPairs[2].folderPhraseLeft, PathString("/l3"));

    access.moveUp(0); // the first additional pair changes places with the first pair
    // Additional pair 0 has result index 1, so entries 0 and 1 change places. Folders and local
    // filter must move along, or the result would belong to the wrong pair.
    EXPECT_EQ(access.result(), (FolderComparison{before[1], before[0], before[2], before[4]}));
    EXPECT_EQ(access.current().mainCfg.firstPair.folderPhraseLeft, PathString("/l0"));
    EXPECT_EQ(access.current().mainCfg.additionalPairs[0].folderPhraseLeft, PathString("/first/l"));
    EXPECT_EQ(access.current().mainCfg.firstPair.localFilter.exclude, PathString("/x0"));

    access.moveUp(7); // no such pair
    access.remove(7);
    // Three additional pairs are left, so position 7 is out of range: both commands must leave
    // everything as it is.
    EXPECT_EQ(access.result().size(), 4u);

    // Removing a pair hides its panel and keeps it for later use, so this pointer stays valid
    // below.
    FolderPairPanel* const removed = access.pairs().back();
    access.remove(2); // the last one
    EXPECT_EQ(access.result(), (FolderComparison{before[1], before[0], before[2]}));
    access.insert({folders("/new/l", "/new/r")}, 1);
    EXPECT_EQ(access.pairs()[1], removed) << "the hidden panel comes back";
    EXPECT_TRUE(removed->IsShown());
    EXPECT_EQ(access.current().mainCfg.additionalPairs[1], folders("/new/l", "/new/r"));
    // Removing and moving keep the entries that still fit, but inserting empties the whole result.
    EXPECT_TRUE(access.result().empty()) << "a new pair has no result";
    EXPECT_EQ(access.pairIndexOf(*removed->localFilterButton), 1u);
    // This box belongs to the first pair, which is not among the additional ones and so has no
    // index here.
    EXPECT_EQ(access.pairIndexOf(*window.leftFolderBox), std::nullopt);
}

TEST_F(PairsWindow, firstPairShowsItsLocalButtonsWithSeveralPairsOrLocalSettings)
{
    struct Case
    {
        MwrGuiConfig cfg;
        bool localButtons;
        bool removeButton;
    };
    MwrGuiConfig withFilter = configWithPairs(0);
    // A time span alone makes the local filter count as a local setting, even with no additional
    // pair.
    withFilter.mainCfg.firstPair.localFilter.timeSpanUnit = TimeSpanUnit::today;
    // The remove button depends on the number of pairs only: a single pair cannot be removed, with
    // local settings or without.
    for (const Case& c : {Case{configWithPairs(0), false, false}, Case{withFilter, true, false}, Case{configWithPairs(1), true, true}})
    {
        access.setConfig(c.cfg);
        EXPECT_EQ(window.localCompareButton->IsShown(), c.localButtons);
        EXPECT_EQ(window.localSyncButton->IsShown(), c.localButtons);
        EXPECT_EQ(window.localFilterButton->IsShown(), c.localButtons);
        EXPECT_EQ(window.removePairButton->IsShown(), c.removeButton);
    }
}

TEST_F(PairsWindow, settingsDialogChangesDropOnlyWhatNoLongerFits)
{
    access.setConfig(configWithPairs(1));
    const FolderComparison result = makeResult(2);
    const auto afterChange = [&](const std::function<void(MwrGuiConfig&)>& change)
    {
        // Put back before each change, because a change may have emptied it. The configuration is
        // not reset, so the changes add up from one call to the next.
        access.result() = result;
        MwrGuiConfig after = access.current();
        change(after);
        access.applyChanges(after);
        EXPECT_EQ(access.current(), after) << "written back";
        return access.result() == result;
    };
    const bool viewBefore = window.viewTypeToggle->isActive();

    EXPECT_TRUE(afterChange([](MwrGuiConfig& c) { c.mainCfg.syncSettings.deletionPolicy = DeletionPolicy::permanent; }));
    EXPECT_TRUE(afterChange([](MwrGuiConfig& c) { c.mainCfg.notes = L"only notes"; }));
    EXPECT_TRUE(afterChange([](MwrGuiConfig& c) { c.mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::mirror); }));
    // How symbolic links are handled decides what a comparison finds, so the result is dropped;
    // the three changes above do not affect it.
    EXPECT_FALSE(afterChange([](MwrGuiConfig& c) { c.mainCfg.compareSettings.symlinkHandling = SymlinkHandling::follow; }));
    EXPECT_EQ(window.viewTypeToggle->isActive(), viewBefore) << "symbolic links keep the view";
    // The common settings follow symbolic links since the change above. Default local settings do
    // not, so this pair's comparison really changes.
    EXPECT_FALSE(afterChange([](MwrGuiConfig& c) { c.mainCfg.additionalPairs[0].localCompareSettings = CompareSettings{}; }));
    // The additional pair now has comparison settings of its own, so this reaches the first pair
    // only; the result is still dropped as a whole.
    EXPECT_FALSE(afterChange([](MwrGuiConfig& c) { c.mainCfg.compareSettings.compareVariant = CompareVariant::content; }));
}

TEST_F(PairsWindow, aSinglePairOpensTheCommonSettingsWhateverPairWasAsked)
{
    struct Case
    {
        size_t additionalPairs;
        int requested;
        int shown;
    };
    // The first case has a single pair: asked for pair 0, the dialog shows the common settings,
    // -1. The second has pairs 0 and 1: asked for pair 2, it shows the last one, 1.
    for (const Case c : {Case{0, 0, -1}, Case{1, 2, 1}})
    {
        access.setConfig(configWithPairs(c.additionalPairs));
        const MwrGuiConfig before = access.current();
        access.result() = makeResult(c.additionalPairs + 1);
        const FolderComparison result = access.result();

        kiv::test::ModalScript script;
        std::optional<int> shownPair;
        script.answer(L"", [&](wxDialog& dialog)
                      {
                          // Read while the dialog is open. The cast to a reference throws if some
                          // other dialog came up.
                          shownPair = dynamic_cast<ConfigDialog&>(dialog).getShownPairIndex();
                          return static_cast<int>(wxID_CANCEL);
                      });
        access.openDialog(SyncConfigPanel::filter, c.requested);
        // An empty optional would mean that the dialog never opened, and it equals no index.
        EXPECT_EQ(shownPair, c.shown);
        EXPECT_EQ(access.current(), before);
        EXPECT_EQ(access.result(), result) << "a cancelled dialog changes nothing";
    }
}

TEST_F(PairsWindow, onlyLocalComparisonSettingsDropTheResult)
{
    access.setConfig(configWithPairs(1));
    const FolderComparison result = makeResult(2);
    FolderPairPanel& pair = *access.pairs()[0];
    const auto keepsResult = [&](const std::function<void()>& command)
    {
        access.result() = result;
        command();
        return access.result() == result;
    };
    // The menu entries are picked by position, so a new entry placed before one of them would make
    // this test run another command.
    EXPECT_TRUE(keepsResult([&] { pair.pair().makeLocalSyncMenu()[1].command(); }));
    EXPECT_TRUE(keepsResult([&] { pair.pair().makeLocalFilterMenu(FilterConfig{.exclude = "*.bak"})[1].command(); }));
    EXPECT_FALSE(keepsResult([&] { pair.pair().makeLocalCompMenu()[1].command(); }));
    // Entry 1 of the filter menu applies the filter handed to the menu, and it does so without
    // touching the result.
    EXPECT_EQ(access.current().mainCfg.additionalPairs[0].localFilter.exclude, PathString("*.bak"));
}

TEST_F(PairsWindow, anEditedFolderDropsTheResultOrWithoutOneMarksTheTitle)
{
    access.setConfig(configWithPairs(1), {PathString("/jobs/Backup.mwr_gui")});
    const auto edit = [&](const char* folder)
    {
        // Looked up on each call, since loading a configuration may give the pair another panel.
        FolderHistoryBox& box = *access.pairs()[0]->rightFolderBox;
        // ChangeValue sends no event, so the one that typing would cause is sent by hand, with the
        // box as its sender.
        box.ChangeValue(folder);
        wxCommandEvent event(wxEVT_TEXT, box.GetId());
        event.SetString(folder);
        event.SetEventObject(&box);
        box.ProcessWindowEvent(event);
    };
    access.result() = makeResult(2);
    edit("/elsewhere");
    EXPECT_TRUE(access.result().empty());
    EXPECT_EQ(access.current().mainCfg.additionalPairs[0].folderPhraseRight, PathString("/elsewhere"));

    // Loading again clears the star, so that the second edit is seen to set it with no result
    // present.
    access.setConfig(configWithPairs(1), {PathString("/jobs/Backup.mwr_gui")});
    EXPECT_FALSE(window.GetTitle().StartsWith("*"));
    edit("/other");
    EXPECT_TRUE(window.GetTitle().StartsWith("*"));
}

TEST_F(PairsWindow, forgettingAFolderInTheOpenHistoryListKeepsTheResultChoosingOneDropsIt)
{
    access.setConfig(configWithPairs(0), {PathString("/jobs/Backup.mwr_gui")});
    access.leftFolderHistory().addItem(PathString("/used/before"));
    access.leftFolderHistory().addItem(PathString("/other"));
    access.result() = makeResult(1);
    const FolderComparison result = access.result();
    FolderHistoryBox& box = *window.leftFolderBox;
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    // as the user does it: the list opened with its button, then keys in the open list
    const auto openList = [&]
    {
        // Aims at the middle of the button at the right end: a box 200 wide with a button 30 wide
        // is clicked at x = 185.
        kiv::test::simulateClick(box, {box.GetSize().x - box.GetButtonSize().x / 2, box.GetSize().y / 2});
        ASSERT_TRUE(kiv::pumpEventsUntil([&] { return box.IsPopupShown(); }));
    };

    openList();
    ASSERT_EQ(box.GetString(2), "/used/before"); // after the text's own entry and "/other"
    // The list opens on the text's own entry 0, so two steps down reach "/used/before" at 2.
    kiv::test::simulateKey(WXK_DOWN);
    kiv::test::simulateKey(WXK_DOWN);
    kiv::test::simulateKey(WXK_DELETE);
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return access.leftFolderHistory().getList().size() == 1; }));
    kiv::test::simulateKey(WXK_ESCAPE);
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return !box.IsPopupShown(); }));
    EXPECT_EQ(box.GetValue(), "/first/l");
    // Moving through the open list and deleting an entry must not count as choosing a folder, or
    // the comparison would be lost for nothing.
    EXPECT_EQ(access.result(), result);
    EXPECT_FALSE(window.GetTitle().StartsWith("*")) << "the configuration did not change";

    openList();
    // With the other entry gone, one step down reaches "/other".
    kiv::test::simulateKey(WXK_DOWN);
    kiv::test::simulateKey(WXK_RETURN);
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return box.GetValue() == "/other"; }));
    EXPECT_TRUE(access.result().empty()) << "another folder";
    EXPECT_EQ(access.current().mainCfg.firstPair.folderPhraseLeft, PathString("/other"));
}

TEST_F(PairsWindow, aLongResolvedPathAboveAFolderNeitherWidensTheWindowNorIsCut)
{
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    // Measured before the long path is set, as the size to compare with afterwards.
    const int minWidthBefore = window.GetMinSize().x;
    const std::string longFolder = "/media/me/" + std::string(400, 'x') + "/end";
    MwrGuiConfig cfg = configWithPairs(0);
    cfg.mainCfg.firstPair.folderPhraseLeft = PathString(longFolder + "/."); // resolves to another text: the label shows it
    access.setConfig(cfg);
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));

    wxStaticText& label = *window.leftFolderLabel;
    EXPECT_EQ(label.GetLabelText(), wxString::FromUTF8(longFolder));
    EXPECT_EQ(label.GetToolTipText(), wxString::FromUTF8(longFolder));
    EXPECT_EQ(window.GetMinSize().x, minWidthBefore);
    // GetRight() is the last pixel inside the label: in a parent 300 wide it may be 299 at most.
    EXPECT_LE(label.GetRect().GetRight(), label.GetParent()->GetClientSize().x - 1) << "cut at the right";
    // The label reports its full text even when shortened, so Pango is asked whether the text
    // drawn has an ellipsis.
    EXPECT_TRUE(pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(label.GetHandle()))));
}

namespace
{
// The row's controls that take the focus from the keyboard, in their tab order.
std::vector<wxWindow*> tabStopsOf(wxWindow& row)
{
    std::vector<wxWindow*> stops;
    const std::function<void(wxWindow&)> collect = [&](wxWindow& window)
    {
        for (wxWindow* child : window.GetChildren())
        {
            // Counts only windows without children: in a composite control the focus ends up in
            // one of its parts.
            if (child->IsShown() && child->GetChildren().empty() && child->CanAcceptFocusFromKeyboard())
                stops.push_back(child);
            collect(*child);
        }
    };
    collect(row);
    return stops;
}

// Gives nullopt for a null window too, so the result of FindFocus() can be passed in when nothing
// has the focus.
std::optional<size_t> indexOf(const std::vector<wxWindow*>& windows, const wxWindow* window)
{
    const auto it = std::find(windows.begin(), windows.end(), window);
    return it == windows.end() ? std::nullopt : std::optional<size_t>(it - windows.begin());
}
}

TEST_F(PairsWindow, rowsOutOfViewWaitForTheirControlsAndGetThemWhenScrolledTo)
{
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    // Starts after the window has settled, so that warnings from its creation are not counted.
    kiv::test::ToolkitWarnings warnings; // a row laid out before its images came would be squeezed
    const MwrGuiConfig cfg = configWithPairs(60);
    access.setConfig(cfg);
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    FolderPairPanel& firstRow = *access.pairs()[0];
    FolderPairPanel& lastRow = *access.pairs().back();
    ASSERT_TRUE(firstRow.hasControls());
    ASSERT_FALSE(lastRow.hasControls()) << "far out of view";

    // A waiting row holds its values and takes the room of a row with controls.
    EXPECT_EQ(access.current(), cfg);
    EXPECT_EQ(lastRow.GetSize().y, firstRow.GetSize().y);
    // The scroll range is right from the start because waiting rows are as high as finished ones;
    // otherwise the content would shift while scrolling.
    EXPECT_EQ(window.extraPairsScrollPanel->GetVirtualSize().y, 60 * firstRow.GetSize().y);
    // Values set on a waiting row have no control to go to yet. The row has to keep them and fill
    // its controls when they are made, as checked below.
    lastRow.setValues(folders("/moved/l", "/moved/r"));
    EXPECT_EQ(access.current().mainCfg.additionalPairs.back(), folders("/moved/l", "/moved/r"));

    // as the scroll bar's thumb dragged to the end
    wxScrollWinEvent toEnd(wxEVT_SCROLLWIN_BOTTOM, 0, wxVERTICAL);
    toEnd.SetEventObject(window.extraPairsScrollPanel);
    window.extraPairsScrollPanel->GetEventHandler()->ProcessEvent(toEnd);
    // The controls are made while events are handled, not necessarily during the scroll event
    // itself.
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return lastRow.hasControls(); }));
    EXPECT_EQ(lastRow.getValues(), folders("/moved/l", "/moved/r"));
    EXPECT_EQ(lastRow.leftFolderBox->GetValue(), "/moved/l");
    EXPECT_EQ(lastRow.localFilterButton->GetToolTipText(), "Local filter");
    EXPECT_EQ(lastRow.GetSize(), firstRow.GetSize());
    EXPECT_EQ(access.pairIndexOf(*lastRow.removePairButton), 59u) << "bound as every row";
    EXPECT_EQ(access.current().mainCfg.additionalPairs.back(), folders("/moved/l", "/moved/r"));

    // Every row in view has its controls.
    const wxRect view(wxPoint(0, 0), window.extraPairsScrollPanel->GetClientSize());
    // Rows out of view may have controls or not; only a row that meets the view without them is an
    // error. Row positions are relative to the visible part, so the view starts at 0, 0.
    for (FolderPairPanel* row : access.pairs())
        EXPECT_TRUE(row->hasControls() || !row->GetRect().Intersects(view)) << "row at " << row->GetPosition().y;
    // Lets pending layout finish first, so that a late warning is still caught.
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    EXPECT_EQ(warnings.take(), std::vector<std::string>());
}

TEST_F(PairsWindow, tabAndShiftTabReachAWaitingRowsFirstAndLastControls)
{
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    access.setConfig(configWithPairs(60));
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    const std::vector<FolderPairPanel*>& rows = access.pairs();
    ASSERT_TRUE(rows[0]->hasControls() && rows[1]->hasControls());
    // Row 1 has its controls already and serves as the pattern: its number of stops gives the last
    // index expected of a waiting row.
    const std::vector<wxWindow*> stops = tabStopsOf(*rows[1]);
    ASSERT_GE(stops.size(), 2u);

    const auto focusAndPress = [](wxWindow& from, int modifiers)
    {
        from.SetFocus();
        // The focus may arrive later than SetFocus() returns; a key sent too early would go to
        // another window.
        EXPECT_TRUE(kiv::test::waitForFocus(from));
        kiv::test::simulateKey(WXK_TAB, modifiers);
    };
    struct Case
    {
        size_t waitingRow;
        int modifiers;
        size_t expectedStop;
    };
    // Tab from row 39 must land on the first stop of row 40, Shift+Tab from row 31 on the last
    // stop of row 30.
    for (const Case& c : {Case{40, wxMOD_NONE, 0}, Case{30, wxMOD_SHIFT, stops.size() - 1}})
    {
        SCOPED_TRACE(c.waitingRow);
        FolderPairPanel& waiting = *rows[c.waitingRow];
        ASSERT_FALSE(waiting.hasControls());
        // from the last stop of the row above, or from the first of the row below
        FolderPairPanel& neighbour = *rows[c.modifiers == wxMOD_SHIFT ? c.waitingRow + 1 : c.waitingRow - 1];
        // The neighbour is out of view as well, so layout() is called on it to have stops to start
        // from. The row under test must get its controls from the focus alone.
        const std::vector<wxWindow*> neighbourStops = tabStopsOf(neighbour.layout());
        focusAndPress(c.modifiers == wxMOD_SHIFT ? *neighbourStops.front() : *neighbourStops.back(), c.modifiers);
        // The stops are collected anew on each try, because the waiting row's controls do not
        // exist until the focus reaches it.
        ASSERT_TRUE(kiv::pumpEventsUntil([&] { return indexOf(tabStopsOf(waiting), wxWindow::FindFocus()).has_value(); }))
            << "the focus is in " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"nothing");
        EXPECT_EQ(indexOf(tabStopsOf(waiting), wxWindow::FindFocus()), c.expectedStop);
    }

    // a row with controls from the start, for comparison
    focusAndPress(*tabStopsOf(*rows[0]).back(), wxMOD_NONE);
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return wxWindow::FindFocus() == stops.front(); }));
}

TEST_F(PairsWindow, thePoolGivesBackRowsWithControlsFirst)
{
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    access.setConfig(configWithPairs(60));
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    std::set<FolderPairPanel*> made;
    for (FolderPairPanel* row : access.pairs())
        if (row->hasControls())
            made.insert(row);
    // If every row had controls there would be none to prefer, and the test would prove nothing.
    ASSERT_LT(made.size(), 60u);

    // Asks for exactly as many pairs as there are finished rows: if ten of the sixty have
    // controls, those ten must be shown and no waiting row among them.
    access.setConfig(configWithPairs(made.size()));
    EXPECT_EQ(std::set<FolderPairPanel*>(access.pairs().begin(), access.pairs().end()), made);
}

namespace
{
// Every pair row lies whole in the scroll area's view, which is no taller than the rows, and the first
// pair's parts lie above the area.
void expectWholeRows(MainDialogTestAccess& access, const char* after)
{
    SCOPED_TRACE(after);
    MainDialog& window = access.w;
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    const wxScrolledWindow& area = *window.extraPairsScrollPanel;
    const wxRect view(area.GetClientSize());
    int rowsHeight = 0;
    for (const FolderPairPanel* row : access.pairs())
    {
        EXPECT_TRUE(view.Contains(row->GetRect())) << "row at " << row->GetPosition().y << ", " << row->GetSize().y
                                                    << " high, in a view of " << view.height;
        rowsHeight += row->GetSize().y;
    }
    // Equal heights mean neither empty room below the rows nor a need to scroll. With no
    // additional pair the sum is 0, and the area must have no height at all.
    EXPECT_EQ(view.height, rowsHeight);
    // Bottom is the last pixel inside, so parts may touch the area but not overlap it: an area
    // starting at 120 allows a bottom of 119.
    for (const wxWindow* part : {window.firstPairLeftPanel, window.firstPairCenterPanel, window.firstPairRightPanel})
        EXPECT_LE(part->GetRect().GetBottom(), area.GetRect().GetTop() - 1) << "bottom of a part of the first pair";
}

void clickButton(wxWindow& button)
{
    kiv::test::simulateClick(button, {button.GetSize().x / 2, button.GetSize().y / 2});
}
}

TEST(PairRowsWindow, showWholeAfterEveryAddRemoveAndLoad)
{
    // Declared before the fixture, so the folder with the job files outlives the window that uses
    // them.
    const kiv::test::TempFolder temp;
    const PathString onePair(temp / "one.mwr_gui");
    const PathString twoPairs(temp / "two.mwr_gui");
    writeGuiConfigFile(configWithPairs(0), onePair);
    writeGuiConfigFile(configWithPairs(1), twoPairs);
    GlobalConfig globalCfg = test::makeTestGlobalConfig();
    for (const PathString& job : {onePair, twoPairs})
    {
        ConfigFileItem item;
        // Both jobs must be in the history before the window starts, as they are loaded below by
        // clicking their rows.
        item.cfgFilePath = job;
        globalCfg.mainDlg.cfgHistory.push_back(item);
    }
    test::MainWindowFixture fixture(test::MainWindowOptions{.config = configWithPairs(1), .referenceFiles = {twoPairs}, .globalConfig = globalCfg});
    MainDialogTestAccess access{fixture.window()};
    expectWholeRows(access, "the start with two pairs");

    const auto clickHistory = [&](const PathString& job)
    {
        kiv::Grid& history = access.history();
        const ConfigView::ItemLookup entry = cfggrid::getDataView(history).getItem(job);
        ASSERT_NE(entry.details, nullptr);
        const int rowHeight = history.getRowHeight();
        // Clicks the middle of the row: row 1 at a height of 20 is hit at y = 30. This counts from
        // the top of the list, so it must not be scrolled.
        kiv::test::simulateClick(history.getCellArea(), {20, static_cast<int>(entry.row) * rowHeight + rowHeight / 2});
        ASSERT_TRUE(kiv::pumpEventsUntil([&] { return access.activeFiles() == std::vector{job}; }));
    };
    clickHistory(onePair);
    expectWholeRows(access, "loading one pair");
    clickHistory(twoPairs);
    expectWholeRows(access, "loading two pairs again");

    for (const char* after : {"adding a third pair", "adding a fourth pair"})
    {
        const size_t pairsBefore = access.pairs().size();
        clickButton(*access.w.addPairButton);
        // The click is handled in the event loop, so the new row is waited for before the layout
        // is checked.
        ASSERT_TRUE(kiv::pumpEventsUntil([&] { return access.pairs().size() == pairsBefore + 1; }));
        expectWholeRows(access, after);
    }
    // Long paths must neither make the rows higher nor push them out of the view.
    for (FolderPairPanel* row : access.pairs())
        row->setValues(folders("/a/long/folder/path/as/users/have/them/on/the/left/side/of/a/pair/of/folders/to/be/kept/in/step",
                               "/a/long/folder/path/as/users/have/them/on/the/right/side/of/a/pair/of/folders/to/be/kept/in/step"));
    expectWholeRows(access, "filling the rows");

    clickButton(*access.w.removePairButton);
    // Three additional pairs were shown. Removing the first pair takes one row away as well,
    // because the next pair moves up into its place.
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return access.pairs().size() == 2; }));
    expectWholeRows(access, "removing a pair");
}
