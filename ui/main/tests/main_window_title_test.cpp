// ctest-labels: gui
// The main window's title, its New and Save states and the upkeep of its configuration history, on a
// real window.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "base/build_info.h"
#include "base/config/job_config.h"
#include "kiv/tests/sandbox_testutil.h"
#include "ui/grids/cfg_grid.h"
#include "ui/view/window_title_rules.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace mrq
{
// What these tests change and read of the window.
struct MainDialogTestAccess
{
    // Plain assignment of the member, so the title and the buttons stay as they were until
    // updateWindowTitle is called after it.
    static void setCurrentConfig(MainDialog& dlg, const MwrGuiConfig& config) { dlg.currentConfig = config; }
    static void setActiveFiles(MainDialog& dlg, const std::vector<PathString>& files) { dlg.activeConfigFiles = files; }
    static void updateWindowTitle(MainDialog& dlg) { dlg.updateWindowTitle(); }
    static void removeObsolete(MainDialog& dlg, const std::vector<PathString>& files) { dlg.cfgHistoryRemoveObsolete(files); }
    static void updateNotes(MainDialog& dlg, const std::vector<PathString>& files) { dlg.cfgHistoryUpdateNotes(files); }
};

namespace
{
using Access = MainDialogTestAccess;
using kiv::test::native;
using kiv::test::TempFolder;

// The name the titles are expected to contain. It depends on the effective user, so the
// expectations also hold when the tests run as root: the name and version are then followed by "
// (root)".
std::wstring program()
{
    return L"Mirrorwright " + getVersionText() + (::geteuid() == 0 ? L" (root)" : L"");
}

struct CommandStates
{
    bool newEnabled;
    bool saveEnabled;
    bool operator==(const CommandStates&) const = default;
};

// Reads the New and Save states from the buttons after checking that the menu items agree with
// them. The checks are EXPECTs because an ASSERT cannot leave a function that returns a value.
CommandStates commandStates(const MainDialog& dlg)
{
    EXPECT_EQ(dlg.newConfigButton->IsEnabled(), dlg.newItem->IsEnabled());
    EXPECT_EQ(dlg.saveConfigButton->IsEnabled(), dlg.saveItem->IsEnabled());
    // Checked at each call, so the images must be valid while the buttons are greyed out as well
    // as while they are enabled.
    EXPECT_TRUE(dlg.newConfigButton->GetBitmapLabel().IsOk());
    EXPECT_TRUE(dlg.saveConfigButton->GetBitmapLabel().IsOk());
    return {dlg.newConfigButton->IsEnabled(), dlg.saveConfigButton->IsEnabled()};
}

TEST(MainWindowTitle, namesFilesMarksChangesAndASettingChangedBackClearsTheMark)
{
    // One global configuration supplies the default filter of the configuration and goes to the
    // window, so both start from the same defaults.
    const GlobalConfig globalCfg = test::makeTestGlobalConfig();
    const MwrGuiConfig defaults = makeDefaultGuiConfig(globalCfg.defaultFilter);
    test::MainWindowFixture fixture({.config = defaults, .globalConfig = globalCfg});
    MainDialog& dlg = fixture.window();
    // The view type of the configuration is the toggle's state; set as showing the configuration sets it.
    dlg.viewTypeToggle->setActive(defaults.gridViewType == GridViewType::action);
    const std::wstring unnamed = program() + L" \u2013 Folder Comparison and Synchronization";

    Access::updateWindowTitle(dlg);
    EXPECT_EQ(dlg.GetTitle(), unnamed);
    EXPECT_EQ(commandStates(dlg), (CommandStates{false, false})); // a fresh window with default settings

    MwrGuiConfig changed = defaults;
    changed.mainCfg.ignoreErrors = true;
    Access::setCurrentConfig(dlg, changed);
    Access::updateWindowTitle(dlg);
    EXPECT_EQ(dlg.GetTitle(), L"*" + unnamed);
    EXPECT_EQ(commandStates(dlg), (CommandStates{true, true}));
    // wxWidgets keeps this flag in the base class on each platform, so it can be read here
    // although only macOS shows it.
    EXPECT_TRUE(dlg.OSXIsModified());

    Access::setCurrentConfig(dlg, defaults); // the setting back as it was saved
    Access::updateWindowTitle(dlg);
    EXPECT_EQ(dlg.GetTitle(), unnamed);
    EXPECT_EQ(commandStates(dlg), (CommandStates{false, false}));
    EXPECT_FALSE(dlg.OSXIsModified());

    // The path need not exist. A single file gives its name without extension, then its folder in
    // brackets, then the program; the settings are still the defaults, so no star is expected.
    Access::setActiveFiles(dlg, {PathString("/home/u/Jobs/Backup.mwr_gui")});
    Access::updateWindowTitle(dlg);
    EXPECT_EQ(dlg.GetTitle(), L"Backup [/home/u/Jobs] \u2013 " + program());

    // With two files the names are joined by " + " and the folders are left out. The extensions
    // differ here, and both are dropped.
    Access::setActiveFiles(dlg, {PathString("/home/u/Jobs/A.mwr_gui"), PathString("/home/u/Jobs/B.mwr_batch")});
    Access::updateWindowTitle(dlg);
    EXPECT_EQ(commandStates(dlg), (CommandStates{false, true})); // two files may be saved as one
    Access::setCurrentConfig(dlg, changed);
    Access::updateWindowTitle(dlg);
    EXPECT_EQ(dlg.GetTitle(), L"*A + B \u2013 " + program());

    // The file of the last run counts as no named file: the title goes back to the unnamed one and
    // there is nothing to save.
    Access::setActiveFiles(dlg, {test::MainWindowFixture::lastRunConfigFilePath()});
    Access::setCurrentConfig(dlg, defaults);
    Access::updateWindowTitle(dlg);
    EXPECT_EQ(dlg.GetTitle(), unnamed);
    EXPECT_EQ(commandStates(dlg), (CommandStates{false, false}));
}

TEST(MainWindowHistory, deletedFilesLeaveAnActiveOneReturnsSelectedNotesAreRead)
{
    // Of the three paths only "kept" is written to disk. The other two have no file behind them,
    // which is what makes their history entries obsolete.
    TempFolder folder;
    const PathString kept = native(folder / "kept.mwr_gui");
    const PathString deleted = native(folder / "deleted.mwr_gui");
    const PathString activeDeleted = native(folder / "active.mwr_batch");
    MwrGuiConfig withNotes;
    withNotes.mainCfg.notes = L"copies the photos";
    writeGuiConfigFile(withNotes, kept);

    test::MainWindowFixture fixture;
    MainDialog& dlg = fixture.window();
    ConfigView& view = cfggrid::getDataView(*dlg.configHistoryGrid);
    cfggrid::addAndSelect(*dlg.configHistoryGrid, {kept, deleted, activeDeleted}, false);
    // These notes mark the old entry. Finding them empty later shows that the active file was
    // entered anew and did not merely stay in the list.
    view.setNotes(activeDeleted, L"details of the old entry");
    Access::setActiveFiles(dlg, {activeDeleted});

    // The outcome arrives through the event loop, so the test pumps events until the deleted entry
    // is gone before it looks at the other two.
    Access::removeObsolete(dlg, {kept, deleted, activeDeleted});
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return !view.getItem(deleted).details; }));
    ASSERT_NE(view.getItem(kept).details, nullptr);
    const ConfigView::ItemLookup active = view.getItem(activeDeleted);
    ASSERT_NE(active.details, nullptr);
    EXPECT_EQ(active.details->notes, L""); // a fresh entry
    // Three entries were added and selected at the start; now the active one's row must be the
    // whole selection.
    EXPECT_EQ(dlg.configHistoryGrid->getSelectedRows(), std::vector<size_t>{active.row});

    // The notes come from the file written above. The path without a file is passed along too, and
    // the check is that "kept" still gets its notes.
    Access::updateNotes(dlg, {kept, activeDeleted});
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return view.getItem(kept).details->notes == withNotes.mainCfg.notes; }));
}
}
}
