// ctest-labels: gui
// The configuration history's entries and menus on a real main window: renaming, hiding and deleting
// entries, colours with their live preview, and the file manager; dialogs and popups are answered by
// script, popup menus by their own events.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "kiv/file_path.h"
#include "ui/grids/cfg_grid.h"
#include "ui/main/history_color_dialog.h"
#include "wx+/event_pump.h"
#include "wx+/popup_dialog.h"
#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/popup_menu_testutil.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace mrq
{
// Runs the history grid's actions on a real window and compares three things afterwards: the rows
// of the grid, the active configuration files and the files on disk. The fixture gives each test
// an emptied job folder and a window that does not ask about saving; jobs are written, listed and
// selected there before an action is called. A dialog or popup menu keeps the calling method busy
// until it closes, so the object that answers it must exist before the call. Each job carries its
// name in its notes, which shows later which file was loaded.
struct MainDialogTestAccess
{
    static MwrGuiConfig& currentConfig(MainDialog& w) { return w.currentConfig; }
    static const std::vector<PathString>& activeFiles(MainDialog& w) { return w.activeConfigFiles; }
    static GlobalConfig& globalConfig(MainDialog& w) { return w.globalConfig; }
    // Ties the window's present configuration to the given files, so that a change made afterwards
    // counts as unsaved.
    static void setLastUsedConfig(MainDialog& w, const std::vector<PathString>& files) { w.setLastUsedConfig(w.getCurrentGuiConfig(), files); }
    static void renameSelected(MainDialog& w) { w.renameSelectedCfgHistoryItem(); }
    static void removeSelected(MainDialog& w, bool fromDisk) { w.removeSelectedCfgHistoryItems(fromDisk); }
    // The popup runs within this call, so a MenuScript must already be listening on the grid; when
    // the call returns, its items can be read.
    static void openLabelMenu(MainDialog& w)
    {
        kiv::GridLabelClickEvent event(kiv::GRID_EVT_LABEL_RIGHT_CLICK, kiv::ColumnType::none, {10, 5});
        w.onCfgGridLabelContext(event);
    }
    static void openRowMenu(MainDialog& w)
    {
        kiv::GridContextMenuEvent event({10, 10});
        w.onCfgGridContext(event);
    }
};
}

using namespace mrq;
using Access = MainDialogTestAccess;

namespace
{
namespace fs = std::filesystem;

PathString operator/(const PathString& folder, const std::string& name)
{
    return kiv::appendPath(folder, PathString(name));
}

bool exists(const PathString& path)
{
    return fs::exists(path.c_str());
}

// A file that cannot be opened gives an empty string and no error. Binary mode keeps each byte as
// written, zero bytes too.
std::string readFile(const PathString& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

MwrGuiConfig configWithNotes(const std::string& notes)
{
    MwrGuiConfig cfg;
    // Each byte becomes one wide character, which is right for the plain ASCII names used here.
    cfg.mainCfg.notes = std::wstring(notes.begin(), notes.end());
    return cfg;
}

// The items of a popup menu as it opened, and the command to run from it; Escape closes it then, and
// again should a loaded server have given the key before the menu held the keyboard.
class MenuScript
{
public:
    struct Item
    {
        std::wstring label;
        bool enabled = false;
        bool checked = false;
    };

    MenuScript(wxWindow& window, std::wstring chosenLabel) : window_(window), deadline_(window), chosenLabel_(std::move(chosenLabel))
    {
        window_.Bind(wxEVT_MENU_OPEN, &MenuScript::onMenuOpen, this);
        closeTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            // Once the menu is closed the retries end, and no Escape goes to whatever else holds
            // the keyboard.
            if (!deadline_.openMenu())
                return;
            wxUIActionSimulator().Char(WXK_ESCAPE);
            closeTimer_.StartOnce(2000);
        });
    }
    // The grid outlives the script, and one test may put several scripts on it in turn; a handler
    // left bound would call into a destroyed object.
    ~MenuScript() { window_.Unbind(wxEVT_MENU_OPEN, &MenuScript::onMenuOpen, this); }

    // Submenu items follow their submenu's item, their labels after "> ".
    std::vector<Item> items;

