#include "kiv/unbuffered_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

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
