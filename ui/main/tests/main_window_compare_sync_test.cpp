// ctest-labels: gui
// Compare, Synchronize and the synchronisation of the selection on a real main window with the real
// engines over small temporary folders: the status text and last-sync time of folders in sync (also
// of conflicts alone), the focus after Compare, no locks left, the log file with the comparison's
// entries and its fallback folder, the result area with the synchronisation's own figures, the
// post-sync command by its condition and going on alone (until the test ends it), the confirmation
// declined, the end actions exit and shut down, and the exclusions put back after a selection's run.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "base/config/program_folders.h"
#include "base/log/sync_progress_dialog.h"
#include "base/algorithm.h"
#include "base/log/log_text.h"
#include "kiv/i18n.h"
#include "kiv/shell_execute.h"
#include "kiv/utf.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/shutdown.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/logind_testutil.h"
#include "ui/grids/cfg_grid.h"
#include "ui/progress/sync_progress_window.h"
#include <wx/button.h>
#include "wx+/event_pump.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mrq
{
struct MainDialogTestAccess
{
    static void compare(MainDialog& window)
    {
        // Command hands the event to the button's handler directly and returns when the handler
        // has finished, so a test can read the result on its next line.
        wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED);
        window.compareButton->Command(click);
    }
    static void synchronize(MainDialog& window)
    {
        wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED);
        window.syncButton->Command(click);
    }
    // The progress window's summary stays until its Close button is clicked, which its first wait does.
    static void closeTheSummaryOnceShown(MainDialog& window)
    {
        // Has to be called before the run, as it replaces the function that makes the progress
        // window. The second callable given there stands in for the wait: it doesn't sleep but
        // looks through the top-level windows for a visible Close button and clicks it.
        window.syncDesktop.createProgressDialog = [](const SyncProgressDialogArgs& args) {
            return createSyncProgressWindow(args, {std::chrono::steady_clock::now, [](std::chrono::milliseconds) {
                                                       for (wxWindow* top : wxTopLevelWindows)
                                                           if (wxWindow* close = findShownButton(*top, L"Close"))
                                                           {
                                                               wxCommandEvent click(wxEVT_BUTTON, close->GetId());
                                                               // A real click carries the button as its sender; an
                                                               // event made by hand has none until it is set here.
                                                               click.SetEventObject(close);
                                                               close->ProcessWindowEvent(click);
                                                           }
                                                   }});
        };
    }
    // Searches depth first and returns the first match or null. The label is compared without its
    // mnemonic mark, and a button inside a hidden parent doesn't count as shown.
    static wxWindow* findShownButton(wxWindow& parent, const wchar_t* label)
    {
        for (wxWindow* child : parent.GetChildren())
        {
            if (auto* button = dynamic_cast<wxButton*>(child); button && button->IsShownOnScreen() && button->GetLabelText() == label)
                return child;
            if (wxWindow* found = findShownButton(*child, label))
                return found;
        }
        return nullptr;
    }
    static void syncSelection(MainDialog& window, const std::vector<FileSystemObject*>& selection) { window.startSyncForSelection(selection); }
    // The progress window opens with the end action chosen, and its count-down takes no time.
    static void chooseEndAction(MainDialog& window, PostSyncAction action)
    {
        // The action is captured by value because the lambda lives on in the window after this
        // function has returned. The arguments come in as const, so a copy carries the changed
        // action.
        window.syncDesktop.createProgressDialog = [action](const SyncProgressDialogArgs& args) {
            SyncProgressDialogArgs chosen = args;
            chosen.postSyncAction = action;
            return createSyncProgressWindow(chosen);
        };
        window.syncDesktop.environment.countDown = [](std::chrono::nanoseconds, const std::function<void(const std::wstring&)>&) {};
    }
    // Puts a recorder in place of the call that ends the process, as a real end would take the
    // test program with it.
    static void recordProcessEnd(MainDialog& window, std::function<void(uint32_t exitCode)> record)
    {
        window.syncDesktop.terminateProcess = std::move(record);
    }
    // Gives the window's own result and not a copy, so a test can exclude items before a run and
    // see their state after it.
    static FolderComparison& result(MainDialog& window) { return window.comparisonResult; }
    // Gives 0 both when no log is waiting and when the waiting one is empty.
    static size_t pendingLogSize(MainDialog& window) { return window.combinedRunLog ? window.combinedRunLog->logEntries.size() : 0; }
    static std::wstring statusText(MainDialog& window) { return window.statusCenterLabel->GetLabelText().ToStdWstring(); }
    static bool statusHighlighted(MainDialog& window) { return window.statusTextHighlighted; }
    static std::wstring resultText(MainDialog& window) { return window.resultLabel->GetLabelText().ToStdWstring(); }
    static std::wstring processedItemsText(MainDialog& window) { return window.itemsProcessedLabel->GetLabelText().ToStdWstring(); }
    static wxWindow& compareButton(MainDialog& window) { return *window.compareButton; }
    static wxWindow& syncButton(MainDialog& window) { return *window.syncButton; }
    // Changes the configuration of the open window, so one window and one comparison can serve
    // several conditions.
    static void setPostSyncCommand(MainDialog& window, const std::wstring& command, PostSyncCondition condition)
    {
        window.currentConfig.mainCfg.postSyncCommand = command;
        window.currentConfig.mainCfg.postSyncCondition = condition;
    }
    // The pointer can be null, so callers check it first. It belongs to the grid's data, and the
    // tests ask for it again after a run.
    static const ConfigView::Details* historyRow(MainDialog& window, const PathString& cfgFile)
    {
        return cfggrid::getDataView(*window.configHistoryGrid).getItem(cfgFile).details;
    }
};
}

