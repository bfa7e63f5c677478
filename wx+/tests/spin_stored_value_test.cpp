#include "wx+/spin_stored_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
TEST(SpinStoredValue, storedCountsBeyondTheRangeSurviveWhileTheControlShowsWhatItWasGiven)
{
    struct Case
    {
        uint64_t stored;
        int given; // what the control was set to show for it
        int shown;
        uint64_t read;
    };
    constexpr int max = 2'000'000'000;
    const Case cases[] = {
        {5'000'000'000, max, max, 5'000'000'000}, // untouched, or typed over and put back
        {std::numeric_limits<uint64_t>::max(), max, max, std::numeric_limits<uint64_t>::max()},
        {5'000'000'000, max, max - 1, max - 1},
        {5'000'000'000, max, 7, 7},
        {12, 12, 12, 12},
        {12, 12, 13, 13},
        {0, 1, 1, 1}, // below the range: the minimum, as the control shows it
        {12, 12, max + 5, max}, // typed beyond the range, not yet taken in by the control
    };
    for (const Case& c : cases)
        EXPECT_EQ(kiv::readSpinValue(c.stored, c.given, c.shown, 1, max), c.read) << c.stored << " " << c.shown;
    EXPECT_EQ(kiv::readSpinValue(uint64_t{3}, 3, -4, -10, max), 0u) << "no negative count";

    EXPECT_EQ(kiv::clampToSpinRange(uint64_t{5'000'000'000}, 0, max), max);
    EXPECT_EQ(kiv::clampToSpinRange(size_t{0}, 1, max), 1);
    EXPECT_EQ(kiv::clampToSpinRange(-3, 1, max), 1);
    EXPECT_EQ(kiv::clampToSpinRange(std::numeric_limits<int>::max(), 1, max), max);
    EXPECT_EQ(kiv::clampToSpinRange(42u, 1, max), 42);
}
}
