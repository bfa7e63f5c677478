// The overview grid's decisions without a display: the expander's hit zone with and without bars, the
// bar fill and colours, the sort a label click chooses, the arrow keys, and the columns of the label menu.
#include "ui/grids/tree_grid_rules.h"
#include "ui/grids/tree_grid.h"

#include "base/tests/model_testutil.h"
#include "ui/view/tests/file_view_testutil.h"

#include "wx+/color_tools.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
// In order: gap, bar width, indent per level, expander width, icon width and hit tolerance, all in
// pixels. Indent and icon width are equal here, as the grid also sets them.
const TreeCellMetrics metrics{4, 60, 16, 9, 16, 5};
}

TEST(TreeGridRules, ExpanderHitWithinFiveDipEitherSide)
{
    // Bars on, depth 1: left edge 60 + 8 + 16 + 4 = 88, expander 9 wide.
    struct Case
    {
        bool bars;
        int depth;
        int x;
        TreeHoverArea area;
    };
    // The zone is half-open. With the expander at 88 it runs from 88 - 5 = 83 up to but not
    // including 88 + 9 + 5 = 102, so 101 still hits and 102 misses. Without bars it starts at 20 -
    // 5 = 15.
    const Case cases[] = {
        {true, 1, 83, TreeHoverArea::node}, {true, 1, 82, TreeHoverArea::item}, {true, 1, 101, TreeHoverArea::node},
        {true, 1, 102, TreeHoverArea::item}, {true, 0, 72, TreeHoverArea::node},
        // Without bars the expander moves left by bar width + 2 gaps.
        {false, 1, 15, TreeHoverArea::node}, {false, 1, 14, TreeHoverArea::item}, {false, 1, 83, TreeHoverArea::item},
    };
    EXPECT_EQ(getExpanderLeft(metrics, true, 1), 88);
    // One gap plus one indent, 4 + 16; the bar and its two gaps drop out.
    EXPECT_EQ(getExpanderLeft(metrics, false, 1), 20);
    for (const Case& c : cases)
        EXPECT_EQ(getTreeHoverArea(metrics, c.bars, c.depth, c.x), c.area) << c.bars << " " << c.depth << " " << c.x;
}

TEST(TreeGridRules, BarFillAndLevelColours)
{
    EXPECT_EQ(getPercentFillWidth(58, 0), 0);
    EXPECT_EQ(getPercentFillWidth(58, 100), 58);
    EXPECT_EQ(getPercentFillWidth(57, 50), 29); // 28.5 away from zero
    // 58 * 33 / 100 is 19.14, which rounds down, while the 28.5 above rounds up.
    EXPECT_EQ(getPercentFillWidth(58, 33), 19);
    EXPECT_EQ(getLevelColour(0, false), wxColour(204, 204, 255));
    EXPECT_EQ(getLevelColour(11, false), wxColour(255, 204, 153));
    // The colours repeat every twelve levels, so 13 wraps to 1. Deeper trees need no further
    // colours.
    EXPECT_EQ(getLevelColour(13, false), getLevelColour(1, false));
    EXPECT_EQ(getLevelColour(1, false), wxColour(204, 255, 204));
}

// The bar's text on every level's fill: black on the light pastels, the dark theme's window text on
// its tints; a dark tint is no light patch.
TEST(TreeGridRules, barTextKeepsItsContrastOnEveryLevelInBothThemes)
{
    // Twelve levels cover one full round of the palette.
    for (int depth = 0; depth < 12; ++depth)
    {
        EXPECT_GE(kiv::getContrastRatio(*wxBLACK, getLevelColour(depth, false)), 4.5) << depth;
        // A fixed grey is used for the text, so the result does not depend on the theme of the
        // desktop that runs the test.
        EXPECT_GE(kiv::getContrastRatio(wxColour(218, 218, 218), getLevelColour(depth, true)), 4.5) << depth;
        // At a luminance of 0.179 black and white have about the same contrast: 0.229 / 0.05 and
        // 1.05 / 0.229 both give about 4.58. Below it white wins.
        EXPECT_LT(kiv::relativeLuminance(getLevelColour(depth, true)), 0.179) << depth << ": white reads better on it than black";
    }
}

