// ctest-labels: gui
// The main window's operations on selected rows on a real window: the selection as items (a row
// selected in both grids once, a tree root's direct children), directions and the included state, the
// global filter phrases and what excluding by one does, the keys that set them, and the clipboard texts.
#include "ui/main/main_dialog.h"
#include "ui/main/selection_clipboard.h"
#include "ui/main/tests/main_window_testutil.h"
#include "ui/main/tests/sample_result_testutil.h"

#include "ui/grids/file_grid.h"
#include "ui/grids/tree_grid.h"
#include "wx+/context_menu.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <functional>

namespace mrq
{
// Runs the window's operations on selected rows and checks both the items and what the window then
// shows. The struct wraps one window: it fills it with a sample result, selects rows by item
// instead of by number, and calls the operations directly or sends key events to a grid. Refreshes
// can move or hide rows, so the tests hold on to items and look up their rows when they need them.
// Where a change may refresh only part of the window, a snapshot of everything shown is compared
// with a second one taken after a full refresh.
struct MainDialogTestAccess
{
    MainDialog& w;

    // Fills the grids directly, without the window's own refresh, so its view filter isn't applied
    // until refresh() is called. Each call makes a new sample, so references to items of the
    // previous one must not be used any more.
    void showResult()
    {
        w.comparisonResult = {test::makeSampleResult()};
        test::showInGrids(w.comparisonResult, *w.leftGrid, *w.centerGrid, *w.rightGrid, *w.overviewGrid);
    }
    // Needs a result in place: with an empty one, index 0 is out of range.
    BaseFolderPair& base() { return *w.comparisonResult[0]; }
    FileView& view() { return filegrid::getDataView(*w.centerGrid); }
    // Negative for an item the view hides, which is why the value is signed and why the tests
    // check it before they select.
    int64_t rowOf(const FileSystemObject& item) { return view().getRowOfObject(&item); }
    // Clears first, so exactly the given items end up selected in this grid. Each range is half
    // open, one row long, and silent, so no selection handler reacts. Every item has to be on
    // view, as its row number is used unchecked.
    void selectRows(kiv::Grid& grid, const std::vector<const FileSystemObject*>& items)
    {
        grid.clearSelection(kiv::SelectEventMode::silent);
        for (const FileSystemObject* item : items)
            grid.selectRange(rowOf(*item), rowOf(*item) + 1, true, std::nullopt, kiv::SelectEventMode::silent);
    }
    kiv::Grid& left() { return *w.leftGrid; }
    kiv::Grid& right() { return *w.rightGrid; }
    kiv::Grid& tree() { return *w.overviewGrid; }
    void setShowExcluded(bool show) { w.excludedToggle->setActive(show); }
    void refresh() { w.updateGui(); } // the rows of the window's own view filter
    // The event goes straight to the grid's handler and is dealt with before the call returns, so
    // neither focus nor waiting is needed.
    static void pressKey(kiv::Grid& grid, int keyCode, bool alt) // as the toolkit delivers it
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = keyCode;
        key.SetAltDown(alt);
        key.SetEventObject(&grid);
        grid.GetEventHandler()->ProcessEvent(key);
    }

    std::vector<FileSystemObject*> gridSelection(bool l, bool r) { return w.getGridSelection(l, r); }
    std::vector<FileSystemObject*> treeSelection() { return w.getTreeSelection(); }
    void setDirection(const std::vector<FileSystemObject*>& s, SyncDirection d) { w.setSyncDirectionOfSelection(s, d); }
    void setIncluded(const std::vector<FileSystemObject*>& s, bool include) { w.setIncludedOfSelection(s, include); }
    PathString phrases(const std::vector<FileSystemObject*>& l, const std::vector<FileSystemObject*>& r) { return w.getFilterPhrasesOfSelection(l, r); }
    void appendFilter(const PathString& phrase, bool include, bool newLine) { w.appendToGlobalFilter(phrase, include, newLine); }
    // A reference into the current configuration: assigning to it changes the phrases only, and
    // doesn't apply the filter to any item.
    FilterConfig& globalFilter() { return w.currentConfig.mainCfg.globalFilter; }

