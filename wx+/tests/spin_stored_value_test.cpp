#include "wx+/spin_stored_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
TEST(SpinStoredValue, storedCountsBeyondTheRangeSurviveAnUntouchedControl)
{
    struct Case
    {
        uint64_t stored;
        bool changed;
        int shown;
        uint64_t read;
    };
    constexpr int max = 2'000'000'000;
    const Case cases[] = {
        {5'000'000'000, false, max, 5'000'000'000},
        {std::numeric_limits<uint64_t>::max(), false, max, std::numeric_limits<uint64_t>::max()},
        {5'000'000'000, true, max, 2'000'000'000}, // the user set the largest value on purpose
        {5'000'000'000, true, 7, 7},
        {12, false, 12, 12},
        {12, true, 13, 13},
        {0, false, 1, 1}, // below the range: the minimum, as the control shows it
        {12, true, max + 5, max}, // typed beyond the range, not yet taken in by the control
    };
    for (const Case& c : cases)
        EXPECT_EQ(kiv::readSpinValue(c.stored, c.changed, c.shown, 1, max), c.read) << c.stored << " " << c.changed;
    EXPECT_EQ(kiv::readSpinValue(uint64_t{3}, true, -4, -10, max), 0u) << "no negative count";

    EXPECT_EQ(kiv::clampToSpinRange(uint64_t{5'000'000'000}, 0, max), max);
    EXPECT_EQ(kiv::clampToSpinRange(size_t{0}, 1, max), 1);
    EXPECT_EQ(kiv::clampToSpinRange(-3, 1, max), 1);
    EXPECT_EQ(kiv::clampToSpinRange(std::numeric_limits<int>::max(), 1, max), max);
    EXPECT_EQ(kiv::clampToSpinRange(42u, 1, max), 42);
}
}
