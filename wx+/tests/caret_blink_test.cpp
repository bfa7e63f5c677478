/*
 * Checks that a blink cycle is halved into phases, and that no phase results without blinking or
 * with a zero cycle.
 */
#include "wx+/caret_blink.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(CaretBlink, aCycleSplitsIntoTwoPhasesAndNoBlinkingNeedsNoTimer)
{
    EXPECT_EQ(kiv::caretBlinkPhase(true, 1200), 600ms);
    // Halving 1 in whole numbers gives 0; the phase must still be 1 ms.
    EXPECT_EQ(kiv::caretBlinkPhase(true, 1), 1ms);
    EXPECT_EQ(kiv::caretBlinkPhase(false, 1200), std::nullopt);
    EXPECT_EQ(kiv::caretBlinkPhase(true, 0), std::nullopt);
}
