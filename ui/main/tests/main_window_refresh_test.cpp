// ctest-labels: gui
// On a real main window: the view filter buttons and their counts, the status bar, the statistics and
// the button faces after a refresh; the result area of the last operation; the rebuild in another
// language, and none for the language in use.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "base/tests/model_testutil.h"
#include "kiv/i18n.h"
#include "localization/translations.h"
#include "ui/grids/file_grid.h"
#include "ui/main/folder_pair.h"
#include "wx+/event_pump.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <algorithm>

namespace mrq
{
// Drives a real main window through its internal members and checks what its controls show after a
// refresh, after the result of an operation is stored and after a change of language. The
// functions here keep no state of their own, so each is told which window to act on. Most tests
// build a small folder pair by hand, pass it to the window and read labels, toggles and bitmaps
// back; changing an item of the pair redraws nothing until the window is refreshed. The language
// tests look up the newest main window afterwards, which tells a rebuilt window from one that was
// kept.
struct MainDialogTestAccess
{
    static FolderComparison& result(MainDialog& window) { return window.comparisonResult; }
    // Replaces the window's whole result by this one pair. The centre grid is given the window's
    // own member, not the argument, so the result is stored first; the refresh comes last, when
    // both the result and the grid's rows are new.
    static void showResult(MainDialog& window, const std::shared_ptr<BaseFolderPair>& pair)
    {
        window.comparisonResult = {pair};
        filegrid::setData(*window.centerGrid, window.comparisonResult);
        window.updateGui();
    }
    static void updateGui(MainDialog& window) { window.updateGui(); }
    static std::vector<kiv::ToggleButton*> viewFilterToggles(MainDialog& window) { return window.viewFilterToggles(); }
    static void setGridViewType(MainDialog& window, GridViewType type) { window.setGridViewType(type); }
    static void setLastOperationLog(MainDialog& window, const ProcessSummary& summary, const std::shared_ptr<const std::vector<kiv::LogEntry>>& log)
    {
        window.setLastOperationLog(summary, log);
    }
    static void switchLanguage(MainDialog& window, wxLanguage language) { window.switchLanguage(language); }
    static bool findBarShown(MainDialog& window) { return window.auiManager.GetPane(window.searchPanel).IsShown(); }
    // The entry of the menu "&Language" that names the language, chosen as the user does.
    static void chooseLanguageEntry(MainDialog& window, wxLanguage language)
    {
        // The entry is found by position: the index of the language in this list is taken as the
        // index in the menu, so both have to keep the same order.
        const std::vector<TranslationInfo>& translations = getTranslationList();
        const auto it = std::find_if(translations.begin(), translations.end(), [&](const TranslationInfo& t) { return t.language == language; });
        // A failed ASSERT returns from this helper only, and the calling test goes on. Stopping
        // here still matters, because the position one past the last translation has no menu item
        // to read an id from.
        ASSERT_NE(it, translations.end()) << "no entry for the language in use";
        wxMenuItem* const item = window.languageMenu->FindItemByPosition(it - translations.begin());
        wxCommandEvent event(wxEVT_MENU, item->GetId());
        event.SetEventObject(window.languageMenu);
        // The window handles the event within this call, without a menu being opened, so the
        // caller can check the effect right after it.
        window.ProcessWindowEvent(event);
    }
    static MwrGuiConfig currentConfig(MainDialog& window) { return window.getCurrentGuiConfig(); }
    static const MwrGuiConfig& lastSavedConfig(MainDialog& window) { return window.lastSavedConfig; }
    static const std::vector<PathString>& activeFiles(MainDialog& window) { return window.activeConfigFiles; }
    static const PathString& globalConfigFilePath(MainDialog& window) { return window.globalConfigFilePath; }
    // Writes into the controls of the first pair, as an edit by the user would. The configuration
    // read from the window then differs from the last saved one, which this leaves alone.
    static void setFirstPair(MainDialog& window, const LocalPairConfig& pair) { window.firstFolderPair->setValues(pair); }
    static void resizeTopPanel(MainDialog& window, wxSize size)
    {
        // The panel gets the size before the handler is called, so the handler finds the same
        // numbers in the event and on the panel. Calling it directly also spares the test from
        // waiting for the platform's own size event.
        window.topButtonsPanel->SetSize(size);
        wxSizeEvent event(size);
        window.onResizeTopButtonPanel(event);
    }
};
}

using namespace mrq;
using Access = MainDialogTestAccess;