    // Null if the menu had no such entry. The pointer refers into items and holds only while that
    // list is unchanged.
    const Item* find(const std::wstring& label) const
    {
        for (const Item& item : items)
            if (item.label == label)
                return &item;
        return nullptr;
    }

private:
    // Walks the menu depth first, so an entry in a submenu gets "> " before its label and one a
    // level deeper "> > ". The top menu is passed along because the chosen command is sent to it
    // from any depth.
    void record(wxMenu& menu, wxMenu& topMenu, const std::wstring& prefix)
    {
        for (wxMenuItem* item : menu.GetMenuItems())
        {
            if (item->IsSeparator())
                continue;
            const std::wstring label = prefix + item->GetItemLabelText().ToStdWstring();
            items.push_back({label, item->IsEnabled(), item->IsCheckable() && item->IsChecked()});
            // Queued, not run at once, so the whole menu is recorded before the command acts. A
            // disabled entry is never chosen, as a user could not click it either. The queue takes
            // ownership of the event.
            if (label == chosenLabel_ && item->IsEnabled())
                wxQueueEvent(&topMenu, new wxCommandEvent(wxEVT_MENU, item->GetId()));
            if (wxMenu* submenu = item->GetSubMenu())
                record(*submenu, topMenu, prefix + L"> ");
        }
    }

    void onMenuOpen(wxMenuEvent& event)
    {
        event.Skip();
        // The first opening records the submenus too; a later event, such as a submenu's own,
        // would add their entries again.
        if (opened_ || !event.GetMenu())
            return;
        opened_ = true;
        record(*event.GetMenu(), *event.GetMenu(), L"");
        closeTimer_.StartOnce(300); // the menu holds the keyboard by then
    }

    wxWindow& window_;
    const kiv::test::PopupMenuDeadline deadline_;
    const std::wstring chosenLabel_;
    bool opened_ = false;
    wxTimer closeTimer_;
};

class HistoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder has the same path in each test, so what an earlier one left there must go
        // before new jobs are written.
        fs::remove_all(folder.c_str());
        fs::create_directories(folder.c_str());
    }

    // Job files with their names as notes, in the history and the window's grid.
    std::vector<PathString> addJobs(const std::vector<std::string>& names)
    {
        std::vector<PathString> paths;
        for (const std::string& name : names)
        {
            paths.push_back(folder / (name + ".mwr_gui"));
            // Written before the history hears of it, since selecting or removing entries loads
            // these files.
            writeGuiConfigFile(configWithNotes(name), paths.back());
        }
        cfggrid::addAndSelect(grid(), paths, false);
        return paths;
    }

    // Marks the rows from rowFirst up to but not including rowLast: 0, 2 selects rows 0 and 1.
    // Both steps are silent, so that preparing a test does not set off the window's own reaction
    // to a selection.
    void select(size_t rowFirst, size_t rowLast)
    {
        grid().clearSelection(kiv::SelectEventMode::silent);
        grid().selectRange(rowFirst, rowLast, true, std::nullopt, kiv::SelectEventMode::silent);
    }

    // In the order of the rows, so the comparisons check the sequence as well as the entries.
    std::vector<PathString> historyPaths()
    {
        std::vector<PathString> paths;
        const ConfigView& view = cfggrid::getDataView(grid());
        for (size_t row = 0; row < view.getRowCount(); ++row)
            paths.push_back(view.getRow(row)->cfgItem.cfgFilePath);
        return paths;
    }

    kiv::Grid& grid() { return *window.configHistoryGrid; }

    // Renaming and removing load other files; what those loads ask is the configuration files' tests'.
    static test::MainWindowOptions withoutSaveQuestion()
    {
        GlobalConfig globalCfg = test::makeTestGlobalConfig();
        globalCfg.confirmDlgs.confirmSaveConfig = false;
        return {.globalConfig = globalCfg};
    }

    // Must come before window, which refers to what the fixture owns.
    test::MainWindowFixture fixture{withoutSaveQuestion()};
    MainDialog& window = fixture.window();
    const PathString folder = PathString((fs::temp_directory_path() / "jobs").string());
};

