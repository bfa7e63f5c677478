#include "base/compare/binary_content.h"

#include "afs/device_factory.h"
#include "afs/tests/mem_fs_testutil.h"
#include "kiv/allocation.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <functional>

namespace mrq
{
namespace
{
using test::MemVolume;

TEST(BinaryContent, HaveSameBinaryContentTable)
{
    const std::string mib(1 << 20, 'm');
    std::string mibChangedLast = mib;
    mibChangedLast.back() = 'X';
    std::string mibChangedMiddle = mib;
    mibChangedMiddle[300'001] = 'X';

    struct Case
    {
        const char* what;
        std::string left;
        std::string right;
        size_t blockLeft;
        size_t blockRight;
        size_t maxReadPerCall; // 0: whole blocks
        bool same;
    };
    const Case cases[] = {
        {"two empty files", "", "", 4096, 4096, 0, true},
        {"10 against 11 bytes", "0123456789", "0123456789A", 4096, 4096, 0, false},
        {"11 against 10 bytes", "0123456789A", "0123456789", 4096, 4096, 0, false},
        {"left one block shorter", std::string(8192, 'a'), std::string(12288, 'a'), 4096, 4096, 0, false},
        {"64 KiB against 256 KiB blocks", mib, mib, 65536, 262144, 0, true},
        {"256 KiB against 64 KiB blocks, last byte differs", mib, mibChangedLast, 262144, 65536, 0, false},
        {"short reads", mib, mib, 65536, 65536, 1000, true},
        {"short reads, a middle byte differs", mib, mibChangedMiddle, 65536, 4096, 777, false},
        {"block sizes that do not divide", std::string(100'000, 'q'), std::string(100'000, 'q'), 3000, 7000, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test::MemFsOptions optL, optR;
        optL.inputBlockSize = c.blockLeft;
        optR.inputBlockSize = c.blockRight;
        optL.maxReadPerCall = optR.maxReadPerCall = c.maxReadPerCall;
        MemVolume l("bcl", optL), r("bcr", optR);
        l.device.addFile(PathString("f"), c.left);
        r.device.addFile(PathString("f"), c.right);

        int64_t reported = 0;
        EXPECT_EQ(haveSameBinaryContent(l.at(PathString("f")), r.at(PathString("f")), [&](int64_t delta) { reported += delta; }), c.same);
        if (c.same)
        {
            EXPECT_EQ(reported, static_cast<int64_t>(c.left.size())) << "both files' bytes, halved";
        }
    }
}

// Files of any size are compared in a fixed amount of memory: one block of the right stream and an
// accumulation buffer of one block of each stream, less one byte (a, b: left and right block size).
TEST(BinaryContent, BufferOfTwoRightBlocksAndOneLeftBlockLessOneByte)
{
    auto allocatedBy = [](const std::function<void()>& operation)
    {
        const uint64_t before = kiv::impl::threadAllocatedBytes();
        operation();
        return kiv::impl::threadAllocatedBytes() - before;
    };

    // Local streams read straight into the caller's buffer: beside the buffers, the comparison takes
    // only what opening the two files takes, the same for 1 and 8 MiB.
    const kiv::test::TempFolder tmp;
    uint64_t localBytes[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        const std::string content(i == 0 ? 1 << 20 : 8 << 20, 'z');
        kiv::test::writeFile(tmp / "l", content);
        kiv::test::writeFile(tmp / "r", content);
        const AbstractPath l = createAbstractPath(kiv::test::native(tmp / "l"));
        const AbstractPath r = createAbstractPath(kiv::test::native(tmp / "r"));
        size_t a = 0, b = 0;
        const uint64_t streams = allocatedBy([&]
        {
            a = AbstractFileSystem::openInputStream(l)->getBlockSize();
            b = AbstractFileSystem::openInputStream(r)->getBlockSize();
        });
        localBytes[i] = allocatedBy([&] { EXPECT_TRUE(haveSameBinaryContent(l, r, [](int64_t) {})); }) - streams;
        EXPECT_GE(localBytes[i], 2 * b + a - 1);
        EXPECT_LT(localBytes[i], 2 * b + a - 1 + 256) << "only the buffers and the callback's wrapper";
    }
    EXPECT_EQ(localBytes[0], localBytes[1]) << "eight times the file, no more memory";

    // Unequal block sizes tell the rule from its look-alikes (2a + b - 1, a + b, 2a + 2b). The
    // in-memory device's streams copy their file on opening and log every read: the margin allows
    // for the log of a few reads.
    const struct { size_t blockLeft; size_t blockRight; } cases[] = {{65536, 262144}, {262144, 65536}, {3000, 7000}};
    for (const auto& c : cases)
    {
        const size_t expected = 2 * c.blockRight + c.blockLeft - 1;
        test::MemFsOptions optL, optR;
        optL.inputBlockSize = c.blockLeft;
        optR.inputBlockSize = c.blockRight;
        MemVolume l("bbl", optL), r("bbr", optR);
        const std::string content(2 * std::max(c.blockLeft, c.blockRight) + 1, 'z'); // a few reads: a short log
        l.device.addFile(PathString("f"), content);
        r.device.addFile(PathString("f"), content);
        const uint64_t streams = allocatedBy([&]
        {
            AbstractFileSystem::openInputStream(l.at(PathString("f")));
            AbstractFileSystem::openInputStream(r.at(PathString("f")));
        });
        const uint64_t bytes = allocatedBy([&] { EXPECT_TRUE(haveSameBinaryContent(l.at(PathString("f")), r.at(PathString("f")), [](int64_t) {})); }) - streams;
        EXPECT_GE(bytes, expected) << c.blockLeft << "/" << c.blockRight;
        EXPECT_LT(bytes, expected + 2048) << c.blockLeft << "/" << c.blockRight;
    }
}

TEST(BinaryContent, StreamErrorsPassThrough)
{
    MemVolume l("bel"), r("ber");
    l.device.addFile(PathString("f"), "abc");
    r.device.addFile(PathString("f"), "abc");
    r.device.failOn("tryRead");
    EXPECT_THROW(haveSameBinaryContent(l.at(PathString("f")), r.at(PathString("f")), {}), kiv::FileError);
    EXPECT_THROW(haveSameBinaryContent(l.at(PathString("missing")), r.at(PathString("f")), {}), kiv::FileError);
}
}
}