using namespace mrq;
using Access = MainDialogTestAccess;
using kiv::test::native;
using kiv::test::readFile;
using kiv::test::writeFile;

namespace
{
// Two folders, a configuration file naming them, and the settings a test run needs: no question
// before a start, the progress window closing by itself, logs as text.
struct SyncSetup
{
    // Declared first because the paths below are built from it, which also makes it the last
    // member to be destroyed. The tests declare their window after the setup, so the window is
    // gone before the folders are.
    kiv::test::TempFolder temp;
    std::string left = temp / "left";
    std::string right = temp / "right";
    PathString cfgFile = native(temp / "job.mwr_gui");
    MwrGuiConfig config;
    GlobalConfig globalConfig = test::makeTestGlobalConfig();

    SyncSetup()
    {
        std::filesystem::create_directories(left);
        std::filesystem::create_directories(right);
        config.mainCfg.firstPair.folderPhraseLeft = native(left);
        config.mainCfg.firstPair.folderPhraseRight = native(right);
        // Mirror makes the right side follow the left: a file only on the left is copied, a file
        // only on the right is deleted. Several tests rely on this to get a copy or a deletion.
        config.mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::mirror);
        globalConfig.confirmDlgs.confirmSyncStart = false;
        globalConfig.progressDlgAutoClose = true;
        globalConfig.logFormat = LogFileFormat::text;
    }
    // Writes the configuration file and returns the same settings for the window, so changes to
    // config or globalConfig count only if they are made before this call.
    test::MainWindowOptions options()
    {
        writeGuiConfigFile(config, cfgFile);
        return {.config = config, .referenceFiles = {cfgFile}, .globalConfig = globalConfig};
    }
};

// A post-sync command that runs until the test lets it go, and never longer than the test: it reads a
// pipe that only the test writes to, so it ends at the latest when the test process does. Letting it
// go waits until it has ended, so no process is left behind.
class CommandHeldByTheTest
{
public:
    // Two named pipes tie the command to the test: the command reads from "release" until the test
    // closes it, and keeps "ended" open for as long as it lives.
    explicit CommandHeldByTheTest(const std::string& folder) : release_(folder + "/release"), ended_(folder + "/ended")
    {
        EXPECT_EQ(::mkfifo(release_.c_str(), 0600), 0);
        EXPECT_EQ(::mkfifo(ended_.c_str(), 0600), 0);
        // Opening a pipe just for writing would block until a reader comes; on Linux, reading and
        // writing together returns at once. O_CLOEXEC matters here: a child that inherited this
        // end would keep the pipe open, and cat would not see the end of its input.
        releaseFd_ = ::open(release_.c_str(), O_RDWR | O_CLOEXEC);                 // the one writer the command waits for
        // O_NONBLOCK lets the read end open before there is a writer.
        endedFd_ = ::open(ended_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); // hangs up once the command has closed it
        EXPECT_GE(releaseFd_, 0);
        EXPECT_GE(endedFd_, 0);
    }
    ~CommandHeldByTheTest() { letGoAndWait(); }
    // A copy would close the same descriptors a second time.
    CommandHeldByTheTest(const CommandHeldByTheTest&) = delete;
    CommandHeldByTheTest& operator=(const CommandHeldByTheTest&) = delete;

    // The shell opens "ended" as descriptor 3 and then replaces itself with cat, which inherits
    // it. There is one process and not two, and when it exits the system closes the descriptor,
    // which is the hang-up that letGoAndWait waits for.
    std::wstring commandLine() const
    {
        const auto quoted = [](const std::string& path) { return std::string(kiv::quoteCommandArg(kiv::Utf8String(path)).view()); };
        return kiv::utfConvert<std::wstring>("exec 3>" + quoted(ended_) + "; exec cat " + quoted(release_) + " >/dev/null");
    }