TEST_F(HistoryTest, renameToAnExistingNameErrorsReopensAndNeverOverwrites)
{
    const std::vector<PathString> jobs = addJobs({"Backup", "Taken"});
    const std::string takenContent = readFile(jobs[1]);
    // Two rows are selected, but renaming takes the first alone: the dialog opens with "Backup".
    select(0, 1);

    std::vector<std::wstring> shownNames;
    // Makes the answer to one rename dialog: it notes the name the dialog opened with, types its
    // own and closes with the given button.
    const auto enter = [&](const wchar_t* name, int answer)
    {
        return [&shownNames, name, answer](wxDialog& dialog)
        {
            // A cast to a reference throws if another kind of dialog appears, so a wrong dialog
            // cannot go unnoticed.
            auto& entry = dynamic_cast<wxTextEntryDialog&>(dialog);
            shownNames.push_back(entry.GetValue().ToStdWstring());
            entry.SetValue(name);
            return answer;
        };
    };
    {
        // The answers are used in order: the taken name is entered, the error is closed, and the
        // dialog that opens again is cancelled. The block ends the script before the next one
        // begins.
        kiv::test::ModalScript script;
        script.answer(L"Rename Configuration", enter(L"Taken", wxID_OK));
        script.answer(L"Error", 0);
        script.answer(L"Rename Configuration", enter(L"Taken", wxID_CANCEL));
        Access::renameSelected(window);
    }
    EXPECT_EQ(shownNames, (std::vector<std::wstring>{L"Backup", L"Taken"})); // reopened with the entered name
    // Compares the content and not just the file's presence, since an overwritten file would exist
    // too.
    EXPECT_EQ(readFile(jobs[1]), takenContent);
    EXPECT_TRUE(exists(jobs[0]));

    // blanks around the name go; the file keeps its extension and becomes the only active file
    {
        kiv::test::ModalScript script;
        script.answer(L"Rename Configuration", enter(L"  Backup2 ", wxID_OK));
        Access::renameSelected(window);
    }
    const PathString renamed = folder / "Backup2.mwr_gui";
    EXPECT_TRUE(exists(renamed));
    EXPECT_FALSE(exists(jobs[0]));
    EXPECT_EQ(Access::activeFiles(window), std::vector{renamed});
    EXPECT_EQ(historyPaths(), (std::vector{renamed, jobs[1]}));

    // the unchanged name, or blanks only, rename nothing
    for (const wchar_t* name : {L"Backup2", L" \t "})
    {
        kiv::test::ModalScript script;
        script.answer(L"Rename Configuration", enter(name, wxID_OK));
        Access::renameSelected(window);
        EXPECT_TRUE(exists(renamed)) << name;
    }
}

TEST_F(HistoryTest, hidingTwoEntriesLoadsTheNextWithoutAsking)
{
    const std::vector<PathString> jobs = addJobs({"A", "B", "C"});
    // The fixture turns this question off. With it on and an unsaved change made below, a silent
    // removal must come from the hiding and not from the setting.
    Access::globalConfig(window).confirmDlgs.confirmSaveConfig = true;
    Access::setLastUsedConfig(window, {jobs[0]});
    Access::currentConfig(window).mainCfg.notes = L"unsaved"; // changes to the one active file
    select(0, 2);
    Access::removeSelected(window, false); // a question would fail the test

    // A and B are gone, so C moves up to row 0, is selected and is loaded, which its notes show.
    EXPECT_EQ(historyPaths(), std::vector{jobs[2]});
    EXPECT_EQ(grid().getSelectedRows(), std::vector<size_t>{0});
    EXPECT_EQ(Access::activeFiles(window), std::vector{jobs[2]});
    EXPECT_EQ(Access::currentConfig(window).mainCfg.notes, L"C");
    for (const PathString& job : jobs)
        EXPECT_TRUE(exists(job)); // hidden, not deleted

    // One row is left. With its removal there is nothing to load next, and the window falls back
    // to an empty configuration without active files.
    select(0, 1);
    Access::removeSelected(window, false);
    EXPECT_TRUE(historyPaths().empty());
    EXPECT_TRUE(Access::activeFiles(window).empty());
    EXPECT_EQ(Access::currentConfig(window).mainCfg.notes, L""); // the defaults
}

TEST_F(HistoryTest, deletingMovesTheFilesToTheTrashAndCancelKeepsThem)
{
    const std::vector<PathString> jobs = addJobs({"A", "B", "C"});
    // Rows 1 and 2, that is B and C; A stays to be loaded afterwards.
    select(1, 3);
    {
        kiv::test::ModalScript script;
        script.answer(L"", static_cast<int>(kiv::ConfirmationButton::cancel));
        Access::removeSelected(window, true);
    }
    EXPECT_EQ(historyPaths(), jobs);

    {
        kiv::test::ModalScript script;
        script.answer(L"", static_cast<int>(kiv::ConfirmationButton::accept));
        // There is no new selection before this: it relies on the cancelled attempt having left
        // rows 1 and 2 selected.
        Access::removeSelected(window, true);
    }
    EXPECT_EQ(historyPaths(), std::vector{jobs[0]});
    EXPECT_EQ(Access::activeFiles(window), std::vector{jobs[0]}); // the last one left follows
    EXPECT_TRUE(exists(jobs[0]));
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Stops the test here, because a path cannot be built from a null pointer. The desktop trash
    // keeps its files under this folder, in Trash/files.
    ASSERT_NE(dataHome, nullptr);
    for (const char* name : {"B.mwr_gui", "C.mwr_gui"})
    {
        EXPECT_FALSE(exists(folder / name)) << name;
        EXPECT_TRUE(fs::exists(fs::path(dataHome) / "Trash" / "files" / name)) << name;
    }
}

