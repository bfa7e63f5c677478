// ctest-labels: gui
// Swapping sides on a real main window: without a comparison result only the folder phrases and the
// four side buttons of the view filter change places; with one, a declined question changes nothing
// and an accepted one swaps the items, whose directions are computed again for their new sides. The
// directions' recomputation refuses to run inside another operation.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "base/log/log_text.h"
#include "base/tests/model_testutil.h"
#include "kiv/i18n.h"
#include "ui/grids/file_grid.h"
#include "wx+/popup_dialog_cfg.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace mrq
{
// Swaps the sides of a real main window and compares its configuration, view filter buttons and
// items with what they were before. The access object holds only a reference to the window, so it
// must not outlive the fixture that owns it. The tests put folder pairs straight into the window's
// result, hand them to the grid, and then call the operation. Questions are answered by a script
// that has to exist before the swap starts. The busy flag is reachable by reference, so a test can
// pretend that another operation is running.
struct MainDialogTestAccess
{
    MainDialog& w;

    void swapSides() { w.swapSides(); }
    void applySyncDirections() { w.applySyncDirections(); }
    MwrGuiConfig current() const { return w.getCurrentGuiConfig(); }
    FolderComparison& result() { return w.comparisonResult; }
    GlobalConfig& globalConfig() { return w.globalConfig; }
    // A reference, because the last test sets the flag itself as well as reading it.
    bool& busy() { return w.operationInProgress; }
    std::wstring statusText() const { return w.statusCenterLabel->GetLabelText().ToStdWstring(); }
    // Empty while no operation has reported: the log pane's header is made by the first report.
    std::wstring resultText() const { return w.resultLabel ? w.resultLabel->GetLabelText().ToStdWstring() : std::wstring(); }

    // left only, right only, left newer, right newer
    std::vector<bool> sideButtons() const
    {
        return {w.leftOnlyToggle->isActive(), w.rightOnlyToggle->isActive(), w.leftNewerToggle->isActive(), w.rightNewerToggle->isActive()};
    }
    // Takes the order that sideButtons() returns. The entries are read unchecked, so the list
    // needs at least four.
    void setSideButtons(const std::vector<bool>& pressed)
    {
        w.leftOnlyToggle->setActive(pressed[0]);
        w.rightOnlyToggle->setActive(pressed[1]);
        w.leftNewerToggle->setActive(pressed[2]);
        w.rightNewerToggle->setActive(pressed[3]);
    }
    void showResult() { filegrid::setData(*w.centerGrid, w.comparisonResult); }
};
}

using namespace mrq;

