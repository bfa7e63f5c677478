// ctest-labels: gui
// The overview grid on a private display: the module functions on a grid with and without the tree,
// expander clicks against clicks on the name, sorting by a label click, the keys, and painting every
// kind of row with and without bars, right to left and disabled.
#include "ui/grids/tree_grid.h"
#include "ui/grids/tree_grid_rules.h"

#include "base/tests/model_testutil.h"
#include "ui/view/tests/file_view_testutil.h"
#include "kiv/dpi_scale.h"
#include "kiv/file_error.h"
#include "ui/grids/tests/grid_host_testutil.h"

#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/frame.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
// Every test starts from a shown grid with one folder pair, sorted by folder name and fully
// collapsed. The tree has an empty row, an inactive folder and a loose file at the top, so the
// special cases are at hand.
class TreeGridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // This has to come first: setData and getDataTree throw on a grid that has no tree.
        treegrid::init(*grid_);

        tree_ = makeTree({{'d', "A"}, {'d', "A/B"}, {'f', "A/B/x", 'B', 1}, {'f', "A/y", 'B', 2}, {'d', "C"}, {'d', "C/D"},
                          {'f', "C/D/z", 'B', 30}, {'d', "Off"}, {'f', "Off/o", 'B', 4}, {'f', "top", 'B', 5}});
        // Gives the painting test a greyed row.
        tree_["Off"].setActive(false);
        treegrid::setData(*grid_, {tree_.base});
        // Sort order and filter belong to the view that setData has just created, so they are set
        // after it.
        treegrid::getDataTree(*grid_).setSortOrder({ColumnTypeTree::folder, true});
        treegrid::getDataTree(*grid_).applyDifferenceFilter(true, true, true, true, true, true, true, true);
        grid_->Refresh();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // window that did not appear.
        ASSERT_TRUE(host_.show());
    }

    // Looked up on each call, because setData replaces the view and a kept reference would dangle.
    TreeView& view() { return treegrid::getDataTree(*grid_); }

    bool sendClick(wxEventType type, int64_t row, TreeHoverArea hover)
    {
        kiv::GridClickEvent event(type, row, static_cast<kiv::HoverArea>(hover), wxPoint(10, 10));
        // The result tells whether a handler took the event. It is false when the tree skipped it
        // and no other handler wanted it.
        return grid_->GetEventHandler()->ProcessEvent(event);
    }

    // Reads the names in row order through the data source, so one comparison checks expansion and
    // sorting together.
    std::vector<std::wstring> folderTexts()
    {
        std::vector<std::wstring> texts;
        for (size_t row = 0; row < grid_->getRowCount(); ++row)
            texts.push_back(grid_->getDataSource()->getValue(row, kiv::ColumnType(ColumnTypeTree::folder)));
        return texts;
    }

    void paint()
    {
        grid_->Refresh();
        // Refresh only marks the area as dirty; Update makes the paint happen now.
        grid_->Update();
        kiv::test::waitUntilSettled(*frame_);
    }

    // Declared before the two pointers below, which are initialised from it in declaration order.
    GridHost host_{L"overview", wxSize(500, 300)};
    wxFrame* frame_ = &host_.frame();
    kiv::Grid* grid_ = &host_.grid();
    Tree tree_;
};
}

TEST(TreeGridModule, AGridWithoutTheTreeIsAProgrammingError)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, L"plain");
    kiv::Grid grid(frame);
    // Both calls must throw; a grid without the tree has no view to return or to fill.
    for (const auto& call : std::vector<std::function<void()>>{[&] { treegrid::getDataTree(grid); }, [&] { treegrid::setData(grid, {}); }})
        try
        {
            call();
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& e)
        {
            const std::string text = e.what();
            EXPECT_NE(text.find("tree_grid.cpp["), std::string::npos) << text;
            EXPECT_NE(text.find("] treegrid was not initialized."), std::string::npos) << text;
        }
    // The bar functions are lenient instead: without the tree the setter does nothing and the
    // getter keeps answering true.
    EXPECT_TRUE(treegrid::isPercentBarShown(grid));
    treegrid::setPercentBarShown(grid, false);
    EXPECT_TRUE(treegrid::isPercentBarShown(grid));
    // A top-level window is deleted later, not at once, so the grid on the stack is destroyed
    // first and takes itself out of the frame's children.
    frame->Destroy();
}