    void setEqualShown(bool show) { w.equalToggle->setActive(show); }
    void setViewType(GridViewType type) { w.setGridViewType(type); }
    // Serves as a mark of the view's last filtering: if it is the same before and after an
    // operation, the rows weren't filtered again.
    uint64_t viewUpdateId() { return view().getGroupInfo(0).viewUpdateId; }

    // What the user sees of the result: the rows, the view filter buttons with their counts, the status
    // bar, the statistics, the Synchronize button, the export entry and the overview tree.
    struct Shown
    {
        // The rows are compared by address and order, so two snapshots can be compared only while
        // the same result is in place.
        std::vector<const FileSystemObject*> rows;
        size_t rowsTotal = 0;
        std::vector<std::pair<bool, int64_t>> filterButtons; // shown, the count drawn
        std::vector<std::wstring> texts;                     // a leading '*' for a bold text
        std::vector<bool> shownIcons;
        wxColour syncColour;
        bool exportEnabled = false;
        std::vector<std::wstring> treeRows; // depth, items, bytes, share
    };
    Shown shown()
    {
        Shown s;
        for (size_t row = 0; row < view().rowsOnView(); ++row)
            s.rows.push_back(view().getObject(row));
        s.rowsTotal = view().rowsTotal();
        for (const kiv::ToggleButton* button : w.viewFilterToggles())
        {
            // A button with no count drawn yet gets -1, which keeps it apart from one that shows a
            // count of zero.
            const auto drawn = w.statisticsShown.find(button);
            s.filterButtons.emplace_back(button->IsShown(), drawn == w.statisticsShown.end() ? -1 : drawn->second);
        }
        // This button carries no count, so a fixed 0 fills the pair and only its visibility is
        // compared.
        s.filterButtons.emplace_back(w.viewTypeToggle->IsShown(), 0);
        for (const wxStaticText* label : {w.leftFoldersLabel, w.leftFilesLabel, w.leftDataLabel, w.statusCenterLabel, w.rightFoldersLabel,
                                          w.rightFilesLabel, w.rightDataLabel, w.bytesToCopyLabel, w.leftCreateCountLabel,
                                          w.leftUpdateCountLabel, w.leftDeleteCountLabel, w.rightCreateCountLabel,
                                          w.rightUpdateCountLabel, w.rightDeleteCountLabel})
            s.texts.push_back((label->GetFont().GetWeight() >= wxFONTWEIGHT_BOLD ? L"*" : L"") + label->GetLabelText().ToStdWstring());
        for (const wxWindow* icon : {w.leftFoldersIcon, w.leftFilesIcon, w.rightFoldersIcon, w.rightFilesIcon})
            s.shownIcons.push_back(icon->IsShown());
        s.syncColour = w.syncButton->GetBackgroundColour();
        s.exportEnabled = w.exportFileListItem->IsEnabled();
        const TreeView& tree = treegrid::getDataTree(*w.overviewGrid);
        // Rows without a node are left out. The others are flattened to text, so a difference in
        // depth, item count, bytes or share shows up readably when a test fails.
        for (size_t row = 0; row < tree.rowsTotal(); ++row)
            if (const std::unique_ptr<TreeView::Node> node = tree.getNodeOfRow(row))
                s.treeRows.push_back(std::to_wstring(node->depth) + L" " + std::to_wstring(node->items) + L" " + std::to_wstring(node->bytes) +
                                     L" " + std::to_wstring(node->share));
        return s;
    }
};
}

using namespace mrq;

namespace
{
// GoogleTest makes a new object of this type for every test, so each test starts with its own
// window and sample. Members are initialised in the order they are declared, and each one here
// relies on those above it.
struct SelectionWindow : testing::Test
{
    test::MainWindowFixture fixture;
    MainDialogTestAccess access{fixture.window()};
    MainDialog& window = fixture.window();

