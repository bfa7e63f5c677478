// ctest-labels: tsan
#include "base/compare/scan_memory.h"
#include "base/compare/scanned_items.h"

#include "base/file_hierarchy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mrq
{
namespace
{
// Read from the system once, so that the sizes and offsets in the tests fit pages of any size, not
// just 4096 bytes.
const size_t pageSize = static_cast<size_t>(::sysconf(_SC_PAGESIZE));

// Clears the low bits, which needs a page size that is a power of two: with 4096, 0x12345 becomes
// 0x12000. mincore refuses an address that is not the start of a page.
char* pageOf(const char* at) { return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(at) & ~(pageSize - 1)); }

// Whether the system holds the page of the address: what is given back is no longer resident (or no
// longer mapped at all).
bool resident(const char* at)
{
    unsigned char state = 0;
    // ENOMEM is mincore's answer for an unmapped range and counts as not resident; any other error
    // fails the test.
    if (::mincore(pageOf(at), pageSize, &state) != 0)
    {
        EXPECT_EQ(errno, ENOMEM);
        return false;
    }
    // Only the lowest bit of the byte is defined; the others are reserved.
    return state & 1;
}

ScanBlock filledBlock(size_t bytes, char fill)
{
    // Writing every byte makes the system back each page with memory. A page that was never
    // touched might not be resident even while its block lives, and the checks before a release
    // would mean nothing.
    ScanBlock block(bytes);
    std::memset(block.data(), fill, bytes);
    return block;
}

TEST(ScanMemory, AFreedBlocksWholePagesGoBackAtOnce)
{
    ScanBlock block = filledBlock(5 * pageSize, 'x');
    // Wherever the block starts within a page, the page holding this address lies wholly inside
    // its five pages, so no neighbour can keep it.
    const char* middle = block.data() + 2 * pageSize;
    ASSERT_TRUE(resident(middle));
    block = ScanBlock();
    EXPECT_FALSE(resident(middle)) << "no trim needed: the page is returned as the block goes";
}

TEST(ScanMemory, APageSharedByBlocksStaysUntilTheLastOfThemGoes)
{
    // Small blocks one after the other until two lie on one page (not a chunk's first: its header
    // keeps that one).
    std::vector<ScanBlock> blocks;
    // One block goes in ahead of the loop, so that there is a previous block to compare with from
    // the first round on.
    blocks.push_back(filledBlock(100, 'a'));
    for (;;)
    {
        blocks.push_back(filledBlock(100, static_cast<char>('a' + blocks.size() % 26)));
        const char* page = pageOf(blocks.back().data());
        // Addresses at a multiple of 1 MiB are passed over as the first page of a chunk.
        if (page == pageOf(blocks[blocks.size() - 2].data()) && reinterpret_cast<uintptr_t>(page) % (1 << 20) != 0)
            break;
    }
    // An index instead of a reference, as the vector may move its elements while more blocks are
    // added.
    const size_t later = blocks.size() - 1;
    const char laterFill = blocks[later].data()[0];
    // Several pages on, so that the fill position no longer holds the page.
    for (size_t bytes = 0; bytes < 4 * pageSize; bytes += 1000)
        blocks.push_back(filledBlock(1000, 'z'));
    // This also frees the neighbour at later - 1, which shares the page; from here on a single
    // block holds it.
    for (size_t i = 0; i < blocks.size(); ++i)
        if (i != later)
            blocks[i] = ScanBlock();
    ASSERT_TRUE(resident(blocks[later].data()));
    EXPECT_EQ(blocks[later].data()[99], laterFill) << "the last block on the page keeps its bytes";
    // Taken before the block is replaced; afterwards the address is only asked about, never read.
    const char* page = blocks[later].data();
    blocks[later] = ScanBlock();
    EXPECT_FALSE(resident(page));
}

TEST(ScanMemory, BlocksOutliveTheThreadThatMadeThemAndGoOnAnother)
{
    std::vector<ScanBlock> blocks;
    std::thread([&]
    {
        for (int i = 0; i < 3000; ++i) // a few chunks
            blocks.push_back(filledBlock(1000 + static_cast<size_t>(i % 7), static_cast<char>('a' + i % 26)));
    }).join();
    // join() has ended the maker and made its writes visible here, so no lock is needed. Sizes and
    // letters follow from the index: block 27 has 1006 bytes of 'b'.
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        ASSERT_EQ(blocks[i].data()[blocks[i].size() - 1], static_cast<char>('a' + i % 26)) << i;
        // Most of the sizes, such as 1001, are no multiple of 16, so the alignment has to come
        // from the allocation.
        ASSERT_EQ(reinterpret_cast<uintptr_t>(blocks[i].data()) % 16, 0u);
    }
    blocks.clear();
}