TEST_F(HistoryTest, rowMenuNeedsASelectionAndRenamesNoLastSession)
{
    addJobs({"A"});
    const PathString lastRun = getLastRunConfigFilePath();
    cfggrid::addAndSelect(grid(), {lastRun}, false);
    grid().clearSelection(kiv::SelectEventMode::silent);
    {
        MenuScript menu(grid(), L"");
        Access::openRowMenu(window);
        // Without this check a menu that never opened would pass, as the loop would have nothing
        // to look at.
        ASSERT_FALSE(menu.items.empty());
        // Without a selection each entry is disabled but one. That one lies in a submenu whose own
        // entry is disabled, so it cannot be reached.
        for (const MenuScript::Item& item : menu.items)
            EXPECT_EQ(item.enabled, item.label == L"> Different color...") << item.label;
    }
    // The row is looked up and not assumed, because the grid decides where an added entry stands.
    const size_t lastRunRow = cfggrid::getDataView(grid()).getItem(lastRun).row;
    select(lastRunRow, lastRunRow + 1);
    MenuScript menu(grid(), L"");
    Access::openRowMenu(window);
    for (const wchar_t* label : {L"Background color", L"Show in file manager", L"Hide", L"Delete"})
        EXPECT_TRUE(menu.find(label) && menu.find(label)->enabled) << label;
    ASSERT_TRUE(menu.find(L"Rename"));
    EXPECT_FALSE(menu.find(L"Rename")->enabled);
}

TEST_F(HistoryTest, fileManagerGetsTheFolderOfANameWithShellCharactersUnchanged)
{
    const PathString tools = folder / "tools";
    fs::create_directories(tools.c_str());
    const PathString record = folder / "xdg-open.args";
    {
        // The block closes the script before it is run; a file still open for writing could not be
        // executed.
        std::ofstream script((tools / "xdg-open").c_str());
        script << "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" << record.c_str() << ".part' && mv '" << record.c_str() << ".part' '" << record.c_str()
               << "'\n";
    }
    fs::permissions((tools / "xdg-open").c_str(), fs::perms::owner_all);
    // The tools folder is put in front of the search path, so the script is found before an
    // installed xdg-open. The old value is kept to be set again after the launch; an unset
    // variable counts as empty.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (std::string(tools.c_str()) + ":" + oldPath).c_str(), 1);

    // Spaces, quotes, a command substitution and a line break: a shell that read this name would
    // split it or run the touch.
    const PathString oddFolder = folder / "a b $(touch pwned) `x` 'q' \"d\" ;&|\nline";
    fs::create_directories(oddFolder.c_str());
    const PathString job = oddFolder / "job.mwr_gui";
    writeGuiConfigFile(MwrGuiConfig(), job);
    cfggrid::addAndSelect(grid(), {job}, false);
    {
        MenuScript menu(grid(), L"Show in file manager");
        Access::openRowMenu(window);
    }
    // The file manager is started as a process of its own, so the test handles events until the
    // record is there.
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return exists(record); }));
    ::setenv("PATH", oldPath.c_str(), 1);
    // The whole record is one path and one zero byte: a single argument, neither split nor
    // altered, naming the folder and not the job file.
    EXPECT_EQ(readFile(record), std::string(oddFolder.c_str()) + '\0');
    // The relative path looks in the working directory, where the substitution in the folder's
    // name would have left its file.
    EXPECT_FALSE(exists(PathString("pwned")));
}

