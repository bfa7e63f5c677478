#include "kiv/unbuffered_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// This process's resident memory (the second field of /proc/self/statm, in pages).
size_t residentBytes()
{
    std::FILE* const statm = std::fopen("/proc/self/statm", "r");
    size_t sizePages = 0, residentPages = 0;
    const bool read = statm && std::fscanf(statm, "%zu %zu", &sizePages, &residentPages) == 2;
    if (statm)
        std::fclose(statm);
    EXPECT_TRUE(read);
    return residentPages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}
}

// A source that delivers a page at a time, as a /proc file does, with a large block: only what it
// delivers becomes resident, not a block's worth per read.
TEST(UnbufferedLoad, ASourceOfSmallReadsTouchesNoMoreMemoryThanItDelivers)
{
    constexpr size_t blockSize = 64 * 1024 * 1024;
    constexpr size_t pageRead = 4096;
    constexpr size_t reads = 8;
    const size_t before = residentBytes();
    size_t done = 0;
    size_t peak = before;
    const std::string loaded = kiv::unbufferedLoad(
        [&](void* buffer, size_t count)
        {
            peak = std::max(peak, residentBytes());
            if (done == reads)
                return size_t{0};
            ++done;
            std::memset(buffer, 'p', std::min(count, pageRead));
            return pageRead;
        },
        blockSize);
    EXPECT_EQ(loaded, std::string(reads * pageRead, 'p'));
    EXPECT_LT(peak - before, blockSize / 8) << "resident before: " << before << ", at the peak: " << peak;
}

// A source of known size is held once: read straight into the result, not through a block as well.
TEST(UnbufferedLoad, ASourceOfKnownSizeIsHeldOnce)
{
    constexpr size_t size = 32 * 1024 * 1024;
    const size_t before = residentBytes();
    size_t delivered = 0;
    size_t peak = before;
    const std::string loaded = kiv::unbufferedLoad(
        [&](void* buffer, size_t count)
        {
            peak = std::max(peak, residentBytes());
            const size_t bytes = std::min(count, size - delivered);
            std::memset(buffer, 'k', bytes);
            delivered += bytes;
            return bytes;
        },
        size, nullptr, size);
    peak = std::max(peak, residentBytes());
    EXPECT_EQ(loaded.size(), size);
    EXPECT_LT(peak - before, size + size / 2) << "resident before: " << before << ", at the peak: " << peak;
}

// The size given is a hint: a source that delivers fewer or more bytes is read as it is.
TEST(UnbufferedLoad, AnExpectedSizeOtherThanTheSourcesGivesTheSourcesBytes)
{
    std::string source(10000, '\0');
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<char>('a' + i % 26);
    for (const size_t expectedSize : {size_t{0}, size_t{1}, size_t{9999}, size_t{10000}, size_t{10001}, size_t{50000}})
    {
        SCOPED_TRACE(expectedSize);
        size_t pos = 0;
        std::vector<int64_t> notified;
        const std::string loaded = kiv::unbufferedLoad(
            [&](void* buffer, size_t count)
            {
                const size_t bytes = std::min({count, source.size() - pos, size_t{3000}});
                std::memcpy(buffer, source.data() + pos, bytes);
                pos += bytes;
                return bytes;
            },
            4096, [&](int64_t bytes) { notified.push_back(bytes); }, expectedSize);
        EXPECT_EQ(loaded, source);
        // every delivery told, and the end once, last
        EXPECT_EQ(std::accumulate(notified.begin(), notified.end(), int64_t{0}), 10000);
        EXPECT_EQ(std::count(notified.begin(), notified.end(), 0), 1);
        EXPECT_EQ(notified.back(), 0);
    }
}
