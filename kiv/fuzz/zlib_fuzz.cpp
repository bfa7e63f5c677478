// The size-prefixed zlib block and the gzip stream on arbitrary bytes. Decompressing the input itself
// either returns bytes or throws SysError, and what it returns survives compressing and decompressing.
// The input compressed and given the input's first 8 bytes as its size field decompresses to the
// input only when that field is the true size, and fails with SysError otherwise: a corrupt or huge
// size never means a huge allocation, another exception or a crash. The gzip stream of the input,
// read in pieces of sizes taken from the input, inflates to the input again.
#include "kiv/sys_error.h"
#include "kiv/zlib_wrap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <zlib.h>

namespace
{
std::optional<std::string> decompress(std::string_view block)
{
    try
    {
        return kiv::zlibDecompress(block);
    }
    catch (const kiv::SysError&)
    {
        return std::nullopt;
    }
}

std::string gunzip(const std::string& gz)
{
    z_stream stream{};
    if (::inflateInit2(&stream, 31) != Z_OK)
        std::abort();
    std::string out;
    char buffer[4096];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    stream.avail_in = static_cast<uInt>(gz.size());
    int status = Z_OK;
    while (status == Z_OK)
    {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        status = ::inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof(buffer) - stream.avail_out);
    }
    // the stream must end exactly where the compressor's output ends
    if (status != Z_STREAM_END || stream.avail_in != 0)
        std::abort();
    ::inflateEnd(&stream);
    return out;
}

std::string gzipInPieces(std::string_view input)
{
    const size_t blockSize = input.empty() ? 1 : 1 + static_cast<unsigned char>(input[0]) % 97;
    const size_t readSize = input.size() < 2 ? 1 : 1 + static_cast<unsigned char>(input[1]) % 61;
    size_t pos = 0;
    kiv::GzipCompressor compressor(
        [&](void* buffer, size_t bytesToRead)
        {
            const size_t count = std::min(input.size() - pos, bytesToRead);
            if (count > 0)
                std::memcpy(buffer, input.data() + pos, count);
            pos += count;
            return count;
        },
        blockSize);
    std::string gz;
    for (;;)
    {
        const size_t oldSize = gz.size();
        gz.resize(oldSize + readSize);
        const size_t bytesRead = compressor.read(gz.data() + oldSize, readSize);
        if (bytesRead > readSize)
            std::abort();
        gz.resize(oldSize + bytesRead);
        if (bytesRead < readSize) // the stream is complete: every later read must give nothing
        {
            char spare[8];
            if (compressor.read(spare, sizeof(spare)) != 0)
                std::abort();
            return gz;
        }
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    if (const std::optional<std::string> plain = decompress(input))
        if (decompress(kiv::zlibCompress(*plain)) != *plain)
            std::abort();

    const std::string block = kiv::zlibCompress(input);
    if (decompress(block) != std::string(input))
        std::abort();
    if (input.size() >= 8)
    {
        uint64_t sizeField = 0;
        std::memcpy(&sizeField, input.data(), 8);
        std::string forged = block;
        std::memcpy(forged.data(), input.data(), 8);
        const std::optional<std::string> result = decompress(forged);
        if (sizeField == input.size() ? result != std::string(input) : result.has_value())
            std::abort();
    }

    if (gunzip(gzipInPieces(input)) != input)
        std::abort();
    // compressAsGzip fills blocks of 1 MiB, which costs most of a run's time: tried on a few inputs only
    if (!input.empty() && input.back() == 'G' && gunzip(kiv::compressAsGzip(input)) != input)
        std::abort();
    return 0;
}
