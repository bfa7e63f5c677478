// ctest-labels: gui
// The main window's construction, event bindings, closing and start-up, on a real window: the panes
// as built, an identity the desktop refuses, About once per program version, the configuration the
// ordinary start opens, the error logs of earlier processes, the pane menu items, keys, clicks and
// sorting, and what closing, a forced close, the destructor and the shutdown callback write or report.
#include "ui/main/main_dialog.h"
#include "ui/main/folder_pair.h"
#include "ui/main/main_dialog_startup.h"
#include "ui/main/taskbar_identity.h"
#include "ui/main/tests/main_window_testutil.h"
#include "ui/main/tests/recording_commands_testutil.h"

#include "base/build_info.h"
#include "base/config/global_config_file.h"
#include "base/config/merge_config.h"
#include "base/config/program_folders.h"
#include "base/log/error_log.h"
#include "base/log/log_text.h"
#include "base/tests/model_testutil.h"
#include "kiv/dpi_scale.h"
#include "kiv/extra_log.h"
#include "kiv/file_path.h"
#include "kiv/tests/sandbox_testutil.h"
#include "ui/grids/cfg_grid.h"
#include "ui/grids/file_grid.h"
#include "ui/dialogs/update_check.h"
#include "ui/grids/log_panel.h"
#include "wx+/event_pump.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <wx/app.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/stattext.h>

#include <filesystem>
#include <optional>

namespace mrq
{
// Gives the tests direct reach into the window's members. It holds a plain reference and owns
// nothing, so it must not be used after the window is gone. Several accessors hand back
// references, so a test can change the live state as well as read it.
struct MainDialogTestAccess
{
    MainDialog& w;

    wxAuiManager& panes() { return w.auiManager; }
    wxPanel& logPane() { return w.logPane(); }
    wxPanel* topButtonsPanel() { return w.topButtonsPanel; }
    // Writable on purpose: the tests set it to true to stand for a running operation without
    // starting one, and set it back to false to stand for its end.
    bool& operationInProgress() { return w.operationInProgress; }
    FolderComparison& result() { return w.comparisonResult; }
    PathString& lastRunConfigPath() { return w.lastRunConfigPath; }
    const std::vector<PathString>& activeFiles() const { return w.activeConfigFiles; }
    MwrGuiConfig current() const { return w.getCurrentGuiConfig(); }
    const GlobalConfig& globalConfig() const { return w.globalConfig; }
    std::vector<FolderPairPanel*>& pairs() { return w.additionalFolderPairs; }
    void insertPairs(const std::vector<LocalPairConfig>& newPairs) { w.insertAddFolderPair(newPairs, 0); }
    wxPanel& statusPanel() { return *w.statusPanel; }
    void updateStatusBar(const FileView::ItemStats& left, const FileView::ItemStats& right) { w.updateStatusBar(left, right); }
    void systemShutdown() { w.onSystemShutdown(); }
    void shutdownCallback() { (*w.shutdownCallback)(); }
    void clearResult() { w.clearComparisonResult(false); }
    void showFindPanel() { w.showFindPanel(true); }
    void findNext() { w.findNext(true); }
    wxPanel& searchPanel() { return *w.searchPanel; }
    // Null until the search bar is first used, as the controls of the bar are not built with the
    // window; check it before reading from it.
    wxTextCtrl* searchField() { return w.searchEdit; }
    wxCheckBox* matchCase() { return w.matchCaseCheck; }
    wxBitmapButton* closeSearchButton() { return w.closeSearchButton; }
    GlobalConfig collect() { return w.collectGlobalConfig(); }
    void showLogPanel() { w.showLogPanel(true); }
    // An empty string when the label does not exist yet, so the call is also allowed before the
    // log pane is built.
    wxString resultText() const { return w.resultLabel ? w.resultLabel->GetLabelText() : wxString(); }
    void setLastLog(const std::shared_ptr<const std::vector<kiv::LogEntry>>& log)
    {
        // The summary's result is fixed at finishedWarning, whatever the log holds, so a test that
        // passes a log here has to expect that label in the header.
        w.setLastOperationLog(ProcessSummary{.result = SyncResult::finishedWarning}, log);
    }
};
}

using namespace mrq;
using kiv::test::native;

namespace
{
std::string pathOf(const PathString& path) { return std::string(path.view()); }

// Fetching also empties the log: the tests call this once and drop the result to get rid of
// entries left by earlier work, then call it again and expect just the new ones. Calling it twice
// in a check would lose the messages.
std::vector<std::wstring> extraLogMessages()
{
    std::vector<std::wstring> messages;
    for (const kiv::LogEntry& entry : kiv::impl::fetchExtraLogEntries())
        messages.push_back(kiv::utfConvert<std::wstring>(entry.message));
    return messages;
}

// Answers the next popup after reading its detail text.
void answerPopupReadingDetails(kiv::test::ModalScript& script, std::wstring& details)
{
    script.answer(L"", [&details](wxDialog& dialog)
    {
        // Searches the dialog depth first for the rich text view. It is a std::function because a
        // plain lambda cannot call itself by name. Without such a view the details stay as they
        // were, and with several the last one visited wins. The string is held by reference, so
        // the caller's variable must still exist when the popup is answered.
        std::function<void(wxWindow&)> findDetails = [&](wxWindow& window)
        {
            if (auto* view = dynamic_cast<wxRichTextCtrl*>(&window))
                details = view->GetValue().ToStdWstring();
            for (wxWindow* child : window.GetChildren())
                findDetails(*child);
        };
        findDetails(dialog);
        return static_cast<int>(wxID_CANCEL);
    });
}

// A path below a regular file: writing there fails, also as root.
struct BlockedFolder
{
    kiv::test::TempFolder folder;
    BlockedFolder() { kiv::test::writeFile(folder / "blocker", "a file, not a folder"); }
    // For example, below("LastRun.mwr_gui") gives blocker/LastRun.mwr_gui inside the temporary
    // folder. As "blocker" is a file, neither the path nor a folder for it can be created. The
    // object must outlive the window that gets the path, so the tests declare it before the
    // fixture.
    PathString below(const std::string& name) const { return native(folder / ("blocker/" + name)); }
};
}

