// ctest-labels: tsan
// The table of the fast upper case is built block by block on first use, from whichever thread comes
// first: threads that fold the same new blocks at once, one code point or one run at a time, all get the
// key's upper case.
#include "kiv/plain_upper_case.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

TEST(PlainUpperCaseThreads, threadsBuildingTheSameBlocksAtOnceAgree)
{
    constexpr kiv::CodePoint end = 0x30000; // planes 0 to 2: no test of this process has built them before
    constexpr kiv::CodePoint runSize = 8;
    // Each code point alone; or runs of consecutive code points as one text, NOT_PLAIN for each of a run
    // that is not plain.
    const auto foldAll = [](bool byRuns) {
        std::vector<kiv::CodePoint> uppers;
        for (kiv::CodePoint first = 0; first < end; first += runSize)
        {
            std::u32string text;
            for (kiv::CodePoint cp = first; cp < first + runSize; ++cp)
                text += static_cast<char32_t>(cp);
            if (!byRuns)
                for (const char32_t& ch : text)
                    uppers.push_back(kiv::plainUpperCaseAt(std::u32string_view(&ch, 1), 0));
            else
            {
                std::array<kiv::CodePoint, runSize> run{};
                if (!kiv::plainUpperCaseRun(std::u32string_view(text), 0, runSize, [&](size_t i, kiv::CodePoint upper) { run[i] = upper; }))
                    run.fill(kiv::NOT_PLAIN);
                uppers.insert(uppers.end(), run.begin(), run.end());
            }
        }
        return uppers;
    };
    std::vector<std::vector<kiv::CodePoint>> results(4);
    {
        std::vector<std::jthread> threads;
        for (size_t i = 0; i < results.size(); ++i)
            threads.emplace_back([&, i] { results[i] = foldAll(i % 2 == 1); });
    }
    for (size_t i = 2; i < results.size(); ++i)
        EXPECT_EQ(results[i], results[i % 2]);
    EXPECT_EQ(results[0][U'\u00E9'], U'\u00C9');
    EXPECT_EQ(results[0][U'\u0301'], kiv::NOT_PLAIN); // nothing before it to tell whether it composes
    EXPECT_EQ(results[1][U'\u0401'], U'\u0401');      // a run of Cyrillic capitals and small letters
    EXPECT_EQ(results[1][U'\u0431'], U'\u0411');
}
