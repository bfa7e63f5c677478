#include "ui/widgets/active_button_background.h"

#include <gtest/gtest.h>

namespace
{
TEST(ActiveButtonBackground, frameFollowsTheDisplayScaleRoundedUpAtHalves)
{
    for (const auto& [scale, width] : {std::pair{1.0, 2}, std::pair{1.25, 3}, std::pair{1.5, 3}, std::pair{2.0, 4}})
        EXPECT_EQ(mrq::activeButtonBorderWidth(scale), width) << scale;
}
}