TEST(TreeGridRules, LabelClickSortsCountsDescendingFirstAndFlipsOnRepeat)
{
    using Order = TreeView::SortOrder;
    // Folder names start ascending and the two number columns descending; only a click on the
    // column already sorted by flips the direction.
    const Order byFolder{ColumnTypeTree::folder, true};
    EXPECT_EQ(getSortOrderAfterLabelClick(byFolder, ColumnTypeTree::bytes), (Order{ColumnTypeTree::bytes, false}));
    EXPECT_EQ(getSortOrderAfterLabelClick({ColumnTypeTree::bytes, false}, ColumnTypeTree::bytes), (Order{ColumnTypeTree::bytes, true}));
    EXPECT_EQ(getSortOrderAfterLabelClick(byFolder, ColumnTypeTree::itemCount), (Order{ColumnTypeTree::itemCount, false}));
    // The direction of the old column is not carried over: folder starts at its own default. The
    // ascending bytes order before it plays no part.
    EXPECT_EQ(getSortOrderAfterLabelClick({ColumnTypeTree::bytes, true}, ColumnTypeTree::folder), byFolder);
    EXPECT_EQ(getSortOrderAfterLabelClick(byFolder, ColumnTypeTree::folder), (Order{ColumnTypeTree::folder, false}));
}