namespace
{
// Sets the two phrases only; everything else keeps its default, so whole pairs can be compared
// with ==.
LocalPairConfig pair(const char* left, const char* right)
{
    LocalPairConfig cfg;
    cfg.folderPhraseLeft = PathString(left);
    cfg.folderPhraseRight = PathString(right);
    return cfg;
}

// The first pair carries its own mirror directions and the second its own filter, so a swap that
// also altered local settings would show up in the comparison.
MwrGuiConfig twoPairs()
{
    MwrGuiConfig cfg;
    cfg.mainCfg.firstPair = pair("/data/left", "/data/right");
    SyncSettings mirror;
    mirror.directions = getDefaultDirections(SyncVariant::mirror);
    cfg.mainCfg.firstPair.localSyncSettings = mirror;
    LocalPairConfig second = pair("/photos", "sftp://nas/photos");
    second.localFilter.exclude = PathString("*.tmp");
    cfg.mainCfg.additionalPairs = {second};
    return cfg;
}

TEST(MainWindowSwap, withoutAResultOnlyPhrasesAndSideButtonsChangePlaces)
{
    test::MainWindowFixture fixture({.config = twoPairs()});
    MainDialogTestAccess access{fixture.window()};
    // The two buttons of each kind start out different, so an exchange is visible: {false, true,
    // true, false} must become {true, false, false, true}.
    access.setSideButtons({false, true, true, false});
    const std::wstring resultBefore = access.resultText();

    kiv::test::ModalScript noDialog; // a question would fail the test
    access.swapSides();

    const MwrGuiConfig after = access.current();
    // Built afresh with only the phrases exchanged, so any other difference in the pairs fails the
    // comparison.
    MwrGuiConfig expected = twoPairs();
    std::swap(expected.mainCfg.firstPair.folderPhraseLeft, expected.mainCfg.firstPair.folderPhraseRight);
    std::swap(expected.mainCfg.additionalPairs[0].folderPhraseLeft, expected.mainCfg.additionalPairs[0].folderPhraseRight);
    EXPECT_EQ(after.mainCfg.firstPair, expected.mainCfg.firstPair) << "local settings stay with the pair, unmirrored";
    EXPECT_EQ(after.mainCfg.additionalPairs, expected.mainCfg.additionalPairs);
    EXPECT_EQ(access.sideButtons(), (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(access.resultText(), resultBefore) << "no direction run without a result";
    EXPECT_EQ(access.statusText(), kiv::translate(L"Left and right sides have been swapped"));
    EXPECT_FALSE(access.busy());
}

TEST(MainWindowSwap, withAResultTheQuestionDecidesAndUpdateStillCopiesLeftToRight)
{
    MwrGuiConfig cfg;
    cfg.mainCfg.firstPair = pair("/old/left", "/old/right");
    cfg.mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::update);
    test::MainWindowFixture fixture({.config = cfg});
    MainDialogTestAccess access{fixture.window()};

    // The test keeps the pair alive through this pointer, so both file references can be examined
    // again after the swap.
    const std::shared_ptr<BaseFolderPair> base = test::makeBaseFolderPair();
    FilePair& onLeft = base->addFileLeftOnly(PathString("a.txt"), test::fileAttr(1000, 10));
    FilePair& onRight = base->addFileRightOnly(PathString("b.txt"), test::fileAttr(1000, 20));
    // These are the directions Update gives before the swap. Each file needs the other one
    // afterwards, so directions merely kept from before would be noticed.
    onLeft.setSyncDir(SyncDirection::right);
    onRight.setSyncDir(SyncDirection::none);
    const AbstractPath leftBase = base->getAbstractPathLeft();
    access.result() = {base};
    access.showResult();
    // The rest of the test relies on the question being asked, so it stops here if the setting is
    // off.
    ASSERT_TRUE(access.globalConfig().confirmDlgs.confirmSwapSides);

    {
        // Each swap gets its own script with one answer, and the block ends this script before the
        // next is created.
        kiv::test::ModalScript script;
        script.answer(L"", static_cast<int>(kiv::ConfirmationButton::cancel));
        access.swapSides();
    }
    EXPECT_EQ(access.current().mainCfg.firstPair.folderPhraseLeft, PathString("/old/left")) << "declined: nothing changes";
    EXPECT_EQ(onLeft.getCategory(), CompareCategory::leftOnly);
    EXPECT_FALSE(access.busy());

    {
        kiv::test::ModalScript script;
        script.answer(L"", static_cast<int>(kiv::ConfirmationButton::accept));
        access.swapSides();
    }
    EXPECT_EQ(access.current().mainCfg.firstPair.folderPhraseLeft, PathString("/old/right"));
    // The same pair object is turned round in place: its former left folder is now its right one.
    EXPECT_EQ(base->getAbstractPathRight(), leftBase);
    EXPECT_EQ(onLeft.getCategory(), CompareCategory::rightOnly);
    EXPECT_EQ(onLeft.getSyncDir(), SyncDirection::none) << "Update leaves what only the new right side has";
    EXPECT_EQ(onRight.getCategory(), CompareCategory::leftOnly);
    EXPECT_EQ(onRight.getSyncDir(), SyncDirection::right) << "and copies from the new left side";
    // Without a database of the last synchronisation the defaults apply, and the result area says so.
    EXPECT_EQ(access.resultText(), getSyncResultLabel(SyncResult::finishedWarning));
    EXPECT_TRUE(access.globalConfig().confirmDlgs.confirmSwapSides) << "the box was not ticked";
    EXPECT_FALSE(access.busy());
    EXPECT_TRUE(fixture.window().compareButton->IsShown()) << "the controls are back";
}

TEST(MainWindowSwap, recomputingDirectionsInsideAnotherOperationIsRefused)
{
    test::MainWindowFixture fixture;
    MainDialogTestAccess access{fixture.window()};
    // The refusal applies only when there is a result, so one empty pair is put in.
    access.result() = {test::makeBaseFolderPair()};
    access.showResult();

    access.busy() = true;
    // Caught by hand instead of with EXPECT_THROW because the message is examined as well.
    try
    {
        access.applySyncDirections();
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        const std::string text = e.what();
        // Only the opening bracket and the end of the text are compared, so what stands inside the
        // brackets may vary.
        EXPECT_EQ(text.front(), '[');
        EXPECT_TRUE(text.ends_with("] Sync direction changed while other operation running.")) << text;
    }
    // The refused call did not set the flag, so it must not clear it on its way out.
    EXPECT_TRUE(access.busy()) << "the other operation's flag is left alone";

    access.busy() = false;
    access.result().clear();
    // The flag is up again but the result is now empty, so the call must return normally; an
    // exception here would leave the test body and fail the test.
    access.busy() = true;
    access.applySyncDirections(); // without a result only the refresh runs
    // Lowered before the fixture is destroyed, since no real operation is there to do it.
    access.busy() = false;
}
}
