#include "wx+/grid_layout.h"
#include "wx+/grid_scroll.h"

#include "kiv/dpi_scale.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace
{
constexpr ColumnType col(int n)
{
    return static_cast<ColumnType>(n);
}

std::vector<int> widthsOf(const std::vector<VisibleColumn>& columns, int width)
{
    std::vector<int> widths;
    for (const ColumnWidth& cw : computeColumnWidths(columns, width))
        widths.push_back(cw.width);
    return widths;
}

TEST(GridColumnWidths, stretchSharesAndFloors)
{
    struct Case
    {
        std::vector<VisibleColumn> columns;
        int cellWidth;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {{{col(0), 0, 1}, {col(1), 0, 2}}, 100, {40, 66}},            // shares 34 and 66, raised to 40 DIP
        {{{col(0), 50, 0}, {col(1), 0, 1}, {col(2), 0, 1}}, 101, {50, 51, 50}},
        {{{col(0), -500, 1}}, 100, {40}},                             // a stretched column keeps 40 DIP
        {{{col(0), -500, 0}}, 100, {0}},                              // a fixed one may vanish
        {{{col(0), 10, 1}}, -30, {40}},                               // a negative width counts as 0
        {{{col(0), 70, 0}, {col(1), 80, 0}}, 100, {70, 80}},          // no stretch: shares 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(widthsOf(c.columns, c.cellWidth), c.widths) << c.cellWidth;
    // 33 and 66, the remaining pixel to the first stretched column.
    const std::vector<VisibleColumn> oneToTwo = {{col(0), 0, 1}, {col(1), 0, 2}};
    EXPECT_EQ(getStretchShares(oneToTwo, 100), (std::vector<int>{34, 66}));
    EXPECT_EQ(getStretchShares(oneToTwo, 200), (std::vector<int>{67, 133}));
    EXPECT_EQ(getStretchShares({{{col(0), 10, 0}}}, 200), std::vector<int>{0});

    setDpiScaleFactor(1.5);
    EXPECT_EQ(widthsOf({{col(0), -500, 1}}, 100), std::vector<int>{60});
    setDpiScaleFactor(1.0);
}

TEST(GridColumnWidths, configKeepsInvisibleEntriesAndTakesTheCurrentOrder)
{
    const std::vector<ColumnAttribute> config = {
        {col(1), 100, 0, true}, {col(2), 30, 0, false}, {col(3), -20, -4, true}};
    const std::vector<VisibleColumn> visible = getVisibleColumns(config);
    ASSERT_EQ(visible, (std::vector<VisibleColumn>{{col(1), 100, 0}, {col(3), -20, 0}}));

    const std::vector<VisibleColumn> moved = {{col(3), -20, 0}, {col(1), 120, 0}};
    EXPECT_EQ(mergeColumnConfig(config, moved),
              (std::vector<ColumnAttribute>{{col(3), -20, 0, true}, {col(2), 30, 0, false}, {col(1), 120, 0, true}}));
}

TEST(GridColumnWidths, aHiddenColumnLendsItsWidthToTheStretchedOne)
{
    const ColumnType size = col(0), path = col(1), date = col(2);
    const std::vector<ColumnAttribute> shown = {{size, 70, 0, true}, {path, 10, 1, true}, {date, 40, 0, true}};

    const std::optional<std::vector<ColumnAttribute>> hidden = toggleColumnBesideStretched(shown, size, path);
    ASSERT_TRUE(hidden);
    EXPECT_FALSE((*hidden)[0].visible);
    EXPECT_EQ((*hidden)[1].offset, 80);
    EXPECT_EQ(toggleColumnBesideStretched(*hidden, size, path), shown); // shown again: the width goes back

    EXPECT_FALSE(toggleColumnBesideStretched(shown, path, path)); // never the stretched column itself
    EXPECT_FALSE(toggleColumnBesideStretched(shown, col(7), path)); // not in the configuration
}

TEST(GridPositionMapping, rowsAndColumns)
{
    EXPECT_EQ(rowAtPos(-1, 10, 20), -1);
    EXPECT_EQ(rowAtPos(0, 10, 20), 0);
    EXPECT_EQ(rowAtPos(199, 10, 20), 9);
    EXPECT_EQ(rowAtPos(200, 10, 20), 10); // below the last row: the row count
    EXPECT_EQ(rowAtPos(5000, 0, 20), 0);

    EXPECT_EQ(getVisibleRows(0, 0, 10, 20), (RowRange{0, 0}));
    EXPECT_EQ(getVisibleRows(30, 20, 10, 20), (RowRange{1, 3})); // pixels 30..49 meet rows 1 and 2
    EXPECT_EQ(getVisibleRows(150, 400, 10, 20), (RowRange{7, 10})); // reaching below ends at the row count
    EXPECT_EQ(getVisibleRows(-40, 50, 10, 20), (RowRange{0, 1}));
    // A million rows: the range is computed, never walked.
    EXPECT_EQ(getVisibleRows(19'999'000, 400, 1'000'000, 20), (RowRange{999'950, 999'970}));

    const std::vector<VisibleColumn> columns = {{col(7), 50, 0}, {col(8), 30, 0}};
    EXPECT_EQ(getColumnAtPos(columns, 200, -1), ColumnPosInfo{});
    EXPECT_EQ(getColumnAtPos(columns, 200, 0), (ColumnPosInfo{col(7), 0, 50}));
    EXPECT_EQ(getColumnAtPos(columns, 200, 55), (ColumnPosInfo{col(8), 5, 30}));
    EXPECT_EQ(getColumnAtPos(columns, 200, 80), ColumnPosInfo{}); // right of the last column
}

TEST(GridLayout, rowLabelRowsFollowTheVisibleArea)
{
    EXPECT_EQ(getRowLabelRows(0, 100, 0, 20), std::nullopt);
    EXPECT_EQ(getRowLabelRows(0, 100, 3, 20), (RowRange{0, 3}));
    EXPECT_EQ(getRowLabelRows(99 * 20, 100, 1000, 20), (RowRange{99, 104})); // row number 100 in view
    EXPECT_EQ(getRowLabelRows(0, 0, 1000, 20), (RowRange{0, 1}));
}

TEST(GridLayout, windowsAndScrollbars)
{
    EXPECT_EQ(placeGridWindows({300, 200}, 40, 25),
              (GridWindowRects{{0, 0, 40, 25}, {0, 25, 40, 175}, {40, 0, 260, 25}, {40, 25, 260, 175}}));
    EXPECT_EQ(placeGridWindows({20, 10}, 40, 25).cellArea, wxRect(40, 25, 0, 0));

    // Rows that fit the full height (room a scrollbar would take included) need no scrollbar; one more does.
    ScrollNeedInput in{.totalRowHeight = 10 * 20, .grossCellHeight = 200, .totalColumnWidth = 100, .grossCellWidth = 300};
    EXPECT_FALSE(gridNeedsScrolling(in));
    in.totalRowHeight = 11 * 20;
    EXPECT_TRUE(gridNeedsScrolling(in));
    in.totalRowHeight = 0;
    in.totalColumnWidth = 301;
    EXPECT_TRUE(gridNeedsScrolling(in));
    in.totalColumnWidth = 0;
    for (ScrollBarMode mode : {ScrollBarMode::always, ScrollBarMode::never})
    {
        EXPECT_TRUE(gridNeedsScrolling({.horizontal = mode}));
        EXPECT_TRUE(gridNeedsScrolling({.vertical = mode}));
    }

    const ScrollbarExtents none{}, seen{.horizontalHeight = 15, .verticalWidth = 12};
    EXPECT_EQ(getSizeAvailableForCells({1, 300}, 40, 25, seen, ScrollBarMode::automatic, ScrollBarMode::automatic), wxSize(0, 0));
    EXPECT_EQ(getSizeAvailableForCells({300, 200}, 40, 25, seen, ScrollBarMode::automatic, ScrollBarMode::automatic), wxSize(260, 175));
    EXPECT_EQ(getSizeAvailableForCells({300, 200}, 40, 25, seen, ScrollBarMode::always, ScrollBarMode::always), wxSize(248, 160));
    EXPECT_EQ(getSizeAvailableForCells({300, 200}, 40, 25, {.verticalWidth = 12}, ScrollBarMode::always, ScrollBarMode::automatic),
              wxSize(260, 163)); // no horizontal bar seen yet: the vertical one's width stands in
    EXPECT_EQ(getSizeAvailableForCells({30, 20}, 40, 25, none, ScrollBarMode::automatic, ScrollBarMode::automatic), wxSize(0, 0));
}

TEST(GridScrolling, wheelNotches)
{
    struct Case
    {
        int remainder, rotation;
        WheelStep step;
    };
    const Case cases[] = {
        {0, 120, {-1, 0}},   // positive rotation scrolls up
        {0, -240, {2, 0}},
        {0, 30, {-1, 0}},    // less than a notch still moves one
        {0, -30, {1, 0}},
        {-100, 30, {-1, -10}}, // with an earlier remainder: 130 of 120
    };
    for (const Case& c : cases)
    {
        const WheelStep step = getWheelStep(c.remainder, c.rotation, 120);
        EXPECT_EQ(step.notches, c.step.notches) << c.rotation;
        EXPECT_EQ(step.remainder, c.step.remainder) << c.rotation;
    }
}

TEST(GridScrolling, rowIntoView)
{
    // rows of 20 px, 100 px visible, scroll rate 20; scrolled by 200 px (view start 10)
    EXPECT_EQ(getRowVisibleViewStart(15 * 20, 20, 15 * 20 - 200, 100, 20), 11); // just below: becomes the last full row
    EXPECT_EQ(getRowVisibleViewStart(9 * 20, 20, 9 * 20 - 200, 100, 20), 9);    // just above: becomes the first
    EXPECT_EQ(getRowVisibleViewStart(14 * 20, 20, 14 * 20 - 200, 100, 20), std::nullopt); // fully visible
    EXPECT_EQ(getRowVisibleViewStart(14 * 20, 20, 14 * 20 - 190, 100, 20), 10); // partly hidden below: ceil
}

TEST(GridScrolling, autoScrollSpeedOnAnInjectedClock)
{
    EXPECT_EQ(getOverlap(-5, 100), -5);
    EXPECT_EQ(getOverlap(0, 100), 0);
    EXPECT_EQ(getOverlap(99, 100), 0);
    EXPECT_EQ(getOverlap(100, 100), 1);

    // 50 DIP below the window at 96 dpi, rows of 20 px, rate 20: 75 rows per second in whole rows.
    auto now = AutoScroller::Clock::time_point{};
    AutoScroller scroller(now);
    int rows = 0;
    std::vector<int> steps;
    for (int tick = 0; tick < 10; ++tick)
    {
        now += std::chrono::milliseconds(100);
        const ScrollUnits units = scroller.step(now, 0, 50, 96, 20, 20);
        EXPECT_EQ(units.dx, 0);
        steps.push_back(units.dy);
        rows += units.dy;
    }
    EXPECT_EQ(rows, 75);
    EXPECT_EQ(steps[0], 7);
    EXPECT_EQ(steps[1], 8); // 7.5 + 7.5: the fraction carried over

    // At 192 dpi the same pixels are half the DIP: half the speed. Back inside: the fraction is dropped.
    AutoScroller hiDpi(now);
    now += std::chrono::seconds(1);
    EXPECT_EQ(hiDpi.step(now, -50, 0, 192, 20, 20), (ScrollUnits{-37, 0}));
    now += std::chrono::milliseconds(100);
    EXPECT_EQ(hiDpi.step(now, 0, 0, 192, 20, 20), ScrollUnits{});
    now += std::chrono::milliseconds(100);
    EXPECT_EQ(hiDpi.step(now, -1, 0, 192, 20, 0), ScrollUnits{}); // no scroll rate: nothing
}
}