TEST_F(HistoryTest, theColourDialogPreviewsLiveAndCancelLeavesTheOldColours)
{
    const std::vector<PathString> jobs = addJobs({"A", "B"});
    const RgbColor old{10, 20, 30};
    // Only A has a colour and B has none, so cancelling must bring back two different states.
    cfggrid::getDataView(grid()).setBackColor({jobs[0]}, old, false);
    select(0, 2);

    std::vector<std::optional<RgbColor>> previews;
    // Makes the dialog's answer: check the colour it starts with, set two others, note the preview
    // after each, and close with the given button.
    const auto moveThrough = [&](int answer)
    {
        return [&previews, answer, this](wxDialog& dialog)
        {
            auto& chooser = dynamic_cast<HistoryColorDialog&>(dialog);
            EXPECT_EQ(chooser.getColor(), (RgbColor{10, 20, 30})); // the first selected entry's
            for (const RgbColor color : {RgbColor{200, 0, 0}, RgbColor{0, 200, 0}})
            {
                chooser.setColor(color);
                // Row 1 is B, the second selected entry, which shows that the preview reaches more
                // than the row whose colour the dialog started with.
                previews.push_back(cfggrid::getDataView(grid()).getRow(1)->backColorPreview);
            }
            return answer;
        };
    };
    {
        kiv::test::ModalScript script;
        script.answer(L"", moveThrough(wxID_CANCEL));
        MenuScript menu(grid(), L"> Different color...");
        Access::openRowMenu(window);
    }
    EXPECT_EQ(previews, (std::vector<std::optional<RgbColor>>{RgbColor{200, 0, 0}, RgbColor{0, 200, 0}}));
    const ConfigView& view = cfggrid::getDataView(grid());
    // After cancelling, A has its old colour and B again none. The preview is a separate value and
    // is empty for both, so nothing of the trial colours stays visible.
    EXPECT_EQ(view.getItem(jobs[0]).details->cfgItem.backColor, old);
    EXPECT_EQ(view.getItem(jobs[1]).details->cfgItem.backColor, std::nullopt);
    for (const PathString& job : jobs)
        EXPECT_EQ(view.getItem(job).details->backColorPreview, std::nullopt);

    {
        kiv::test::ModalScript script;
        script.answer(L"", moveThrough(wxID_OK));
        MenuScript menu(grid(), L"> Different color...");
        Access::openRowMenu(window);
    }
    for (const PathString& job : jobs)
    {
        // The last colour set counts: both entries get 0, 200, 0 and not the 200, 0, 0 set before
        // it, and the preview is cleared here as well.
        EXPECT_EQ(view.getItem(job).details->cfgItem.backColor, (RgbColor{0, 200, 0}));
        EXPECT_EQ(view.getItem(job).details->backColorPreview, std::nullopt);
    }
}

TEST_F(HistoryTest, labelMenuHidesAColumnIntoTheNameColumnAndKeepsTheNameColumn)
{
    const std::vector<kiv::ColumnAttribute> before = grid().getColumnConfig();
    // Columns are read by index below, 0 for the name and 2 for the log, so the test stops if
    // there are not three.
    ASSERT_EQ(before.size(), 3u);
    {
        MenuScript menu(grid(), L"Log");
        Access::openLabelMenu(window);
        ASSERT_TRUE(menu.find(L"Name"));
        EXPECT_FALSE(menu.find(L"Name")->enabled);
        ASSERT_TRUE(menu.find(L"Log"));
        EXPECT_TRUE(menu.find(L"Log")->checked);
    }
    const std::vector<kiv::ColumnAttribute> after = grid().getColumnConfig();
    EXPECT_FALSE(after[2].visible);
    // The name column takes over the hidden column's offset, and the grid's columns keep their
    // total width.
    EXPECT_EQ(after[0].offset, before[0].offset + before[2].offset);

    MenuScript menu(grid(), L"Default");
    Access::openLabelMenu(window);
    EXPECT_EQ(grid().getColumnConfig(), getCfgGridDefaultColumns());
}

TEST_F(HistoryTest, aFileThatCannotBeDeletedAndIsIgnoredKeepsItsEntry)
{
    const std::vector<PathString> jobs = addJobs({"A", "B", "C"});
    fs::remove(jobs[2].c_str()); // gone behind the window's back: it cannot be moved to the trash
    select(0, 1);
    // Added to the selection without clearing it: rows 0 and 2 are selected, A and C, while B
    // between them is not.
    grid().selectRange(2, 3, true, std::nullopt, kiv::SelectEventMode::silent);
    {
        kiv::test::ModalScript script;
        script.answer(L"", static_cast<int>(kiv::ConfirmationButton::accept)); // delete
        script.answer(L"Error", static_cast<int>(kiv::ConfirmationButton::accept)); // ignore
        // A can be moved and C cannot, so the question about deleting is followed by one error.
        Access::removeSelected(window, true);
    }
    // Ignoring the error drops A alone. C keeps its entry although its file is gone, and B was
    // never selected; as the first row left, it becomes the active file.
    EXPECT_EQ(historyPaths(), (std::vector{jobs[1], jobs[2]}));
    EXPECT_FALSE(exists(jobs[0]));
    EXPECT_EQ(Access::activeFiles(window), std::vector{jobs[1]});
}
}