TEST_F(TreeGridTest, TheDefaultFixedColumnsShowTheirHeaderAndATypicalValueWhole)
{
    for (const kiv::ColumnAttribute& column : getTreeGridDefaultColumns())
    {
        // The folder column takes the remaining width, so its offset alone says nothing about what
        // fits.
        if (column.stretch != 0)
            continue;
        EXPECT_GE(column.offset, host_.columnWidthFor(grid_->getDataSource()->getColumnLabel(column.type), true)) << static_cast<int>(column.type);
        const wchar_t* typical = column.type == kiv::ColumnType(ColumnTypeTree::bytes) ? L"1,023 KB" : L"99,999";
        EXPECT_GE(column.offset, host_.columnWidthFor(typical, false)) << static_cast<int>(column.type);
    }
}

TEST_F(TreeGridTest, ExpanderClickTogglesAClickOnTheNameOnlySelects)
{
    EXPECT_EQ(folderTexts(), (std::vector<std::wstring>{L"A", L"C", L"Off", L"Files"}));
    // Expanding A inserts B and Files below it, which moves C from row 1 to row 3.
    EXPECT_TRUE(sendClick(kiv::GRID_EVT_MOUSE_LEFT_DOWN, 0, TreeHoverArea::node));
    EXPECT_EQ(folderTexts(), (std::vector<std::wstring>{L"A", L"B", L"Files", L"C", L"Off", L"Files"}));
    // Toggling also puts the cursor on the row, and the selection follows.
    EXPECT_EQ(grid_->getSelectedRows(), std::vector<size_t>{0});

    EXPECT_FALSE(sendClick(kiv::GRID_EVT_MOUSE_LEFT_DOWN, 3, TreeHoverArea::item)); // goes on to the grid
    EXPECT_EQ(view().getRowState(3), TreeView::RowState::reduced);

    // A double click toggles wherever it lands on the row, not just on the expander.
    EXPECT_TRUE(sendClick(kiv::GRID_EVT_MOUSE_LEFT_DCLICK, 3, TreeHoverArea::item));
    EXPECT_EQ(view().getRowState(3), TreeView::RowState::expanded);
    EXPECT_FALSE(sendClick(kiv::GRID_EVT_MOUSE_LEFT_DCLICK, 1, TreeHoverArea::item)); // empty: goes on
    EXPECT_TRUE(sendClick(kiv::GRID_EVT_MOUSE_LEFT_DOWN, 0, TreeHoverArea::node));
    // C keeps its expanded state while A above it collapses, so D stays visible.
    EXPECT_EQ(folderTexts(), (std::vector<std::wstring>{L"A", L"C", L"D", L"Off", L"Files"}));
}

TEST_F(TreeGridTest, TheHoverAreaFollowsTheBars)
{
    wxClientDC dc(&grid_->getCellArea());
    const auto hoverAt = [&](int x) {
        return grid_->getDataSource()->getMouseHover(dc, 0, kiv::ColumnType(ColumnTypeTree::folder), x, 300);
    };
    // Each length is scaled on its own before adding, as the grid does it, so rounding at odd
    // scales cannot shift the expected edge.
    const int barShift = kiv::dipToPixels(60) + 2 * kiv::dipToPixels(4);
    // Row 0 has depth 0 and so no indent. At scale 1 the edge is 68 + 4 = 72, and the zone starts
    // at 67.
    const int left = barShift + kiv::dipToPixels(4);
    EXPECT_EQ(hoverAt(left - kiv::dipToPixels(5)), static_cast<kiv::HoverArea>(TreeHoverArea::node));
    EXPECT_EQ(hoverAt(left - kiv::dipToPixels(5) - 1), static_cast<kiv::HoverArea>(TreeHoverArea::item));
    treegrid::setPercentBarShown(*grid_, false);
    EXPECT_FALSE(treegrid::isPercentBarShown(*grid_));
    EXPECT_EQ(hoverAt(left - barShift), static_cast<kiv::HoverArea>(TreeHoverArea::node));
    // With the bars off, the place where the expander used to be is now part of the name.
    EXPECT_EQ(hoverAt(left), static_cast<kiv::HoverArea>(TreeHoverArea::item));
    EXPECT_EQ(grid_->getDataSource()->getMouseHover(dc, 0, kiv::ColumnType(ColumnTypeTree::bytes), 0, 60),
              static_cast<kiv::HoverArea>(TreeHoverArea::item));
}

