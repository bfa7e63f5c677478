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

namespace mrq
{
struct MainDialogTestAccess
{
    MainDialog& w;

    void showResult()
    {
        w.comparisonResult = {test::makeSampleResult()};
        test::showInGrids(w.comparisonResult, *w.leftGrid, *w.centerGrid, *w.rightGrid, *w.overviewGrid);
    }
    BaseFolderPair& base() { return *w.comparisonResult[0]; }
    FileView& view() { return filegrid::getDataView(*w.centerGrid); }
    int64_t rowOf(const FileSystemObject& item) { return view().getRowOfObject(&item); }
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
    FilterConfig& globalFilter() { return w.currentConfig.mainCfg.globalFilter; }
};
}

using namespace mrq;

namespace
{
struct SelectionWindow : testing::Test
{
    test::MainWindowFixture fixture;
    MainDialogTestAccess access{fixture.window()};
    MainDialog& window = fixture.window();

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
    access.selectRows(access.left(), {&equalFile(), &folderA()});
    access.selectRows(access.right(), {&folderA(), &rightOnlyFile()});

    const std::vector<FileSystemObject*> both = access.gridSelection(true, true);
    ASSERT_EQ(both.size(), 3u);
    EXPECT_LT(access.rowOf(*both[0]), access.rowOf(*both[1]));
    EXPECT_LT(access.rowOf(*both[1]), access.rowOf(*both[2]));
    EXPECT_EQ(access.gridSelection(true, false).size(), 2u);
    EXPECT_EQ(access.gridSelection(false, true), (std::vector<FileSystemObject*>{&folderA(), &rightOnlyFile()}));

    FilePair& gone = rightOnlyFile();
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
        if (const auto* folder = dynamic_cast<const TreeView::DirNode*>(node.get()); folder && folder->folderPair == &folderA())
            folderRow = row;
        if (dynamic_cast<const TreeView::FilesNode*>(node.get()) && node->depth == 0)
            filesRow = row;
    }
    ASSERT_TRUE(folderRow && filesRow);

    access.tree().selectRange(*folderRow, *folderRow + 1, true, std::nullopt, kiv::SelectEventMode::silent);
    EXPECT_EQ(access.treeSelection(), (std::vector<FileSystemObject*>{&folderA()}));
    access.tree().selectRange(*filesRow, *filesRow + 1, true, std::nullopt, kiv::SelectEventMode::silent);
    EXPECT_EQ(access.treeSelection(), (std::vector<FileSystemObject*>{&folderA(), &topFile()}));
}

TEST_F(SelectionWindow, aDirectionIsSetOnlyWhenSomethingBelowIsNotEqualAndIncludesWhatItSets)
{
    topFile().setActive(false);
    access.setDirection({&topFile()}, SyncDirection::left);
    EXPECT_FALSE(topFile().isActive()) << "an equal item alone changes nothing";

    equalFile().setActive(false);
    access.setDirection({&folderA()}, SyncDirection::left);
    EXPECT_EQ(newerFile().getSyncDir(), SyncDirection::left);
    EXPECT_TRUE(equalFile().isActive());
}

TEST_F(SelectionWindow, excludingWithExcludedRowsShownNeedsNoPause)
{
    access.setShowExcluded(true);
    access.setIncluded({&folderA()}, false);
    EXPECT_FALSE(folderA().isActive());
    EXPECT_FALSE(newerFile().isActive());
    access.setIncluded({&folderA()}, true);
    EXPECT_TRUE(equalFile().isActive());

    access.setShowExcluded(false);
    access.setIncluded({&topFile()}, false); // paints the rows, then pauses before the view drops them
    EXPECT_FALSE(topFile().isActive());
    access.setIncluded({}, true);
    EXPECT_FALSE(topFile().isActive());
}