    // A member only so that the result is shown during initialisation: the comma expression calls
    // showResult and yields true. It has to stay between "access" and "items", because the items
    // are taken from the result it puts in place.
    const bool resultShown = (access.showResult(), true);
    test::SampleItems items{access.base()};
    FolderPair& folderA() { return items.folderA; }
    FolderPair& folderB() { return items.folderB; }
    FilePair& newerFile() { return items.newerFile; }
    FilePair& equalFile() { return items.equalFile; }
    FilePair& rightOnlyFile() { return items.rightOnlyFile; }
    FilePair& topFile() { return items.topFile; }
};
}

TEST_F(SelectionWindow, rowsSelectedInBothGridsCountOnceInRowOrderAndRemovedItemsAreSkipped)
{
    // Four rows are selected in all, but folderA in both grids, so three distinct items are
    // expected. The order here is not row order, which the comparisons of row numbers below rely
    // on.
    access.selectRows(access.left(), {&equalFile(), &folderA()});
    access.selectRows(access.right(), {&folderA(), &rightOnlyFile()});

    const std::vector<FileSystemObject*> both = access.gridSelection(true, true);
    ASSERT_EQ(both.size(), 3u);
    EXPECT_LT(access.rowOf(*both[0]), access.rowOf(*both[1]));
    EXPECT_LT(access.rowOf(*both[1]), access.rowOf(*both[2]));
    EXPECT_EQ(access.gridSelection(true, false).size(), 2u);
    EXPECT_EQ(access.gridSelection(false, true), (std::vector<FileSystemObject*>{&folderA(), &rightOnlyFile()}));

    FilePair& gone = rightOnlyFile();
    // The file exists on the right only, so removing that side leaves it empty and
    // removeEmptyItems takes it out of the result; "gone" must not be used after that. The grid
    // isn't refreshed in between, so its row is still selected and the selection has to skip it.
    gone.removeSide<SelectSide::right>();
    access.base().removeEmptyItems();
    EXPECT_EQ(access.gridSelection(false, true), (std::vector<FileSystemObject*>{&folderA()}));
}

TEST_F(SelectionWindow, aTreeFolderNodeGivesOnlyTheFolderAndAFilesNodeItsFiles)
{
    const TreeView& tree = treegrid::getDataTree(access.tree());
    std::optional<size_t> folderRow, filesRow;
    for (size_t row = 0; row < tree.rowsTotal(); ++row)
    {
        const std::unique_ptr<TreeView::Node> node = tree.getNodeOfRow(row);
        // A row without a node is harmless here: dynamic_cast of a null pointer gives null, and
        // both conditions test that before they read a member.
        if (const auto* folder = dynamic_cast<const TreeView::DirNode*>(node.get()); folder && folder->folderPair == &folderA())
            folderRow = row;
        if (dynamic_cast<const TreeView::FilesNode*>(node.get()) && node->depth == 0)
            filesRow = row;
    }
    ASSERT_TRUE(folderRow && filesRow);

    // Only the folder is expected, not its children: an operation on a folder reaches what is
    // below it by itself.
    access.tree().selectRange(*folderRow, *folderRow + 1, true, std::nullopt, kiv::SelectEventMode::silent);
    EXPECT_EQ(access.treeSelection(), (std::vector<FileSystemObject*>{&folderA()}));
    // Nothing is cleared in between, so the folder's row stays selected and the result holds the
    // folder as well as the file.
    access.tree().selectRange(*filesRow, *filesRow + 1, true, std::nullopt, kiv::SelectEventMode::silent);
    EXPECT_EQ(access.treeSelection(), (std::vector<FileSystemObject*>{&folderA(), &topFile()}));
}

TEST_F(SelectionWindow, aDirectionIsSetOnlyWhenSomethingBelowIsNotEqualAndIncludesWhatItSets)
{
    topFile().setActive(false);
    access.setDirection({&topFile()}, SyncDirection::left);
    EXPECT_FALSE(topFile().isActive()) << "an equal item alone changes nothing";

    equalFile().setActive(false);
    // The folder holds newerFile, which isn't equal, so the direction applies to the whole folder.
    // That includes equalFile again, although an equal item selected alone would have been left
    // excluded.
    access.setDirection({&folderA()}, SyncDirection::left);
    EXPECT_EQ(newerFile().getSyncDir(), SyncDirection::left);
    EXPECT_TRUE(equalFile().isActive());
}