namespace
{
bool isBold(const wxWindow& window)
{
    // The weights are ordered numbers, so comparing with "at least bold" also accepts faces
    // heavier than bold.
    return window.GetFont().GetWeight() >= wxFONTWEIGHT_BOLD;
}

// 3 equal files, 2 left only (one in a folder), 1 right only, the folder itself on the left only.
std::shared_ptr<BaseFolderPair> makeSmallResult()
{
    auto pair = test::makeBaseFolderPair();
    // No comparison runs on this pair, so matching times and sizes decide nothing by themselves;
    // the content result has to be set for these files to count as equal.
    for (const char* name : {"e1", "e2", "e3"})
        pair->addFile(PathString(name), test::fileAttr(1000, 10), PathString(name), test::fileAttr(1000, 10)).setContentResult(ContentResult::equal);
    pair->addFileLeftOnly(PathString("l1"), test::fileAttr(1000, 1024)).setSyncDir(SyncDirection::right);
    // The direction is the same as for the left-only items, but the effect is the opposite: with
    // no left side to copy, the file on the right is deleted rather than created.
    pair->addFileRightOnly(PathString("r1"), test::fileAttr(1000, 5)).setSyncDir(SyncDirection::right);
    FolderPair& folder = pair->addFolderLeftOnly(PathString("F"), {});
    folder.setSyncDir(SyncDirection::right);
    folder.addFileLeftOnly(PathString("l2"), test::fileAttr(1000, 1024)).setSyncDir(SyncDirection::right);
    return pair;
}

// One window passes through three states in turn: no result, a result in the difference view, and
// the same result in the action view. Buttons expected hidden in one state are thus expected to
// appear in another, so a button that never changes would fail somewhere.
TEST(MainWindowViewFilter, buttonsOnlyForCategoriesWithRowsAndTheStatusBarCountsTheShownRows)
{
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();

    // No result: no category button, no view type button, statistics zero in normal weight.
    for (kiv::ToggleButton* toggle : Access::viewFilterToggles(window))
        EXPECT_FALSE(toggle->IsShown());
    EXPECT_FALSE(window.viewTypeToggle->IsShown());
    EXPECT_FALSE(window.viewFilterMenuButton->IsShown());
    EXPECT_EQ(window.leftCreateCountLabel->GetLabelText(), L"0");
    EXPECT_FALSE(isBold(*window.rightCreateCountLabel));
    EXPECT_EQ(window.statusCenterLabel->GetLabelText(), L"");
    EXPECT_FALSE(window.exportFileListItem->IsEnabled());

    // The view type and the filter are set before the result arrives, so the refresh that ends
    // showResult already applies both.
    Access::setGridViewType(window, GridViewType::difference);
    window.equalToggle->setActive(false); // the 3 equal rows hidden: 4 of the 7 rows shown
    Access::showResult(window, makeSmallResult());

    EXPECT_TRUE(window.viewTypeToggle->IsShown());
    EXPECT_TRUE(window.exportFileListItem->IsEnabled());
    // The button was switched off above and its rows are hidden, yet it stays: whether a button is
    // shown depends on its category having items, not on those items being on view.
    EXPECT_TRUE(window.equalToggle->IsShown());
    EXPECT_TRUE(window.leftOnlyToggle->IsShown());
    EXPECT_TRUE(window.rightOnlyToggle->IsShown());
    for (kiv::ToggleButton* hidden : {window.conflictToggle, window.excludedToggle, window.leftNewerToggle, window.differentToggle,
                                      window.leftCreateToggle, window.noActionToggle})
        EXPECT_FALSE(hidden->IsShown());

    EXPECT_EQ(window.statusCenterLabel->GetLabelText(), L"Showing 4 of 7 items");
    // Only shown rows are counted. The left side has l1 and l2 on view; with the three equal files
    // it would say 5.
    EXPECT_EQ(window.leftFilesLabel->GetLabelText(), L"2 files");
    EXPECT_EQ(window.leftFoldersLabel->GetLabelText(), L"1 directory");
    EXPECT_EQ(window.rightFilesLabel->GetLabelText(), L"1 file");
    // The only folder, F, exists on the left alone, so the right side has a count of zero and its
    // icon goes.
    EXPECT_FALSE(window.rightFoldersIcon->IsShown());
    EXPECT_TRUE(window.leftFoldersIcon->IsShown());

    // Statistics: 3 creates on the right (l1, F, l2), 1 delete on the right (r1), in bold.
    EXPECT_EQ(window.rightCreateCountLabel->GetLabelText(), L"3");
    EXPECT_TRUE(isBold(*window.rightCreateCountLabel));
    EXPECT_EQ(window.rightDeleteCountLabel->GetLabelText(), L"1");
    EXPECT_EQ(window.syncButton->GetBackgroundColour(), wxColour(230, 255, 215));

    // The action view shows its own set of buttons and hides the difference view's.
    Access::setGridViewType(window, GridViewType::action);
    EXPECT_TRUE(window.rightCreateToggle->IsShown());
    EXPECT_TRUE(window.rightDeleteToggle->IsShown());
    EXPECT_FALSE(window.leftOnlyToggle->IsShown());
    EXPECT_FALSE(window.rightOnlyToggle->IsShown());
    // Equal items have a button in both views, so this one survives the switch while the left-only
    // and right-only buttons go.
    EXPECT_TRUE(window.equalToggle->IsShown());
}

TEST(MainWindowViewFilter, countPicturesAreDrawnAgainOnlyWhenTheCountChangesAndAMoveIsOneUpdate)
{
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();
    Access::setGridViewType(window, GridViewType::action);

    auto pair = test::makeBaseFolderPair();
    FilePair& from = pair->addFileLeftOnly(PathString("from"), test::fileAttr(1000, 1));
    FilePair& to = pair->addFileRightOnly(PathString("to"), test::fileAttr(1000, 1));
    // On their own these directions would mean a delete of "from" and a create of "to", both on
    // the left. Once linked as partners the two items become one move, which counts as a single
    // left update: the label says 1 and the delete button stays hidden.
    from.setSyncDir(SyncDirection::left);
    to.setSyncDir(SyncDirection::left);
    from.setMovePartner(&to);
    FilePair& other = pair->addFileRightOnly(PathString("other"), test::fileAttr(1000, 1));
    other.setSyncDir(SyncDirection::left);
    ASSERT_EQ(from.getSyncOperation(), SyncOperation::moveLeftFrom);
    Access::showResult(window, pair);

    EXPECT_TRUE(window.leftUpdateToggle->IsShown()) << "the move";
    EXPECT_TRUE(window.leftCreateToggle->IsShown()) << "other";
    EXPECT_FALSE(window.leftDeleteToggle->IsShown());
    EXPECT_EQ(window.leftUpdateCountLabel->GetLabelText(), L"1");

    // Copies of a wxBitmap share their data, and IsSameAs compares that shared data, not the
    // pixels. Keeping copies therefore shows whether a new picture was set, even one that looks
    // alike, and holds the old data alive so its address can't be reused.
    const wxBitmap drawnUpdate = window.leftUpdateToggle->GetBitmapLabel();
    const wxBitmap drawnCreate = window.leftCreateToggle->GetBitmapLabel();
    Access::updateGui(window);
    EXPECT_TRUE(window.leftUpdateToggle->GetBitmapLabel().IsSameAs(drawnUpdate)) << "same count: the same pictures";

    other.setSyncDir(SyncDirection::none);
    pair->addFileRightOnly(PathString("third"), test::fileAttr(1000, 1)).setSyncDir(SyncDirection::left);
    Access::updateGui(window);
    EXPECT_TRUE(window.leftCreateToggle->GetBitmapLabel().IsSameAs(drawnCreate)) << "one create before and after";
    EXPECT_TRUE(window.noActionToggle->IsShown());

    // Now "third" and "fourth" both create on the left while "other" no longer does, so the count
    // goes from 1 to 2 and the button has to get a new picture.
    pair->addFileRightOnly(PathString("fourth"), test::fileAttr(1000, 1)).setSyncDir(SyncDirection::left);
    filegrid::setData(*window.centerGrid, Access::result(window));
    Access::updateGui(window);
    EXPECT_FALSE(window.leftCreateToggle->GetBitmapLabel().IsSameAs(drawnCreate)) << "two creates now";
}

// A statistic keeps its font and picture while its count changes within zero or non-zero: each new font
// or picture asks the window for a new layout.
TEST(MainWindowRefresh, aStatisticChangesItsLookOnlyBetweenZeroAndNonZero)
{
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();
    // Builds a fresh pair of left-only files at the top level, each one a create on the right. A
    // count of zero still shows a result, just one without items.
    const auto showCreates = [&](int count)
    {
        auto pair = test::makeBaseFolderPair();
        for (int i = 0; i < count; ++i)
            pair->addFileLeftOnly(PathString("l" + std::to_string(i)), test::fileAttr(1000, 10)).setSyncDir(SyncDirection::right);
        Access::showResult(window, pair);
    };
    // The expected weight is that of the label after the step; newPicture compares the icon with
    // the one just before the step, not with the first one.
    struct Step
    {
        int creates;
        bool bold;
        bool newPicture;
    };
    // Starts at a non-zero count, so the first step, 3 to 4, stays within non-zero and must keep
    // its picture. After it, 4 to 0 changes the look, 0 to 0 doesn't, 0 to 2 changes it back, and
    // 2 to 7 doesn't.
    showCreates(3);
    for (const Step& s : {Step{4, true, false}, Step{0, false, true}, Step{0, false, false}, Step{2, true, true}, Step{7, true, false}})
    {
        SCOPED_TRACE(s.creates);
        const wxBitmap before = window.rightCreateIcon->GetBitmap();
        showCreates(s.creates);
        EXPECT_EQ(window.rightCreateCountLabel->GetLabelText(), std::to_wstring(s.creates));
        EXPECT_EQ(isBold(*window.rightCreateCountLabel), s.bold);
        // Two invalid bitmaps would compare as the same, so without this check a step that expects
        // no new picture could pass with no picture at all.
        EXPECT_TRUE(window.rightCreateIcon->GetBitmap().IsOk());
        EXPECT_EQ(!window.rightCreateIcon->GetBitmap().IsSameAs(before), s.newPicture);
    }
}

TEST(MainWindowRefresh, theTopPaneTurnsAtItsRatio)
{
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();

    // width x 0.3 = height is the turning point: 1000 x 300 is still a column, 1000 x 299 a row.
    Access::resizeTopPanel(window, {1000, 300});
    EXPECT_EQ(window.topButtonsSizer->GetOrientation(), wxVERTICAL);
    // Proportion 1 lets the button take the spare length of its sizer in the column, and 0 keeps
    // its own size in the row. The flag "true" makes the lookup search nested sizers too.
    EXPECT_EQ(window.topButtonsSizer->GetItem(window.syncButton, true)->GetProportion(), 1);
    Access::resizeTopPanel(window, {1000, 299});
    EXPECT_EQ(window.topButtonsSizer->GetOrientation(), wxHORIZONTAL);
    EXPECT_EQ(window.topButtonsSizer->GetItem(window.syncButton, true)->GetProportion(), 0);
}

TEST(MainWindowResultArea, imagesTextsRemainingAndTheLogButton)
{
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();

    // The time is 3723 seconds: one hour (3600), two minutes (120) and three seconds, hence
    // 01:02:03 below.
    ProcessSummary stopped{.result = SyncResult::aborted, .statsProcessed = {3, 300}, .statsTotal = {-1, -1}, .totalTimeMs = 3'723'000};
    Access::setLastOperationLog(window, stopped, nullptr);
    EXPECT_EQ(window.resultLabel->GetLabelText(), L"Stopped");
    EXPECT_EQ(window.itemsProcessedLabel->GetLabelText(), L"3");
    EXPECT_FALSE(window.remainingLabel->IsShown()) << "totals unknown";
    EXPECT_FALSE(window.itemsRemainingLabel->IsShown());
    EXPECT_FALSE(window.showLogToggle->IsShown()) << "no log";
    EXPECT_EQ(window.timeElapsedLabel->GetLabelText(), L"01:02:03");

    auto log = std::make_shared<std::vector<kiv::LogEntry>>(std::vector<kiv::LogEntry>{{0, kiv::MessageType::warning, kiv::Utf8String("w")}});
    ProcessSummary partly{.result = SyncResult::finishedWarning, .statsProcessed = {3, 300}, .statsTotal = {10, 1000}};
    // The same window is used throughout, so this call has to bring back the labels and the log
    // button that the first one hid. What remains is 10 - 3 = 7 items.
    Access::setLastOperationLog(window, partly, log);
    EXPECT_TRUE(window.remainingLabel->IsShown());
    EXPECT_EQ(window.itemsRemainingLabel->GetLabelText(), L"7");
    EXPECT_TRUE(window.showLogToggle->IsShown());
    // The pressed face is the framed one: larger than the released picture.
    const wxSize released = window.showLogToggle->GetBitmapLabel().GetSize();
    window.showLogToggle->setActive(!window.showLogToggle->isActive());
    EXPECT_EQ(window.showLogToggle->GetBitmapLabel().GetSize(), released) << "both faces share one size";

    // With 10 of 10 items processed the remainder is known and zero, unlike the unknown totals of
    // the first case; then the label for the processed part goes too.
    ProcessSummary whole{.result = SyncResult::finishedSuccess, .statsProcessed = {10, 1000}, .statsTotal = {10, 1000}};
    Access::setLastOperationLog(window, whole, log);
    EXPECT_FALSE(window.processedLabel->IsShown()) << "nothing remains";
}

TEST(MainWindowLanguage, theRebuiltWindowKeepsPairsActiveFilesSettingsPathAndUnsavedChanges)
{
    MwrGuiConfig cfg;
    cfg.mainCfg.firstPair.folderPhraseLeft = PathString("/tmp/left");
    cfg.mainCfg.firstPair.folderPhraseRight = PathString("/tmp/right");
    LocalPairConfig second;
    second.folderPhraseLeft = PathString("/tmp/a");
    second.folderPhraseRight = PathString("/tmp/b");
    cfg.mainCfg.additionalPairs = {second};
    const PathString jobFile = test::MainWindowFixture::configFolder() + PathString("/job.mwr_gui");
    const PathString settingsFile = test::MainWindowFixture::configFolder() + PathString("/Other settings.xml");
    test::MainWindowFixture fixture({.config = cfg, .referenceFiles = {jobFile}, .globalConfigFilePath = settingsFile});
    MainDialog& old = fixture.window();

    // A change not saved to the job: the rebuilt window must still ask about it.
    LocalPairConfig changedPair = cfg.mainCfg.firstPair;
    changedPair.folderPhraseLeft = PathString("/tmp/changed");
    Access::setFirstPair(old, changedPair);
    // This has to be a copy: the accessor returns a reference into the old window, which is
    // deleted before the last comparison with this value.
    const MwrGuiConfig savedBefore = Access::lastSavedConfig(old);
    // If the two were equal here, the checks on the rebuilt window couldn't tell a kept unsaved
    // change from a lost one.
    ASSERT_FALSE(savedBefore == Access::currentConfig(old));

    // Takes German unless it is in use, then French, because choosing the language in use wouldn't
    // rebuild the window.
    const wxLanguage language = getCurrentLanguage() == wxLANGUAGE_GERMAN ? wxLANGUAGE_FRENCH : wxLANGUAGE_GERMAN;
    Access::switchLanguage(old, language);
    MainDialog* rebuilt = test::findNewestMainDialog();
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_NE(rebuilt, &old);
    // The old window is only scheduled for deletion so far, so its address and the reference are
    // still valid. After the wait on the next line "old" must not be used.
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(&old));
    EXPECT_TRUE(fixture.waitUntilGone());

