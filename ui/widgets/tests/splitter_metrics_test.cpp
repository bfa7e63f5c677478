// Where the triple splitter puts its sashes, without a display.
#include "ui/widgets/triple_splitter.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
TEST(SplitterMetrics, centreBlockShiftsWithinTheMinimumPaneWidths)
{
    struct Case
    {
        int width;
        int offset;
        int leftSash;
    };
    for (const Case& c : {Case{1000, 0, 450}, Case{1000, 30, 480}, Case{1000, 500, 850}, Case{1000, -500, 50}, Case{200, 0, 50},
                          Case{200, 5, 50}, Case{199, 0, 49}, Case{199, 300, 49}, Case{199, -300, 49}})
        EXPECT_EQ(getCenterPosX({c.width, 80, 10, 50, 5}, c.offset), c.leftSash) << c.width << " " << c.offset;
    EXPECT_EQ(getCenterWidth({1000, 80, 10, 50, 5}), 100);
}

TEST(SplitterMetrics, aPressTakesASashWithinTheTolerance)
{
    const SplitterMetrics m{1000, 80, 10, 50, 5}; // sashes at 450 and 540
    struct Case
    {
        int x;
        bool onSash;
    };
    for (const Case& c : {Case{444, false}, Case{445, true}, Case{459, true}, Case{464, true}, Case{465, false}, Case{535, true},
                          Case{554, true}, Case{555, false}})
        EXPECT_EQ(isOnSash(m, 0, c.x), c.onSash) << c.x;
}
}
