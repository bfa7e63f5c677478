// Where a window reopens, decided over a list of work areas without a display.
#include "wx+/window_layout.h"

#include <gtest/gtest.h>

using namespace kiv::WindowLayout;

namespace
{
TEST(WindowPlacement, savedLayoutIsUsedOnlyWhereItKeepsTheWindowReachable)
{
    const wxRect left(0, 0, 1920, 1040);
    const wxRect right(1920, 0, 1920, 1040);
    const std::vector<wxRect> two{left, right};
    const std::vector<wxRect> one{left};
    const wxSize defaultSize(800, 600);
    struct Case
    {
        const char* what;
        ScreenRect saved;
        const std::vector<wxRect>& areas;
        std::optional<wxPoint> position;
        wxSize size;
    };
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
        const Placement placement = placeWindow(c.saved, defaultSize, c.areas, left, 5);
        EXPECT_EQ(placement.position, c.position) << c.what;
        EXPECT_EQ(placement.size, c.size) << c.what;
        EXPECT_FALSE(placement.maximise) << c.what;
    }
    EXPECT_TRUE(placeWindow({{1000, 700}, wxPoint(-3000, 0), true}, defaultSize, two, left, 5).maximise);
}

TEST(WindowPlacement, theSavedRecordAndTheScreenRectangleSayTheSame)
{
    const Rect saved{.width = 640, .height = 480, .position = Position{-8, 30}, .isMaximized = true};
    const ScreenRect screen = toScreenRect(saved);
    EXPECT_EQ(screen.size, wxSize(640, 480));
    EXPECT_EQ(screen.position, wxPoint(-8, 30));
    EXPECT_TRUE(screen.maximised);
    EXPECT_EQ(toSavedRect(screen), saved);
    EXPECT_EQ(toSavedRect(toScreenRect(Rect{})), Rect{}); // nothing saved stays nothing saved
}
}
