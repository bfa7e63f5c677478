// ctest-labels: gui
// A configuration put into a real main window whole (New, Open..., a click on a history entry, a
// dropped job file) after a comparison as Mirror: the result and its plan stay only with the same
// folders and settings; otherwise the grids and statistics empty, and Synchronize compares the folders
// shown before it touches anything, so no file outside them changes and a run is credited to the
// configuration shown. Also with another number of folder pairs, where a kept plan of the old pairs
// would meet the settings of the new ones.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "kiv/tests/sandbox_testutil.h"
#include "ui/grids/cfg_grid.h"
#include "ui/main/folder_pair.h"
#include "wx+/event_pump.h"
#include "wx+/popup_dialog.h"
#include "wx+/tests/file_drag_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <filesystem>
#include <string>

namespace mrq
{
// Runs a real main window over temporary folders and checks on disk, in the result and in the
// history rows what a synchronization did. A test writes three job files, opens and compares the
// first, then loads another one or changes the number of pairs behind the result's back, and
// presses Synchronize. The access struct reaches the window's members and presses its buttons,
// PairFolders knows the state of one pair on disk, and the test class holds the folders, the jobs
// and the window. The folders outlive the window, so a round that synchronized them has to put
// them back before the next one.
struct MainDialogTestAccess
{
    // The event is handled inside Command, so the button's handler, with whatever dialogs it runs
    // modally, has returned before the caller goes on.
    static void click(wxButton& button)
    {
        wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED);
        button.Command(click);
    }
    static void compare(MainDialog& window) { click(*window.compareButton); }
    static void synchronize(MainDialog& window) { click(*window.syncButton); }
    static void newConfig(MainDialog& window) { click(*window.newConfigButton); }
    static void openConfig(MainDialog& window) { click(*window.openConfigButton); }
    // A reference into the window: it shows whatever the window holds at the time of reading. A
    // test that wants to compare with an earlier state must take a copy.
    static const FolderComparison& result(MainDialog& window) { return window.comparisonResult; }
    static const std::vector<PathString>& activeFiles(MainDialog& window) { return window.activeConfigFiles; }
    static size_t shownRows(MainDialog& window) { return window.leftGrid->getRowCount(); }
    static std::wstring rightCreateCount(MainDialog& window) { return window.rightCreateCountLabel->GetLabelText().ToStdWstring(); }
    static kiv::Grid& history(MainDialog& window) { return *window.configHistoryGrid; }
    static kiv::Grid& leftGrid(MainDialog& window) { return *window.leftGrid; }
    // The row is looked up by job path, and the pointer is null when there is no such row, so the
    // tests check it before reading run data.
    static const ConfigView::Details* historyRow(MainDialog& window, const PathString& cfgFile)
    {
        return cfggrid::getDataView(*window.configHistoryGrid).getItem(cfgFile).details;
    }
    // Bypasses the grid selection. The pointers must come from the result the window holds at this
    // moment, because they refer to objects inside it.
    static void syncSelection(MainDialog& window, const std::vector<FileSystemObject*>& selection) { window.startSyncForSelection(selection); }
    // Changes of the pair count that forgot the result: what every user of the result must survive.
    static void addPairKeepingResult(MainDialog& window, const LocalPairConfig& pair)
    {
        window.showAdditionalFolderPairs({pair}, window.additionalFolderPairs.size());
    }
    // Needs at least one additional pair, since back() and pop_back() on an empty vector are
    // undefined; the first pair is not in that list. A window of two pairs has one here and none
    // afterwards, while comparisonResult still has two entries.
    static void dropLastPairKeepingResult(MainDialog& window)
    {
        FolderPairPanel* const panel = window.additionalFolderPairs.back();
        window.additionalFolderPairs.pop_back();
        // Detach takes the panel out of the layout without destroying it, so the pointer stays
        // good for hiding it and for the list of spare panels.
        window.extraPairsSizer->Detach(panel);
        panel->Hide();
        window.spareFolderPairPanels.push_back(panel);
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
namespace fs = std::filesystem;

// A pair of folders whose Mirror plan creates "new.txt" on the right and deletes "old.txt" there.
struct PairFolders
{
    std::string left;
    std::string right;

    // The file content is the name of the pair, so a file copied from the wrong pair would not
    // pass mirrored(). The folders must exist before the files are written into them.
    PairFolders(const kiv::test::TempFolder& temp, const std::string& name) : left(temp / (name + "-left")), right(temp / (name + "-right"))
    {
        fs::create_directories(left);
        fs::create_directories(right);
        writeFile(left + "/new.txt", name);
        writeFile(right + "/old.txt", name);
    }
    // Sets just the two folders; whatever else a pair can carry keeps its default, and the Mirror
    // directions come from the main settings in makeMirrorConfig.
    LocalPairConfig config() const { return {.folderPhraseLeft = native(left), .folderPhraseRight = native(right)}; }
    // Looks at which files exist, not at their content, so it also holds after undoMirror, which
    // writes another text into old.txt than the constructor did.
    bool untouched() const { return fs::exists(left + "/new.txt") && fs::exists(right + "/old.txt") && !fs::exists(right + "/new.txt"); }
    // Wants both halves of the plan, the deletion and the copy. The existence check comes before
    // readFile, so the content is compared when there is a file to read.
    bool mirrored() const
    {
        return !fs::exists(right + "/old.txt") && fs::exists(right + "/new.txt") && readFile(right + "/new.txt") == readFile(left + "/new.txt");
    }
    // for the next window over the same folders
    void undoMirror() const
    {
        // Removing a missing file is no error for fs::remove. The call therefore also works on a
        // pair that was not synchronized, such as other2 after a round with one loaded pair, where
        // it merely rewrites old.txt.
        fs::remove(right + "/new.txt");
        writeFile(right + "/old.txt", "old");
    }
};

// The ways a user can replace the whole configuration. ConfigLoadTest::load has one branch for
// each, and newButton is the one that needs no job file.
enum class LoadBy
{
    newButton,
    openDialog,
    historyClick,
    drop,
};

// Names for the failure traces. The return after the switch is reached by a value outside the
// enumeration.
const char* toString(LoadBy how)
{
    switch (how)
    {
        case LoadBy::newButton:
            return "New";
        case LoadBy::openDialog:
            return "Open";
        case LoadBy::historyClick:
            return "history click";
        case LoadBy::drop:
            return "drop";
    }
    return "?";
}

// The list must not be empty, as the first entry is read unchecked. It becomes firstPair and the
// rest go to additionalPairs: {shown1, shown2} gives shown1 as firstPair and one additional pair.
MwrGuiConfig makeMirrorConfig(const std::vector<const PairFolders*>& pairs, const std::wstring& notes)
{
    MwrGuiConfig cfg;
    cfg.mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::mirror);
    // The deletion of old.txt then does not depend on a recycle bin being available where the test
    // runs.
    cfg.mainCfg.syncSettings.deletionPolicy = DeletionPolicy::permanent;
    cfg.mainCfg.firstPair = pairs[0]->config();
    for (size_t i = 1; i < pairs.size(); ++i)
        cfg.mainCfg.additionalPairs.push_back(pairs[i]->config());
    // The notes are all that differs between the configurations of the "shown" and "same" jobs.
    cfg.mainCfg.notes = notes;
    return cfg;
}

// Job "shown" of shownPairs pairs opened and compared as Mirror; "other" (other folders, otherPairs
// pairs) and "same" (the same folders and settings, other notes) are in the history to be loaded.
class ConfigLoadTest : public testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse: the folder must come first because
    // the pairs and job paths are made from it, and the window, declared last, is gone before its
    // folders are deleted.
    kiv::test::TempFolder temp;
    const PairFolders shown1{temp, "shown1"};
    const PairFolders shown2{temp, "shown2"};
    const PairFolders other1{temp, "other1"};
    const PairFolders other2{temp, "other2"};
    const PathString shownJob = native(temp / "a-shown.mwr_gui");
    const PathString otherJob = native(temp / "b-other.mwr_gui");
    const PathString sameJob = native(temp / "c-same.mwr_gui");
    // Filled by openAndCompare and emptied at the end of each round, so one test can open several
    // windows one after another over the same folders.
    std::optional<test::MainWindowFixture> fixture;