TEST(MainWindowConstruction, NinePanesAsTheLayoutNamesThem)
{
    test::MainWindowFixture fixture;
    MainDialogTestAccess access{fixture.window()};
    // The progress pane is made when an operation first asks for it, and joins the others then.
    EXPECT_FALSE(access.panes().GetPane(L"ProgressPanel").IsOk());
    // Eight now, nine after the next call, which is made just for its side effect of adding the
    // progress pane.
    EXPECT_EQ(access.panes().GetAllPanes().size(), 8u);
    fixture.window().getCompareProgressPanel();

    struct Expected
    {
        const char* name;
        int direction;
        int layer;
        int row; // of the top and bottom panes
        const wchar_t* caption;
        bool shown;
    };
    // In the order in which the manager holds the panes, as the loop compares by index. The
    // progress pane stands last because it is added last, although it is docked between two
    // others. A pane added to the window in another place shifts the entries here and the fixed
    // indexes below.
    const Expected expected[] = {
        {"CenterPanel", wxAUI_DOCK_CENTER, 0, 0, L"", true},
        {"TopPanel", wxAUI_DOCK_TOP, 2, 1, L"Main Bar", true},
        {"FoldersPanel", wxAUI_DOCK_TOP, 2, 3, L"Folder Pairs", true},
        {"SearchPanel", wxAUI_DOCK_BOTTOM, 2, 3, L"Find", false},
        {"LogPanel", wxAUI_DOCK_BOTTOM, 2, 2, L"Log", false},
        {"ViewFilterPanel", wxAUI_DOCK_BOTTOM, 2, 1, L"View Settings", true},
        {"ConfigPanel", wxAUI_DOCK_LEFT, 3, 1, L"Configuration", true},
        {"OverviewPanel", wxAUI_DOCK_LEFT, 3, 2, L"Overview", true},
        {"ProgressPanel", wxAUI_DOCK_TOP, 2, 2, L"", false}, // between the main bar and the folder pairs
    };
    wxAuiPaneInfoArray& panes = access.panes().GetAllPanes();
    // Fatal, because the loop takes expected[i] for each pane and would read past the table if the
    // window had more panes than it lists.
    ASSERT_EQ(panes.size(), std::size(expected));
    for (size_t i = 0; i < panes.size(); ++i)
    {
        const wxAuiPaneInfo& pane = panes[i];
        const Expected& e = expected[i];
        EXPECT_EQ(pane.name, e.name);
        EXPECT_EQ(pane.dock_direction, e.direction) << e.name;
        EXPECT_EQ(pane.dock_layer, e.layer) << e.name;
        // The rows given for the left panes are not compared. What matters there is how the two
        // stand to each other, and the checks on dock_row and dock_pos after the loop cover that.
        if (e.direction != wxAUI_DOCK_LEFT)
        {
            EXPECT_EQ(pane.dock_row, e.row) << e.name;
        }
        EXPECT_EQ(pane.caption, e.caption) << e.name;
        EXPECT_EQ(pane.IsShown(), e.shown) << e.name;
    }
    // The indexes are those of the table above: 0 centre, 1 main bar, 2 folder pairs, 4 log, 6
    // configuration, 7 overview.
    EXPECT_EQ(panes[0].window, fixture.window().centerPanel);
    EXPECT_FALSE(panes[2].HasCloseButton()); // the folder pairs stay
    EXPECT_TRUE(panes[4].HasMaximizeButton());
    EXPECT_TRUE(panes[6].HasCaption());
    EXPECT_FALSE(panes[1].HasCaption());
    // Both share one row of the left dock, where the smaller dock_pos is placed higher. Equal rows
    // alone would leave their order open, and the order alone would allow them side by side.
    EXPECT_LT(panes[6].dock_pos, panes[7].dock_pos) << "the configuration above the overview";
    EXPECT_EQ(panes[6].dock_row, panes[7].dock_row);
    EXPECT_GE(fixture.window().GetMinSize().y, kiv::dipToPixels(400));
}

// At the first start's size and at the smallest the window can be made, the main bar shows every button
// whole: none is squeezed below its own minimum (GTK then warns of a negative width) or cut at the edge.
TEST(MainWindowConstruction, theMainBarShowsWholeAtTheDefaultAndTheMinimumSize)
{
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();
    // The same window goes through both sizes, the default first, because it has that size only
    // until SetSize is called.
    for (const bool minimum : {false, true})
    {
        SCOPED_TRACE(minimum ? "minimum size" : "default size");
        if (minimum)
            window.SetSize(window.GetMinSize());
        // The sizes of the buttons are those of the last layout, so they are read after the window
        // has come to rest; right after SetSize they could still be the old ones.
        ASSERT_TRUE(kiv::test::waitUntilSettled(window));
        wxWindow& bar = *MainDialogTestAccess{window}.topButtonsPanel();
        for (wxWindow* control : bar.GetChildren())
            if (control->IsShown())
            {
                // The effective minimum takes the control's best size where no minimum was set, so
                // a button without an explicit minimum is held to the room its label needs.
                EXPECT_GE(control->GetSize().x, control->GetEffectiveMinSize().x) << control->GetName() << " " << control->GetLabel();
                // GetRight is the last column the control covers, not the one after it: at x = 10
                // with a width of 90 it is 99.
                EXPECT_LE(control->GetRect().GetRight(), bar.GetClientSize().x) << control->GetName();
            }
    }
}

// At the smallest the window can be made, the status bar's texts and pictures, each of the longest a
// large comparison gives, lie side by side in the bar: none overlaps another or reaches past its edge.
TEST(MainWindowConstruction, theStatusBarTextsDoNotOverlapAtTheMinimumSize)
{
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();
    MainDialogTestAccess access{window};
    const FileView::ItemStats large{.fileCount = 1'234'567, .folderCount = 234'567, .bytes = 987'654'321'000};
    // The long texts are set before the window shrinks, so that the layout made for the minimum
    // size already has to find room for them.
    access.updateStatusBar(large, large);
    window.SetSize(window.GetMinSize());
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));

    wxPanel& bar = access.statusPanel();
    std::vector<wxWindow*> shown;
    for (wxWindow* control : bar.GetChildren())
        if (control->IsShown())
            shown.push_back(control);
    // Two sides with three texts each and the centre text make 7. Without this check the loops
    // below would pass on an empty or half-filled bar.
    ASSERT_GE(shown.size(), 7u); // per side a folder count, a file count and a size; the centre text
    // Starting j after i compares each pair once and no control with itself, which would count as
    // an overlap: 7 controls make 21 comparisons.
    for (size_t i = 0; i < shown.size(); ++i)
    {
        const wxRect rect = shown[i]->GetRect();
        EXPECT_TRUE(wxRect(bar.GetClientSize()).Contains(rect)) << shown[i]->GetLabel() << " outside the bar";
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(rect.Intersects(shown[j]->GetRect())) << shown[i]->GetLabel() << " overlaps " << shown[j]->GetLabel();
    }
}

