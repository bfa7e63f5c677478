// Where a scrolled area ends and how tall it may start, decided without a display.
#include "wx+/layout_helpers.h"

#include <gtest/gtest.h>

namespace
{
TEST(ScrolledAreaHeight, endsBetweenControlsOrShowsTheWholeContent)
{
    // A header row, three sound rows that touch, a line, and a grid taller than any area here.
    const std::vector<kiv::VerticalSpan> controls = {{0, 30}, {40, 70}, {70, 100}, {100, 130}, {140, 142}, {150, 600}};
    struct Case
    {
        int contentHeight;
        int maxHeight;
        int height;
    };
    const Case cases[] = {
        {600, 600, 600},  // all of it fits
        {600, 1000, 600},
        {600, 85, 70},    // in the second sound row: above it, where the first ends
        {600, 70, 70},    // just where two rows meet
        {600, 35, 35},    // in a gap: there
        {600, 145, 145},
        {600, 400, 150},  // in the grid: above it
        {600, 141, 140},  // in the line
        {600, 20, 20},    // nothing ends above: cut where it must
    };
    for (const Case& c : cases)
        EXPECT_EQ(kiv::getScrolledAreaHeight(controls, c.contentHeight, c.maxHeight), c.height) << c.maxHeight;

    EXPECT_EQ(kiv::getScrolledAreaHeight({}, 900, 500), 500);
    // Side by side: a label beside a taller field, the field decides.
    EXPECT_EQ(kiv::getScrolledAreaHeight({{10, 30}, {5, 40}, {40, 80}}, 80, 35), 5);
}

TEST(ScrolledAreaHeight, theWindowFitsTheWorkAreaItOpensOn)
{
    struct Case
    {
        int workArea;
        int otherRows;
        int height;
    };
    const Case cases[] = {
        {741, 120, 581},   // 1366 x 768 under a desktop's top bar
        {1053, 120, 893},  // 1920 x 1080
        {1200, 120, 1040},
        {250, 120, 100},   // a tiny screen: a few rows still scroll
    };
    for (const Case& c : cases)
        EXPECT_EQ(kiv::getScrolledAreaMaxHeight(c.workArea, c.otherRows, 40, 100), c.height) << c.workArea;
}
}
