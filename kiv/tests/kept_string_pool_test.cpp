// ctest-labels: tsan
#include "kiv/kept_string_pool.h"
#include "kiv/path_string.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using kiv::PathString;
using kiv::kept_pool::liveChunkCount;

namespace
{
// Names enough to fill several chunks, each of its own length.
std::vector<PathString> keptNames(size_t count, size_t firstLength = 1)
{
    std::vector<PathString> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back(PathString::keptCopy(std::string(firstLength + i % 40, static_cast<char>('a' + i % 26))));
    return names;
}
}

TEST(KeptStringPool, NamesOfManyThreadsGiveTheirChunksBackOnAnyThread)
{
    const size_t before = liveChunkCount();
    std::vector<std::vector<PathString>> perThread(8);
    {
        std::vector<std::thread> threads;
        for (std::vector<PathString>& names : perThread)
            threads.emplace_back([&names] { names = keptNames(5000); });
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_GT(liveChunkCount(), before + 8); // several chunks per thread, all still holding names
    for (const std::vector<PathString>& names : perThread)
        for (size_t i = 0; i < names.size(); ++i)
        {
            ASSERT_EQ(names[i], PathString(std::string(1 + i % 40, static_cast<char>('a' + i % 26)))) << i;
            ASSERT_EQ(names[i].capacity(), names[i].length());
        }

    // Copies outlive the strings they came from; the last holder of each gives it back.
    std::vector<PathString> copies(perThread[3].begin(), perThread[3].begin() + 100);
    perThread.clear();
    EXPECT_GT(liveChunkCount(), before);
    EXPECT_EQ(copies[99], PathString(std::string(1 + 99 % 40, static_cast<char>('a' + 99 % 26))));
    copies.clear();
    EXPECT_EQ(liveChunkCount(), before);
}

TEST(KeptStringPool, AChunkStaysWhileItsThreadCarvesFromIt)
{
    std::thread([] {
        const size_t before = liveChunkCount();
        {
            const PathString first = PathString::keptCopy("first");
            EXPECT_EQ(liveChunkCount(), before + 1);
        }
        // Its only name is gone, but the thread still carves from the chunk.
        EXPECT_EQ(liveChunkCount(), before + 1);
        const PathString second = PathString::keptCopy("second");
        EXPECT_EQ(liveChunkCount(), before + 1);
    }).join();
}

TEST(KeptStringPool, KeptNamesChangeAndGrowLikeAnyString)
{
    std::vector<PathString> names = keptNames(1000, 10);
    const PathString shared = names[7];
    names[7] += ".bak"; // a buffer of its own; the other holder keeps the kept one
    EXPECT_EQ(names[7], PathString(std::string(17, 'h') + ".bak"));
    EXPECT_EQ(shared, PathString(std::string(17, 'h')));

    names[8].resize(3); // written in place: it holds its buffer alone and the text fits
    EXPECT_EQ(names[8], "iii");
    names[8].shrink_to_fit();
    EXPECT_EQ(names[8], "iii");
    names[8].assign("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", 30); // longer than what it had: a new buffer
    EXPECT_EQ(names[8], PathString(std::string(30, 'i')));
}

TEST(KeptStringPool, LongTextsTakeHeapBlocksOfTheirOwn)
{
    const size_t before = liveChunkCount();
    const PathString longText = PathString::keptCopy(std::string(kiv::kept_pool::maxCarvedBytes, 'x'));
    EXPECT_EQ(longText.capacity(), kiv::kept_pool::maxCarvedBytes);
    EXPECT_EQ(liveChunkCount(), before);
}
