/*
 * Packs data into size-prefixed zlib blocks or gzip streams, and unpacks the blocks. The prefix
 * lets zlibDecompress and ZlibBlockReader judge a block before inflating it and check the result
 * afterwards; the first fills one string, the second keeps a z_stream alive between reads. In
 * compressAsGzip, unbufferedLoad pulls output from a GzipCompressor, which in turn pulls input
 * through its callback.
 */
#include "kiv/zlib_wrap.h"

#include "kiv/i18n.h"
#include "kiv/utf.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
constexpr int compressionLevel = 4;
constexpr size_t sizeFieldLength = 8;
// zlib's documented worst case; a stream of n bytes never inflates to more than this many times n.
constexpr uint64_t maxDeflateRatio = 1032;

[[noreturn]] void throwZlibError(std::string_view functionName, int status)
{
    throw kiv::SysError(kiv::formatSystemErrorText(functionName, kiv::getZlibStatusName(status), L""));
}

[[noreturn]] void throwSizeMismatch()
{
    throw kiv::SysError(kiv::formatSystemErrorText("zlib_decompress", L"", L"bytes written != uncompressed size."));
}
}

std::wstring kiv::getZlibStatusName(int status)
{
    switch (status)
    {
        case Z_OK: return L"Z_OK";
        case Z_STREAM_END: return L"Z_STREAM_END";
        case Z_NEED_DICT: return L"Z_NEED_DICT";
        case Z_ERRNO: return L"Z_ERRNO";
        case Z_STREAM_ERROR: return L"Z_STREAM_ERROR";
        case Z_DATA_ERROR: return L"Z_DATA_ERROR";
        case Z_MEM_ERROR: return L"Z_MEM_ERROR";
        case Z_BUF_ERROR: return L"Z_BUF_ERROR";
        case Z_VERSION_ERROR: return L"Z_VERSION_ERROR";
        default: return L"zlib error " + std::to_wstring(status);
    }
}

std::string kiv::zlibCompress(std::string_view input)
{
    if (input.empty())
        return {};

    // The buffer covers zlib's worst case, so compress2 has room even for data that grows; the
    // resize below cuts it to the prefix plus the bytes written.
    const uLong bound = ::compressBound(static_cast<uLong>(input.size()));
    std::string output(sizeFieldLength + bound, '\0');
    const uint64_t size = input.size();
    std::memcpy(output.data(), &size, sizeFieldLength); // little-endian on the supported processors

    uLongf written = bound;
    const int status = ::compress2(reinterpret_cast<Bytef*>(output.data() + sizeFieldLength), &written,
                                   reinterpret_cast<const Bytef*>(input.data()), static_cast<uLong>(input.size()),
                                   compressionLevel);
    if (status != Z_OK || written > bound)
        throwZlibError("zlib compress2", status);
    output.resize(sizeFieldLength + written);
    return output;
}

std::string kiv::zlibDecompress(std::string_view input)
{
    if (input.empty())
        return {};
    if (input.size() < sizeFieldLength)
        throw SysError(L"zlib error: stream size < 8");

    uint64_t size = 0;
    std::memcpy(&size, input.data(), sizeFieldLength);
    // zlibCompress never writes a zero size, because empty input gives an empty result without a
    // prefix.
    if (size == 0)
        throw SysError(L"zlib error: uncompressed size == 0");

    const uint64_t compressedSize = input.size() - sizeFieldLength;
    // Dividing avoids the overflow that compressedSize * 1032 could have. With 900 compressed
    // bytes a size of 1,000,000 is refused, as 1,000,000 / 1032 = 968 > 900; a size of 900,000
    // gives 872 and goes on.
    if (size / maxDeflateRatio > compressedSize)
        throwSizeMismatch();

    std::string output;
    try
    {
        // Tested before the cast, which would cut the size short where size_t has 32 bits. The
        // length_error joins bad_alloc in the handler below, so both come out as a SysError.
        if (size > output.max_size())
            throw std::length_error("zlibDecompress: uncompressed size " + std::to_string(size) + " exceeds the string limit");
        output.resize(static_cast<size_t>(size));
    }
    catch (const std::exception& e) // std::bad_alloc and std::length_error
    {
        throw SysError(L"zlib error: " + translate(L"Out of memory.") + L" " + utfConvert<std::wstring>(std::string(e.what())));
    }

    // Goes in as the room in output and comes back as the bytes produced, which can be fewer than
    // announced even with Z_OK.
    uLongf written = static_cast<uLongf>(size);
    const int status = ::uncompress(reinterpret_cast<Bytef*>(output.data()), &written,
                                    reinterpret_cast<const Bytef*>(input.data() + sizeFieldLength),
                                    static_cast<uLong>(compressedSize));
    if (status != Z_OK || written > size)
        throwZlibError("zlib uncompress", status);
    if (written < size)
        throwSizeMismatch();
    return output;
}

kiv::ZlibBlockReader::ZlibBlockReader(std::string_view input)
{
    // Empty input leaves size_ at 0 and skips inflateInit: read then returns 0 at once, and the
    // destructor leaves out inflateEnd.
    if (input.empty())
        return;
    if (input.size() < sizeFieldLength)
        throw SysError(L"zlib error: stream size < 8");
    std::memcpy(&size_, input.data(), sizeFieldLength);
    if (size_ == 0)
        throw SysError(L"zlib error: uncompressed size == 0");
    const uint64_t compressedSize = input.size() - sizeFieldLength;
    // avail_in is a uInt and gets the whole input in one go, hence the second limit.
    if (size_ / maxDeflateRatio > compressedSize || compressedSize > std::numeric_limits<uInt>::max())
        throwSizeMismatch();

    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + sizeFieldLength));
    stream_.avail_in = static_cast<uInt>(compressedSize);
    const int status = ::inflateInit(&stream_);
    if (status != Z_OK)
        throwZlibError("zlib inflateInit", status);
    started_ = true;
}