TEST_F(TreeGridTest, LabelClickOnSizeSortsDescendingThenAscendingAndClearsTheSelection)
{
    // Selected rows are needed here, or the empty selection checked below would prove nothing.
    grid_->selectRange(0, 2, true);
    const auto clickLabel = [&](ColumnTypeTree column) {
        kiv::GridLabelClickEvent event(kiv::GRID_EVT_LABEL_LEFT_CLICK, kiv::ColumnType(column), wxPoint(0, 0));
        grid_->GetEventHandler()->ProcessEvent(event);
    };
    clickLabel(ColumnTypeTree::bytes);
    EXPECT_EQ(view().getSortOrder(), (TreeView::SortOrder{ColumnTypeTree::bytes, false}));
    // The sums decide: C 30, Files 5, Off 4 and A 1 + 2 = 3.
    EXPECT_EQ(folderTexts(), (std::vector<std::wstring>{L"C", L"Files", L"Off", L"A"}));
    EXPECT_TRUE(grid_->getSelectedRows().empty());
    clickLabel(ColumnTypeTree::bytes);
    EXPECT_EQ(view().getSortOrder(), (TreeView::SortOrder{ColumnTypeTree::bytes, true}));
}

TEST_F(TreeGridTest, LeftJumpsToTheParentRightToLeftSwapsTheArrows)
{
    view().expandRow(0);
    // After the expansion row 1 is B and row 2 is Files, both children of row 0.
    grid_->setGridCursor(2, kiv::SelectEventMode::silent); // the Files row of A
    EXPECT_TRUE(kiv::test::sendKeyDown(*grid_, WXK_LEFT));
    EXPECT_EQ(grid_->getGridCursor(), 0u);

    grid_->SetLayoutDirection(wxLayout_RightToLeft);
    // The cursor is still on A, which is expanded, so the swapped arrow has something to collapse.
    EXPECT_TRUE(kiv::test::sendKeyDown(*grid_, WXK_RIGHT)); // collapses in a right-to-left layout
    EXPECT_EQ(view().getRowState(0), TreeView::RowState::reduced);
    grid_->SetLayoutDirection(wxLayout_LeftToRight);
}

TEST_F(TreeGridTest, EveryKindOfRowPaints)
{
    view().expandRow(0);
    // The expanded tree has six rows, so this is row 4.
    view().expandRow(view().rowsTotal() - 2); // Off only holds files: no expander, nothing changes
    grid_->selectRange(2, 3, true);
    paint();
    // Without bars the name starts further left, which is another path through the folder cell.
    treegrid::setPercentBarShown(*grid_, false);
    paint();
    grid_->Enable(false);
    paint();
    grid_->Enable(true);
    grid_->SetLayoutDirection(wxLayout_RightToLeft);
    paint();
    grid_->SetLayoutDirection(wxLayout_LeftToRight);

    // Two pairs: pair rows with their tooltip of both folders.
    const Tree second = makeTree({{'f', "s", 'B', 9}}, "left2", "right2");
    treegrid::setData(*grid_, {tree_.base, second.base});
    view().applyDifferenceFilter(true, true, true, true, true, true, true, true);
    // A single pair shows its folders at the top level; with two, each pair gets a row of its own.
    ASSERT_EQ(grid_->getRowCount(), 2u);
    const std::wstring tip = grid_->getDataSource()->getToolTip(0, kiv::ColumnType(ColumnTypeTree::folder), kiv::HoverArea::none);
    // The line break separates the left path from the right one.
    EXPECT_NE(tip.find(L'\n'), std::wstring::npos) << tip;
    paint();
    // Measuring goes through the folder cell's own width sum, here for pair rows.
    EXPECT_EQ(grid_->getBestColumnWidth(0) > 0, true);
}
