/*
 * Tests the zlib block format, the gzip compressor and unbufferedLoad with generated data. A block
 * is an 8-byte uncompressed size followed by a zlib stream; tests build faulty ones by pairing a
 * stream with a wrong size field or damaging its bytes. Reading a block at once and in pieces must
 * give the same data and refuse the same faults. Gzip output is checked by running Python on it,
 * so those tests need /usr/bin/python3.
 */
#include "kiv/zlib_wrap.h"

#include "kiv/file_access.h"
#include "kiv/shell_execute.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace
{
// The same size and seed give the same bytes in each run, as the standard fixes the output of
// mt19937. The loop adds whole chunks and may overshoot; resize cuts the rest, so size 7 keeps the
// first 7 bytes of one chunk.
std::string sampleData(size_t size, unsigned seed)
{
    // half random bytes, half repetitive text, so both deflate paths are taken
    std::mt19937 gen(seed);
    std::string data;
    while (data.size() < size)
    {
        if (gen() % 2)
            for (int i = 0; i < 100; ++i)
                data += static_cast<char>(gen());
        else
            data += "Mirrorwright compares folders. ";
    }
    data.resize(size);
    return data;
}

// Returns the message of a failed decompression, or a marker text if the input was accepted, which
// then fails the comparison in the caller.
std::wstring errorText(const std::string& input)
{
    try
    {
        kiv::zlibDecompress(input);
        return L"<no error>";
    }
    catch (const kiv::SysError& e)
    {
        return e.toString();
    }
}

// Puts a block together by hand. The size is copied in the machine's own byte order, the same way
// RoundTrip reads it from a compressed block.
std::string withSizeField(uint64_t size, std::string_view stream)
{
    std::string block(8, '\0');
    std::memcpy(block.data(), &size, 8);
    return block + std::string(stream);
}

// Decompresses with Python's gzip module: an independent reader of the format.
std::string gunzipWithPython(const std::string& gz)
{
    std::string path = std::string(kiv::getTempFolderPath().c_str()) + "/mw_gzip_XXXXXX";
    // mkstemp replaces the X characters in place, so path must be writable and holds the real name
    // only after this call.
    const int fd = ::mkstemp(path.data());
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, gz.data(), gz.size()), static_cast<ssize_t>(gz.size()));
    ::close(fd);
    // The path goes in as a quoted argument rather than inside the Python code, and
    // sys.stdout.buffer writes the bytes without text conversion.
    const std::string command = std::string("/usr/bin/python3 -c \"import gzip,sys; "
                                            "sys.stdout.buffer.write(gzip.decompress(open(sys.argv[1],'rb').read()))\" ") +
                                kiv::quoteCommandArg(path.c_str()).c_str();
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[65536];
        size_t n;
        // Reads until end of file before pclose, so that Python can write its whole output and
        // exit with 0.
        while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            out.append(buffer, n);
        EXPECT_EQ(::pclose(pipe), 0) << "python3 gzip failed";
    }
    ::unlink(path.c_str());
    return out;
}
}

TEST(ZlibBlock, RoundTrip)
{
    for (size_t size : {size_t{1}, size_t{7}, size_t{1000}, size_t{3'000'000}})
    {
        const std::string data = sampleData(size, static_cast<unsigned>(size));
        const std::string block = kiv::zlibCompress(data);
        uint64_t sizeField = 0;
        std::memcpy(&sizeField, block.data(), 8);
        EXPECT_EQ(sizeField, size);
        EXPECT_EQ(kiv::zlibDecompress(block), data) << size;
    }
    EXPECT_EQ(kiv::zlibCompress(""), "");
    EXPECT_EQ(kiv::zlibDecompress(""), "");
    // a highly compressible payload, near deflate's best ratio, still passes the size bound
    const std::string zeros(10'000'000, '\0');
    // Ten million equal bytes shrink to roughly a thousandth, so a size bound set too tight would
    // refuse this valid block.
    EXPECT_EQ(kiv::zlibDecompress(kiv::zlibCompress(zeros)), zeros);
}