// The log view inside the log pane, or null; its grid's rows, one per message line.
LogPanel* findLogView(wxWindow& pane)
{
    for (wxWindow* child : pane.GetChildren())
        if (auto* view = dynamic_cast<LogPanel*>(child))
            return view;
    return nullptr;
}

// The grid may sit at any depth in the view, so the children are searched recursively and the
// first grid found is taken. A view without a grid gives 0, which none of the cases expects, so a
// missing grid fails the test as a wrong row count.
size_t logRows(LogPanel& view)
{
    std::function<kiv::Grid*(wxWindow&)> findGrid = [&](wxWindow& window) -> kiv::Grid*
    {
        if (auto* grid = dynamic_cast<kiv::Grid*>(&window))
            return grid;
        for (wxWindow* child : window.GetChildren())
            if (kiv::Grid* grid = findGrid(*child))
                return grid;
        return nullptr;
    };
    kiv::Grid* grid = findGrid(view);
    return grid ? grid->getRowCount() : 0;
}

TEST(MainWindowConstruction, TheLogPaneIsMadeByItsFirstUseAndShowsWhatItWasGiven)
{
    auto twoEntries = std::make_shared<std::vector<kiv::LogEntry>>();
    twoEntries->push_back({1'700'000'000, kiv::MessageType::warning, kiv::Utf8String("low disk space")});
    twoEntries->push_back({1'700'000'001, kiv::MessageType::error, kiv::Utf8String("cannot copy")});
    struct Case
    {
        const char* firstUse;
        std::shared_ptr<const std::vector<kiv::LogEntry>> log; // given before the pane is shown; null: none
        bool byDockingLayout; // the pane shown by the layout manager, as a stored layout would, not the window's own call
        size_t rows;
        SyncResult result;
    };
    // Without a log the pane shows one placeholder row and the label for an aborted run. With the
    // two entries it shows two rows and the warning result that setLastLog passes along. The third
    // case differs from the first just in who shows the pane.
    for (const Case& c : {Case{"showing the pane", nullptr, false, 1, SyncResult::aborted}, Case{"a log", twoEntries, false, 2, SyncResult::finishedWarning},
                          Case{"the layout manager", nullptr, true, 1, SyncResult::aborted}})
    {
        SCOPED_TRACE(c.firstUse);
        // A new window for each case, because a first use happens once in a window's life.
        test::MainWindowFixture fixture;
        MainDialogTestAccess access{fixture.window()};
        EXPECT_TRUE(access.logPane().GetChildren().empty()) << "nothing of the pane is built for the start, its header neither";

        if (c.log)
            access.setLastLog(c.log);
        if (c.byDockingLayout)
        {
            // Goes past the window's own showLogPanel, so the pane's contents have to be built in
            // answer to the layout manager showing it. Changes to a pane take effect with Update.
            access.panes().GetPane(L"LogPanel").Show();
            access.panes().Update();
        }
        else
            access.showLogPanel();
        LogPanel* view = findLogView(access.logPane());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(logRows(*view), c.rows); // without a log: the one line "No log entries"
        EXPECT_EQ(access.resultText(), getSyncResultLabel(c.result)) << "the header reports what the pane was last given";
        EXPECT_TRUE(access.panes().GetPane(L"LogPanel").IsShown());
        // The view gets its size when the pane is laid out, which may come after the call that
        // showed it, so the events are pumped until both sides are above zero.
        EXPECT_TRUE(kiv::pumpEventsUntil([&] { return view->GetSize().y > 0 && view->GetSize().x > 0; })) << "laid out in the pane";
    }
}

TEST(MainWindowConstruction, TheSearchBarIsMadeByItsFirstUseWithTheStoredCaseAndItsContentsSizes)
{
    // The pane's entry of the saved layout: its sizes among them.
    const auto searchPaneLayout = [](const GlobalConfig& cfg)
    {
        // at() throws if nothing was saved for the present scale, which fails the test instead of
        // comparing empty text.
        const std::wstring& layout = cfg.dpiLayouts.at(kiv::getDpiScalePercent()).panelLayout;
        const size_t begin = layout.find(L"name=SearchPanel;");
        // Cuts from the name up to the next '|', which ends a pane's entry: a name at 40 and a bar
        // at 100 give 60 characters. If no bar follows, the count becomes larger than the text and
        // substr stops at its end. No entry at all gives an empty string, which the cases that
        // show the bar reject.
        return begin == std::wstring::npos ? std::wstring() : layout.substr(begin, layout.find(L'|', begin) - begin);
    };
    // Taken from the first case that shows the bar and then held against the others. It lives
    // outside the loop because each case has a window of its own.
    std::wstring layoutOfAShownBar;
    enum class FirstUse
    {
        ctrlF,
        findNextWithNothingTyped,
        layoutManager, // as a stored layout would show it, not the window's own call
        none,          // only the saved layout needs it; last: held against the layout the others saved
    };
    struct Case
    {
        const char* name;
        FirstUse firstUse;
    };
    for (const Case& c : {Case{"Ctrl+F", FirstUse::ctrlF}, Case{"F3 with nothing typed", FirstUse::findNextWithNothingTyped},
                          Case{"the layout manager", FirstUse::layoutManager}, Case{"never shown", FirstUse::none}})
    {
        SCOPED_TRACE(c.name);
        GlobalConfig globalCfg = test::makeTestGlobalConfig();
        // Stored before the window exists, then looked for in two places: in the check box once
        // the bar is built, and in the collected settings, also when the bar never was. Reading it
        // back from a check box that does not exist yet must not lose it.
        globalCfg.mainDlg.searchCaseSensitive = true;
        test::MainWindowFixture fixture({.globalConfig = globalCfg});
        MainDialog& window = fixture.window();
        MainDialogTestAccess access{window};
        EXPECT_TRUE(access.searchPanel().GetChildren().empty()) << "nothing of the bar is built for the start";
        EXPECT_EQ(access.searchField(), nullptr);

        switch (c.firstUse)
        {
            case FirstUse::ctrlF:
                // The shortcut is simulated without naming a target, so the grid has to hold the
                // focus first. The checks are fatal because otherwise the key could land in some
                // other window.
                ASSERT_TRUE(kiv::test::waitUntilSettled(window.leftGrid->getCellArea()));
                window.leftGrid->SetFocus();
                ASSERT_TRUE(kiv::test::waitForFocus(window.leftGrid->getCellArea()));
                kiv::test::simulateKey('F', wxMOD_CONTROL);
                break;
            case FirstUse::findNextWithNothingTyped:
                access.findNext();
                break;
            case FirstUse::layoutManager:
                access.panes().GetPane(L"SearchPanel").Show();
                access.panes().Update();
                break;
            case FirstUse::none:
                break;
        }
        // The window has never built the bar, yet the saved entry must equal that of the windows
        // that did, sizes included. Collecting the settings therefore has to find those sizes
        // without the bar having been shown.
        if (c.firstUse == FirstUse::none)
        {
            EXPECT_EQ(access.searchField(), nullptr);
            const GlobalConfig saved = access.collect();
            EXPECT_TRUE(saved.mainDlg.searchCaseSensitive);
            EXPECT_EQ(searchPaneLayout(saved), layoutOfAShownBar) << "the layout saved as a window that showed the bar saves it";
            continue;
        }

        ASSERT_NE(access.searchField(), nullptr);
        EXPECT_TRUE(access.panes().GetPane(L"SearchPanel").IsShown());
        EXPECT_TRUE(access.matchCase()->GetValue()) << "the stored case";
        EXPECT_TRUE(access.closeSearchButton()->GetBitmapLabel().IsOk());
        EXPECT_EQ(access.searchField()->GetMinSize().x, kiv::dipToPixels(220));
        // A search started by the user moves the focus into the field. When the layout manager
        // shows the pane, no focus is asked for, so none is checked.
        if (c.firstUse != FirstUse::layoutManager)
        {
            EXPECT_TRUE(kiv::test::waitForFocus(*access.searchField()));
        }

        // The expected sizes come from the sizer of the built bar, not from fixed numbers, as they
        // depend on font and theme. With 100 pixels as the least width, contents of 340 x 30 give
        // a minimum of 100 x 30 and a best size of 340 x 30, while contents of 80 x 30 give 100 x
        // 30 for both.
        const wxSize fitted = access.searchPanel().GetSizer()->GetMinSize();
        EXPECT_GT(fitted.y, 0);
        const wxAuiPaneInfo& pane = access.panes().GetPane(L"SearchPanel");
        EXPECT_EQ(pane.min_size, wxSize(kiv::dipToPixels(100), fitted.y));
        EXPECT_EQ(pane.best_size, wxSize(std::max(fitted.x, kiv::dipToPixels(100)), fitted.y));

        // Its hooks are connected: the close button hides the pane.
        wxCommandEvent click(wxEVT_BUTTON, access.closeSearchButton()->GetId());
        click.SetEventObject(access.closeSearchButton());
        access.closeSearchButton()->ProcessWindowEvent(click);
        EXPECT_FALSE(access.panes().GetPane(L"SearchPanel").IsShown());

        // Collected after the close button has hidden the bar again. A pane's entry also records
        // whether it is hidden, so the text could not match that of the window that never showed
        // the bar if it were still open here.
        const GlobalConfig saved = access.collect();
        EXPECT_TRUE(saved.mainDlg.searchCaseSensitive);
        const std::wstring layout = searchPaneLayout(saved);
        EXPECT_FALSE(layout.empty());
        if (layoutOfAShownBar.empty())
            layoutOfAShownBar = layout;
        EXPECT_EQ(layout, layoutOfAShownBar);
    }
}

TEST(MainWindowConstruction, ARefusedIdentityIsLoggedAndTheWindowOpens)
{
    extraLogMessages();
    // Replaces the step that sets the identity, so it has to be in place before the window is
    // constructed. The error it throws must end up in the log and must not leave the constructor.
    setWindowAppUserModelIdForTesting([](wxWindow&, const std::string& appId, const PathString&, const std::wstring& displayName)
    {
        EXPECT_EQ(appId, "Tobrin.Mirrorwright");
        EXPECT_EQ(displayName, L"Mirrorwright");
        throw kiv::SysError(L"The property store is read-only.");
    });
    {
        test::MainWindowFixture fixture({.waitUntilShown = false}); // the start-up task would take the entry
        // Put back at once, ahead of the fatal check below, so that an early return cannot leave
        // the failing step in place for later tests.
        setWindowAppUserModelIdForTesting(nullptr);
        ASSERT_NE(fixture.get(), nullptr);
        const std::vector<std::wstring> logged = extraLogMessages();
        // The general heading, a blank line and the text of the thrown error, in one entry.
        // Searching for it, rather than expecting a single entry, lets other messages of the start
        // stand beside it.
        EXPECT_NE(std::find(logged.begin(), logged.end(), L"Error during process initialization.\n\nThe property store is read-only."), logged.end());
        EXPECT_TRUE(kiv::test::waitUntilShown(fixture.window()));
    }
}

// One version, the project's in CMake (its first two numbers), in the title, in the About box that
// comes once per version, as the version that box remembers, and as the one the update check names.
TEST(MainWindowStartup, AboutOncePerProgramVersion)
{
    const std::string projectVersion = MW_VERSION;
    // Drops the last part of the number: "3.2.1" becomes "3.2". The copy into a wide string below
    // goes character by character, which is right for the plain digits and dots of a version.
    const std::string version = projectVersion.substr(0, projectVersion.rfind('.'));
    const std::wstring wideVersion(version.begin(), version.end());

    GlobalConfig firstStart = test::makeTestGlobalConfig();
    // The remembered version has to differ from the running one, or the window sees no reason to
    // show About.
    firstStart.welcomeDialogLastVersion = "14.13";
    {
        // Made before the window, because About comes up during its start and an unscripted popup
        // fails the test. The block ends the script before the second window is opened, so an
        // About there would be noticed.
        kiv::test::ModalScript script;
        std::wstring aboutVersionLine;
        const std::function<void(const wxWindow&)> findVersionLine = [&](const wxWindow& window) {
            for (const wxWindow* child : window.GetChildren())
            {
                if (const auto* text = dynamic_cast<const wxStaticText*>(child); text && text->GetLabelText().StartsWith(L"Version: "))
                    aboutVersionLine = text->GetLabelText().ToStdWstring();
                findVersionLine(*child);
            }
        };
        script.answer(L"About", [&](wxDialog& about) {
            findVersionLine(about);
            return wxID_CANCEL;
        });
        test::MainWindowFixture fixture({.globalConfig = firstStart});
        // The version line is filled in while the dialog is answered, so it is still empty before
        // this wait ends.
        EXPECT_TRUE(kiv::pumpEventsUntil([&] { return !script.answered().empty(); }));
        // Searching backwards from position 0 with a result of 0 means "starts with". The bullet
        // after the number belongs to the check: without it, "3.2" would also accept a line that
        // says "3.21".
        EXPECT_EQ(aboutVersionLine.rfind(L"Version: " + wideVersion + L" \u2022", 0), 0u) << aboutVersionLine;
        const std::wstring title = fixture.window().GetTitle().ToStdWstring();
        EXPECT_NE(title.find(L"Mirrorwright " + wideVersion), std::wstring::npos) << title;
        const kiv::FormParams request = getUpdateRequestParams();
        EXPECT_NE(std::find(request.begin(), request.end(), std::pair<std::string, std::string>{"mwr_version", version}), request.end());
        // Closing writes the global settings, so it has to come before they are read from the file
        // below.
        EXPECT_TRUE(fixture.close());
    }
    const auto stored = readGlobalConfigFile(test::MainWindowFixture::globalConfigFilePath(), makeSettingsEnvironment(
        getInstallDirPath(), getResourceDirPath(), getConfigDirPath(), isPortableVersion()));
    EXPECT_EQ(stored.config.welcomeDialogLastVersion, version);

    // Started with the settings just read, so the version the first window stored decides whether
    // About comes again.
    test::MainWindowFixture again({.globalConfig = stored.config, .keepConfigFolder = true}); // an unscripted About would fail
    // There is no event to wait for when nothing should happen, so a late popup is given 200 ms to
    // appear.
    kiv::pumpEventsFor(std::chrono::milliseconds(200));
}

TEST(MainWindowStartup, WithoutFilesTheDefaultsWithTheDefaultFilter)
{
    GlobalConfig globalCfg = test::makeTestGlobalConfig();
    globalCfg.defaultFilter.exclude = PathString("*.tmp");
    // The one remembered file does not exist and no last session is listed beside it. The window
    // then starts on the defaults with no active file, and does not report the missing name as
    // active.
    globalCfg.mainDlg.lastUsedCfgFiles = {PathString("/gone/a.mwr_gui")};
    test::MainWindowFixture fixture({.globalConfig = globalCfg, .fromGlobalConfig = true});
    MainDialogTestAccess access{fixture.window()};

    EXPECT_TRUE(access.activeFiles().empty());
    EXPECT_EQ(access.current().mainCfg.globalFilter, globalCfg.defaultFilter);
}

TEST(MainWindowStartup, TheLastSessionWhenALastUsedFileIsGone)
{
    MwrGuiConfig lastSession;
    lastSession.mainCfg.firstPair.folderPhraseLeft = PathString("/home/u/last");
    // Emptied before the session file is written, and the fixture below is told to keep the
    // folder; either step in another order would leave the window without the file it is to open.
    test::clearConfigFolder();
    writeGuiConfigFile(lastSession, test::MainWindowFixture::lastRunConfigFilePath());

    GlobalConfig globalCfg = test::makeTestGlobalConfig();
    // One name that exists and one that does not. The list is not opened in part as a merged
    // configuration: the active files are the last session alone, which happens to be the entry
    // that exists.
    globalCfg.mainDlg.lastUsedCfgFiles = {test::MainWindowFixture::lastRunConfigFilePath(), PathString("/gone/a.mwr_gui")};
    test::MainWindowFixture fixture({.globalConfig = globalCfg, .keepConfigFolder = true, .fromGlobalConfig = true});
    MainDialogTestAccess access{fixture.window()};

    EXPECT_EQ(access.activeFiles(), std::vector<PathString>{test::MainWindowFixture::lastRunConfigFilePath()});
    EXPECT_EQ(access.current().mainCfg.firstPair.folderPhraseLeft, PathString("/home/u/last"));
}

TEST(MainWindowStartup, ErrorLogsOfEarlierProcessesAreTakenUnlessAResultIsShown)
{
    const std::string errorLog = pathOf(kiv::appendPath(getConfigDirPath(), PathString("ErrorLog 2026-12-17 134512.045.xml")));
    // Run anew for each block, because the first one ends with the file deleted. It clears the
    // folder first so that this log is the one file the window finds there.
    const auto writeErrorLog = [&]
    {
        test::clearConfigFolder();
        writeErrorLogXml({{.time = 1, .type = kiv::MessageType::warning, .message = kiv::Utf8String("low disk space")}}, native(errorLog));
    };
    {
        writeErrorLog();
        test::MainWindowFixture fixture({.keepConfigFolder = true});
        EXPECT_TRUE(kiv::pumpEventsUntil([&] { return !kiv::test::exists(errorLog); })) << "read and deleted half a second after start";
    }
    {
        writeErrorLog();
        // Does not wait for the window to be shown, so that the result is in place before the
        // delayed task looks for one.
        test::MainWindowFixture fixture({.keepConfigFolder = true, .waitUntilShown = false});
        MainDialogTestAccess access{fixture.window()};
        access.result().push_back(test::makeBaseFolderPair()); // as after a comparison from the command line
        // Longer than the half second after which the logs are read, so a file still there
        // afterwards was left alone and not just unread.
        kiv::pumpEventsFor(std::chrono::milliseconds(800));
        EXPECT_TRUE(kiv::test::exists(errorLog));
        access.result().clear();
    }
}

TEST(MainWindowEvents, PaneMenuItemsStandForHiddenPanes)
{
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();
    MainDialogTestAccess access{window};
    const auto openToolsMenu = [&]
    {
        // Sends the event of an opening menu without popping one up, which would wait for the
        // user. The window brings its pane items up to date in answer to it, so the menu has to be
        // "opened" again after each change before the labels are read.
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, window.toolsMenu);
        window.GetEventHandler()->ProcessEvent(open);
    };
    const auto paneItemsInMenu = [&]
    {
        std::vector<wxString> labels;
        for (const wxMenuItem* item : window.toolsMenu->GetMenuItems())
            if (item->GetItemLabelText().StartsWith(L"Show \""))
                labels.push_back(item->GetItemLabelText());
        return labels;
    };

    openToolsMenu();
    EXPECT_TRUE(paneItemsInMenu().empty());

    access.panes().GetPane(window.configPanel).Hide();
    access.panes().GetPane(window.topButtonsPanel).Hide();
    access.panes().Update();
    openToolsMenu();
    // Listed in the order of the menu, not in the order of hiding: the configuration was hidden
    // first but comes second.
    EXPECT_EQ(paneItemsInMenu(), (std::vector<wxString>{L"Show \"Main Bar\"", L"Show \"Configuration\""}));

    wxCommandEvent choose(wxEVT_MENU, window.showConfigItem->GetId());
    window.GetEventHandler()->ProcessEvent(choose);
    EXPECT_TRUE(access.panes().GetPane(window.configPanel).IsShown());
    openToolsMenu();
    EXPECT_EQ(paneItemsInMenu(), std::vector<wxString>{L"Show \"Main Bar\""});
}

TEST(MainWindowEvents, MenuCommandsReachTheirHooks)
{
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();
    const auto choose = [](wxMenuItem& item) { item.GetMenu()->SendEvent(item.GetId()); }; // as the menu does
    {
        kiv::test::ModalScript script;
        script.answer(L"About", wxID_CANCEL);
        choose(*window.aboutItem);
    }
    MainDialogTestAccess{window}.operationInProgress() = true;
    choose(*window.exitItem); // only asks: the close hook refuses while an operation runs
    // A destroyed frame is deleted later, when the program is idle, so the pointer alone would
    // tell nothing. This asks whether the deletion has been requested, which shows at once that
    // the close was refused.
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(&window));

    MainDialogTestAccess{window}.operationInProgress() = false;
    choose(*window.exitItem);
    EXPECT_TRUE(fixture.waitUntilGone());
}

TEST(MainWindowEvents, TheLogPaneCloseButtonIsVetoed)
{
    test::MainWindowFixture fixture;
    MainDialogTestAccess access{fixture.window()};
    // The overview is the counter-case: its event must pass without a veto, so a handler that
    // vetoes every pane fails too.
    for (wxWindow* pane : {static_cast<wxWindow*>(&access.logPane()), static_cast<wxWindow*>(fixture.window().overviewGrid)})
    {
        // Built by hand with manager and pane filled in, as the handler finds out from them which
        // pane is meant. Sending the event closes nothing by itself, so just the veto is looked
        // at.
        wxAuiManagerEvent close(wxEVT_AUI_PANE_CLOSE);
        close.SetManager(&access.panes());
        close.SetPane(&access.panes().GetPane(pane));
        access.panes().ProcessEvent(close);
        EXPECT_EQ(close.GetVeto(), pane == &access.logPane());
    }
}

TEST(MainWindowEvents, ArrowKeysOutsideTheListsGoToTheLeftGrid)
{
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    const auto pressDown = [&](wxWindow& focus)
    {
        // The focus is really moved and not merely named in the event, since the handler may ask
        // for the focused window; the key itself goes straight to the main window's handler.
        focus.SetFocus();
        EXPECT_TRUE(kiv::test::waitForFocus(focus));
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_DOWN;
        key.SetEventObject(&focus);
        window.GetEventHandler()->ProcessEvent(key);
    };
    const auto focusIs = [](const wxWindow& expected) { return kiv::pumpEventsUntil([&] { return wxWindow::FindFocus() == &expected; }); };
    pressDown(*window.compareButton);
    EXPECT_TRUE(focusIs(window.leftGrid->getCellArea()));

    pressDown(window.configHistoryGrid->getCellArea());
    // A wrong move of the focus might arrive late, and nothing signals that it will not come, so
    // some time is allowed before looking.
    kiv::pumpEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(wxWindow::FindFocus(), &window.configHistoryGrid->getCellArea()) << "the history keeps its own arrow keys";
}

TEST(MainWindowEvents, GridPaneAndHistoryBindingsThatOpenNoMenuReachTheirHandlers)
{
    kiv::test::TempFolder temp;
    // The file exists on the left side only, so the comparison gives a row with an item on the
    // left and none on the right, which the double clicks further down need.
    for (const char* side : {"left", "right"})
        std::filesystem::create_directories(temp / side);
    kiv::test::writeFile(temp / "left/a.txt", "a");
    MwrGuiConfig cfg;
    cfg.mainCfg.firstPair.folderPhraseLeft = native(temp / "left");
    cfg.mainCfg.firstPair.folderPhraseRight = native(temp / "right");
    const PathString cfgFile = native(temp / "job.mwr_gui");
    writeGuiConfigFile(cfg, cfgFile);
    // Declared before the window and so destroyed after it: the openers that the window starts are
    // recorded for as long as it exists.
    test::RecordingCommands commands;
    // The configuration file is passed along as well as its contents, so that the history has an
    // entry for the keys and clicks to act on.
    test::MainWindowFixture fixture({.config = cfg, .referenceFiles = {cfgFile}});
    MainDialog& window = fixture.window();
    MainDialogTestAccess access{fixture.window()};
    const auto send = [](wxWindow& target, wxEvent& event)
    {
        event.SetEventObject(&target);
        target.GetEventHandler()->ProcessEvent(event);
    };

    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_NUMPAD_ENTER;
    send(*window.configHistoryGrid, enter);
    // One folder pair gives one entry in the result. The check is fatal because the later steps
    // need the rows of a finished comparison.
    ASSERT_EQ(access.result().size(), 1u) << "Enter in the history compares";
    // Emptied so that the next result can only come from the double click and not be left over
    // from the Enter key.
    access.clearResult();
    kiv::GridClickEvent historyDoubleClick(kiv::GRID_EVT_MOUSE_LEFT_DCLICK, 0, kiv::HoverArea::none, wxPoint());
    send(*window.configHistoryGrid, historyDoubleClick);
    ASSERT_EQ(access.result().size(), 1u) << "a double click in the history compares";

    // A double click on a row runs the first external application on the item of that side: "Show in
    // file manager" opens the left item's folder, and on the right, where the item is missing, the base folder.
    for (kiv::Grid* grid : {window.leftGrid, window.rightGrid})
    {
        kiv::GridClickEvent doubleClick(kiv::GRID_EVT_MOUSE_LEFT_DCLICK, 0, kiv::HoverArea::none, wxPoint());
        send(*grid, doubleClick);
    }
    // Each opener runs as a process of its own: they may record in either order.
    std::vector<test::RecordingCommands::Call> opened = commands.waitForCalls(2);
    // The calls compare by command and then by argument, so sorting puts "left" before "right"
    // whichever process was quicker.
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<test::RecordingCommands::Call>{{"xdg-open", temp / "left"}, {"xdg-open", temp / "right"}}));

    access.showFindPanel();
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    send(*window.searchPanel, escape);
    EXPECT_FALSE(access.panes().GetPane(window.searchPanel).IsShown());

    wxAuiPaneInfo& folderPairs = access.panes().GetPane(window.folderPairsPanel);
    // A size the panel cannot really have, so the comparison at the end holds only if the handler
    // has written the actual one over it.
    folderPairs.BestSize(wxSize(1, 1));
    wxAuiManagerEvent maximize(wxEVT_AUI_PANE_MAXIMIZE);
    maximize.SetManager(&access.panes());
    maximize.SetPane(&access.panes().GetPane(window.leftGrid));
    access.panes().ProcessEvent(maximize);
    EXPECT_EQ(folderPairs.best_size, window.folderPairsPanel->GetSize()) << "restored at the size it had";
}