    // Expects untouched shown folders, otherwise the counts below do not fit. A count of 1 means
    // one pair, any other value two. The checks are EXPECT because ASSERT needs a function
    // returning void. The returned reference ends with fixture.reset().
    MainDialog& openAndCompare(size_t shownPairs, size_t otherPairs)
    {
        const std::vector<const PairFolders*> shownFolders = shownPairs == 1 ? std::vector{&shown1} : std::vector{&shown1, &shown2};
        const MwrGuiConfig shownCfg = makeMirrorConfig(shownFolders, L"shown");
        // The job files are on disk before the window exists, since the window gets shownJob as
        // its reference file and all three as history.
        writeGuiConfigFile(shownCfg, shownJob);
        writeGuiConfigFile(makeMirrorConfig(shownFolders, L"same folders, other notes"), sameJob);
        writeGuiConfigFile(makeMirrorConfig(otherPairs == 1 ? std::vector{&other1} : std::vector{&other1, &other2}, L"other"), otherJob);

        GlobalConfig globalCfg = test::makeTestGlobalConfig();
        // Without these two settings the click on Synchronize could wait for an answer or a
        // closing click that no test gives.
        globalCfg.confirmDlgs.confirmSyncStart = false;
        globalCfg.progressDlgAutoClose = true;
        globalCfg.logFormat = LogFileFormat::text;
        for (const PathString& job : {shownJob, otherJob, sameJob})
        {
            // An entry has nothing but its path, so a lastSyncTime of 0 later on means that no run
            // was credited to the job.
            ConfigFileItem item;
            item.cfgFilePath = job;
            globalCfg.mainDlg.cfgHistory.push_back(item);
        }
        fixture.emplace(test::MainWindowOptions{.config = shownCfg, .referenceFiles = {shownJob}, .globalConfig = globalCfg});
        MainDialog& window = fixture->window();

        Access::compare(window);
        EXPECT_EQ(Access::result(window).size(), shownPairs);
        EXPECT_GT(Access::shownRows(window), 0u);
        // Each pair contributes one creation, its new.txt, so two pairs show "2"; the deletions
        // are not part of this number.
        EXPECT_EQ(Access::rightCreateCount(window), std::to_wstring(shownPairs));
        return window;
    }

