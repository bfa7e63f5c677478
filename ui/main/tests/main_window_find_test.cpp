// ctest-labels: gui
// "Find" in the main window's file grids: the search runs on from behind the cursor through the other
// grid and around to the cursor row, '\' finds '/', the next search from the search field begins in
// the grid of the last hit or in the grid that had the focus before Ctrl+F, an empty text only opens
// the search pane, no hit says so and leaves the focus where it was.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"
#include "ui/main/tests/sample_result_testutil.h"

#include "ui/grids/file_grid.h"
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
    size_t rowOf(const FileSystemObject& item) { return filegrid::getDataView(*w.centerGrid).getRowOfObject(&item); }
    kiv::Grid& left() { return *w.leftGrid; }
    kiv::Grid& right() { return *w.rightGrid; }
    // Typed into the bar, which is there once it was first shown.
    void find(const wchar_t* text, bool forward = true)
    {
        w.searchPaneContent.ensureMade();
        w.searchEdit->ChangeValue(text);
        w.findNext(forward);
    }
    // Focus in the search field, as after Enter there: the search begins in the grid remembered.
    void findFromSearchField(const wchar_t* text)
    {
        w.auiManager.GetPane(w.searchPanel).Show();
        w.auiManager.Update();
        w.searchEdit->SetFocus();
        EXPECT_TRUE(kiv::test::waitForFocus(*w.searchEdit));
        find(text);
    }
    int64_t lastHitGrid() const { return w.focusIdBeforeSearchPane; }
    wxTextCtrl& searchField()
    {
        w.searchPaneContent.ensureMade();
        return *w.searchEdit;
    }
    bool searchPaneShown() { return w.auiManager.GetPane(w.searchPanel).IsShown(); }
};
}

using namespace mrq;

namespace
{
struct FindWindow : testing::Test
{
    test::MainWindowFixture fixture;
    MainDialogTestAccess access{fixture.window()};
    const bool resultShown = (access.showResult(), true);
    test::SampleItems items{access.base()};

    void focusAt(kiv::Grid& grid, size_t row)
    {
        // Keys typed at a window not yet on screen reach no widget: the X server's focus must be ours.
        EXPECT_TRUE(kiv::test::waitUntilSettled(grid.getCellArea()));
        grid.setGridCursor(row, kiv::SelectEventMode::silent);
        grid.SetFocus();
        EXPECT_TRUE(kiv::test::waitForFocus(grid.getCellArea()));
    }
    void focusLeftAt(size_t row) { focusAt(access.left(), row); }
};
}

TEST_F(FindWindow, fromTheLastRowTheSearchGoesOnInTheOtherGridAndThenWrapsThroughTheCursorRow)
{
    focusLeftAt(access.left().getRowCount() - 1);
    access.find(L"b.txt"); // on the right only
    EXPECT_EQ(access.lastHitGrid(), access.right().GetId());
    EXPECT_EQ(access.right().getGridCursor(), access.rowOf(items.rightOnlyFile));

    focusAt(access.right(), access.rowOf(items.rightOnlyFile));
    access.find(L"B.TXT"); // only in the cursor row
    EXPECT_EQ(access.lastHitGrid(), access.right().GetId());
    EXPECT_EQ(access.right().getGridCursor(), access.rowOf(items.rightOnlyFile));

    focusLeftAt(access.rowOf(items.topFile));
    access.find(L"A\\equal");
    EXPECT_EQ(access.left().getGridCursor(), access.rowOf(items.equalFile)) << "a backslash finds a slash";
}

TEST_F(FindWindow, theNextSearchFromTheSearchFieldBeginsInTheGridOfTheLastHit)
{
    focusLeftAt(0);
    access.find(L"b.txt");
    ASSERT_EQ(access.lastHitGrid(), access.right().GetId());

    access.right().setGridCursor(0, kiv::SelectEventMode::silent);
    access.findFromSearchField(L"equal.txt"); // in both grids, below either cursor
    EXPECT_EQ(access.lastHitGrid(), access.right().GetId());
    EXPECT_EQ(access.right().getGridCursor(), access.rowOf(items.equalFile));
}

TEST_F(FindWindow, anEmptyTextOpensNoPopupAndATextNowhereSaysSo)
{
    kiv::test::ModalScript script;
    focusLeftAt(0);
    access.find(L"");
    EXPECT_TRUE(script.answered().empty());

    script.answer(L"Find", wxID_OK);
    access.find(L"nowhere");
    EXPECT_EQ(script.answered().size(), 1u);
}

TEST_F(FindWindow, ctrlFFromTheRightGridThenEnterSearchesTheRightGridFirstAndAMissLeavesTheFocusInTheGrid)
{
    const size_t leftCursor = access.rowOf(items.topFile);
    access.left().setGridCursor(leftCursor, kiv::SelectEventMode::silent);
    focusAt(access.right(), 0);
    kiv::test::simulateKey('F', wxMOD_CONTROL);
    ASSERT_TRUE(kiv::test::waitUntilSettled(access.searchField()));
    ASSERT_TRUE(kiv::test::waitForFocus(access.searchField()));
    for (const char key : std::string("equal"))
        kiv::test::simulateKey(key);
    kiv::test::simulateKey(WXK_RETURN); // "equal" is in both grids, below either cursor
    EXPECT_EQ(access.right().getGridCursor(), access.rowOf(items.equalFile));
    EXPECT_EQ(access.left().getGridCursor(), leftCursor);
    EXPECT_TRUE(access.searchField().HasFocus());

    // A miss started in the grid shows the pane and leaves the focus there; the next search from
    // the field begins in that grid again.
    kiv::test::simulateKey(WXK_ESCAPE);
    EXPECT_FALSE(access.searchPaneShown());
    ASSERT_TRUE(kiv::test::waitForFocus(access.right().getCellArea()));
    access.searchField().ChangeValue(L"nowhere");
    {
        kiv::test::ModalScript script;
        script.answer(L"Find", wxID_OK);
        kiv::test::simulateKey(WXK_F3);
        EXPECT_EQ(script.answered().size(), 1u);
    }
    EXPECT_TRUE(access.searchPaneShown());
    EXPECT_TRUE(access.right().getCellArea().HasFocus());
    EXPECT_EQ(access.lastHitGrid(), access.right().getCellArea().GetId());
}