TEST(MainWindowEvents, SortingTheHistoryAndTheMiddleGrid)
{
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();
    ConfigView& history = cfggrid::getDataView(*window.configHistoryGrid);
    // The two grids number their columns with different enums, so the column comes in as an int
    // and is converted to the grid's own type here.
    const auto clickLabel = [](kiv::Grid& grid, int columnType)
    {
        kiv::GridLabelClickEvent click(kiv::GRID_EVT_LABEL_LEFT_CLICK, static_cast<kiv::ColumnType>(columnType), wxPoint());
        grid.GetEventHandler()->ProcessEvent(click);
    };

    // The first click on the last sync column sets the flag to false and the second turns it to
    // true, while the name column starts with true. The starting direction thus depends on the
    // column and is not carried over from the one sorted before.
    clickLabel(*window.configHistoryGrid, static_cast<int>(ColumnTypeCfg::lastSync));
    EXPECT_EQ(history.getSortDirection(), (ConfigView::SortDirection{ColumnTypeCfg::lastSync, false}));
    clickLabel(*window.configHistoryGrid, static_cast<int>(ColumnTypeCfg::lastSync));
    EXPECT_EQ(history.getSortDirection(), (ConfigView::SortDirection{ColumnTypeCfg::lastSync, true}));
    clickLabel(*window.configHistoryGrid, static_cast<int>(ColumnTypeCfg::name));
    EXPECT_EQ(history.getSortDirection(), (ConfigView::SortDirection{ColumnTypeCfg::name, true}));

    const FileView& fileView = filegrid::getDataView(*window.centerGrid);
    // A click on the check box column must not sort, and the view has to be unsorted here for the
    // loop below to begin with a first click.
    clickLabel(*window.centerGrid, static_cast<int>(ColumnTypeCenter::checkbox));
    EXPECT_FALSE(fileView.getSortInfo());
    // The third click returns to ascending: the direction goes back and forth and the sorting is
    // not switched off in between.
    for (const bool ascending : {true, false, true})
    {
        clickLabel(*window.centerGrid, static_cast<int>(ColumnTypeCenter::action));
        ASSERT_TRUE(fileView.getSortInfo());
        EXPECT_EQ(std::get<ColumnTypeCenter>(fileView.getSortInfo()->sortColumn), ColumnTypeCenter::action);
        EXPECT_EQ(fileView.getSortInfo()->ascending, ascending);
    }
}