    // True when the window shows the job afterwards (none for New).
    bool load(MainDialog& window, LoadBy how, const std::optional<PathString>& job)
    {
        // New leaves no active file, hence the empty list. The other branches dereference job and
        // must be given one.
        const std::vector<PathString> expected = job ? std::vector{*job} : std::vector<PathString>{};
        switch (how)
        {
            case LoadBy::newButton:
                Access::newConfig(window);
                break;
            case LoadBy::openDialog:
            {
                // Has to exist before the click, because openConfig does not return until the
                // dialog is answered; the answer below runs inside that call.
                kiv::test::ModalScript script;
                script.answer(L"Open File", [&](wxDialog& dialog)
                              {
                                  // The cast to a reference throws if the dialog with this title
                                  // is not a file dialog.
                                  auto& fileDialog = dynamic_cast<wxFileDialog&>(dialog);
                                  const wxString path = wxString::FromUTF8(job->c_str());
                                  fileDialog.SetPath(path);
                                  // the chooser takes the name once it has read the folder
                                  EXPECT_TRUE(kiv::pumpEventsUntil(
                                      [&]
                                      {
                                          wxArrayString paths;
                                          fileDialog.GetPaths(paths);
                                          return paths.size() == 1 && paths[0] == path;
                                      }));
                                  return wxID_OK;
                              });
                Access::openConfig(window);
                break;
            }
            case LoadBy::historyClick:
            {
                kiv::Grid& history = Access::history(window);
                const ConfigView::ItemLookup entry = cfggrid::getDataView(history).getItem(*job);
                EXPECT_NE(entry.details, nullptr);
                const int rowHeight = history.getRowHeight();
                // The point is the middle of the row: row 2 with a height of 20 gives 2 * 20 + 10
                // = 50, between 40 and 60. It counts from the top of the cell area, so the row
                // must be in view without scrolling.
                kiv::test::simulateClick(history.getCellArea(), {20, static_cast<int>(entry.row) * rowHeight + rowHeight / 2});
                break;
            }
            case LoadBy::drop: // from a file manager onto a file grid, which passes it on to the window
            {
                wxWindow& grid = Access::leftGrid(window);
                const kiv::test::FileDragResult drag =
                    kiv::test::dragFilesOnto(grid, {grid.GetClientSize().x / 2, grid.GetClientSize().y / 2}, {job->c_str()}, kiv::test::DragOffer::urisAndText);
                // Tells that the drag began, not that the job was loaded; that is left to the wait
                // at the end.
                EXPECT_TRUE(drag.started);
                break;
            }
        }
        // A click or drop may take effect after the simulated input has returned, so events are
        // pumped until the active files match. The window was opened with shownJob, which no test
        // loads again, so the match needs a real change.
        return kiv::pumpEventsUntil([&] { return Access::activeFiles(window) == expected; });
    }
};