    // True when the command has ended (waits a few seconds at most).
    bool letGoAndWait()
    {
        // A second call, such as the destructor's after a test has already let go, returns the
        // stored answer and closes nothing.
        if (releaseFd_ < 0)
            return ended;
        ::close(std::exchange(releaseFd_, -1)); // cat reads the end of its input
        pollfd end{endedFd_, POLLIN, 0};
        // poll reports a hang-up even though only POLLIN was asked for. It returns 0 if the 10,000
        // ms pass first, and then the answer is false.
        ended = ::poll(&end, 1, 10'000) == 1 && (end.revents & POLLHUP) != 0;
        ::close(std::exchange(endedFd_, -1));
        return ended;
    }

private:
    const std::string release_;
    const std::string ended_;
    // -1 stands for closed; exchange sets it in the same step in which the descriptor is closed.
    int releaseFd_ = -1;
    int endedFd_ = -1;
    bool ended = false;
};

// Compares the name on the right side, for items that exist only there. findFile does the same for
// the left. Both return null if no file has the name.
FileSystemObject* findRightFile(const FolderComparison& result, const char* name)
{
    for (const std::shared_ptr<BaseFolderPair>& baseFolder : result)
        for (FilePair* file : baseFolder->files())
            if (file->getItemName<SelectSide::right>() == native(name))
                return file;
    return nullptr;
}

// A lock left behind in a base folder keeps other runs waiting.
std::vector<std::string> lockFilesIn(const std::vector<std::string>& folders)
{
    // Collects the folders and not the paths of the locks; an empty list means that no folder
    // holds a lock.
    std::vector<std::string> locks;
    for (const std::string& folder : folders)
        if (std::filesystem::exists(folder + "/sync.mwr_lock"))
            locks.push_back(folder);
    return locks;
}

FileSystemObject* findFile(const FolderComparison& result, const char* name)
{
    for (const std::shared_ptr<BaseFolderPair>& baseFolder : result)
        for (FilePair* file : baseFolder->files())
            if (file->getItemName<SelectSide::left>() == native(name))
                return file;
    return nullptr;
}

std::string logFileText(const ConfigView::Details& row)
{
    return readFile(kiv::utfConvert<std::string>(AFS::getDisplayPath(row.cfgItem.logFilePath)));
}

TEST(MainWindowCompare, equalFoldersShowNothingToSyncAndSetTheLastSyncTimeButAWarningDoesNeither)
{
    SyncSetup setup;
    writeFile(setup.left + "/a.txt", "same");
    writeFile(setup.right + "/a.txt", "same");
    // Two files written one after the other differ in their time. Copying the time from left to
    // right makes the pair equal for the comparison.
    std::filesystem::last_write_time(setup.right + "/a.txt", std::filesystem::last_write_time(setup.left + "/a.txt"));
    {
        // The inner block ends this window before the configuration gets its second pair and a new
        // window is opened with it.
        test::MainWindowFixture fixture(setup.options());
        Access::compare(fixture.window());
        EXPECT_EQ(Access::result(fixture.window()).size(), 1u);
        EXPECT_EQ(Access::statusText(fixture.window()), kiv::translate(L"No files to synchronize"));
        EXPECT_TRUE(Access::statusHighlighted(fixture.window()));
        const ConfigView::Details* row = Access::historyRow(fixture.window(), setup.cfgFile);
        ASSERT_NE(row, nullptr);
        EXPECT_GT(row->cfgItem.lastSyncTime, 0);
        EXPECT_GT(Access::pendingLogSize(fixture.window()), 0u);
        EXPECT_TRUE(fixture.window().syncButton->IsEnabled());
        EXPECT_TRUE(lockFilesIn({setup.left, setup.right}).empty()) << "the comparison's locks end with it";
    }
    // a left folder that does not exist: a warning, and the folders are not "in sync"
    setup.config.mainCfg.additionalPairs.push_back({native(setup.temp / "missing"), native(setup.temp / "missing2")});
    test::MainWindowFixture fixture(setup.options());
    // The answer has to be in place before the click, because the warning is modal and the click
    // doesn't return until it is answered.
    kiv::test::ModalScript script;
    script.answer(L"Warning", static_cast<int>(kiv::ConfirmationButton::accept));
    Access::compare(fixture.window());
    EXPECT_EQ(script.answered().size(), 1u);
    EXPECT_NE(Access::statusText(fixture.window()), kiv::translate(L"No files to synchronize"));
    const ConfigView::Details* row = Access::historyRow(fixture.window(), setup.cfgFile);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->cfgItem.lastSyncTime, 0);
}

TEST(MainWindowCompare, conflictsAloneLeaveNothingToSyncAndTheFocusGoesOnFromCompareToSynchronize)
{
    SyncSetup setup;
    writeFile(setup.left + "/a.txt", "one size");
    writeFile(setup.right + "/a.txt", "another size");
    // With one date and sizes of 8 and 12 bytes, neither file is the newer one, and that leaves a
    // conflict.
    std::filesystem::last_write_time(setup.right + "/a.txt", std::filesystem::last_write_time(setup.left + "/a.txt"));
    // a newer side wins, so a file of one date and two sizes has no direction
    setup.config.mainCfg.syncSettings.directions = DirectionByDiff{SyncDirection::right, SyncDirection::left, SyncDirection::right, SyncDirection::left};
    test::MainWindowFixture fixture(setup.options());
    MainDialog& window = fixture.window();
    // The focus is to move on from Compare, so it has to be there first. Both it and the active
    // window are waited for, since the desktop grants them with a delay.
    Access::compareButton(window).SetFocus();
    // the focus moves only in the foreground window
    ASSERT_TRUE(kiv::test::waitForFocus(Access::compareButton(window)) && kiv::pumpEventsUntil([&] { return window.IsActive(); }));

    Access::compare(window);
    const FileSystemObject* file = findFile(Access::result(window), "a.txt");
    ASSERT_NE(file, nullptr);
    // An unresolved conflict is no operation that a run would carry out, so the status text is the
    // same as for equal folders.
    EXPECT_EQ(file->getSyncOperation(), SyncOperation::unresolvedConflict);
    EXPECT_EQ(Access::statusText(window), kiv::translate(L"No files to synchronize"));
    EXPECT_EQ(wxWindow::FindFocus(), &Access::syncButton(window));
}