TEST(MainWindowEvents, AltPageKeysMoveAFurtherPair)
{
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    MainDialogTestAccess access{window};
    LocalPairConfig first, second;
    first.folderPhraseLeft = PathString("/a");
    second.folderPhraseLeft = PathString("/b");
    // Inserted at the front of the further pairs. The first pair is not among them and is still
    // empty, so the whole order reads "", "/a", "/b".
    access.insertPairs({first, second});
    ASSERT_EQ(access.pairs().size(), 2u);
    const auto pressAlt = [&](FolderPairPanel& pair, int keyCode)
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = keyCode;
        key.m_altDown = true;
        // The key names the left folder box of the pair as its source, and the focus is later
        // expected in the left box of the place the pair moved to.
        key.SetEventObject(pair.layout().leftFolderBox);
        pair.layout().GetEventHandler()->ProcessEvent(key);
    };
    // Reads the phrases from the configuration the window would save, not from the panels, so a
    // move that changed just the display would not pass.
    const auto leftPhrases = [&]
    {
        const MwrGuiConfig cfg = access.current();
        std::vector<PathString> phrases{cfg.mainCfg.firstPair.folderPhraseLeft};
        for (const LocalPairConfig& pair : cfg.mainCfg.additionalPairs)
            phrases.push_back(pair.folderPhraseLeft);
        return phrases;
    };

    pressAlt(*access.pairs()[1], WXK_PAGEDOWN); // already the last one
    EXPECT_EQ(leftPhrases(), (std::vector<PathString>{PathString(), PathString("/a"), PathString("/b")}));

    // The topmost further pair has the first pair above it, which has controls of its own. The two
    // change places: "", "/a", "/b" becomes "/a", "", "/b".
    pressAlt(*access.pairs()[0], WXK_PAGEUP);
    EXPECT_EQ(leftPhrases(), (std::vector<PathString>{PathString("/a"), PathString(), PathString("/b")}));
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return wxWindow::FindFocus() == window.leftFolderBox; }));
}