namespace
{
// What the window shows now against what it shows after a full refresh.
void expectShowsWhatAFullRefreshShows(MainDialogTestAccess& access)
{
    // This snapshot has to come before the refresh; taken after it, both would show the same state
    // and nothing would be tested.
    const MainDialogTestAccess::Shown fast = access.shown();
    access.refresh();
    const MainDialogTestAccess::Shown full = access.shown();
    EXPECT_EQ(fast.rows, full.rows);
    EXPECT_EQ(fast.rowsTotal, full.rowsTotal);
    EXPECT_EQ(fast.filterButtons, full.filterButtons);
    EXPECT_EQ(fast.texts, full.texts);
    EXPECT_EQ(fast.shownIcons, full.shownIcons);
    EXPECT_EQ(fast.syncColour, full.syncColour);
    EXPECT_EQ(fast.exportEnabled, full.exportEnabled);
    EXPECT_EQ(fast.treeRows, full.treeRows);
}
}

// Whatever part of the refresh a direction change skips, the window then shows what a full refresh shows.
TEST_F(SelectionWindow, aDirectionChangeShowsWhatAFullRefreshShows)
{
    using Items = test::SampleItems;
    // For each case, setUp changes items and view settings before a refresh, and the selection is
    // made only after it, when the rows are final. The flag says whether the change of direction
    // itself must filter the rows again.
    const struct
    {
        const char* what;
        std::function<void(MainDialogTestAccess&, Items&)> setUp;
        std::function<std::vector<FileSystemObject*>(MainDialogTestAccess&, Items&)> selection;
        bool filteredAgain; // only where a direction can change the rows
    } cases[] = {
        {"all rows included, all selected", [](MainDialogTestAccess&, Items&) {},
         [](MainDialogTestAccess& a, Items&)
         {
             a.left().selectAllRows(kiv::SelectEventMode::silent);
             return a.gridSelection(true, true);
         },
         false},
        {"an excluded row shown, then its direction",
         [](MainDialogTestAccess& a, Items& i)
         {
             // Giving a direction includes the item again, so it leaves the excluded category and
             // the view has to be filtered anew, even though its row was visible all along.
             a.setShowExcluded(true);
             i.newerFile.setActive(false);
         },
         [](MainDialogTestAccess&, Items& i) { return std::vector<FileSystemObject*>{&i.newerFile, &i.topFile}; }, true},
        {"equal rows hidden by the view filter", [](MainDialogTestAccess& a, Items&) { a.setEqualShown(false); },
         [](MainDialogTestAccess&, Items& i) { return std::vector<FileSystemObject*>{&i.folderA, &i.folderB}; }, false},
        {"a folder with excluded children, excluded rows hidden",
         [](MainDialogTestAccess&, Items& i)
         {
             // Both children are hidden, but the direction reaches them through the selected
             // folder and includes them, so rows that were missing have to appear.
             i.newerFile.setActive(false);
             i.equalFile.setActive(false);
         },
         [](MainDialogTestAccess&, Items& i) { return std::vector<FileSystemObject*>{&i.folderA}; }, true},
        {"the action view shows rows by operation", [](MainDialogTestAccess& a, Items&) { a.setViewType(GridViewType::action); },
         [](MainDialogTestAccess&, Items& i) { return std::vector<FileSystemObject*>{&i.newerFile, &i.rightOnlyFile}; }, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The window is shared by all cases, so these three calls undo whatever view settings the
        // previous case left behind.
        access.setShowExcluded(false);
        access.setEqualShown(true);
        access.setViewType(GridViewType::difference);
        access.showResult();
        // The fixture's own items belong to the first sample, which showResult has just replaced,
        // so each case works on references taken from the new one.
        Items sample(access.base());
        c.setUp(access, sample);
        access.refresh();

        // Read after the refresh above, which could itself change the id; from here on only the
        // direction change can.
        const uint64_t idBefore = access.viewUpdateId();
        access.setDirection(c.selection(access, sample), SyncDirection::left);
        EXPECT_EQ(access.viewUpdateId() != idBefore, c.filteredAgain);
        EXPECT_EQ(sample.newerFile.getSyncDir(), SyncDirection::left);
        expectShowsWhatAFullRefreshShows(access);
    }
}

TEST_F(SelectionWindow, excludingWithExcludedRowsShownNeedsNoPause)
{
    access.setShowExcluded(true);
    // Excluding a folder also excludes what is in it, and including it brings the children back,
    // as the checks on newerFile and equalFile show.
    access.setIncluded({&folderA()}, false);
    EXPECT_FALSE(folderA().isActive());
    EXPECT_FALSE(newerFile().isActive());
    access.setIncluded({&folderA()}, true);
    EXPECT_TRUE(equalFile().isActive());

    access.setShowExcluded(false);
    access.setIncluded({&topFile()}, false); // paints the rows, then pauses before the view drops them
    EXPECT_FALSE(topFile().isActive());
    // An empty selection changes nothing: topFile stays excluded although the call asks to
    // include.
    access.setIncluded({}, true);
    EXPECT_FALSE(topFile().isActive());
}

TEST_F(SelectionWindow, altArrowsSetTheDirectionOfTheGridSelectionAndSpaceTogglesItsInclusion)
{
    kiv::Grid& grid = access.left();
    access.setShowExcluded(true);
    access.refresh(); // the rows of the window's own view: equal ones hidden
    // Equal rows are hidden now, so the test makes sure both items have a row; selectRows would
    // otherwise pass on a negative one.
    ASSERT_GE(access.rowOf(newerFile()), 0);
    ASSERT_GE(access.rowOf(rightOnlyFile()), 0);
    access.selectRows(grid, {&newerFile(), &rightOnlyFile()});
    // Excluded only after the selection is made, so that the next key has to include it again.
    newerFile().setActive(false);

    access.pressKey(grid, WXK_LEFT, true);
    EXPECT_EQ(newerFile().getSyncDir(), SyncDirection::left);
    EXPECT_EQ(rightOnlyFile().getSyncOperation(), SyncOperation::createNewLeft);
    EXPECT_TRUE(newerFile().isActive()) << "a direction includes";
    // The numeric keypad's arrow counts like the plain one, and up clears the direction: both
    // items then have nothing to do.
    access.pressKey(grid, WXK_NUMPAD_UP, true);
    EXPECT_EQ(newerFile().getSyncOperation(), SyncOperation::doNothing);
    EXPECT_EQ(rightOnlyFile().getSyncOperation(), SyncOperation::doNothing);

    grid.SetLayoutDirection(wxLayout_RightToLeft); // the arrows change places
    // With the layout mirrored, the left key points to the right side. The file that exists only
    // there is then deleted, where the same key created it on the left before.
    access.pressKey(grid, WXK_LEFT, true);
    EXPECT_EQ(newerFile().getSyncDir(), SyncDirection::right);
    EXPECT_EQ(rightOnlyFile().getSyncOperation(), SyncOperation::deleteRight);
    grid.SetLayoutDirection(wxLayout_LeftToRight);
    access.pressKey(grid, WXK_LEFT, false); // a plain arrow is the grid's own
    // The direction is still the one set under the mirrored layout; had the plain arrow been taken
    // as a command, it would now be left.
    EXPECT_EQ(newerFile().getSyncDir(), SyncDirection::right);

    access.selectRows(grid, {&newerFile(), &rightOnlyFile()}); // the refreshes may have moved them
    access.pressKey(grid, WXK_SPACE, false);
    EXPECT_FALSE(newerFile().isActive());
    EXPECT_FALSE(rightOnlyFile().isActive());
    EXPECT_TRUE(topFile().isActive()) << "not selected";
    // Makes the two items differ. If Space flipped each item on its own, this one would now be
    // excluded; instead the state of the first decides for both.
    rightOnlyFile().setActive(true);
    access.pressKey(grid, WXK_SPACE, false); // the first item is excluded: all come in
    EXPECT_TRUE(newerFile().isActive());
    EXPECT_TRUE(rightOnlyFile().isActive());
}

// Every row selected stands for every item only while the view hides none.
TEST_F(SelectionWindow, altArrowOnEveryRowSetsTheItemsOnViewAndShowsWhatAFullRefreshShows)
{
    kiv::Grid& grid = access.left();
    access.setEqualShown(true);
    access.setShowExcluded(false);
    topFile().setActive(false);
    access.refresh();
    // Confirms that the item is hidden; otherwise selecting all rows would take it in and the
    // check below would test nothing.
    ASSERT_LT(access.rowOf(topFile()), 0);
    grid.selectAllRows(kiv::SelectEventMode::silent);
    access.pressKey(grid, WXK_RIGHT, true);
    EXPECT_FALSE(topFile().isActive()) << "hidden, so not selected";
    EXPECT_EQ(rightOnlyFile().getSyncOperation(), SyncOperation::deleteRight);

    access.setShowExcluded(true);
    access.refresh();
    grid.selectAllRows(kiv::SelectEventMode::silent);
    access.pressKey(grid, WXK_LEFT, true);
    // This equal file is included now because the selection also holds items that aren't equal;
    // selected alone it would stay excluded.
    EXPECT_TRUE(topFile().isActive());
    // One direction gives different operations: an item on both sides is overwritten on the left,
    // while those on the right only, a file and a folder, are created there.
    EXPECT_EQ(newerFile().getSyncOperation(), SyncOperation::overwriteLeft);
    EXPECT_EQ(rightOnlyFile().getSyncOperation(), SyncOperation::createNewLeft);
    EXPECT_EQ(folderB().getSyncOperation(), SyncOperation::createNewLeft);
    expectShowsWhatAFullRefreshShows(access);
}

TEST_F(SelectionWindow, filterPhrasesJoinTheGlobalFilterAndAnExcludeTakesEffectAtOnce)
{
    // The left selection comes first, then the right one. newerFile is in both but gives one
    // phrase, and a folder's phrase ends in a slash.
    EXPECT_EQ(access.phrases({&newerFile(), &folderA()}, {&newerFile(), &rightOnlyFile()}), PathString("/A/a.txt\n/A/\n/B/b.txt"));

    // Starts from a default filter, so that the expected text holds only what the test appends.
    access.globalFilter() = FilterConfig{};
    access.appendFilter(PathString("/A/"), true, false);
    access.appendFilter(PathString("/B/"), true, false);
    EXPECT_EQ(access.globalFilter().include, PathString("/A/ | /B/"));

    equalFile().setActive(false);
    topFile().setActive(false); // excluded by hand: stays so
    // The phrase ends in a separator with nothing after it. Appending on a new line drops that
    // separator, so the result is "x", a line break and the new phrase.
    access.globalFilter().exclude = PathString("x |");
    access.appendFilter(PathString("/A/a.txt"), false, true);
    EXPECT_EQ(access.globalFilter().exclude, PathString("x\n/A/a.txt"));
    EXPECT_FALSE(newerFile().isActive());
    EXPECT_FALSE(equalFile().isActive());
    EXPECT_FALSE(topFile().isActive());
    // Its path, /B/b.txt, doesn't match the new phrase, so it stays included.
    EXPECT_TRUE(rightOnlyFile().isActive());
}

TEST_F(SelectionWindow, theClipboardGetsThePathsOfTheGridSelectionAndTheCellsOfTreeRows)
{
    // The list an item is in decides its base folder, not the side it exists on: rightOnlyFile is
    // in the left list and gives a path under /l. The last path has no line break after it.
    copyItemPathsToClipboard(&window, {&newerFile(), &rightOnlyFile()}, {&topFile()});
    EXPECT_EQ(kiv::getClipboardText(), std::optional<wxString>(L"/l/A/a.txt\n/l/B/b.txt\n/r/top.txt"));

    access.tree().selectRange(0, 1, true, std::nullopt, kiv::SelectEventMode::silent);
    copyGridRowsToClipboard(&window, access.tree());
    const std::optional<wxString> text = kiv::getClipboardText();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->EndsWith(L"\n"));
    // One line break in all, and the text ends with it, so exactly one row was copied; the tab
    // below shows that it has more than one cell.
    EXPECT_EQ(text->Freq(L'\n'), 1u);
    EXPECT_NE(text->Find(L'\t'), wxNOT_FOUND);
}
