/*
 * Checks RingBuffer through its public interface, using capacity() and firstSlot() to see when it
 * grows and where its first element sits. Most tests bring the buffer into a chosen state, such as
 * full, wrapped or emptied, and then check order and content after one more operation. Element
 * types are picked for what they reveal: move-only pointers, counted objects, and strings too long
 * to be stored inside the string object. A final run compares the buffer with std::deque step by
 * step.
 */
#include "kiv/ring_buffer.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

using kiv::RingBuffer;

namespace
{
// Copies in logical order through the iterators, so a wrapped buffer gives the same vector as an
// unwrapped one. T has to be copyable.
template <class T>
std::vector<T> contentOf(const RingBuffer<T>& ring)
{
    return std::vector<T>(ring.begin(), ring.end());
}

// Counts live objects, so that a test sees every constructed element destroyed exactly once.
struct Tracked
{
    // Shared by all Tracked objects, so the expected counts hold as long as no other instances are
    // alive.
    static inline int live = 0;
    int value;
    explicit Tracked(int v) : value(v) { ++live; }
    // Counts as a new object, because the one moved from is still destroyed later and lowers the
    // count then.
    Tracked(Tracked&& other) noexcept : value(other.value) { ++live; }
    Tracked(const Tracked&) = delete;
    ~Tracked() { --live; }
};
}

TEST(RingBuffer, RemovalThatEmptiesRestartsAtSlotZero)
{
    RingBuffer<int> ring;
    for (int i = 0; i < 5; ++i)
        ring.push_back(i);
    ring.pop_front();
    ring.pop_front();
    // Two removals moved the start from slot 0 to slot 2.
    EXPECT_EQ(ring.firstSlot(), 2u);
    while (!ring.empty())
        ring.pop_front();
    EXPECT_EQ(ring.firstSlot(), 0u);
    ring.push_back(7);
    EXPECT_EQ(ring.firstSlot(), 0u);

    RingBuffer<char> bytes;
    bytes.insert_back("abcdef", 6);
    char out[6];
    EXPECT_EQ(bytes.extract_front(out, 2), 2u);
    EXPECT_EQ(bytes.firstSlot(), 2u);
    // Asking for more than is stored yields what is left: 6 - 2 = 4 bytes. The request of 100 may
    // therefore exceed the size of out.
    EXPECT_EQ(bytes.extract_front(out, 100), 4u);
    EXPECT_EQ(std::string(out, 4), "cdef");
    EXPECT_EQ(bytes.firstSlot(), 0u);
    EXPECT_TRUE(bytes.empty());
}

TEST(RingBuffer, PushFrontOnEmptyBufferTakesOneSlot)
{
    RingBuffer<std::string> ring;
    EXPECT_EQ(ring.capacity(), 0u);
    ring.push_front("x");
    EXPECT_EQ(ring.capacity(), 1u);
    EXPECT_EQ(ring.firstSlot(), 0u);
    EXPECT_EQ(ring.front(), "x");

    ring.push_front("w"); // grows to 3, then wraps to the last slot
    ring.push_back("y");
    EXPECT_EQ(contentOf(ring), (std::vector<std::string>{"w", "x", "y"}));
}

TEST(RingBuffer, GrowthGivesHalfAsMuchRoomAgain)
{
    // One element at a time onto a full buffer of n elements: (n + 1) * 3 / 2.
    RingBuffer<int> ring;
    std::vector<size_t> capacities;
    for (int i = 0; i < 40; ++i)
    {
        ring.push_back(i);
        if (capacities.empty() || capacities.back() != ring.capacity())
            capacities.push_back(ring.capacity());
    }
    // From empty, (0 + 1) * 3 / 2 = 1 in whole numbers, then (1 + 1) * 3 / 2 = 3, and (6 + 1) * 3
    // / 2 = 10. The 40th element meets a full buffer of 39 and makes it 60.
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 3, 6, 10, 16, 25, 39, 60}));

    RingBuffer<int> reserved;
    reserved.reserve(100);
    // reserve() adds the same headroom: 100 * 3 / 2 = 150. The later request for 120 already fits.
    EXPECT_EQ(reserved.capacity(), 150u);
    reserved.reserve(120);
    EXPECT_EQ(reserved.capacity(), 150u); // never shrinks, grows only when needed
}

