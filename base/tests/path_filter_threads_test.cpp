// ctest-labels: tsan
#include "base/path_filter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace mrq
{
// The traversal threads of one comparison read one filter at the same time, without locks.
TEST(PathFilterThreads, OneFilterReadByManyThreads)
{
    // The two phrase pairs are joined, so a path has to satisfy both include phrases and neither
    // exclude phrase.
    const FilterRef filter = combineFilters(PathString("*"), PathString("*.tmp|cache\\|*\\build\\*"), PathString("src\\|docs\\*.txt"),
                                            PathString());
    std::atomic<int> wrongAnswers{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
            {
                // Reset to true on each round, so a false afterwards can only have been written by
                // passDirFilter.
                bool childItemMightMatch = true;
                // The paths are upper case and the patterns lower case, so the answers also rest
                // on matching without case. SRC/A.TMP lies in an included folder and is still
                // refused by *.tmp.
                if (!filter->passFileFilter(PathString("SRC/A.CPP")) || filter->passFileFilter(PathString("SRC/A.TMP")) ||
                    filter->passDirFilter(PathString("CACHE"), &childItemMightMatch) || childItemMightMatch || filter->isNull() ||
                    !filter->copyFilterAddingExclusion(PathString("x"))->passFileFilter(PathString("DOCS/A.TXT")))
                    ++wrongAnswers;
            }
        });
    for (std::thread& t : threads)
        t.join();
    // Read after the joins, when no thread can still add to the count.
    EXPECT_EQ(wrongAnswers, 0);
}
}
