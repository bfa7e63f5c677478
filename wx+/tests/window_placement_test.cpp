// Where a window reopens, decided over a list of work areas without a display.
#include "wx+/window_layout.h"

#include <gtest/gtest.h>

using namespace kiv::WindowLayout;

namespace
{
TEST(WindowPlacement, savedLayoutIsUsedOnlyWhereItKeepsTheWindowReachable)
{
    // Two displays side by side, together 3840 wide and 1040 high; the case with only the left one
    // stands for a monitor that was unplugged.
    const wxRect left(0, 0, 1920, 1040);
    const wxRect right(1920, 0, 1920, 1040);
    const std::vector<wxRect> two{left, right};
    const std::vector<wxRect> one{left};
    const wxSize defaultSize(800, 600);
    struct Case
    {
        const char* what;
        ScreenRect saved;
        // A reference to one of the two lists above, which therefore have to outlive the cases.
        const std::vector<wxRect>& areas;
        std::optional<wxPoint> position;
        wxSize size;
    };
    // On the detached monitor the centre lies at x = 2500 + 500 = 3000, beyond the remaining 1920,
    // so the position is dropped but the size kept. A width of 3000 fits the 3840 of both displays
    // as long as the position holds; once that is rejected, the width is cut to the 1920 of a
    // single display. A height of 2000 is cut to 1040 in any case.
    const Case cases[] = {
        {"no size saved: default size, centred", {{0, 0}, wxPoint(100, 100), false}, two, std::nullopt, defaultSize},
        {"valid", {{1000, 700}, wxPoint(100, 100), false}, two, wxPoint(100, 100), {1000, 700}},
        {"no position", {{1000, 700}, std::nullopt, false}, two, std::nullopt, {1000, 700}},
        {"centre on a detached monitor", {{1000, 700}, wxPoint(2500, 100), false}, one, std::nullopt, {1000, 700}},
        {"5 DIP above the work area", {{1000, 700}, wxPoint(100, -5), false}, two, wxPoint(100, -5), {1000, 700}},
        {"6 DIP above the work area", {{1000, 700}, wxPoint(100, -6), false}, two, std::nullopt, {1000, 700}},
        {"wider than one display, over two", {{3000, 700}, wxPoint(100, 100), false}, two, wxPoint(100, 100), {3000, 700}},
        {"wider than one display, position rejected", {{3000, 700}, wxPoint(100, -50), false}, two, std::nullopt, {1920, 700}},
        {"taller than all displays", {{1000, 2000}, wxPoint(100, 0), false}, two, wxPoint(100, 0), {1000, 1040}},
    };
    for (const Case& c : cases)
    {
        // The left area is the one that limits the size when no position is usable, and 5 is how
        // far the top may lie above a work area.
        const Placement placement = placeWindow(c.saved, defaultSize, c.areas, left, 5);
        EXPECT_EQ(placement.position, c.position) << c.what;
        EXPECT_EQ(placement.size, c.size) << c.what;
        EXPECT_FALSE(placement.maximise) << c.what;
    }
    // The centre, at x = -3000 + 500 = -2500, is on neither display, yet the wish to be maximised
    // survives the rejected position.
    EXPECT_TRUE(placeWindow({{1000, 700}, wxPoint(-3000, 0), true}, defaultSize, two, left, 5).maximise);
}

// A saved position made on a larger screen, or by a window that grew after it was placed, keeps the
// whole window within the work area that holds its centre, moved no further than that takes.
TEST(WindowPlacement, aSavedPositionKeepsTheWholeWindowWithinItsWorkArea)
{
    const wxRect laptop(0, 0, 1366, 768);
    const wxRect tall(0, 0, 1920, 1200);
    const wxRect besideTall(1920, 0, 1366, 768);
    struct Case
    {
        const char* what;
        ScreenRect saved;
        std::vector<wxRect> areas;
        wxPoint position;
        wxSize size;
    };
    // The moved coordinates are the area's far edge less the window's size: 768 - 600 = 168 and
    // 1366 - 1000 = 366. At x = 2000 the centre is at 2500, on the second display, so its height
    // of 768 counts and not the 1200 of the first. The window 3000 wide is held by the union, 1920
    // + 1366 = 3286, which gives x = 3286 - 3000 = 286.
    const Case cases[] = {
        {"bottom below the edge: moved up", {{1080, 600}, wxPoint(279, 220), false}, {laptop}, wxPoint(279, 168), {1080, 600}},
        {"right edge past the edge: moved left", {{1000, 600}, wxPoint(800, 100), false}, {laptop}, wxPoint(366, 100), {1000, 600}},
        {"left of the area: moved right", {{800, 600}, wxPoint(-100, 100), false}, {laptop}, wxPoint(0, 100), {800, 600}},
        {"the top's tolerance is kept", {{800, 600}, wxPoint(100, -5), false}, {laptop}, wxPoint(100, -5), {800, 600}},
        {"on the lower display of two: within that one, not the union", {{1000, 600}, wxPoint(2000, 300), false}, {tall, besideTall},
         wxPoint(2000, 168), {1000, 600}},
        {"over both displays: within their union", {{3000, 700}, wxPoint(400, 100), false}, {tall, besideTall}, wxPoint(286, 100), {3000, 700}},
    };
    for (const Case& c : cases)
    {
        const Placement placement = placeWindow(c.saved, {800, 600}, c.areas, c.areas.front(), 5);
        EXPECT_EQ(placement.position, c.position) << c.what;
        EXPECT_EQ(placement.size, c.size) << c.what;
    }
}

TEST(WindowPlacement, aWindowKeptWithinItsAreaMovesTheLeastItTakes)
{
    // The area starts away from zero, so a mix-up of its size with its far edges (1100 and 750)
    // would show in the results.
    const wxRect area(100, 50, 1000, 700);
    const wxRect bounds(0, 0, 3000, 1000);
    struct Case
    {
        const char* what;
        wxRect window;
        wxRect kept;
    };
    // The grown window ends up at 1100 - 600 = 500 and 750 - 400 = 350. The one 1500 wide is too
    // wide for the area but ends at 900 + 1500 = 2400, inside the bounds' 3000, so it stays. A top
    // at 45 is exactly 5 above the area's 50 and is kept; at 44 it is 6 above and moves to 50.
    const Case cases[] = {
        {"inside: unchanged", {200, 100, 500, 400}, {200, 100, 500, 400}},
        {"grown past the bottom right corner", {800, 500, 600, 400}, {500, 350, 600, 400}},
        {"as large as the area", {0, 0, 1000, 700}, {100, 50, 1000, 700}},
        {"wider than the area: within the bounds, at its place", {900, 100, 1500, 400}, {900, 100, 1500, 400}},
        {"wider than the bounds: cut to them", {-50, 100, 4000, 400}, {0, 100, 3000, 400}},
        {"top up to the tolerance above the area: kept", {200, 45, 500, 400}, {200, 45, 500, 400}},
        {"top further above: moved onto the area", {200, 44, 500, 400}, {200, 50, 500, 400}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keepWithin(c.window, area, bounds, 5), c.kept) << c.what;
}

TEST(WindowPlacement, theSavedRecordAndTheScreenRectangleSayTheSame)
{
    // The negative x has to survive both conversions, as a window may start left of the origin.
    const Rect saved{.width = 640, .height = 480, .position = Position{-8, 30}, .isMaximized = true};
    const ScreenRect screen = toScreenRect(saved);
    EXPECT_EQ(screen.size, wxSize(640, 480));
    EXPECT_EQ(screen.position, wxPoint(-8, 30));
    EXPECT_TRUE(screen.maximised);
    EXPECT_EQ(toSavedRect(screen), saved);
    EXPECT_EQ(toSavedRect(toScreenRect(Rect{})), Rect{}); // nothing saved stays nothing saved
}
}