TEST(MainWindowClosing, RefusedWhileAnOperationRuns)
{
    test::MainWindowFixture fixture;
    MainDialogTestAccess access{fixture.window()};
    access.operationInProgress() = true;
    EXPECT_FALSE(fixture.close());
    EXPECT_TRUE(fixture.window().IsShown());
    // A refused close must not write anything: the session is still going on.
    EXPECT_FALSE(kiv::test::exists(pathOf(test::MainWindowFixture::lastRunConfigFilePath())));
    // Set back so that the window can be closed when the fixture ends.
    access.operationInProgress() = false;
}

// The window manager may deliver a click on the close box made while the window had only just
// appeared: it reaches the comparison that opening the window started, which ends first; the window
// then closes as a normal close does and no window keeps the program.
TEST(MainWindowClosing, ACloseDuringTheComparisonOpeningStartedIsMadeOnceItIsDone)
{
    kiv::test::TempFolder folders;
    for (const char* side : {"L", "R"})
        std::filesystem::create_directories(folders / side);
    kiv::test::writeFile(folders / "L/a.txt", "alpha");
    MwrGuiConfig cfg;
    cfg.mainCfg.firstPair.folderPhraseLeft = native(folders / "L");
    cfg.mainCfg.firstPair.folderPhraseRight = native(folders / "R");
    // The window is made without the fixture, as the close has to arrive while create is still at
    // work. What the test needs beforehand, an empty settings folder and the images, is therefore
    // done by hand.
    test::clearConfigFolder();
    test::loadProgramImages();
    // Other top-level windows may already be open, so the end is judged by the count returning to
    // this value and not by zero.
    const size_t windowsBefore = wxTopLevelWindows.size();

    // Left empty, it means the queued call never found a window; false means the close came
    // outside the comparison. Only true shows that the case under test took place.
    std::optional<bool> closedDuringComparison; // the close comes at the first event the comparison lets run
    // Queued before the window exists, so that it runs at the first chance the events get. It
    // refers to the local variable, which therefore has to outlive the wait further down.
    wxTheApp->CallAfter([&closedDuringComparison]
    {
        if (MainDialog* const window = test::findNewestMainDialog())
        {
            closedDuringComparison = MainDialogTestAccess{*window}.operationInProgress();
            window->Close();
        }
    });
    MainDialog::create(cfg, {}, test::makeTestGlobalConfig(), test::MainWindowFixture::globalConfigFilePath(), true);

    // Checked without pumping events first: the comparison, and with it the close, has happened by
    // the time create returns.
    EXPECT_EQ(closedDuringComparison, std::optional(true));
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return wxTopLevelWindows.size() == windowsBefore; })) << "a window keeps the program running";
    const auto stored = readGlobalConfigFile(test::MainWindowFixture::globalConfigFilePath(), makeSettingsEnvironment(
        getInstallDirPath(), getResourceDirPath(), getConfigDirPath(), isPortableVersion()));
    // The left folder is in the stored history although the close came before the comparison was
    // over, so the close did not cut it short.
    EXPECT_EQ(stored.config.mainDlg.folderHistoryLeft, std::vector<PathString>{native(folders / "L")}) << "the comparison was done";
    EXPECT_EQ(readMergedConfig({test::MainWindowFixture::lastRunConfigFilePath()}).config.mainCfg.firstPair.folderPhraseRight,
              native(folders / "R"));
    // Just for a failed run: a window still open here is removed so that it does not disturb the
    // tests that follow.
    if (MainDialog* const left = test::findNewestMainDialog())
        left->Destroy();
}

