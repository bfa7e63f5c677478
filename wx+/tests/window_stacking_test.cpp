/*
 * Checks that compareStacking ranks two ids by their place in a list that runs from the bottom up.
 */
#include "wx+/window_stacking.h"

#include <gtest/gtest.h>

namespace
{
TEST(WindowStacking, theLaterInTheStackingLiesAbove)
{
    using kiv::StackingOrder;
    const std::vector<uint64_t> stacking = {7, 3, 9};
    EXPECT_EQ(kiv::compareStacking(stacking, 9, 3), StackingOrder::firstAbove);
    EXPECT_EQ(kiv::compareStacking(stacking, 3, 9), StackingOrder::secondAbove);
    EXPECT_EQ(kiv::compareStacking(stacking, 7, 9), StackingOrder::secondAbove);
    // An id that is not in the list has no place to compare, whichever side it is on; nor is an id
    // above itself.
    EXPECT_EQ(kiv::compareStacking(stacking, 4, 9), StackingOrder::unknown);
    EXPECT_EQ(kiv::compareStacking(stacking, 9, 4), StackingOrder::unknown);
    EXPECT_EQ(kiv::compareStacking(stacking, 3, 3), StackingOrder::unknown);
    EXPECT_EQ(kiv::compareStacking({}, 3, 9), StackingOrder::unknown);
}
}