TEST(MainWindowCompare, aStoppedComparisonLeavesNoResultButKeepsItsLogAndNoComparisonKeepsLocks)
{
    SyncSetup setup;
    writeFile(setup.left + "/a.txt", "a");
    // The pair with the missing folder comes second, so the comparison is stopped although the
    // first pair is in order. The result must be empty all the same and not hold the first pair
    // alone.
    setup.config.mainCfg.additionalPairs.push_back({native(setup.temp / "missing"), native(setup.right)});
    test::MainWindowFixture fixture(setup.options());
    {
        kiv::test::ModalScript script;
        script.answer(L"Warning", static_cast<int>(kiv::ConfirmationButton::cancel)); // stops the comparison
        Access::compare(fixture.window());
        EXPECT_EQ(script.answered().size(), 1u);
    }
    EXPECT_TRUE(Access::result(fixture.window()).empty());
    EXPECT_GT(Access::pendingLogSize(fixture.window()), 0u);
    EXPECT_EQ(Access::resultText(fixture.window()), getSyncResultLabel(SyncResult::aborted));

    // a stopped comparison on Synchronize: nothing starts
    {
        // With no result, Synchronize compares first and meets the same warning again. Once that
        // is cancelled, a.txt must not have been copied.
        kiv::test::ModalScript script;
        script.answer(L"Warning", static_cast<int>(kiv::ConfirmationButton::cancel));
        Access::synchronize(fixture.window());
    }
    EXPECT_FALSE(std::filesystem::exists(setup.right + "/a.txt"));
    for (const std::string& folder : {setup.left, setup.right})
        EXPECT_FALSE(std::filesystem::exists(folder + "/sync.mwr_lock")) << folder;
}

TEST(MainWindowSynchronize, comparesFirstThenWritesTheWholeLogRunsTheCommandAndFallsBackToTheDefaultLogFolder)
{
    SyncSetup setup;
    writeFile(setup.left + "/new.txt", "content");
    writeFile(setup.temp / "plain-file", "x");
    setup.config.mainCfg.logFolderPhrase = native(setup.temp / "plain-file/logs"); // below a regular file: unwritable, also as root
    // The command stays alive during the whole run, so the test shows that Synchronize returns
    // without waiting for its end.
    CommandHeldByTheTest command(setup.temp.path());
    setup.config.mainCfg.postSyncCommand = command.commandLine();
    setup.config.mainCfg.emailAddress = "  \t ";
    test::MainWindowFixture fixture(setup.options());

    Access::synchronize(fixture.window()); // no result yet: compares first
    EXPECT_EQ(readFile(setup.right + "/new.txt"), "content");
    // The entries of the comparison have gone into the log file, so none are waiting in the window
    // any more.
    EXPECT_EQ(Access::pendingLogSize(fixture.window()), 0u);

    const ConfigView::Details* row = Access::historyRow(fixture.window(), setup.cfgFile);
    ASSERT_NE(row, nullptr);
    const std::string logPath = kiv::utfConvert<std::string>(AFS::getDisplayPath(row->cfgItem.logFilePath));
    // The folder in the configuration can't be created, so the log has to lie directly in the
    // default one.
    EXPECT_EQ(std::filesystem::path(logPath).parent_path(), std::filesystem::path(kiv::utfConvert<std::string>(getDefaultLogFolderPath())));
    const std::string log = logFileText(*row);
    EXPECT_NE(log.find("plain-file"), std::string::npos) << log;              // the first error
    const size_t comparisonEntry = log.find(" item found | ");
    const size_t syncEntry = log.find("Synchronizing folder pair");
    ASSERT_NE(comparisonEntry, std::string::npos) << log;
    EXPECT_LT(comparisonEntry, syncEntry) << log; // the comparison's entries first
    // The line break directly after the command is part of the text searched for, so anything
    // added to that line would be noticed.
    const std::string started = "Executing command: " + kiv::utfConvert<std::string>(command.commandLine()) + "\n";
    EXPECT_NE(log.find(started), std::string::npos) << log; // still running: no exit code
    EXPECT_EQ(log.find("Exit code"), std::string::npos) << log;
    // The log was read while the command was still held. Only now may it end, and it has to do so
    // within the time limit.
    EXPECT_TRUE(command.letGoAndWait());
    EXPECT_EQ(log.find("Sending email notification"), std::string::npos) << "an address of blanks sends nothing";
    EXPECT_GT(row->cfgItem.lastSyncTime, 0);
    EXPECT_EQ(row->cfgItem.logResult, SyncResult::finishedSuccess); // the synchronisation's own result
    // Error count and result are separate: the run copied its file and counts as a success, while
    // the log folder's error is still in the count.
    EXPECT_GE(row->cfgItem.errors, 1);                                // the log folder's error counts
    // the result area shows the synchronisation alone: its one copied item, not the comparison's
    EXPECT_EQ(Access::resultText(fixture.window()), getSyncResultLabel(SyncResult::finishedSuccess));
    EXPECT_EQ(Access::processedItemsText(fixture.window()), L"1");
    EXPECT_TRUE(lockFilesIn({setup.left, setup.right}).empty()) << "the locks end with the engine's run";
}

