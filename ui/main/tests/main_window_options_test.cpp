// ctest-labels: gui
// The options command of a real main window and the colour theme it changes: a theme that looks the
// same does nothing, a declined question keeps result and look, a refused switch is reported, and a
// switch to dark and back to light each rebuild the window with its pairs, files, settings path and
// unsaved edit.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "base/config/merge_config.h"
#include "base/tests/model_testutil.h"
#include "kiv/tests/environment_testutil.h"
#include "wx+/color_theme.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mrq
{
// Runs the options command on a real main window while scripted answers stand in for the user in
// the dialogs it opens. Each test prepares its script first, runs the command, then compares the
// newest main window with the one the fixture made: the same pointer means no rebuild. The access
// struct holds just a reference, so it must not be used after its window is deleted, and a rebuilt
// window needs an access of its own.
struct MainDialogTestAccess
{
    MainDialog& w;

    void onMenuOptions() { w.onMenuOptions(); }
    GlobalConfig& globalConfig() { return w.globalConfig; }
    FolderComparison& result() { return w.comparisonResult; }
    MwrGuiConfig current() const { return w.getCurrentGuiConfig(); }
    const std::vector<PathString>& activeFiles() const { return w.activeConfigFiles; }
    const PathString& globalConfigFilePath() const { return w.globalConfigFilePath; }
    // An edit as the settings dialog's OK makes it: the title marks it at once.
    void editNotes(const std::wstring& notes)
    {
        w.currentConfig.mainCfg.notes = notes;
        w.updateWindowTitle();
    }
};
}

using namespace mrq;