// The scan's readers fill their chunks while the merge frees blocks of the same chunks.
TEST(ScanMemory, ThreadsFreeEachOthersBlocksWhileTheyFill)
{
    std::mutex lock;
    std::vector<ScanBlock> handedOver;
    std::atomic<int> checked{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t]
        {
            for (int i = 0; i < 2000; ++i)
            {
                // Made and filled before the lock is taken, so that this runs alongside the frees
                // of other threads. Sizes range from 50 to 949: i = 100 and t = 2 give 3702 % 900
                // + 50 = 152.
                ScanBlock block = filledBlock(50 + static_cast<size_t>((i * 37 + t) % 900), static_cast<char>('a' + t));
                // Held to the end of the round, so the check and the free below are covered as
                // well; without it a push_back could move the vector under another thread's
                // reference.
                std::lock_guard guard(lock);
                // Adding first keeps the size above zero for the remainder taken below.
                handedOver.push_back(std::move(block));
                // Another thread's block, most likely: checked and freed here.
                const size_t other = (static_cast<size_t>(i) * 7919) % handedOver.size();
                // Freed blocks leave their slot behind, so a slot can come up again when it is
                // already empty.
                if (handedOver[other].data())
                {
                    const ScanBlock& taken = handedOver[other];
                    const char fill = taken.data()[0];
                    if (taken.data()[taken.size() - 1] == fill && fill >= 'a' && fill < 'a' + 4)
                        ++checked;
                    // The reference taken above names this very slot, so its bytes must be read
                    // before this line.
                    handedOver[other] = ScanBlock();
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // How many of the 8000 rounds meet a filled slot depends on how the threads interleave, hence
    // a low bound instead of an exact count.
    EXPECT_GT(checked.load(), 1000);
    for (const ScanBlock& block : handedOver)
    {
        if (block.data())
        {
            EXPECT_EQ(block.data()[block.size() - 1], block.data()[0]);
        }
    }
}

TEST(ScanMemory, ALargeBlockHasAMappingOfItsOwn)
{
    ScanBlock block = filledBlock(3 << 20, 'q');
    EXPECT_EQ(block.data()[(3 << 20) - 1], 'q');
    // 2 MiB into a block of 3 MiB, far from both ends.
    const char* inside = block.data() + (2 << 20);
    block = ScanBlock();
    EXPECT_FALSE(resident(inside)); // unmapped: mincore fails, and no page is reported resident
}

TEST(ScanMemory, ContainersKeepTheirNodesInIt)
{
    // The allocator is given twice: once for the characters of each string, once for the vector's
    // array of strings.
    std::vector<std::basic_string<char, std::char_traits<char>, ScanAllocator<char>>, ScanAllocator<std::basic_string<char, std::char_traits<char>, ScanAllocator<char>>>> names;
    for (int i = 0; i < 1000; ++i)
        names.emplace_back("a name longer than the string's own room " + std::to_string(i));
    EXPECT_EQ(names[999], "a name longer than the string's own room 999");
}

TEST(ScannedItems, ASealedListingReadsAsBeforeAndOpensAgainForMore)
{
    ScannedItems<FileAttributes> items;
    // An empty name and unsorted order are included on purpose of coverage: sealing has to keep
    // both. The first attribute is the name's length, 25 for the long one.
    for (const char* name : {"b", "", "a long name of a file.txt", "a"})
        items.add(name, FileAttributes{static_cast<int64_t>(std::strlen(name)), 7, 0, false});
    // Copied before sealing, to serve as the reference for the comparison.
    const ScannedItems<FileAttributes> unsealed = items;
    items.seal();
    ASSERT_EQ(items.size(), unsealed.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(items[i].name, unsealed[i].name);
        EXPECT_EQ(items[i].attributes.modTime, unsealed[i].attributes.modTime);
    }
    const ScannedItems<FileAttributes> copy = items;
    items = ScannedItems<FileAttributes>();
    EXPECT_EQ(copy[2].name, "a long name of a file.txt") << "a copy of a sealed listing has its own block";
    ScannedItems<FileAttributes> reopened = copy;
    // Adding to a listing copied from a sealed one must keep the four old items and put the new
    // one at index 4.
    reopened.add("c", FileAttributes{1, 2, 0, false});
    ASSERT_EQ(reopened.size(), 5u);
    EXPECT_EQ(reopened[2].name, "a long name of a file.txt");
    EXPECT_EQ(reopened[4].name, "c");
    reopened.seal();
    EXPECT_EQ(reopened[4].attributes.fileSize, 2u);

    ScannedItems<FileAttributes> empty;
    empty.seal();
    EXPECT_TRUE(empty.empty());
}
}
}
