// How far a wheel turn scrolls, without a display.
#include "wx+/wheel_scroll.h"

#include <gtest/gtest.h>

TEST(WheelScroll, distanceFollowsTheTurnTheLinesAndTheStep)
{
    const struct
    {
        int rotation, delta, lines;
        double step, expected;
    } cases[] = {
        {-120, 120, 3, 10, 30},  // a notch towards the user: down
        {120, 120, 3, 10, -30},  // away: up
        {-360, 120, 3, 10, 90},  // three notches at once
        {60, 120, 3, 10, -15},   // half a notch of a touchpad
        {-120, 120, 1, 24, 24},  // one line per notch
        {0, 120, 3, 10, 0},
        {-120, 0, 3, 10, 0},     // no delta reported: nothing to scale by
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(kiv::getWheelScrollDistance(c.rotation, c.delta, c.lines, c.step), c.expected) << c.rotation << '/' << c.delta;
}