TEST(MainWindowClosing, WritesTheLastSessionAndTheGlobalSettings)
{
    MwrGuiConfig shown;
    shown.mainCfg.firstPair.folderPhraseLeft = PathString("/home/u/photos");
    test::MainWindowFixture fixture({.config = shown});
    EXPECT_TRUE(fixture.close());

    const auto lastSession = readMergedConfig({test::MainWindowFixture::lastRunConfigFilePath()});
    EXPECT_EQ(lastSession.config.mainCfg.firstPair.folderPhraseLeft, PathString("/home/u/photos"));
    EXPECT_TRUE(kiv::test::exists(pathOf(test::MainWindowFixture::globalConfigFilePath())));
}

TEST(MainWindowClosing, BothFailuresInOnePopup)
{
    BlockedFolder blocked;
    test::MainWindowFixture fixture({.globalConfigFilePath = blocked.below("GlobalSettings.xml")});
    // Changed on the finished window, while the path of the global settings goes in through the
    // fixture. Both now point below the blocker, so both writes fail on closing.
    MainDialogTestAccess{fixture.window()}.lastRunConfigPath() = blocked.below("LastRun.mwr_gui");

    kiv::test::ModalScript script;
    std::wstring details;
    answerPopupReadingDetails(script, details);
    // The window closes although nothing could be saved: the failures are reported but do not hold
    // it open.
    EXPECT_TRUE(fixture.close());

    // Both names are looked for in the text of a single popup; a second popup would have no answer
    // in the script and fail. The positions also show the order in which the files were written.
    const size_t lastRunAt = details.find(L"LastRun.mwr_gui");
    const size_t globalAt = details.find(L"GlobalSettings.xml");
    EXPECT_NE(lastRunAt, std::wstring::npos) << details;
    EXPECT_NE(globalAt, std::wstring::npos) << details;
    EXPECT_LT(lastRunAt, globalAt) << "the last session first";
    EXPECT_NE(details.find(L"\n\n"), std::wstring::npos);
    EXPECT_FALSE(details.ends_with(L"\n")) << details;
    EXPECT_TRUE(extraLogMessages().empty()) << "shown, not logged again by the destructor";
}