TEST(TreeGridRules, ArrowKeysCollapseExpandAndHopToTheParent)
{
    // A holds a folder and a loose file, so it gets the child rows B and Files. B holds nothing
    // but a file and therefore has no expander, while C has D to show.
    const Tree tree = makeTree({{'d', "A"}, {'d', "A/B"}, {'f', "A/B/x", 'B', 1}, {'f', "A/y", 'B', 2}, {'d', "C"}, {'d', "C/D"},
                                {'f', "C/D/z", 'B', 3}});
    TreeView view({tree.base}, {ColumnTypeTree::folder, true});
    view.applyDifferenceFilter(true, true, true, true, true, true, true, true);
    view.expandRow(0); // rows: A (expanded), B, Files, C (reduced)
    // The cursor values in the table below are row numbers, so they mean nothing if the rows
    // differ.
    ASSERT_EQ(view.rowsTotal(), 4u);

    using Kind = TreeKeyAction::Kind;
    struct Case
    {
        size_t cursor;
        int key;
        bool ctrlOrShift;
        bool rtl;
        // Only the kinds that act on a row name one; consume and skip leave it at its default.
        TreeKeyAction action;
    };
    // Left first collapses an expanded row and otherwise goes to the parent; Right first expands
    // and otherwise steps into the first child. The right-to-left flag swaps the two before these
    // rules apply.
    const Case cases[] = {
        {0, WXK_LEFT, false, false, {Kind::collapse, 0}},
        {0, WXK_NUMPAD_SUBTRACT, false, false, {Kind::collapse, 0}},
        {1, WXK_LEFT, false, false, {Kind::moveCursor, 0}},  // to the parent
        {2, WXK_NUMPAD_LEFT, false, false, {Kind::moveCursor, 0}},
        {3, WXK_LEFT, false, false, {Kind::consume}},        // a top row stays
        {0, WXK_RIGHT, false, false, {Kind::moveCursor, 1}},
        {3, WXK_RIGHT, false, false, {Kind::expand, 3}},
        {3, WXK_NUMPAD_ADD, false, false, {Kind::expand, 3}},
        {1, WXK_RIGHT, false, false, {Kind::consume}},       // empty: nothing
        {0, WXK_RIGHT, false, true, {Kind::collapse, 0}},    // swapped in a right-to-left layout
        {1, WXK_RIGHT, false, true, {Kind::moveCursor, 0}},
        {3, WXK_LEFT, false, true, {Kind::expand, 3}},
        {0, WXK_LEFT, true, false, {Kind::skip}},            // Ctrl+Left goes on
        {0, WXK_DOWN, false, false, {Kind::skip}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getTreeKeyAction(view, c.cursor, c.key, c.ctrlOrShift, c.rtl), c.action) << c.cursor << " " << c.key << " " << c.rtl;

    // With no rows there is nothing to move to, so even Down is swallowed, though it is passed on
    // when the tree has rows.
    const TreeView empty;
    EXPECT_EQ(getTreeKeyAction(empty, 0, WXK_DOWN, false, false), TreeKeyAction{Kind::consume});
}

TEST(TreeGridRules, HidingAColumnWidensTheFolderColumnShowingNarrowsIt)
{
    const auto col = [](ColumnTypeTree t) { return kiv::ColumnType(t); };
    // The folder column's offset of -120 makes up for the two fixed columns of 60, so the three
    // together fill the width.
    const std::vector<kiv::ColumnAttribute> defaults{
        {col(ColumnTypeTree::folder), -120, 1, true}, {col(ColumnTypeTree::itemCount), 60, 0, true}, {col(ColumnTypeTree::bytes), 60, 0, true}};

    const auto hidden = toggleTreeColumn(defaults, col(ColumnTypeTree::itemCount));
    ASSERT_TRUE(hidden);
    // The hidden column gives its 60 pixels to the folder column: -120 + 60 = -60.
    EXPECT_EQ((*hidden)[0].offset, -60);
    EXPECT_FALSE((*hidden)[1].visible);
    // Showing it again takes the 60 back, so a hide and show pair leaves the layout exactly as it
    // was.
    EXPECT_EQ(toggleTreeColumn(*hidden, col(ColumnTypeTree::itemCount)), defaults);

    // Without a folder column nothing can take up the freed width, so the toggle returns no layout
    // at all. A column type that is not in the list does the same.
    const std::vector<kiv::ColumnAttribute> withoutFolder(defaults.begin() + 1, defaults.end());
    EXPECT_FALSE(toggleTreeColumn(withoutFolder, col(ColumnTypeTree::bytes)));
    EXPECT_FALSE(toggleTreeColumn(defaults, kiv::ColumnType(7)));
}

TEST(TreeGridRules, LabelMenuKeepsTheFolderColumnAndDefaultsRestoreTheLayout)
{
    const auto col = [](ColumnTypeTree t) { return kiv::ColumnType(t); };
    // At scale 1: Folder stretched, Items 65 and Size 75 pixels, all visible.
    const std::vector<kiv::ColumnAttribute> defaults = getTreeGridDefaultColumns();
    // The folder offset is again the negative sum of the fixed columns: 65 + 75 = 140.
    EXPECT_EQ(defaults, (std::vector<kiv::ColumnAttribute>{
                            {col(ColumnTypeTree::folder), -140, 1, true}, {col(ColumnTypeTree::itemCount), 65, 0, true},
                            {col(ColumnTypeTree::bytes), 75, 0, true}}));

    // Size first and hidden, then Folder, then Items, so that both a changed order and a hidden
    // column are tested.
    std::vector<kiv::ColumnAttribute> moved{defaults[2], defaults[0], defaults[1]};
    moved[0].visible = false;
    // The menu follows the order of the layout, not that of the defaults. Each entry holds type,
    // checked and enabled; Folder is checked but cannot be switched off.
    EXPECT_EQ(getTreeLabelMenuColumns(moved), (std::vector<TreeLabelMenuColumn>{
                                                  {col(ColumnTypeTree::bytes), false, true},
                                                  {col(ColumnTypeTree::folder), true, false},
                                                  {col(ColumnTypeTree::itemCount), true, true}}));
}