struct Case
{
    LoadBy how;
    size_t shownPairs;
    size_t otherPairs;
};

// Gives for example "drop, 1 pair(s) shown, 2 loaded".
std::string describe(const Case& c)
{
    return std::string(toString(c.how)) + ", " + std::to_string(c.shownPairs) + " pair(s) shown, " + std::to_string(c.otherPairs) + " loaded";
}
}

TEST_F(ConfigLoadTest, anotherConfigurationDropsTheResultAndSynchronizeWorksOnlyOnTheFoldersShown)
{
    // Each way of loading meets the same, a larger and a smaller number of pairs. New has a test
    // of its own, since it leaves no folders to synchronize.
    const Case cases[] = {
        {LoadBy::openDialog, 1, 1},   {LoadBy::openDialog, 1, 2},   {LoadBy::openDialog, 2, 1},
        {LoadBy::historyClick, 1, 1}, {LoadBy::historyClick, 2, 1}, {LoadBy::historyClick, 1, 2},
        {LoadBy::drop, 1, 1},         {LoadBy::drop, 1, 2},         {LoadBy::drop, 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(describe(c));
        // The rounds share these folders. A pair left changed by an earlier round stops the test
        // here instead of giving misleading failures further down.
        for (const PairFolders* pair : {&shown1, &shown2, &other1, &other2})
            ASSERT_TRUE(pair->untouched());

        MainDialog& window = openAndCompare(c.shownPairs, c.otherPairs);
        ASSERT_TRUE(load(window, c.how, otherJob));
        EXPECT_TRUE(Access::result(window).empty()) << "the plan of the old folders";
        EXPECT_EQ(Access::shownRows(window), 0u);
        EXPECT_EQ(Access::rightCreateCount(window), L"0");

        Access::synchronize(window); // compares the folders shown first
        EXPECT_TRUE(shown1.untouched());
        EXPECT_TRUE(shown2.untouched());
        EXPECT_TRUE(other1.mirrored());
        // other2 belongs to the loaded job in the rounds with two pairs; in the others it must
        // stay as it was.
        EXPECT_TRUE(c.otherPairs == 2 ? other2.mirrored() : other2.untouched());
        EXPECT_EQ(Access::result(window).size(), c.otherPairs);

        const ConfigView::Details* credited = Access::historyRow(window, otherJob);
        ASSERT_NE(credited, nullptr);
        EXPECT_EQ(credited->cfgItem.itemsProcessed, static_cast<int>(2 * c.otherPairs)); // a copy and a deletion per pair
        const ConfigView::Details* notCredited = Access::historyRow(window, shownJob);
        ASSERT_NE(notCredited, nullptr);
        EXPECT_EQ(notCredited->cfgItem.lastSyncTime, 0);

        // The window goes before the folders are changed back, and the references and row pointers
        // taken from it must not be used after this. The shown pairs need no undoing, having just
        // been found untouched.
        fixture.reset();
        other1.undoMirror();
        other2.undoMirror();
    }
}

TEST_F(ConfigLoadTest, theSameFoldersAndSettingsKeepTheResultWhichSynchronizeRunsForTheConfigurationShown)
{
    for (const LoadBy how : {LoadBy::openDialog, LoadBy::historyClick, LoadBy::drop})
        for (const size_t shownPairs : {size_t{1}, size_t{2}})
        {
            SCOPED_TRACE(std::string(toString(how)) + ", " + std::to_string(shownPairs) + " pair(s)");
            MainDialog& window = openAndCompare(shownPairs, 1);
            // A copy, because the reference would follow the window and compare equal to itself
            // after any change.
            const FolderComparison before = Access::result(window);
            ASSERT_TRUE(load(window, how, sameJob));
            EXPECT_EQ(Access::result(window), before) << "the same result, not a new comparison";
            EXPECT_GT(Access::shownRows(window), 0u);

            Access::synchronize(window);
            EXPECT_TRUE(shown1.mirrored());
            EXPECT_TRUE(shownPairs == 2 ? shown2.mirrored() : shown2.untouched());
            EXPECT_TRUE(other1.untouched());
            const ConfigView::Details* credited = Access::historyRow(window, sameJob);
            ASSERT_NE(credited, nullptr);
            // Two pairs give 2 * 2 = 4 items, a copy and a deletion in each.
            EXPECT_EQ(credited->cfgItem.itemsProcessed, static_cast<int>(2 * shownPairs));

            fixture.reset();
            shown1.undoMirror();
            shown2.undoMirror();
        }
}

TEST_F(ConfigLoadTest, newDropsTheResultAndSynchronizeTouchesNoFolderOfIt)
{
    for (const size_t shownPairs : {size_t{1}, size_t{2}})
    {
        SCOPED_TRACE(std::to_string(shownPairs) + " pair(s) shown");
        MainDialog& window = openAndCompare(shownPairs, 1);
        ASSERT_TRUE(load(window, LoadBy::newButton, std::nullopt));
        EXPECT_TRUE(Access::result(window).empty());
        EXPECT_EQ(Access::shownRows(window), 0u);
        EXPECT_EQ(Access::rightCreateCount(window), L"0");

        {
            // The script must be alive during the click and is dropped with this block, before the
            // result is looked at.
            kiv::test::ModalScript script; // the comparison first, stopped at its error about the empty fields of New
            script.answer(L"Error", static_cast<int>(kiv::ConfirmationButton::cancel));
            Access::synchronize(window);
        }
        EXPECT_TRUE(Access::result(window).empty());
        EXPECT_TRUE(shown1.untouched());
        EXPECT_TRUE(shown2.untouched());
        const ConfigView::Details* notCredited = Access::historyRow(window, shownJob);
        ASSERT_NE(notCredited, nullptr);
        EXPECT_EQ(notCredited->cfgItem.lastSyncTime, 0);
        fixture.reset();
    }
}

TEST_F(ConfigLoadTest, aResultThatLostItsPairCountIsNeitherSynchronizedNorIndexedPast)
{
    MainDialog& window = openAndCompare(2, 1);
    // Taken from the second pair, shown2, while the result still has it. The pointer must not be
    // used after syncSelection, which is expected to empty the result.
    FileSystemObject* const selected = Access::result(window)[1]->files().front();
    Access::dropLastPairKeepingResult(window); // the result has an entry more than there are pairs
    Access::syncSelection(window, {selected});
    EXPECT_TRUE(shown2.untouched()) << "a selection of a result that no longer fits runs nothing";
    EXPECT_TRUE(Access::result(window).empty());

    Access::compare(window);
    // One pair, shown1, is left in the window, so the new comparison has one entry; the step below
    // relies on that count.
    ASSERT_EQ(Access::result(window).size(), 1u);
    Access::addPairKeepingResult(window, other1.config()); // an entry less than there are pairs
    Access::synchronize(window); // compares the two pairs shown first
    EXPECT_EQ(Access::result(window).size(), 2u);
    EXPECT_TRUE(shown1.mirrored());
    EXPECT_TRUE(other1.mirrored());
    // shown2 left the window with its panel, so neither the refused selection nor the later run
    // may reach it.
    EXPECT_TRUE(shown2.untouched());
}
