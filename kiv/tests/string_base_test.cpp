// ctest-labels: tsan
#include "kiv/path_string.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using kiv::Kivbase;
using Str = Kivbase<char>;
using WStr = Kivbase<wchar_t>;

namespace
{
// Tests take a reading before and after some steps; equal readings mean that those steps allocated
// nothing.
uint64_t allocations() { return kiv::impl::threadAllocationCount(); }

// The by-value parameter forces a copy of the argument, which is what the caller wants to measure.
size_t takeByValue(Str s) { return s.length(); }
}

TEST(Kivbase, EmptyStringsShareTheStaticBufferAndAllocateNothing)
{
    const uint64_t before = allocations();
    Str a;
    Str b("");
    // A default string_view has a null data pointer, which must be accepted as empty.
    Str c(std::string_view{});
    WStr w;
    EXPECT_EQ(allocations(), before);
    EXPECT_TRUE(a.usesSharedEmptyBuffer());
    EXPECT_TRUE(b.sharesBufferWith(a));
    EXPECT_TRUE(c.sharesBufferWith(a));
    EXPECT_TRUE(w.usesSharedEmptyBuffer());
    EXPECT_EQ(a.capacity(), 0u);
    EXPECT_STREQ(a.c_str(), "");
}

TEST(Kivbase, SharedEmptyBufferSurvivesEveryHolder)
{
    {
        std::vector<Str> many(1000);
        Str e;
        e.clear();
    }
    Str after;
    EXPECT_TRUE(after.usesSharedEmptyBuffer());
    EXPECT_EQ(after.refCount(), 2u); // uncounted, and never writable
    // The append has to move to a buffer of its own. Had it written into the shared one, the empty
    // strings made below would show the "x".
    after.append("x", 1);
    EXPECT_EQ(after, "x");
    EXPECT_TRUE(Str().usesSharedEmptyBuffer());
    EXPECT_STREQ(Str().c_str(), "");
}

TEST(Kivbase, GrowthRule)
{
    // One and a half times the length, rounded down, but at least 16: 10 gives 15 and so 16, 11
    // gives 16, 16 gives 24.
    const struct { size_t length; size_t capacity; } cases[] = {
        {1, 16}, {10, 16}, {11, 16}, {16, 24}, {100, 150}, {1000, 1500},
    };
    for (const auto& c : cases)
    {
        const std::string text(c.length, 'x');
        EXPECT_EQ(Str(text.c_str()).capacity(), c.capacity) << c.length;
        EXPECT_EQ(Str(text.c_str(), text.size()).capacity(), c.capacity) << c.length;
    }
}

TEST(Kivbase, ShrinkToFitOnlyWhereTheHeapGains)
{
    // Blocks are counted in the allocator's 16-byte steps: 12 characters fit the step of 11.
    const struct { size_t length; size_t capacityAfter; } cases[] = {
        {0, 0}, {1, 1}, {9, 9}, {11, 11}, {12, 18}, {16, 24}, {100, 100},
    };
    for (const auto& c : cases)
    {
        const std::string text(c.length, 'x');
        Str kept(text.c_str());
        // A second holder, so shrinking has to give kept a buffer of its own and leave this one as
        // it was.
        const Str other = kept;
        kept.shrink_to_fit();
        EXPECT_EQ(kept.capacity(), c.capacityAfter) << c.length;
        EXPECT_EQ(kept, other) << c.length;
        EXPECT_EQ(other.capacity(), Str(text.c_str()).capacity()) << c.length; // the other holder keeps its buffer
        kept += "y"; // a shrunk string still grows
        EXPECT_EQ(kept, Str((text + "y").c_str())) << c.length;
    }
    Str empty;
    empty.shrink_to_fit();
    EXPECT_TRUE(empty.usesSharedEmptyBuffer());
}

TEST(Kivbase, KeptCopyHasNoRoomToGrowAndStillGrows)
{
    for (const size_t length : {1, 11, 16, 100})
    {
        const std::string text(length, 'k');
        Str kept = Str::keptCopy(text);
        // Exact for every length, unlike shrink_to_fit, which leaves a string of 16 at capacity
        // 24.
        EXPECT_EQ(kept.capacity(), length);
        EXPECT_EQ(kept, Str(text.c_str()));
        kept += "y";
        EXPECT_EQ(kept, Str((text + "y").c_str())) << length;
    }
    EXPECT_TRUE(Str::keptCopy({}).usesSharedEmptyBuffer());
}