TEST_F(SelectionWindow, altArrowsSetTheDirectionOfTheGridSelectionAndSpaceTogglesItsInclusion)
{
    kiv::Grid& grid = access.left();
    access.setShowExcluded(true);
    access.refresh(); // the rows of the window's own view: equal ones hidden
    ASSERT_GE(access.rowOf(newerFile()), 0);
    ASSERT_GE(access.rowOf(rightOnlyFile()), 0);
    access.selectRows(grid, {&newerFile(), &rightOnlyFile()});
    newerFile().setActive(false);

    access.pressKey(grid, WXK_LEFT, true);
    EXPECT_EQ(newerFile().getSyncDir(), SyncDirection::left);
    EXPECT_EQ(rightOnlyFile().getSyncOperation(), SyncOperation::createNewLeft);
    EXPECT_TRUE(newerFile().isActive()) << "a direction includes";
    access.pressKey(grid, WXK_NUMPAD_UP, true);
    EXPECT_EQ(newerFile().getSyncOperation(), SyncOperation::doNothing);
    EXPECT_EQ(rightOnlyFile().getSyncOperation(), SyncOperation::doNothing);

    grid.SetLayoutDirection(wxLayout_RightToLeft); // the arrows change places
    access.pressKey(grid, WXK_LEFT, true);
    EXPECT_EQ(newerFile().getSyncDir(), SyncDirection::right);
    EXPECT_EQ(rightOnlyFile().getSyncOperation(), SyncOperation::deleteRight);
    grid.SetLayoutDirection(wxLayout_LeftToRight);
    access.pressKey(grid, WXK_LEFT, false); // a plain arrow is the grid's own
    EXPECT_EQ(newerFile().getSyncDir(), SyncDirection::right);

    access.selectRows(grid, {&newerFile(), &rightOnlyFile()}); // the refreshes may have moved them
    access.pressKey(grid, WXK_SPACE, false);
    EXPECT_FALSE(newerFile().isActive());
    EXPECT_FALSE(rightOnlyFile().isActive());
    EXPECT_TRUE(topFile().isActive()) << "not selected";
    rightOnlyFile().setActive(true);
    access.pressKey(grid, WXK_SPACE, false); // the first item is excluded: all come in
    EXPECT_TRUE(newerFile().isActive());
    EXPECT_TRUE(rightOnlyFile().isActive());
}

TEST_F(SelectionWindow, filterPhrasesJoinTheGlobalFilterAndAnExcludeTakesEffectAtOnce)
{
    EXPECT_EQ(access.phrases({&newerFile(), &folderA()}, {&newerFile(), &rightOnlyFile()}), PathString("/A/a.txt\n/A/\n/B/b.txt"));

    access.globalFilter() = FilterConfig{};
    access.appendFilter(PathString("/A/"), true, false);
    access.appendFilter(PathString("/B/"), true, false);
    EXPECT_EQ(access.globalFilter().include, PathString("/A/ | /B/"));

    equalFile().setActive(false);
    topFile().setActive(false); // excluded by hand: stays so
    access.globalFilter().exclude = PathString("x |");
    access.appendFilter(PathString("/A/a.txt"), false, true);
    EXPECT_EQ(access.globalFilter().exclude, PathString("x\n/A/a.txt"));
    EXPECT_FALSE(newerFile().isActive());
    EXPECT_FALSE(equalFile().isActive());
    EXPECT_FALSE(topFile().isActive());
    EXPECT_TRUE(rightOnlyFile().isActive());
}

TEST_F(SelectionWindow, theClipboardGetsThePathsOfTheGridSelectionAndTheCellsOfTreeRows)
{
    copyItemPathsToClipboard(&window, {&newerFile(), &rightOnlyFile()}, {&topFile()});
    EXPECT_EQ(kiv::getClipboardText(), std::optional<wxString>(L"/l/A/a.txt\n/l/B/b.txt\n/r/top.txt"));

    access.tree().selectRange(0, 1, true, std::nullopt, kiv::SelectEventMode::silent);
    copyGridRowsToClipboard(&window, access.tree());
    const std::optional<wxString> text = kiv::getClipboardText();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->EndsWith(L"\n"));
    EXPECT_EQ(text->Freq(L'\n'), 1u);
    EXPECT_NE(text->Find(L'\t'), wxNOT_FOUND);
}