// GTK complains only of a cause in the program (a control sized below its minimum, a scrollbar in a
// zero-sized area): a window that starts, compares and synchronises, and shows the run's summary,
// prints nothing.
TEST(MainWindowSynchronize, startingComparingAndSynchronizingPrintNoToolkitWarning)
{
    SyncSetup setup;
    setup.globalConfig.progressDlgAutoClose = false; // the summary with its log
    writeFile(setup.left + "/new.txt", "content");
    // Created before the window, so that messages printed while it is being built are caught as
    // well.
    kiv::test::ToolkitWarnings toolkitWarnings;
    test::MainWindowFixture fixture(setup.options());
    // Without this the call of synchronize would not come back, because the summary stays open
    // until its Close button is clicked.
    Access::closeTheSummaryOnceShown(fixture.window());
    ASSERT_TRUE(kiv::test::waitUntilSettled(fixture.window()));
    // Taking the messages here keeps those of the start apart from those of the two runs checked
    // at the end.
    EXPECT_EQ(toolkitWarnings.take(), std::vector<std::string>()) << "at the start";
    Access::compare(fixture.window());
    Access::synchronize(fixture.window());
    EXPECT_EQ(readFile(setup.right + "/new.txt"), "content");
    EXPECT_EQ(toolkitWarnings.take(), std::vector<std::string>());
}

TEST(MainWindowSynchronize, theCommandRunsByItsConditionAfterARunWithNothingToDoAndAfterOneWithAnError)
{
    // Builds a new setup and window for each call, runs the three conditions in turn and returns
    // the names of those whose command ran, such as "completion success".
    const auto conditionsThatRun = [](bool withError) {
        SyncSetup setup;
        if (withError)
        {
            writeFile(setup.right + "/d.txt", "to delete");
            setup.config.mainCfg.syncSettings.deletionPolicy = DeletionPolicy::permanent;
            setup.config.mainCfg.ignoreErrors = true; // no question: the run completes with the error
        }
        test::MainWindowFixture fixture(setup.options());
        // Compared once, before the file is replaced below. The runs then work with a result that
        // still knows d.txt as a file.
        Access::compare(fixture.window());
        if (withError) // a folder where the result knows a file: deleting it as a file fails
        {
            std::filesystem::remove(setup.right + "/d.txt");
            // The folder has the file's name and isn't empty, so an attempt to delete it as a file
            // fails in each of the three runs.
            std::filesystem::create_directories(setup.right + "/d.txt/inside");
        }
        // The command's one effect is this file, so its existence shows that the command ran.
        const std::string mark = setup.temp / "ran";
        const std::wstring command = kiv::utfConvert<std::wstring>("echo ran > " + std::string(kiv::quoteCommandArg(kiv::Utf8String(mark)).view()));
        std::string ran;
        for (const auto& [condition, name] : {std::pair{PostSyncCondition::completion, "completion"}, std::pair{PostSyncCondition::success, "success"},
                                              std::pair{PostSyncCondition::errors, "errors"}})
        {
            // Removed before each run; otherwise the mark of an earlier condition would count for
            // this one.
            std::filesystem::remove(mark);
            Access::setPostSyncCommand(fixture.window(), command, condition);
            Access::synchronize(fixture.window());
            if (std::filesystem::exists(mark))
                ran += std::string(ran.empty() ? "" : " ") + name;
            const ConfigView::Details* row = Access::historyRow(fixture.window(), setup.cfgFile);
            EXPECT_TRUE(row && row->cfgItem.logResult == (withError ? SyncResult::finishedError : SyncResult::finishedSuccess)) << name;
            // The text must be in the log exactly when there was nothing to do: found without an
            // error, absent with one.
            EXPECT_TRUE(row && (logFileText(*row).find("Nothing to synchronize") != std::string::npos) == !withError) << name;
        }
        return ran;
    };
    EXPECT_EQ(conditionsThatRun(false), "completion success");
    EXPECT_EQ(conditionsThatRun(true), "completion errors");
}

TEST(MainWindowSynchronize, aDeclinedConfirmationChangesNothing)
{
    SyncSetup setup;
    writeFile(setup.left + "/new.txt", "content");
    setup.globalConfig.confirmDlgs.confirmSyncStart = true;
    test::MainWindowFixture fixture(setup.options());
    Access::compare(fixture.window());
    // The comparison left its entries waiting. A declined run must neither write them out nor add
    // to them, as a later run still needs them.
    const size_t pendingBefore = Access::pendingLogSize(fixture.window());

    kiv::test::ModalScript script;
    script.answer(L"", static_cast<int>(kiv::ConfirmationButton::cancel));
    Access::synchronize(fixture.window());
    EXPECT_EQ(script.answered().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(setup.right + "/new.txt"));
    EXPECT_EQ(Access::pendingLogSize(fixture.window()), pendingBefore);
    const ConfigView::Details* row = Access::historyRow(fixture.window(), setup.cfgFile);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->cfgItem.lastSyncTime, 0);
}