TEST(Kivbase, CopyingAndPassingByValueAllocateNothing)
{
    const Str original("some path/with a name");
    // Read after original was built, so only the copies are measured.
    const uint64_t before = allocations();
    Str copy = original;
    Str assigned;
    assigned = original;
    EXPECT_EQ(takeByValue(original), original.length());
    Str moved = std::move(copy);
    EXPECT_EQ(allocations(), before);
    EXPECT_TRUE(moved.sharesBufferWith(original));
    EXPECT_TRUE(assigned.sharesBufferWith(original));
    // Held by original, assigned and moved. The parameter of takeByValue is gone, and copy gave
    // its reference to moved.
    EXPECT_EQ(original.refCount(), 3u);
}

TEST(Kivbase, EmptyAppendAndSelfAssignmentDoNotUnshare)
{
    Str a("shared text");
    Str b = a;
    b.append("", 0);
    b += "";
    b += std::string_view{};
    EXPECT_TRUE(a.sharesBufferWith(b));

    const uint32_t count = a.refCount();
    // Assigning through a reference makes this a self-assignment. The count must stay at 2, for a
    // and b.
    const auto& alias = a;
    a = alias;
    EXPECT_TRUE(a.sharesBufferWith(b));
    EXPECT_EQ(a.refCount(), count);
}

TEST(Kivbase, MakeUniqueIsolatesACopy)
{
    Str a("abc");
    Str b = a;
    // The write goes through the pointer makeUnique() returns; by then b has its own buffer, so a
    // keeps "abc".
    b.makeUnique()[0] = 'X';
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "Xbc");
    EXPECT_FALSE(a.sharesBufferWith(b));

    Str c = a;
    for (char& ch : c) // writable iteration unshares before the first write
        ch = 'z';
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(c, "zzz");
}

TEST(Kivbase, MovedFromObjectFreesNothing)
{
    Str a("a moved string");
    const Str keep = a;
    {
        Str b = std::move(a);
        // Only keep and b count: the move passed a's reference on instead of adding one. When b
        // ends, 1 is left, so the emptied a released nothing and can be assigned again.
        EXPECT_EQ(keep.refCount(), 2u);
    }
    EXPECT_EQ(keep.refCount(), 1u);
    a = Str("reassigned");
    EXPECT_EQ(a, "reassigned");
}

TEST(Kivbase, AppendGrowsInPlaceWhenUnshared)
{
    Str a("0123456789");
    const char* before = a.c_str();
    a += "abcde"; // 15 <= capacity 16
    EXPECT_EQ(a.c_str(), before);
    a += "fghij"; // 20: new buffer with capacity 30
    EXPECT_EQ(a, "0123456789abcdefghij");
    EXPECT_EQ(a.capacity(), 30u);

    Str shared = a;
    // The 21 characters would fit the capacity of 30, but the buffer has two holders, so it must
    // be copied before the write.
    shared.push_back('!');
    EXPECT_EQ(a, "0123456789abcdefghij");
    EXPECT_EQ(shared, "0123456789abcdefghij!");
}

TEST(Kivbase, AppendFromOwnBufferWhileGrowing)
{
    Str a("0123456789abcdef"); // capacity 24
    // The result needs 32 characters and the capacity is 24, so the source lies in the buffer
    // being replaced. It must stay valid until its bytes are copied.
    a.append(a.c_str(), a.length());
    // Grows again: 32 + 20 = 52 exceeds the 48 that the growth rule gives for 32, this time with a
    // source that starts inside the text.
    a.append(a.c_str() + 2, 20);
    EXPECT_EQ(a, "0123456789abcdef0123456789abcdef23456789abcdef012345");
}

