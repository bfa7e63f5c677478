#include "wx+/grid_selection.h"

#include <wx/defs.h>

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::grid_key;

namespace
{
TEST(GridRowSelection, rangesAreLoweredToTheRowCount)
{
    RowSelection sel;
    EXPECT_FALSE(sel.resize(10));
    size_t first = 2, end = 6;
    EXPECT_TRUE(sel.selectRange(first, end, true));
    EXPECT_FALSE(sel.selectRange(first, end, true)); // nothing changes the second time
    EXPECT_EQ(sel.getSelectedRows(), (std::vector<size_t>{2, 3, 4, 5}));

    first = 8, end = 50;
    EXPECT_TRUE(sel.selectRange(first, end, true));
    EXPECT_EQ(end, 10u);
    first = 20, end = 30;
    EXPECT_FALSE(sel.selectRange(first, end, false));
    EXPECT_EQ(first, 10u);
    EXPECT_EQ(end, 10u);
    EXPECT_FALSE(sel.isSelected(10));

    EXPECT_TRUE(sel.resize(12)); // had a selection: the caller deselects all
    EXPECT_FALSE(sel.isSelected(11));
}

TEST(GridRowSelection, selectedRowsAsRanges)
{
    RowSelection sel;
    sel.resize(10);
    EXPECT_EQ(sel.getSelectedRanges(), std::vector<RowRange>{});
    for (auto [first, end] : {std::pair<size_t, size_t>{2, 5}, {7, 8}, {9, 10}})
        sel.selectRange(first, end, true);
    EXPECT_EQ(sel.getSelectedRanges(), (std::vector<RowRange>{{2, 5}, {7, 8}, {9, 10}})); // the last one at the end
    size_t first = 0, end = 10;
    sel.selectRange(first, end, true);
    EXPECT_EQ(sel.getSelectedRanges(), (std::vector<RowRange>{{0, 10}}));
}

TEST(GridRowSelection, rangesOfTwoGridsUnited)
{
    const struct
    {
        std::vector<RowRange> a;
        std::vector<RowRange> b;
        std::vector<RowRange> united;
    } cases[] = {
        {{}, {}, {}},
        {{{0, 10}}, {}, {{0, 10}}},
        {{}, {{3, 4}}, {{3, 4}}},
        {{{0, 2}, {8, 9}}, {{4, 5}}, {{0, 2}, {4, 5}, {8, 9}}},
        {{{0, 2}}, {{2, 4}}, {{0, 4}}},            // touching: one range
        {{{0, 5}}, {{1, 2}, {3, 9}}, {{0, 9}}},    // overlapping
        {{{1, 3}, {6, 7}}, {{0, 10}}, {{0, 10}}},  // one holds the other
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(uniteRowRanges(c.a, c.b), c.united);
        EXPECT_EQ(uniteRowRanges(c.b, c.a), c.united);
    }
}

TEST(GridDragSelection, fromFiveToTwoThenShiftDown)
{
    const DragStart start = getDragStart(5, false, 0, false, false);
    EXPECT_EQ(start.startRow, 5u);
    EXPECT_TRUE(start.positive);
    EXPECT_TRUE(start.clearFirst);

    const DragEnd end = getDragEnd(5, 2, 10, 0);
    EXPECT_EQ(end.cursorRow, 2u);
    EXPECT_EQ(end.anchorRow, 5u);
    EXPECT_EQ(end.first, 2u);
    EXPECT_EQ(end.end, 6u);

    // Shift+Down from the cursor: extend to 3 with the anchor on 5 gives rows 3 to 5.
    const GridKeyAction key = getGridKeyAction(GridKey::down, true, false, false, 2, 10, 5);
    ASSERT_TRUE(std::holds_alternative<ExtendTo>(key));
    EXPECT_EQ(std::get<ExtendTo>(key).row, 3);
}

TEST(GridDragSelection, startsAndEnds)
{
    struct StartCase
    {
        bool rowSelected, ctrl, shift;
        size_t startRow;
        bool positive, clearFirst;
    };
    const StartCase starts[] = {
        {true, true, false, 4, false, false},  // Ctrl on a selected row: deselect, keep the others
        {false, true, true, 4, true, false},   // Ctrl wins over Shift
        {true, false, true, 1, true, true},    // Shift: from the anchor
        {true, false, false, 4, true, true},
    };
    for (const StartCase& c : starts)
    {
        const DragStart s = getDragStart(4, c.rowSelected, 1, c.ctrl, c.shift);
        EXPECT_EQ(s.startRow, c.startRow);
        EXPECT_EQ(s.positive, c.positive);
        EXPECT_EQ(s.clearFirst, c.clearFirst);
    }

    // Below the last row: nothing to select, cursor and anchor unchanged.
    DragEnd e = getDragEnd(10, 10, 10, 3);
    EXPECT_EQ(e.cursorRow, std::nullopt);
    EXPECT_EQ(e.anchorRow, 3u);
    EXPECT_EQ(e.first, 10u);
    EXPECT_EQ(e.end, 11u); // lowered to [10, 10) by the selection: an empty range
    // From a row up to below the last row: the cursor goes to the last row.
    e = getDragEnd(4, 10, 10, 0);
    EXPECT_EQ(e.cursorRow, 9u);
    EXPECT_EQ(e.anchorRow, 4u);
    e = getDragEnd(0, 0, 0, 0);
    EXPECT_EQ(e.cursorRow, std::nullopt);
    EXPECT_EQ(e.anchorRow, std::nullopt);
}

TEST(GridDragSelection, rowsDrawnInTheDragsState)
{
    RowSelection sel;
    sel.resize(10);
    size_t first = 0, end = 10;
    sel.selectRange(first, end, true);
    const std::optional<DragState> drag = DragState{6, 3, false};
    EXPECT_TRUE(isRowDrawnSelected(2, sel, drag));
    EXPECT_FALSE(isRowDrawnSelected(3, sel, drag));
    EXPECT_FALSE(isRowDrawnSelected(6, sel, drag));
    EXPECT_TRUE(isRowDrawnSelected(7, sel, drag));
    EXPECT_TRUE(isRowDrawnSelected(4, sel, std::nullopt)); // Escape: the look as it was
    EXPECT_FALSE(isRowDrawnSelected(12, sel, std::nullopt));
}

TEST(GridKeys, keyCodes)
{
    EXPECT_EQ(getGridKey(WXK_NUMPAD_UP, false), GridKey::up);
    EXPECT_EQ(getGridKey(WXK_NUMPAD_PAGEDOWN, false), GridKey::pageDown);
    EXPECT_EQ(getGridKey(WXK_NUMPAD_ADD, false), GridKey::numpadPlus);
    EXPECT_EQ(getGridKey('+', false), GridKey::other);
    EXPECT_EQ(getGridKey('A', false), GridKey::letterA);
    EXPECT_EQ(getGridKey(WXK_WINDOWS_MENU, false), GridKey::menu);
    EXPECT_EQ(getGridKey(WXK_F10, true), GridKey::menu);
    EXPECT_EQ(getGridKey(WXK_F10, false), GridKey::other);
}

TEST(GridKeys, table)
{
    struct Case
    {
        GridKey key;
        bool shift, ctrl, rtl;
        GridKeyAction action;
    };
    // cursor 5 of 100 rows, 10 rows per page
    const Case cases[] = {
        {GridKey::up, false, false, false, MoveTo{4}},
        {GridKey::up, true, true, false, ExtendTo{4}}, // Shift before Ctrl
        {GridKey::up, false, true, false, ScrollBy{0, -1}},
        {GridKey::down, false, true, false, ScrollBy{0, 1}},
        {GridKey::left, false, false, false, MoveTo{5}},
        {GridKey::left, true, false, false, Handled{}},
        {GridKey::left, true, true, false, ScrollBy{-1, 0}}, // Ctrl before Shift
        {GridKey::left, false, true, true, ScrollBy{1, 0}},  // right to left: exchanged
        {GridKey::home, false, true, false, MoveTo{0}},
        {GridKey::end, true, false, false, ExtendTo{99}},
        {GridKey::pageUp, false, false, false, MoveTo{-5}},
        {GridKey::pageDown, true, true, false, ExtendTo{15}},
        {GridKey::numpadPlus, false, false, false, Handled{}},
        {GridKey::numpadPlus, false, true, false, FitColumns{}},
        {GridKey::letterA, false, false, false, Continue{}},
        {GridKey::letterA, true, true, false, SelectAll{}},
        {GridKey::menu, false, false, false, ContextMenu{}},
        {GridKey::other, false, true, false, Continue{}},
    };
    for (const Case& c : cases)
    {
        const GridKeyAction a = getGridKeyAction(c.key, c.shift, c.ctrl, c.rtl, 5, 100, 10);
        ASSERT_EQ(a.index(), c.action.index()) << static_cast<int>(c.key) << c.shift << c.ctrl;
        if (const auto* m = std::get_if<MoveTo>(&a))
        {
            EXPECT_EQ(m->row, std::get<MoveTo>(c.action).row);
        }
        if (const auto* e = std::get_if<ExtendTo>(&a))
        {
            EXPECT_EQ(e->row, std::get<ExtendTo>(c.action).row);
        }
        if (const auto* s = std::get_if<ScrollBy>(&a))
        {
            EXPECT_EQ(s->dx, std::get<ScrollBy>(c.action).dx);
            EXPECT_EQ(s->dy, std::get<ScrollBy>(c.action).dy);
        }
    }
}

TEST(GridKeys, contextMenuPositionStaysInTheCellArea)
{
    EXPECT_EQ(getContextMenuPosY(2, 100, 20, 0, 300), 59);
    EXPECT_EQ(getContextMenuPosY(50, 100, 20, 0, 300), 299); // scrolled out below: bottom edge
    EXPECT_EQ(getContextMenuPosY(2, 100, 20, 400, 300), 0);  // out above: top edge
    EXPECT_EQ(getContextMenuPosY(7, 3, 20, 0, 300), 79);     // past the rows: the row count's bottom
}
}