TEST(MainWindowClosing, AForcedCloseDuringAnOperationSavesAndWaitsForItsEnd)
{
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();
    MainDialogTestAccess access{window};
    access.operationInProgress() = true;

    // An event that cannot be vetoed, as at the end of a session. The refusal used for an ordinary
    // close is not open to the window here, so it has to save at once and put off its own
    // deletion.
    wxCloseEvent sessionEnd(wxEVT_CLOSE_WINDOW, window.GetId());
    sessionEnd.SetEventObject(&window);
    sessionEnd.SetCanVeto(false);
    window.GetEventHandler()->ProcessEvent(sessionEnd);
    // Gives a deletion that was wrongly requested, now or by a later event, the time to show
    // before the checks.
    kiv::pumpEventsFor(std::chrono::milliseconds(100));

    EXPECT_TRUE(kiv::test::exists(pathOf(test::MainWindowFixture::lastRunConfigFilePath())));
    EXPECT_TRUE(kiv::test::exists(pathOf(test::MainWindowFixture::globalConfigFilePath())));
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(&window)) << "not under the operation's running handler";

    access.operationInProgress() = false; // the operation ended
    // No second close is sent: the window has to remember the first one and go by itself when the
    // operation ends.
    EXPECT_TRUE(fixture.waitUntilGone());
}

TEST(MainWindowClosing, TheShutdownCallbackAndTheDestructorLogTheirFailures)
{
    extraLogMessages();
    BlockedFolder blocked;
    // The fatal check leaves just this lambda, which is enough to keep the two index accesses
    // behind it within the vector. The last session is expected before the global settings, the
    // same order as in the popup.
    const auto expectBothLogged = [](const std::vector<std::wstring>& logged)
    {
        ASSERT_EQ(logged.size(), 2u);
        EXPECT_NE(logged[0].find(L"LastRun.mwr_gui"), std::wstring::npos);
        EXPECT_NE(logged[1].find(L"GlobalSettings.xml"), std::wstring::npos);
    };
    // The shutdown round comes first. Its window is destroyed at the end of the loop body, and any
    // entry added then would be counted in the second round, where again exactly two are expected.
    // A destructor that repeated the failed saving after the callback would thus be noticed.
    for (const bool shutdown : {true, false})
    {
        // Not waiting for the window to be shown keeps its start-up task from taking the log
        // entries before they are read here.
        test::MainWindowFixture fixture({.globalConfigFilePath = blocked.below("GlobalSettings.xml"), .waitUntilShown = false});
        MainDialogTestAccess access{fixture.window()};
        access.lastRunConfigPath() = blocked.below("LastRun.mwr_gui");
        if (shutdown)
        {
            access.shutdownCallback();
            expectBothLogged(extraLogMessages());
        }
        else
        {
            fixture.destroy(); // without a close: no popup (an unscripted one would fail)
            expectBothLogged(extraLogMessages());
        }
    }
}

TEST(MainWindowClosing, TheShutdownCallbackWritesBothFiles)
{
    // The files are looked for while the window still exists, so it is the callback that wrote
    // them and not the closing or the destructor.
    test::MainWindowFixture fixture({.waitUntilShown = false});
    MainDialogTestAccess{fixture.window()}.shutdownCallback();
    EXPECT_TRUE(kiv::test::exists(pathOf(test::MainWindowFixture::lastRunConfigFilePath())));
    EXPECT_TRUE(kiv::test::exists(pathOf(test::MainWindowFixture::globalConfigFilePath())));
}