TEST(RingBuffer, WrappedElementsKeepTheirOrderThroughGrowth)
{
    RingBuffer<std::unique_ptr<int>> ring; // move-only: growth never copies
    ring.reserve(4);
    // 4 * 3 / 2 = 6 slots. Filled with 0 to 5 and relieved of 0 and 1, the buffer starts at slot
    // 2, leaving slots 0 and 1 for 100 and 101.
    const size_t cap = ring.capacity();
    for (int i = 0; i < static_cast<int>(cap); ++i)
        ring.push_back(std::make_unique<int>(i));
    ring.pop_front();
    ring.pop_front();
    ring.push_back(std::make_unique<int>(100)); // wraps to slot 0
    ring.push_back(std::make_unique<int>(101));
    // The buffer must be full and not yet enlarged, or the next push would not grow it while it is
    // wrapped.
    ASSERT_EQ(ring.size(), cap);
    ASSERT_EQ(ring.capacity(), cap);

    ring.push_back(std::make_unique<int>(102)); // grows while wrapped
    EXPECT_GT(ring.capacity(), cap);
    EXPECT_EQ(ring.firstSlot(), 0u);
    std::vector<int> values;
    for (const auto& p : ring)
        values.push_back(*p);
    std::vector<int> expected;
    for (int i = 2; i < static_cast<int>(cap); ++i)
        expected.push_back(i);
    expected.insert(expected.end(), {100, 101, 102});
    EXPECT_EQ(values, expected);
}

TEST(RingBuffer, BulkCopiesWrapAroundTheEnd)
{
    RingBuffer<char> ring;
    ring.reserve(8);
    ASSERT_EQ(ring.capacity(), 12u);
    ring.insert_back("0123456789", 10);
    char sink[7];
    ring.extract_front(sink, 7);
    // The three remaining bytes are in slots 7 to 9, so writing starts at slot 10 of 12. 3 + 7 =
    // 10 bytes fit without growing.
    ring.insert_back("abcdefg", 7); // 2 bytes up to the end, 5 from slot 0
    EXPECT_EQ(ring.capacity(), 12u);
    char out[10];
    ASSERT_EQ(ring.extract_front(out, 10), 10u);
    EXPECT_EQ(std::string(out, 10), "789abcdefg");
}

TEST(RingBuffer, EveryElementIsDestroyedOnce)
{
    {
        RingBuffer<Tracked> ring;
        // Even numbers go to the front and odd ones to the back, ten each, so both ends are in use
        // when the storage grows. After two removals 18 remain.
        for (int i = 0; i < 20; ++i)
            i % 2 ? ring.emplace_back(i) : ring.emplace_front(i);
        ring.pop_front();
        ring.pop_back();
        EXPECT_EQ(Tracked::live, 18);
        RingBuffer<Tracked> other = std::move(ring);
        EXPECT_TRUE(ring.empty());
        // Still 18: the move hands the elements over and leaves no extra objects behind in the
        // source.
        EXPECT_EQ(Tracked::live, 18);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(RingBuffer, PushingOwnElementWhileGrowing)
{
    RingBuffer<std::string> ring;
    ring.push_back(std::string(100, 'a'));
    // With size equal to capacity, the next push has to replace the storage while its argument
    // still refers into it.
    ASSERT_EQ(ring.size(), ring.capacity());
    ring.push_back(ring.front()); // the source lives in the storage being replaced
    ring.push_front(ring.back());
    EXPECT_EQ(contentOf(ring), std::vector<std::string>(3, std::string(100, 'a')));
}

TEST(RingBuffer, FailedGrowthLeavesTheBufferUnchanged)
{
    RingBuffer<int> ring;
    ring.push_back(1);
    ring.push_back(2);
    const size_t cap = ring.capacity();
    // 2^60 ints would need 2^62 bytes, beyond what can be allocated. The next request is the
    // largest size_t, for which the added headroom would no longer fit the type.
    EXPECT_THROW(ring.reserve(size_t{1} << 60), kiv::BadAllocWithSize);
    EXPECT_THROW(ring.reserve(static_cast<size_t>(-1)), kiv::BadAllocWithSize);
    EXPECT_EQ(ring.capacity(), cap);
    EXPECT_EQ(contentOf(ring), (std::vector<int>{1, 2}));
}

TEST(RingBuffer, BehavesLikeADequeUnderRandomOperations)
{
    // A fixed seed repeats the same sequence in each run, so a failure can be reproduced.
    std::mt19937 random(12345);
    RingBuffer<int> ring;
    std::deque<int> model;
    for (int step = 0; step < 20000; ++step)
    {
        switch (random() % 5)
        {
            case 0: ring.push_back(step); model.push_back(step); break;
            case 1: ring.push_front(step); model.push_front(step); break;
            // The model decides whether a removal is allowed, so neither container is popped while
            // empty.
            case 2: if (!model.empty()) { ring.pop_front(); model.pop_front(); } break;
            case 3: if (!model.empty()) { ring.pop_back(); model.pop_back(); } break;
            // Clears in about one step of 250 (1/5 * 1/50), which leaves the content time to build
            // up in between.
            case 4: if (random() % 50 == 0) { ring.clear(); model.clear(); } break;
        }
        // Ends the test at the first difference; later steps would just repeat it, and front() and
        // back() rely on equal sizes.
        ASSERT_EQ(ring.size(), model.size());
        if (!model.empty())
        {
            ASSERT_EQ(ring.front(), model.front());
            ASSERT_EQ(ring.back(), model.back());
        }
    }
    EXPECT_EQ(contentOf(ring), std::vector<int>(model.begin(), model.end()));
}
