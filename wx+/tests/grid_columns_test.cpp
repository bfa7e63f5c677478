#include "wx+/grid_columns.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace
{
constexpr ColumnType col(int n)
{
    return static_cast<ColumnType>(n);
}

std::vector<ColumnType> orderOf(const std::vector<VisibleColumn>& columns)
{
    std::vector<ColumnType> order;
    for (const VisibleColumn& c : columns)
        order.push_back(c.type);
    return order;
}

TEST(GridLabelHitTest, bordersBodiesAndOutside)
{
    const std::vector<VisibleColumn> columns = {{col(1), 100, 0}, {col(2), 100, 0}};
    struct Case
    {
        int x, y;
        bool resizeAllowed;
        std::optional<LabelAction> action;
    };
    const Case cases[] = {
        {50, 5, true, LabelAction{false, 0}},
        {94, 5, true, LabelAction{false, 0}},
        {95, 5, true, LabelAction{true, 0}},  // 6 DIP zone left of the border
        {105, 5, true, LabelAction{true, 0}}, // reaching into the next column: the left one wins
        {106, 5, true, LabelAction{false, 1}},
        {199, 5, true, LabelAction{true, 1}},
        {205, 5, true, LabelAction{true, 1}}, // past the last border, still inside its zone
        {206, 5, true, std::nullopt},         // right of all columns
        {98, 5, false, LabelAction{false, 0}}, // resizing forbidden: no zone
        {50, -1, true, std::nullopt},
        {50, 20, true, std::nullopt},          // label height 20
        {-1, 5, true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hitTestLabel(columns, 400, c.x, c.y, 20, c.resizeAllowed), c.action) << c.x << "," << c.y;
}

TEST(GridColumnResize, floorsAndStretchedOffsets)
{
    std::vector<VisibleColumn> columns = {{col(1), 100, 0}, {col(2), -30, 1}};
    // Shares over 300 px: 0 and 300. The stretched column's offset is width - share: negative.
    EXPECT_EQ(resizeColumn(columns, 300, 1, 120), (ColumnResizeNotice{col(2), -180}));
    EXPECT_EQ(resizeColumn(columns, 300, 0, 10), (ColumnResizeNotice{col(1), 40})); // 40 DIP floor
    EXPECT_EQ(resizeColumn(columns, 300, 2, 10), std::nullopt);

    // A fixed column grown so far that the stretched one would fall below 40 DIP: it keeps 40.
    std::vector<VisibleColumn> pair = {{col(1), 100, 0}, {col(2), -100, 1}};
    resizeColumn(pair, 300, 1, 40);
    EXPECT_EQ(pair[1].offset, -260);
    ASSERT_TRUE(resizeColumn(pair, 20, 0, 150));
    EXPECT_EQ(pair[1].offset, 20); // share 20 over 20 px: offset raised so that 40 remain
}

TEST(GridColumnGesture, resizeDragFloorAndSnapToTheRightEdge)
{
    std::vector<VisibleColumn> columns = {{col(1), 100, 0}, {col(2), 100, 0}};
    ColumnLabelGesture gesture;
    const ColumnLabelGesture::Model model{columns, 400, 20};

    ASSERT_TRUE(gesture.press(model, 200, 200, 5, false)); // the last border
    ASSERT_TRUE(gesture.resizeDrag());
    EXPECT_EQ(gesture.getHighlightedColumn(), 1u);

    EXPECT_EQ(gesture.drag(model, 100, 100), (std::vector<ColumnResizeNotice>{{col(2), 40}})); // not below 40 DIP
    // Within 10 DIP of the 400 px edge: a second notice ends the columns exactly there.
    EXPECT_EQ(gesture.drag(model, 392, 392), (std::vector<ColumnResizeNotice>{{col(2), 292}, {col(2), 300}}));
    EXPECT_EQ(getTotalColumnWidth(columns, 400), 400);
    EXPECT_EQ(gesture.drag(model, 380, 380), (std::vector<ColumnResizeNotice>{{col(2), 280}})); // 20 px away: no snap

    EXPECT_FALSE(gesture.release(model).clicked);
    EXPECT_FALSE(gesture.resizeDrag());
    // A double click on a border starts no drag (it fits the column instead).
    EXPECT_FALSE(gesture.press(model, 100, 100, 5, true));
}

TEST(GridColumnGesture, moveAndBackWithoutAClick)
{
    std::vector<VisibleColumn> columns = {{col(1), 100, 0}, {col(2), 100, 0}, {col(3), 100, 0}};
    ColumnLabelGesture gesture;
    const ColumnLabelGesture::Model model{columns, 400, 20};

    ASSERT_TRUE(gesture.press(model, 50, 50, 5, false));
    gesture.drag(model, 249, 249); // just left of the third label's middle
    EXPECT_EQ(gesture.getMoveMarkerPos(true), 2u);
    EXPECT_EQ(gesture.getMoveMarkerPos(false), std::nullopt);
    LabelRelease release = gesture.release(model);
    EXPECT_TRUE(release.moved);
    EXPECT_FALSE(release.clicked);
    EXPECT_EQ(orderOf(columns), (std::vector<ColumnType>{col(2), col(1), col(3)}));

    // Back: the moved column (now second) to the first place, with no click.
    ASSERT_TRUE(gesture.press(model, 150, 150, 5, false));
    gesture.drag(model, 10, 10);
    release = gesture.release(model);
    EXPECT_TRUE(release.moved);
    EXPECT_FALSE(release.clicked);
    EXPECT_EQ(orderOf(columns), (std::vector<ColumnType>{col(1), col(2), col(3)}));

    // Dragged away and back to its own place: nothing moves and no click is reported.
    ASSERT_TRUE(gesture.press(model, 50, 50, 5, false));
    gesture.drag(model, 250, 250);
    gesture.drag(model, 60, 60);
    release = gesture.release(model);
    EXPECT_FALSE(release.moved);
    EXPECT_FALSE(release.clicked);
}

TEST(GridColumnGesture, clicksWithinFiveDipAndForbiddenMoves)
{
    std::vector<VisibleColumn> columns = {{col(1), 100, 0}, {col(2), 100, 0}};
    ColumnLabelGesture gesture;
    ColumnLabelGesture::Model model{columns, 400, 20};

    ASSERT_TRUE(gesture.press(model, 150, 150, 5, false));
    gesture.drag(model, 155, 155); // 5 DIP: still a click
    EXPECT_EQ(gesture.release(model).clicked, col(2));

    model.moveAllowed = false;
    ASSERT_TRUE(gesture.press(model, 150, 150, 5, false));
    gesture.drag(model, 10, 10);
    const LabelRelease release = gesture.release(model);
    EXPECT_FALSE(release.moved);
    EXPECT_FALSE(release.clicked);
    EXPECT_EQ(orderOf(columns), (std::vector<ColumnType>{col(1), col(2)}));

    model.resizeAllowed = false; // no border zone: a press next to a border starts a move or click
    ASSERT_TRUE(gesture.press(model, 98, 98, 5, false));
    EXPECT_FALSE(gesture.resizeDrag());
    EXPECT_TRUE(gesture.moveDrag());
    EXPECT_TRUE(gesture.endDrags());
    EXPECT_FALSE(gesture.endDrags());
}

TEST(GridColumnGesture, hoverFreezesWhileTheMenuIsOpen)
{
    ColumnLabelGesture gesture;
    EXPECT_TRUE(gesture.setHover(1u));
    EXPECT_FALSE(gesture.setHover(1u));
    gesture.setContextMenuOpen(true);
    EXPECT_FALSE(gesture.setHover(0u));
    EXPECT_FALSE(gesture.setHover(std::nullopt));
    EXPECT_EQ(gesture.getHighlightedColumn(), 1u);
    gesture.setContextMenuOpen(false);
    EXPECT_TRUE(gesture.setHover(0u));
    EXPECT_EQ(gesture.getHighlightedColumn(), 0u);
}
}