TEST(Kivbase, ClearAndResize)
{
    Str a("some text");
    const size_t capacity = a.capacity();
    // A sole holder keeps its buffer for reuse. A string that shares one, like c below, lets go of
    // it and takes the shared empty buffer.
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.capacity(), capacity);
    EXPECT_FALSE(a.usesSharedEmptyBuffer());

    Str b("other text");
    Str c = b;
    c.clear();
    EXPECT_TRUE(c.usesSharedEmptyBuffer());
    EXPECT_EQ(b, "other text");

    Str d("ab");
    d.resize(5);
    ASSERT_EQ(d.length(), 5u);
    // Compared with an explicit length, because a C string would end at the first of the three
    // zeros that resize() added.
    EXPECT_EQ(std::string(d.c_str(), 5), std::string("ab\0\0\0", 5));
    d.resize(1);
    EXPECT_EQ(d, "a");
}

TEST(Kivbase, OrdinalOrder)
{
    EXPECT_LT(Str("a"), Str("ab"));
    EXPECT_LT(Str("ab"), Str("b"));
    EXPECT_LT(Str("Z"), Str("a"));
    // As a signed char 0xC3 would be -61 and sort before 'a', which is 97.
    EXPECT_LT(Str("a"), Str("\xC3\xA4")); // bytes compare unsigned
    EXPECT_EQ(Str("same") <=> Str("same"), std::strong_ordering::equal);
    // UTF-8 byte order is code-point order: U+D7FF < U+E000 < U+10000
    EXPECT_LT(Str("\xED\x9F\xBF"), Str("\xEE\x80\x80"));
    EXPECT_LT(Str("\xEE\x80\x80"), Str("\xF0\x90\x80\x80"));
    // With the 32-bit wchar_t of Linux U+10000 is a single larger unit. As a UTF-16 pair it would
    // begin with 0xD800 and sort before 0xE000.
    EXPECT_LT(WStr(L"\uE000"), WStr(L"\U00010000"));
}

TEST(Kivbase, PrefixGivesNewStringAndKeepsTheOperand)
{
    const Str path("0123456789");
    const char* buffer = path.c_str();
    const Str prefixed = kiv::FILE_NAME_SEPARATOR + path;
    EXPECT_EQ(prefixed, "/0123456789");
    // The result has 11 characters, and 11 * 3 / 2 is 16.
    EXPECT_EQ(prefixed.capacity(), 16u);
    EXPECT_EQ(path.c_str(), buffer);
    EXPECT_EQ(path.refCount(), 1u);
    EXPECT_EQ("dir" + path, "dir0123456789");

    Str lhs("ab");
    const char* lhsBuffer = lhs.c_str();
    // An rvalue on the left gives up its buffer: "cd" fits the capacity of 16, so the address
    // stays the same.
    Str joined = std::move(lhs) + "cd";
    EXPECT_EQ(joined, "abcd");
    EXPECT_EQ(joined.c_str(), lhsBuffer);
}

TEST(Kivbase, AllocationFailureNamesTheSize)
{
    try
    {
        // Calls the allocation function directly, since a compiler may leave out an unused
        // new-expression. The size, 2 to the power of 62, is the number in the expected text.
        [[maybe_unused]] void* p = ::operator new(static_cast<size_t>(1) << 62);
        FAIL() << "allocation succeeded";
    }
    catch (const std::bad_alloc& e)
    {
        EXPECT_NE(dynamic_cast<const kiv::BadAllocWithSize*>(&e), nullptr);
        EXPECT_STREQ(e.what(), "Memory allocation failed: 4611686018427387904 bytes");
    }
}

TEST(Kivbase, CopiesUsedOnManyThreads)
{
    const Str original("a string shared by threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([original] {
            for (int i = 0; i < 10000; ++i)
            {
                Str copy = original;
                copy += 'x';
                Str empty;
                Str emptyCopy = empty; // the shared empty buffer, held and dropped by every thread at once
                emptyCopy.clear();
                empty = Str("");
                // A failed ASSERT returns from this lambda only and so ends just this thread's
                // loop.
                ASSERT_EQ(copy.length(), original.length() + 1);
                ASSERT_TRUE(emptyCopy.usesSharedEmptyBuffer() && empty.usesSharedEmptyBuffer());
            }
        });
    for (auto& t : threads)
        t.join();
    // All copies went with their threads. A lost or doubled count update would leave another
    // number here.
    EXPECT_EQ(original.refCount(), 1u);
}