TEST(MainWindowSyncSelection, onlyTheSelectionGoesAndEveryExclusionComesBackAlsoAfterADeclinedConfirmation)
{
    SyncSetup setup;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "same.txt"})
        writeFile(setup.left + "/" + name, name);
    writeFile(setup.right + "/same.txt", "same.txt");
    std::filesystem::last_write_time(setup.right + "/same.txt", std::filesystem::last_write_time(setup.left + "/same.txt"));
    setup.globalConfig.confirmDlgs.confirmSyncStart = true;
    setup.config.mainCfg.postSyncCommand = kiv::utfConvert<std::wstring>("touch " + setup.temp / "command-ran");
    test::MainWindowFixture fixture(setup.options());
    Access::compare(fixture.window());
    FolderComparison& result = Access::result(fixture.window());
    // The user's own exclusion, set before the runs. It has to survive both the declined and the
    // accepted one.
    findFile(result, "c.txt")->setActive(false);
    // The files are looked up again on each call, so the check reads the state of the result at
    // that moment.
    const auto expectExclusionsAsBefore = [&] {
        EXPECT_TRUE(findFile(result, "a.txt")->isActive());
        EXPECT_TRUE(findFile(result, "b.txt")->isActive());
        EXPECT_FALSE(findFile(result, "c.txt")->isActive());
        EXPECT_TRUE(findFile(result, "same.txt")->isActive());
    };

    kiv::test::ModalScript script;
    // An equal file gives a run nothing to do, so no confirmation may appear. No answer is
    // prepared yet, and the list of answered dialogs must stay empty.
    Access::syncSelection(fixture.window(), {findFile(result, "same.txt")}); // equal only: no question, nothing
    EXPECT_TRUE(script.answered().empty());

    script.answer(L"", static_cast<int>(kiv::ConfirmationButton::cancel));
    // For the run, what isn't selected has to be left out for a while. Cancelling the question
    // must undo that too, so b.txt is expected to be active again.
    Access::syncSelection(fixture.window(), {findFile(result, "a.txt"), findFile(result, "c.txt")});
    EXPECT_EQ(script.answered().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(setup.right + "/a.txt"));
    expectExclusionsAsBefore();

    const size_t pendingBefore = Access::pendingLogSize(fixture.window());
    script.answer(L"", static_cast<int>(kiv::ConfirmationButton::accept));
    Access::syncSelection(fixture.window(), {findFile(result, "a.txt"), findFile(result, "c.txt")});
    EXPECT_EQ(readFile(setup.right + "/a.txt"), "a.txt");
    EXPECT_FALSE(std::filesystem::exists(setup.right + "/b.txt"));
    EXPECT_FALSE(std::filesystem::exists(setup.right + "/c.txt")); // excluded in the selection: stays out
    expectExclusionsAsBefore();
    EXPECT_GT(Access::pendingLogSize(fixture.window()), pendingBefore); // the next full run writes them
    const std::string logFolder = kiv::utfConvert<std::string>(getDefaultLogFolderPath());
    // The default log folder may not have been created at all, which also means that no log was
    // written.
    EXPECT_TRUE(!std::filesystem::exists(logFolder) || std::filesystem::is_empty(logFolder)); // no log file
    EXPECT_FALSE(std::filesystem::exists(setup.temp / "command-ran")) << "no post-sync command";
    EXPECT_TRUE(lockFilesIn({setup.left, setup.right}).empty());
}

TEST(MainWindowSyncSelection, aRunStoppedAtAnErrorPutsTheExclusionsBack)
{
    SyncSetup setup;
    writeFile(setup.right + "/d.txt", "to delete");
    writeFile(setup.right + "/e.txt", "excluded");
    writeFile(setup.right + "/other.txt", "not selected");
    setup.config.mainCfg.syncSettings.deletionPolicy = DeletionPolicy::permanent;
    // ignoreErrors isn't set here, so the failed deletion opens a dialog, and that is where the
    // run is stopped.
    test::MainWindowFixture fixture(setup.options());
    Access::compare(fixture.window());
    FolderComparison& result = Access::result(fixture.window());
    findRightFile(result, "e.txt")->setActive(false);
    // a folder where the result knows a file: deleting it as a file fails
    std::filesystem::remove(setup.right + "/d.txt");
    std::filesystem::create_directories(setup.right + "/d.txt/inside");

    kiv::test::ModalScript script;
    script.answer(L"Error", static_cast<int>(kiv::ConfirmationButton::cancel)); // stops the run
    Access::syncSelection(fixture.window(), {findRightFile(result, "d.txt"), findRightFile(result, "e.txt")});
    EXPECT_EQ(script.answered().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(setup.right + "/d.txt/inside"));
    EXPECT_TRUE(std::filesystem::exists(setup.right + "/e.txt"));
    // The run ended early, yet the three files have their earlier state again: d.txt and other.txt
    // active, e.txt excluded.
    EXPECT_TRUE(findRightFile(result, "d.txt")->isActive());
    EXPECT_FALSE(findRightFile(result, "e.txt")->isActive());
    EXPECT_TRUE(findRightFile(result, "other.txt")->isActive()) << "left out of the run only";
    EXPECT_TRUE(std::filesystem::exists(setup.right + "/other.txt"));
    EXPECT_EQ(Access::resultText(fixture.window()), getSyncResultLabel(SyncResult::aborted));
}

