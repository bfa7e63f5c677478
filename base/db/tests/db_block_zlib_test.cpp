/*
 * Checks the piecewise BlockCompressor and InflatingBlockReader against the whole-block calls
 * zlibCompress and zlibDecompress: same compressed bytes, same content read back, same error text
 * for damaged input. readWhole takes the reader through open, reads up to the end of the stream
 * and finish, and returns an empty text on success, so its result compares directly with that of
 * decompressError. The input is repeated text, which compresses well, random bytes, or both
 * joined.
 */
#include "base/db/db_block_zlib.h"

#include "kiv/zlib_wrap.h"

#include <gtest/gtest.h>

#include <random>

namespace mrq::impl
{
namespace
{
std::string randomBytes(size_t size)
{
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(42);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

std::string repeated(std::string_view text, size_t times)
{
    std::string bytes;
    for (size_t i = 0; i < times; ++i)
        bytes += text;
    return bytes;
}

// The reader's whole block, read byte by byte across every piece boundary, then finished; or the
// fault's text, which finish, as the stream parser calls it after a fault, reports again.
std::wstring readWhole(const SplitBytes& compressed, std::string& out)
{
    InflatingBlockReader reader;
    out.clear();
    try
    {
        // A fault found here is returned at once; finish is only called on a reader that was
        // opened.
        reader.open(compressed);
    }
    catch (const kiv::SysError& e)
    {
        return e.toString();
    }
    try
    {
        // The loop has no other exit than an exception. The end of the stream is the normal one
        // and must be caught before the general SysError, which would take it for a fault.
        for (;;)
            out += reader.read<char>();
    }
    catch (const kiv::SysErrorUnexpectedEos&)
    {
    }
    catch (const kiv::SysError& e)
    {
        try
        {
            reader.finish();
            ADD_FAILURE() << "no fault on finish";
        }
        catch (const kiv::SysError& again)
        {
            EXPECT_EQ(again.toString(), e.toString());
        }
        return e.toString();
    }
    try
    {
        // True means that nothing was left unread. A fault that only shows at this point is
        // returned like the others.
        EXPECT_TRUE(reader.finish());
        return L"";
    }
    catch (const kiv::SysError& e)
    {
        return e.toString();
    }
}

std::wstring decompressError(std::string_view compressed)
{
    try
    {
        (void)kiv::zlibDecompress(compressed);
        return L"";
    }
    catch (const kiv::SysError& e)
    {
        return e.toString();
    }
}

TEST(DbBlockZlib, compressedBytesAreThoseOfTheWholeBlockCallHoweverTheInputIsCut)
{
    // Random bytes do not shrink: the output outgrows its first buffer several times.
    for (const std::string& raw : {std::string(), std::string("a"), repeated(std::string_view("document number 17.txt\0", 23), 50'000),
                                   randomBytes(300'000)})
        for (const size_t pieceLength : {size_t{1}, size_t{7}, size_t{4096}, size_t{70'000}, raw.size()})
        {
            BlockCompressor compressor;
            // For the empty input the last piece length is 0 as well, but the loop is not entered,
            // so it cannot run forever. finish is then called without any append.
            for (size_t pos = 0; pos < raw.size(); pos += pieceLength)
                compressor.append(std::string_view(raw).substr(pos, pieceLength));
            EXPECT_EQ(compressor.finish(), kiv::zlibCompress(raw)) << raw.size() << " in pieces of " << pieceLength;
        }
}

TEST(DbBlockZlib, blockSplitAnywhereBetweenTheHalvesReadsBack)
{
    const std::string raw = repeated(std::string_view("name\0", 5), 20) + randomBytes(50);
    const std::string compressed = kiv::zlibCompress(raw);
    // Includes both ends, where one of the halves is empty.
    for (size_t split = 0; split <= compressed.size(); ++split)
    {
        const std::string_view bytes(compressed);
        std::string out;
        EXPECT_EQ(readWhole({bytes.substr(0, split), bytes.substr(split)}, out), L"") << split;
        EXPECT_EQ(out, raw) << split;
    }
}

TEST(DbBlockZlib, namesAndNumbersAcrossPieceBoundaries)
{
    // A name longer than a piece, then numbers at an offset where some straddle the pieces' ends.
    std::string raw = std::string(200'000, 'x') + '\0' + "abc" + '\0';
    // The numbers start at offset 200,000 + 1 + 3 + 1 = 200,005, which is 5 beyond a multiple of
    // 8. A boundary at any multiple of 8 within them therefore cuts a number in two.
    for (uint64_t i = 0; i < 30'000; ++i)
        raw.append(reinterpret_cast<const char*>(&i), sizeof(i));
    const std::string compressed = kiv::zlibCompress(raw);

    InflatingBlockReader reader;
    reader.open({compressed, {}});
    EXPECT_EQ(reader.readNulTerminated(), std::string(200'000, 'x'));
    EXPECT_EQ(reader.readNulTerminated(), "abc");
    for (uint64_t i = 0; i < 30'000; ++i)
        ASSERT_EQ(reader.read<uint64_t>(), i);
    // Reading past the end throws, yet finish still reports the block as completely read.
    EXPECT_THROW(reader.read<char>(), kiv::SysErrorUnexpectedEos);
    EXPECT_TRUE(reader.finish());
}

TEST(DbBlockZlib, unreadRestIsReportedByFinish)
{
    const std::string compressed = kiv::zlibCompress(repeated("abcdefgh", 10'000));
    InflatingBlockReader reader;
    reader.open({compressed, {}});
    // Both reads return the same eight letters, 16 of 80,000 bytes; the unread rest makes finish
    // return false rather than throw.
    EXPECT_EQ(reader.read<uint64_t>(), reader.read<uint64_t>());
    EXPECT_FALSE(reader.finish());
}

TEST(DbBlockZlib, faultsReadAsTheWholeBlockCallReportsThem)
{
    const std::string raw = repeated(std::string_view("document number 17.txt\0", 23), 10'000) + randomBytes(100'000);
    const std::string good = kiv::zlibCompress(raw);
    auto withSize = [&](uint64_t size)
    {
        std::string bytes = good;
        // The first 8 bytes of a compressed block hold the uncompressed size, here 330,000 in the
        // undamaged block. The zlib stream starts at byte 8, which is why flipping that byte
        // damages its header.
        std::memcpy(bytes.data(), &size, sizeof(size));
        return bytes;
    };
    auto flipped = [&](size_t pos)
    {
        std::string bytes = good;
        bytes[pos] = static_cast<char>(bytes[pos] ^ 0x55);
        return bytes;
    };
    const struct
    {
        const char* name;
        std::string compressed;
        bool fault = true;
    } cases[] = {
        {"five bytes", good.substr(0, 5)},
        {"size field 0", withSize(0)},
        {"size beyond any deflate ratio", withSize(uint64_t{1} << 40)},
        {"size one byte larger", withSize(raw.size() + 1)},
        {"size one byte smaller", withSize(raw.size() - 1)},
        {"size half", withSize(raw.size() / 2)},
        {"stream cut in the middle", good.substr(0, good.size() / 2)},
        {"check value cut", good.substr(0, good.size() - 2)},
        {"check value wrong", flipped(good.size() - 1)},
        {"zlib header wrong", flipped(8)},
        {"data wrong", flipped(good.size() / 2)},
        {"trailing bytes after the stream", good + "xyz", false}, // ignored by zlib's own whole-block call too
    };
    for (const auto& c : cases)
    {
        const std::wstring expected = decompressError(c.compressed);
        // Guards the table itself: the whole-block call must fail exactly in the rows marked as
        // faults, or comparing the texts would prove nothing.
        EXPECT_EQ(expected.empty(), !c.fault) << c.name;
        std::string out;
        const std::string_view bytes(c.compressed);
        // The block is cut after 100 bytes. The minimum matters for the five-byte row, where
        // substr(100) would throw std::out_of_range; substr(5) gives an empty second half.
        EXPECT_EQ(readWhole({bytes.substr(0, 100), bytes.substr(std::min<size_t>(100, bytes.size()))}, out), expected) << c.name;
        if (expected.empty())
        {
            // Compared for intact blocks only, since the reader may have handed out part of the
            // data before it met a fault.
            EXPECT_EQ(out, raw) << c.name;
        }
    }
}
}
}
