// ctest-labels: tsan
// The table of the fast upper case is built block by block on first use, from whichever thread comes
// first: threads that fold the same new blocks at once all get the key's upper case.
#include "kiv/plain_upper_case.h"

#include <gtest/gtest.h>

#include <string_view>
#include <thread>
#include <vector>

TEST(PlainUpperCaseThreads, threadsBuildingTheSameBlocksAtOnceAgree)
{
    constexpr kiv::CodePoint end = 0x30000; // planes 0 to 2: no test of this process has built them before
    const auto foldAll = [] {
        std::vector<kiv::CodePoint> uppers;
        for (kiv::CodePoint cp = 0; cp < end; ++cp)
        {
            const auto ch = static_cast<char32_t>(cp);
            uppers.push_back(kiv::plainUpperCaseAt(std::u32string_view(&ch, 1), 0));
        }
        return uppers;
    };
    std::vector<std::vector<kiv::CodePoint>> results(4);
    {
        std::vector<std::jthread> threads;
        for (std::vector<kiv::CodePoint>& result : results)
            threads.emplace_back([&] { result = foldAll(); });
    }
    for (const std::vector<kiv::CodePoint>& result : results)
        EXPECT_EQ(result, results[0]);
    EXPECT_EQ(results[0][U'\u00E9'], U'\u00C9');
    EXPECT_EQ(results[0][U'\u0301'], kiv::NOT_PLAIN); // nothing before it to tell whether it composes
}