TEST(MainWindowSyncSelection, aSelectedFolderToDeleteThatHoldsExcludedItemsKeepsThemAndTheirExclusions)
{
    SyncSetup setup;
    // The whole tree lies on the right only, so mirroring would delete the folder d with all it
    // holds.
    std::filesystem::create_directories(setup.right + "/d/sub");
    writeFile(setup.right + "/d/x.txt", "x");
    writeFile(setup.right + "/d/sub/y.txt", "y");
    writeFile(setup.right + "/d/z.txt", "z");
    writeFile(setup.right + "/other.txt", "o");
    test::MainWindowFixture fixture(setup.options());
    Access::compare(fixture.window());
    FolderComparison& result = Access::result(fixture.window());
    ASSERT_EQ(result.size(), 1u);
    ASSERT_EQ(result[0]->subfolders().size(), 1u);
    // Refers to the pair inside the result and is used again after the run. That works because the
    // folder stays: it still holds the excluded items.
    FolderPair& folder = *result[0]->subfolders().front();
    setActiveStatus(false, *folder.subfolders().front()); // d/sub and what it holds
    for (FilePair* file : folder.files())
        if (file->getItemName<SelectSide::right>() == native("x.txt"))
            file->setActive(false);

    // Just the folder is selected. Its active content goes with it, so z.txt is deleted, but x.txt
    // and sub/y.txt are excluded and keep the folder in place.
    Access::syncSelection(fixture.window(), {&folder});
    EXPECT_FALSE(std::filesystem::exists(setup.right + "/d/z.txt"));
    EXPECT_EQ(readFile(setup.right + "/d/x.txt"), "x");
    EXPECT_EQ(readFile(setup.right + "/d/sub/y.txt"), "y");
    EXPECT_TRUE(std::filesystem::exists(setup.right + "/other.txt"));

    ASSERT_EQ(result[0]->subfolders().size(), 1u);
    EXPECT_FALSE(folder.subfolders().front()->isActive());
    // Only x.txt was excluded among the files, so a file has to be active exactly when its name is
    // another one.
    for (FilePair* file : folder.files())
        EXPECT_EQ(file->isActive(), file->getItemName<SelectSide::right>() != native("x.txt"));
    EXPECT_TRUE(result[0]->files().front()->isActive()); // other.txt
}
}

namespace
{
// logind as the window reaches it during a shutdown: the fake on a private system bus, with a note of
// the files that were missing at the moment of the call.
class LogindSeeingFiles final : public kiv::impl::LogindManager
{
public:
    // The address is captured by value, because the function that opens the bus is kept by the
    // manager and can be called after this constructor has returned.
    LogindSeeingFiles(const std::string& busAddress, std::vector<std::string> files) :
        bus_(kiv::impl::makeLogindManager([busAddress] { return openBus(busAddress); })), files_(std::move(files))
    {
    }

    void callWithFlags(const std::string& method, uint64_t flags) override
    {
        // Noted before the call is passed on, so the event is there even if logind refuses and the
        // call throws.
        noteMissingFiles(method);
        bus_->callWithFlags(method, flags);
    }
    void callWithInteractive(const std::string& method, bool interactive) override
    {
        noteMissingFiles(method);
        bus_->callWithInteractive(method, interactive);
    }

    std::vector<std::string> events; // "PowerOffWithFlags", "missing <file>", in their order

private:
    static sd_bus* openBus(const std::string& address)
    {
        sd_bus* bus = nullptr;
        // The steps stop at the first failure. Registering as a bus client makes the connection
        // greet the bus daemon, which a message bus requires before other calls. Unref accepts
        // null, so the one clean-up path also fits a failed sd_bus_new.
        if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0)
        {
            sd_bus_unref(bus);
            throw kiv::SysError(L"private bus");
        }
        return bus;
    }
    // Missing files come before the method's own name in the list. A list with the method alone
    // means that all the files were there when it was called.
    void noteMissingFiles(const std::string& method)
    {
        for (const std::string& file : files_)
            if (!std::filesystem::exists(file))
                events.push_back("missing " + file);
        events.push_back(method);
    }

    std::unique_ptr<kiv::impl::LogindManager> bus_;
    const std::vector<std::string> files_;
};

TEST(MainWindowSynchronize, theEndActionExitClosesTheWindowOnceTheRunIsDone)
{
    SyncSetup setup;
    writeFile(setup.left + "/new.txt", "content");
    // Counted before the window is made; the same number at the end shows that neither the main
    // window nor a progress window is left.
    const size_t windowsBefore = wxTopLevelWindows.size();
    test::MainWindowFixture fixture(setup.options());
    Access::chooseEndAction(fixture.window(), PostSyncAction::exit);

    Access::synchronize(fixture.window());
    EXPECT_EQ(readFile(setup.right + "/new.txt"), "content");
    // A closed window is deleted a little later by the event loop, so its end has to be waited
    // for.
    ASSERT_TRUE(fixture.waitUntilGone());
    EXPECT_EQ(wxTopLevelWindows.size(), windowsBefore) << "no window left open: the program ends";
    // the window's end saved the session
    EXPECT_TRUE(std::filesystem::exists(kiv::utfConvert<std::string>(test::MainWindowFixture::lastRunConfigFilePath())));
    EXPECT_TRUE(std::filesystem::exists(kiv::utfConvert<std::string>(test::MainWindowFixture::globalConfigFilePath())));
}