kiv::ZlibBlockReader::~ZlibBlockReader()
{
    if (started_)
        ::inflateEnd(&stream_);
}

size_t kiv::ZlibBlockReader::read(char* buffer, size_t bytesToRead)
{
    bytesToRead = static_cast<size_t>(std::min<uint64_t>(bytesToRead, size_ - produced_));
    if (bytesToRead == 0)
        return 0;
    stream_.next_out = reinterpret_cast<Bytef*>(buffer);
    stream_.avail_out = static_cast<uInt>(std::min<size_t>(bytesToRead, std::numeric_limits<uInt>::max()));
    const uInt wanted = stream_.avail_out;
    // inflate may return Z_OK with room left, so the loop goes on until the buffer is full.
    // Z_BUF_ERROR means that it could make no progress; as there is room for output, the input has
    // run out.
    while (stream_.avail_out > 0)
    {
        const int status = ::inflate(&stream_, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
        {
            if (stream_.avail_out > 0)
                throwSizeMismatch(); // ended before the size it announced
            break;
        }
        if (status != Z_OK)
            throwZlibError("zlib inflate", status == Z_BUF_ERROR ? Z_DATA_ERROR : status); // input cut short
    }
    const size_t written = wanted - stream_.avail_out;
    produced_ += written;
    if (produced_ == size_) // the stream must end where its size says
    {
        // The last data byte can be out before inflate has read the stream's end and checksum. One
        // byte of room lets it get there: the block passes only on Z_STREAM_END with that byte
        // unused, while surplus data would fill it. Later reads return at the top, before stream_
        // is touched.
        char extra = 0;
        stream_.next_out = reinterpret_cast<Bytef*>(&extra);
        stream_.avail_out = 1;
        const int status = ::inflate(&stream_, Z_NO_FLUSH);
        if (status != Z_STREAM_END || stream_.avail_out == 0)
            throwZlibError("zlib inflate", status == Z_OK ? Z_BUF_ERROR : status);
    }
    return written;
}

kiv::GzipCompressor::GzipCompressor(ReadCallback read, size_t blockSize)
    : readInput_(std::move(read)), blockSize_(blockSize), inputBuffer_(blockSize, '\0')
{
    KIV_CHECK_CONTRACT(blockSize > 0 && blockSize <= std::numeric_limits<uInt>::max());
    // window bits 31: a 15-bit window with the gzip wrapper
    const int status = ::deflateInit2(&stream_, compressionLevel, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    if (status != Z_OK)
        throwZlibError("zlib deflateInit2", status);
}

// Runs only after a successful deflateInit2, as an object whose constructor throws gets no
// destructor call.
kiv::GzipCompressor::~GzipCompressor() { ::deflateEnd(&stream_); }

size_t kiv::GzipCompressor::read(void* buffer, size_t bytesToRead)
{
    KIV_CHECK_CONTRACT(bytesToRead > 0 && bytesToRead <= std::numeric_limits<uInt>::max());
    stream_.next_out = static_cast<Bytef*>(buffer);
    stream_.avail_out = static_cast<uInt>(bytesToRead);

    for (;;)
    {
        // Input is fetched only when the last block is used up; stream_ keeps its place in
        // inputBuffer_ between calls. After the callback's 0, endOfInput_ stops further fetching
        // and switches deflate to Z_FINISH.
        if (stream_.avail_in == 0 && !endOfInput_)
        {
            const size_t bytesRead = readInput_(inputBuffer_.data(), blockSize_);
            KIV_CHECK_CONTRACT(bytesRead <= blockSize_);
            stream_.next_in = reinterpret_cast<Bytef*>(inputBuffer_.data());
            stream_.avail_in = static_cast<uInt>(bytesRead);
            if (bytesRead == 0)
                endOfInput_ = true;
        }
        const int status = ::deflate(&stream_, endOfInput_ ? Z_FINISH : Z_NO_FLUSH);
        // A stream that ends exactly at the buffer's end returns bytesToRead here; the next call
        // gets Z_STREAM_END again with nothing written and returns 0.
        if (endOfInput_ && status == Z_STREAM_END)
            return bytesToRead - stream_.avail_out;
        if (status != Z_OK)
            throwZlibError("zlib deflate", status);
        if (stream_.avail_out == 0)
            return bytesToRead;
    }
}

std::string kiv::compressAsGzip(std::string_view input)
{
    constexpr size_t blockSize = 1024 * 1024;
    size_t pos = 0;
    GzipCompressor compressor(
        [&](void* buffer, size_t bytesToRead)
        {
            // Input of 2.5 MiB is served as 1, 1 and 0.5 MiB, then 0 as the end signal. Empty
            // input gives 0 at once and still makes a complete gzip stream, unlike zlibCompress.
            const size_t count = std::min(input.size() - pos, bytesToRead);
            if (count > 0)
                std::memcpy(buffer, input.data() + pos, count);
            pos += count;
            return count;
        },
        blockSize);
    return unbufferedLoad([&](void* buffer, size_t bytesToRead) { return compressor.read(buffer, bytesToRead); },
                          blockSize);
}
