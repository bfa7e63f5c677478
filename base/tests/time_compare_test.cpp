/*
 * Checks when two file times count as the same and how a span of seconds is written out. Both
 * tests run tables whose rows include the ends of the 64-bit range, where a plain subtraction or
 * negation would overflow.
 */
#include "base/time_compare.h"

#include <gtest/gtest.h>

#include <limits>

namespace mrq
{
TEST(FileTimesMatch, ToleranceAndShifts)
{
    constexpr int64_t maxTime = std::numeric_limits<int64_t>::max();
    const struct
    {
        // The order of the two times must not matter: 0 and 3600 match under a shift of 60 just as
        // 3600 and 0 do.
        int64_t a;
        int64_t b;
        // In seconds, and inclusive: with 2, a difference of 2 matches and 3 does not.
        int32_t tolerance;
        // In minutes. The tolerance also applies around a shift: 60 becomes 3600 seconds, so with
        // tolerance 2 a difference of 3598 matches and 3603 does not.
        std::vector<unsigned int> shifts;
        bool match;
    } cases[] = {
        {100, 102, 2, {}, true},
        {102, 100, 2, {}, true},
        {100, 103, 2, {}, false},
        {0, 0, 0, {}, true},
        {0, 3600, 0, {60}, true},
        {3600, 0, 0, {60}, true},
        {0, 3603, 2, {60}, false},
        {0, 3601, 2, {60}, true},
        {0, 3598, 2, {60}, true},
        {0, 7200, 2, {60, 120}, true},
        {0, 1800, 2, {60, 120}, false},
        {-3600, 0, 0, {60}, true},
        // near the largest value: a match, never an overflow
        {maxTime, maxTime - 10, 2, {}, false},
        {maxTime - 1, maxTime, 2, {}, true},
        {maxTime - 100, maxTime, 200, {}, true},
        {maxTime - 3600, maxTime, 0, {60}, true},
        {maxTime - 100, maxTime, 0, {60}, false},
        {std::numeric_limits<int64_t>::min(), maxTime, 0, {}, false},
        // a negative tolerance from a hand-edited setting counts as none
        {100, 100, -5, {}, true},
        {100, 101, -5, {}, false},
        {maxTime, maxTime, std::numeric_limits<int32_t>::min(), {}, true},
        {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min(), -1, {60}, true},
        {0, 3600, -1, {60}, true},
        // a shift whose seconds do not fit into 32 bits is still exact
        {0, int64_t{40'000'000} * 60, 0, {40'000'000}, true},
        {0, int64_t{40'000'000} * 60 + 5, 2, {40'000'000}, false},
        {0, int64_t{std::numeric_limits<unsigned int>::max()} * 60, 0, {std::numeric_limits<unsigned int>::max()}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileTimesMatch(c.a, c.b, c.tolerance, c.shifts), c.match) << c.a << " " << c.b << " tolerance " << c.tolerance;
}

TEST(FormatTimeSpan, Texts)
{
    const struct
    {
        // 90061 is 86400 + 3600 + 60 + 1, hence 1.01:01:01. The smallest value has no positive
        // counterpart in int64_t, so its sign cannot simply be flipped before splitting.
        int64_t seconds;
        // Adds the hours even when they are zero: 5 becomes 00:00:05 instead of 00:05.
        bool forceHours;
        const wchar_t* text;
    } cases[] = {
        {0, false, L"00:00"},
        {59, false, L"00:59"},
        {61, false, L"01:01"},
        {3599, false, L"59:59"},
        {3600, false, L"01:00:00"},
        {86400, false, L"1.00:00:00"},
        {90061, false, L"1.01:01:01"},
        {10 * 86400 + 5, false, L"10.00:00:05"},
        {-5, false, L"-00:05"},
        {-90061, false, L"-1.01:01:01"},
        {5, true, L"00:00:05"},
        {std::numeric_limits<int64_t>::min(), false, L"-106751991167300.15:30:08"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatTimeSpan(c.seconds, c.forceHours), c.text) << c.seconds;
}
}