// The fake logind on a private system bus for the test's life: the window never reaches the
// machine's, neither for the power call nor for anything else on the system bus.
class PrivateLogind
{
public:
    PrivateLogind()
    {
        // The address is set only when the private bus has started. available() is false
        // otherwise, and the tests stop there before they go on to a power call.
        if (fake.startPrivateBus())
            systemBus_.emplace("DBUS_SYSTEM_BUS_ADDRESS", fake.busAddress());
    }
    ~PrivateLogind() { kiv::impl::setLogindManagerForTesting(nullptr); }
    bool available() const { return systemBus_.has_value(); }
    // Keeps just a pointer to the manager, which has to live for as long as the window may use it.
    // The tests declare it before the fixture for that reason.
    void use(kiv::impl::LogindManager& manager) { kiv::impl::setLogindManagerForTesting(&manager); }

    kiv::test::FakeLogind fake;

private:
    // Declared after fake and so destroyed before it: the environment is put back while the
    // private bus still exists.
    std::optional<kiv::test::ScopedEnv> systemBus_;
};

TEST(MainWindowSynchronize, theEndActionShutDownPowersOffAfterSavingTheSessionThenEndsWithExitCodeZero)
{
    PrivateLogind logind;
    ASSERT_TRUE(logind.available()) << "dbus-daemon is needed for a private system bus";
    const std::string lastRun = kiv::utfConvert<std::string>(test::MainWindowFixture::lastRunConfigFilePath());
    const std::string globalSettings = kiv::utfConvert<std::string>(test::MainWindowFixture::globalConfigFilePath());
    LogindSeeingFiles manager(logind.fake.busAddress(), {lastRun, globalSettings});
    logind.use(manager);

    SyncSetup setup;
    writeFile(setup.left + "/new.txt", "content");
    test::MainWindowFixture fixture(setup.options());
    Access::chooseEndAction(fixture.window(), PostSyncAction::shutdown);
    // Written into the manager's own list, so that the power call and the end of the process
    // appear in the order in which they happened.
    Access::recordProcessEnd(fixture.window(), [&](uint32_t exitCode) { manager.events.push_back("exit " + std::to_string(exitCode)); });
    // Any copies left from before are removed once the window is open. If the files exist at the
    // power call, this window has saved them during the run.
    std::filesystem::remove(lastRun);
    std::filesystem::remove(globalSettings);

    Access::synchronize(fixture.window());
    EXPECT_EQ(readFile(setup.right + "/new.txt"), "content");
    // No "missing" entry stands before the power call, so both files were saved by then, and the
    // process ends after it with code 0.
    EXPECT_EQ(manager.events, (std::vector<std::string>{"PowerOffWithFlags", "exit 0"}));
    EXPECT_EQ(logind.fake.calls(), (std::vector<std::string>{"PowerOffWithFlags(t 1)"}));
}

TEST(MainWindowSynchronize, aRefusedShutDownIsShownAndTheWindowWorksOn)
{
    PrivateLogind logind;
    ASSERT_TRUE(logind.available()) << "dbus-daemon is needed for a private system bus";
    // The refusal is set up before the window exists, so the first power call already meets it.
    logind.fake.failWith("org.freedesktop.login1.OperationInProgress", "blocked by an inhibitor");
    // With no files to look for, the list holds just the calls and a possible "exit".
    LogindSeeingFiles manager(logind.fake.busAddress(), {});
    logind.use(manager);

    SyncSetup setup;
    writeFile(setup.left + "/new.txt", "content");
    test::MainWindowFixture fixture(setup.options());
    MainDialog& window = fixture.window();
    Access::chooseEndAction(window, PostSyncAction::shutdown);
    Access::recordProcessEnd(window, [&](uint32_t exitCode) { manager.events.push_back("exit " + std::to_string(exitCode)); });
    {
        kiv::test::ModalScript script;
        script.answer(L"Error", 0);
        Access::synchronize(window);
        EXPECT_EQ(script.answered().size(), 1u);
    }
    EXPECT_EQ(readFile(setup.right + "/new.txt"), "content");
    EXPECT_EQ(manager.events, std::vector<std::string>{"PowerOffWithFlags"}) << "the process goes on";

    // Thawed and enabled: the next run goes as any other.
    EXPECT_FALSE(window.IsFrozen());
    EXPECT_TRUE(Access::syncButton(window).IsEnabled());
    // Replaces the earlier choice, so the second run ends without another power call or dialog.
    Access::chooseEndAction(window, PostSyncAction::none);
    writeFile(setup.left + "/second.txt", "more");
    // second.txt was written after the last comparison, so the result has to be made anew before
    // the run can copy it.
    Access::compare(window);
    Access::synchronize(window);
    EXPECT_EQ(readFile(setup.right + "/second.txt"), "more");
    EXPECT_FALSE(window.IsFrozen());
}
}
