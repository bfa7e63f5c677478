#include "base/compare/binary_content.h"

#include "afs/tests/mem_fs_testutil.h"

#include <gtest/gtest.h>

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