namespace
{
// The options dialog "changes" the theme as its OK would.
void scriptOptions(kiv::test::ModalScript& script, MainDialogTestAccess& access, ColorTheme newTheme)
{
    // The new theme goes into the live settings while the dialog is still open, so the command
    // finds it there once the dialog returns. The access object is captured by reference and must
    // outlive the script; the theme is copied.
    script.answer(L"Options", [&access, newTheme](wxDialog&) {
        access.globalConfig().appColorTheme = newTheme;
        return 1;
    });
}

struct MainWindowTheme : testing::Test
{
    // Fixes what ColorTheme::system stands for, so the outcome does not depend on the desktop the
    // tests run on.
    void SetUp() override { kiv::startupSystemDark = false; }
};

TEST_F(MainWindowTheme, aThemeThatLooksTheSameDoesNothing)
{
    test::MainWindowFixture fixture;
    MainDialogTestAccess access{fixture.window()};
    access.globalConfig().appColorTheme = ColorTheme::system;
    {
        kiv::test::ModalScript script;
        scriptOptions(script, access, ColorTheme::light); // the desktop was light at start
        access.onMenuOptions();
    }
    EXPECT_EQ(test::findNewestMainDialog(), fixture.get()) << "not rebuilt";
    EXPECT_FALSE(kiv::isDarkAppearance());
}

TEST_F(MainWindowTheme, withAResultDecliningTheRestartKeepsResultAndLook)
{
    test::MainWindowFixture fixture;
    MainDialogTestAccess access{fixture.window()};
    // One base pair is enough for the command to ask before it restarts. The other tests put in no
    // result and script no such question.
    access.result() = {test::makeBaseFolderPair()};
    {
        kiv::test::ModalScript script;
        scriptOptions(script, access, ColorTheme::dark);
        script.answer(L"Confirm", static_cast<int>(kiv::ConfirmationButton::cancel));
        access.onMenuOptions();
    }
    EXPECT_EQ(test::findNewestMainDialog(), fixture.get());
    EXPECT_EQ(access.result().size(), 1u);
    EXPECT_FALSE(kiv::isDarkAppearance());
    // Cancelling does not take the new setting back: the settings say dark while the window still
    // looks light.
    EXPECT_EQ(access.globalConfig().appColorTheme, ColorTheme::dark) << "it takes effect at the next start";
}

TEST_F(MainWindowTheme, aSwitchTheToolkitRefusesIsReportedAndTheWindowStays)
{
    // GTK prefers this variable to the theme an application sets, so dark cannot take effect. It
    // is declared before the fixture so that it is in place when the window is made.
    kiv::test::ScopedEnv env("GTK_THEME", "HighContrast");
    test::MainWindowFixture fixture;
    MainDialogTestAccess access{fixture.window()};
    {
        kiv::test::ModalScript script;
        scriptOptions(script, access, ColorTheme::dark);
        script.answer(L"Error", 0);
        access.onMenuOptions();
    }
    EXPECT_EQ(test::findNewestMainDialog(), fixture.get());
    // A window left frozen after the failed switch would no longer repaint.
    EXPECT_FALSE(fixture.window().IsFrozen());
    EXPECT_FALSE(kiv::isDarkAppearance());
}

TEST_F(MainWindowTheme, theRebuiltWindowKeepsAnUnsavedEditMarkedAndAsksToSaveItOnClose)
{
    const PathString job(std::string(std::getenv("TMPDIR")) + "/Edited job.mwr_gui");
    MwrGuiConfig onDisk;
    onDisk.mainCfg.notes = L"on disk";
    // File and window start with the same notes, so the star in the title can come from editNotes
    // alone.
    writeGuiConfigFile(onDisk, job);
    test::MainWindowFixture fixture({.config = onDisk, .referenceFiles = {job}});
    MainDialogTestAccess old{fixture.window()};
    old.editNotes(L"edited");
    ASSERT_TRUE(fixture.window().GetTitle().StartsWith(L"*"));
    {
        kiv::test::ModalScript script;
        scriptOptions(script, old, ColorTheme::dark);
        old.onMenuOptions();
    }
    MainDialog* const rebuilt = test::findNewestMainDialog();
    ASSERT_NE(rebuilt, fixture.get());
    ASSERT_TRUE(fixture.waitUntilGone());
    // The new window must still measure its configuration against the saved one. Had it taken the
    // edited notes as saved, the star would be gone and closing would ask nothing.
    EXPECT_TRUE(rebuilt->GetTitle().StartsWith(L"*")) << rebuilt->GetTitle();

    {
        kiv::test::ModalScript script;
        script.answer(L"Edited job.mwr_gui", static_cast<int>(kiv::ConfirmationButton::accept));
        // Without force the close can be vetoed, which leaves room for the question about saving.
        rebuilt->Close(false);
    }
    EXPECT_TRUE(test::waitUntilDeleted(rebuilt));
    EXPECT_EQ(readMergedConfig({job}).config.mainCfg.notes, L"edited");
}

TEST_F(MainWindowTheme, darkAndBackToLightEachRebuildTheWindowWithItsPairsFilesAndSettingsFile)
{
    const PathString otherSettings(std::string(std::getenv("TMPDIR")) + "/Other settings.xml");
    MwrGuiConfig cfg;
    cfg.mainCfg.firstPair.folderPhraseLeft = PathString("/a");
    cfg.mainCfg.firstPair.folderPhraseRight = PathString("/b");
    LocalPairConfig second;
    second.folderPhraseLeft = PathString("/c");
    cfg.mainCfg.additionalPairs = {second};
    const std::vector<PathString> files{PathString(std::string(std::getenv("TMPDIR")) + "/Job.mwr_gui")};
    test::MainWindowFixture fixture({.config = cfg, .referenceFiles = files, .globalConfigFilePath = otherSettings});
    MainDialog* window = fixture.get();
    // Read from the window and not taken from cfg, so that the comparisons below show just what a
    // rebuild changes.
    const MwrGuiConfig shownBefore = MainDialogTestAccess{*window}.current();
    // Dark has to come first: the window starts light, and a switch to light would then rebuild
    // nothing.
    for (const ColorTheme theme : {ColorTheme::dark, ColorTheme::light})
    {
        SCOPED_TRACE(static_cast<int>(theme));
        MainDialogTestAccess old{*window};
        {
            kiv::test::ModalScript script;
            scriptOptions(script, old, theme);
            old.onMenuOptions();
        }
        EXPECT_EQ(kiv::isDarkAppearance(), theme == ColorTheme::dark);
        MainDialog* const rebuilt = test::findNewestMainDialog();
        ASSERT_NE(rebuilt, window);
        // The fixture made the first window only, so the second round waits for a window the
        // fixture does not know.
        ASSERT_TRUE(window == fixture.get() ? fixture.waitUntilGone() : test::waitUntilDeleted(window)) << "the old window goes";
        window = rebuilt;

        MainDialogTestAccess access{*rebuilt};
        EXPECT_EQ(access.current().mainCfg.firstPair, shownBefore.mainCfg.firstPair);
        EXPECT_EQ(access.current().mainCfg.additionalPairs, shownBefore.mainCfg.additionalPairs);
        EXPECT_EQ(access.activeFiles(), files);
        EXPECT_EQ(access.globalConfigFilePath(), otherSettings);
        EXPECT_EQ(access.globalConfig().appColorTheme, theme);
        EXPECT_TRUE(access.result().empty());
    }
    // The last window is not the fixture's, so the test removes it itself. Destroy() defers the
    // deletion of a top-level window, hence the wait.
    window->Destroy();
    EXPECT_TRUE(test::waitUntilDeleted(window));
}
}