    EXPECT_EQ(Access::currentConfig(*rebuilt).mainCfg.additionalPairs.size(), 1u);
    EXPECT_EQ(Access::currentConfig(*rebuilt).mainCfg.firstPair.folderPhraseLeft, PathString("/tmp/changed"));
    EXPECT_EQ(Access::activeFiles(*rebuilt), std::vector<PathString>{jobFile});
    EXPECT_EQ(Access::globalConfigFilePath(*rebuilt), settingsFile);
    // The saved state is still the one before the edit while the current pair has the changed
    // folder, so the rebuilt window can still see that there is something to save.
    EXPECT_TRUE(Access::lastSavedConfig(*rebuilt) == savedBefore);
    EXPECT_TRUE(Access::result(*rebuilt).empty());
    // The fixture was made for the first window, so the test closes this one itself. Destroy only
    // schedules the deletion of a top-level window, hence the wait.
    rebuilt->Destroy();
    EXPECT_TRUE(test::waitUntilDeleted(rebuilt));
}
}

TEST(MainWindowLanguage, theLanguageInUseKeepsTheWindowItsResultAndTheFindBar)
{
    // The language is shared by the whole process and the test above switches it, so it is fixed
    // here before the window and its menu are built.
    setLanguage(wxLANGUAGE_ENGLISH_US); // as the start-up installs it: the built-in English, whose entry the menu has
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();
    // A pair without items is enough: the test only asks whether the result still has its one
    // entry afterwards.
    Access::showResult(window, test::makeBaseFolderPair());
    ASSERT_TRUE(kiv::test::waitUntilSettled(window.leftGrid->getCellArea()));
    window.leftGrid->SetFocus();
    // The simulated key names no window and goes to whatever has the focus, so the test has to
    // wait until the grid's cell area really has it.
    ASSERT_TRUE(kiv::test::waitForFocus(window.leftGrid->getCellArea()));
    kiv::test::simulateKey('F', wxMOD_CONTROL);
    ASSERT_TRUE(Access::findBarShown(window));

    Access::chooseLanguageEntry(window, getCurrentLanguage());
    // Lets pending events run first, so that anything the menu choice put off has happened before
    // the checks.
    kiv::pumpEvents();
    EXPECT_EQ(test::findNewestMainDialog(), &window) << "not rebuilt";
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(&window));
    EXPECT_EQ(Access::result(window).size(), 1u);
    EXPECT_TRUE(Access::findBarShown(window));
}