TEST(ZlibBlock, CorruptBlocksFailCleanly)
{
    const std::string data = sampleData(5000, 1);
    const std::string stream = kiv::zlibCompress(data).substr(8);
    std::string damaged = stream;
    damaged[damaged.size() / 2] ^= 0x55;
    // Byte 2 is the first one behind the two-byte zlib header. The header stays intact, so the
    // fault has to be found in the compressed data.
    damaged[2] ^= 0x7f;

    // A size field one too large is noticed after decompression, 5000 bytes against 5001; one too
    // small leaves no room for the last byte, hence Z_BUF_ERROR. Deflate reaches at most about
    // 1032 to 1, so 1033 times the stream length is just out of reach.
    const struct { std::string input; std::wstring error; } cases[] = {
        {"\x01", L"zlib error: stream size < 8"},
        {std::string(7, 'x'), L"zlib error: stream size < 8"},
        {std::string(8, '\0'), L"zlib error: uncompressed size == 0"},
        {withSizeField(data.size() + 1, stream), L"bytes written != uncompressed size. [zlib_decompress]"},
        {withSizeField(data.size() - 1, stream), L"Z_BUF_ERROR [zlib uncompress]"},
        {withSizeField(data.size(), stream.substr(0, stream.size() / 2)), L"Z_DATA_ERROR [zlib uncompress]"},
        {withSizeField(data.size(), damaged), L"Z_DATA_ERROR [zlib uncompress]"},
        // sizes no zlib stream of this length can fill: refused before allocating
        {withSizeField(UINT64_MAX, stream), L"bytes written != uncompressed size. [zlib_decompress]"},
        {withSizeField(uint64_t{1} << 40, stream), L"bytes written != uncompressed size. [zlib_decompress]"},
        {withSizeField(stream.size() * 1033, stream), L"bytes written != uncompressed size. [zlib_decompress]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorText(c.input), c.error) << c.input.size();
}

// The whole block through the reader in pieces of the given size.
std::string readInPieces(const std::string& block, size_t pieceSize)
{
    kiv::ZlibBlockReader reader(block);
    std::string data;
    std::string piece(pieceSize, '\0');
    // A return of 0 ends the loop, so pieceSize must not be 0. The reader then has to be at its
    // end, with as many bytes delivered as size() announces.
    for (size_t n; (n = reader.read(piece.data(), piece.size())) > 0;)
        data.append(piece, 0, n);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(data.size(), reader.size());
    return data;
}

TEST(ZlibBlock, ReadInPiecesGivesTheBlockAndFailsWhereTheWholeReadFails)
{
    for (size_t size : {size_t{1}, size_t{1000}, size_t{300'000}})
        for (size_t pieceSize : {size_t{1}, size_t{7}, size_t{65'536}, size_t{1} << 20})
        {
            if (size > 1000 && pieceSize < 7)
                continue; // a byte at a time through 300 KB says nothing new
            const std::string data = sampleData(size, static_cast<unsigned>(size));
            EXPECT_EQ(readInPieces(kiv::zlibCompress(data), pieceSize), data) << size << " " << pieceSize;
        }
    EXPECT_EQ(readInPieces("", 10), "");

    const std::string data = sampleData(5000, 1);
    const std::string stream = kiv::zlibCompress(data).substr(8);
    std::string damaged = stream;
    damaged[damaged.size() / 2] ^= 0x55;
    damaged[2] ^= 0x7f;
    // The failure may come when the reader is created or in a later read, so the check wraps the
    // whole loop. A size field one too large, for instance, can show only once the stream has
    // ended.
    for (const std::string& input : {std::string("\x01"), std::string(8, '\0'), withSizeField(data.size() + 1, stream),
                                     withSizeField(data.size() - 1, stream), withSizeField(data.size(), stream.substr(0, stream.size() / 2)),
                                     withSizeField(data.size(), damaged), withSizeField(UINT64_MAX, stream)})
        EXPECT_THROW(readInPieces(input, 4096), kiv::SysError) << input.size();
}

TEST(ZlibBlock, StatusNames)
{
    EXPECT_EQ(kiv::getZlibStatusName(Z_OK), L"Z_OK");
    EXPECT_EQ(kiv::getZlibStatusName(Z_NEED_DICT), L"Z_NEED_DICT");
    EXPECT_EQ(kiv::getZlibStatusName(Z_VERSION_ERROR), L"Z_VERSION_ERROR");
    // zlib's own codes run from -6 (Z_VERSION_ERROR) to 2 (Z_NEED_DICT); -7 and 3 lie just outside
    // and get the number instead of a name.
    EXPECT_EQ(kiv::getZlibStatusName(-7), L"zlib error -7");
    EXPECT_EQ(kiv::getZlibStatusName(3), L"zlib error 3");
}

TEST(Gzip, OutputDecompressesWithPythonsGzip)
{
    for (size_t size : {size_t{0}, size_t{1}, size_t{100'000}, size_t{2'500'000}})
    {
        const std::string data = sampleData(size, 7);
        const std::string gz = kiv::compressAsGzip(data);
        // The gzip header takes 10 bytes and the trailer with CRC and length 8, together 18.
        ASSERT_GE(gz.size(), 18u); // header and trailer even for empty input
        // 1F 8B is the signature that starts a gzip stream.
        EXPECT_EQ(gz.substr(0, 2), "\x1f\x8b");
        EXPECT_EQ(gunzipWithPython(gz), data) << size;
    }
}

TEST(Gzip, ReadsFillTheBufferUntilTheLastShorterOneThenReturnZero)
{
    const std::string data = sampleData(50'000, 3);
    size_t pos = 0;
    size_t callbackCalls = 0;
    kiv::GzipCompressor compressor(
        [&](void* buffer, size_t bytesToRead)
        {
            ++callbackCalls;
            // Gives at most 1000 bytes even if more are asked for, so a short read must not be
            // taken for the end. Only the 0 returned once pos has reached the end of data means
            // that.
            const size_t n = std::min({data.size() - pos, bytesToRead, size_t{1000}}); // short reads are fine
            std::memcpy(buffer, data.data() + pos, n);
            pos += n;
            return n;
        },
        4096);

    std::string gz;
    char buffer[1000];
    for (;;)
    {
        const size_t n = compressor.read(buffer, sizeof(buffer));
        gz.append(buffer, n);
        // A buffer that isn't full marks the end of the stream. If the length is a multiple of
        // 1000, the last read returns 0 and ends the loop just the same.
        if (n < sizeof(buffer))
            break;
    }
    EXPECT_EQ(compressor.read(buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(compressor.read(buffer, 1), 0u);
    // 50000 bytes at no more than 1000 per call need at least 50 calls.
    EXPECT_GE(callbackCalls, 50u);
    EXPECT_EQ(gz, kiv::compressAsGzip(data)); // same stream whatever the block sizes
    EXPECT_EQ(gunzipWithPython(gz), data);
}

TEST(Gzip, ReadOfZeroBytesIsAContractViolation)
{
    // The callback reports the end at once, which is valid input, so the exception can only come
    // from asking for 0 bytes.
    kiv::GzipCompressor compressor([](void*, size_t) { return size_t{0}; }, 16);
    char buffer[1];
    EXPECT_THROW(compressor.read(buffer, 0), std::logic_error);
}

TEST(UnbufferedLoad, ReadsToTheEndAndShrinksTheBuffer)
{
    const std::string data = sampleData(10'000, 5);
    size_t pos = 0;
    // The callback fills as much as is asked for and returns 0 at the end, which stops the
    // loading.
    const std::string loaded = kiv::unbufferedLoad(
        [&](void* buffer, size_t bytesToRead)
        {
            const size_t n = std::min(data.size() - pos, bytesToRead);
            std::memcpy(buffer, data.data() + pos, n);
            pos += n;
            return n;
        },
        64 * 1024);
    EXPECT_EQ(loaded, data);
    // Allows 15000 bytes of capacity for 10000 of data; a buffer left at the block size of 65536
    // would fail.
    EXPECT_LE(loaded.capacity(), loaded.size() + loaded.size() / 2);
}
