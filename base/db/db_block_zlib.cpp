#include "base/db/db_block_zlib.h"

#include "kiv/serialize.h"
#include "kiv/zlib_wrap.h"

#include <algorithm>
#include <limits>

namespace mrq::impl
{
namespace
{
constexpr size_t sizeFieldLength = 8;
// The level of kiv::zlibCompress: the bytes written stay the same.
constexpr int compressionLevel = 4;
// zlib's documented worst case, as kiv::zlibDecompress checks it.
constexpr uint64_t maxDeflateRatio = 1032;
// Per block: six of them are read in step, and a piece is inflated whenever one runs dry.
constexpr size_t pieceSize = 64 * 1024;

// The texts of kiv::zlibCompress / kiv::zlibDecompress, whose one-call zlib functions are done here piece by piece.
[[noreturn]] void throwZlibError(int status, std::string_view functionName = "zlib uncompress")
{
    throw kiv::SysError(kiv::formatSystemErrorText(functionName, kiv::getZlibStatusName(status), L""));
}

[[noreturn]] void throwSizeMismatch()
{
    throw kiv::SysError(kiv::formatSystemErrorText("zlib_decompress", L"", L"bytes written != uncompressed size."));
}
}

void SplitBytes::copyTo(void* out, size_t pos, size_t length) const
{
    const SplitBytes range = sub(pos, length);
    // An empty view may have no data pointer at all, which memcpy must not get.
    if (!range.first.empty())
        std::memcpy(out, range.first.data(), range.first.size());
    if (!range.second.empty())
        std::memcpy(static_cast<char*>(out) + range.first.size(), range.second.data(), range.second.size());
}

SplitBytes SplitBytes::sub(size_t pos, size_t length) const
{
    if (pos + length <= first.size())
        return {first.substr(pos, length), {}};
    if (pos >= first.size())
        return {{}, second.substr(pos - first.size(), length)};
    return {first.substr(pos), second.substr(0, pos + length - first.size())};
}

BlockCompressor::~BlockCompressor()
{
    if (streamOpen_)
        ::deflateEnd(&stream_);
}

void BlockCompressor::append(std::string_view bytes)
{
    rawSize_ += bytes.size();
    if (pending_.capacity() < pieceSize)
        pending_.reserve(pieceSize);
    while (!bytes.empty())
    {
        const size_t take = std::min(bytes.size(), pieceSize - pending_.size());
        pending_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (pending_.size() == pieceSize)
            deflatePending(Z_NO_FLUSH);
    }
}

std::string BlockCompressor::finish()
{
    if (rawSize_ == 0)
        return {}; // as kiv::zlibCompress stores empty input: as nothing
    deflatePending(Z_FINISH);
    std::memcpy(output_.data(), &rawSize_, sizeFieldLength); // little-endian on the supported processors
    output_.resize(written_);
    output_.shrink_to_fit();
    return std::move(output_);
}

void BlockCompressor::deflatePending(int flush)
{
    if (!streamOpen_)
    {
        const int status = ::deflateInit(&stream_, compressionLevel);
        if (status != Z_OK)
            throwZlibError(status, "zlib compress2");
        streamOpen_ = true;
        output_.resize(sizeFieldLength + pieceSize);
        written_ = sizeFieldLength;
    }
    stream_.next_in = reinterpret_cast<Bytef*>(pending_.data());
    stream_.avail_in = static_cast<uInt>(pending_.size());
    for (;;)
    {
        if (written_ == output_.size())
            output_.resize(output_.size() * 2);
        const size_t room = std::min<size_t>(output_.size() - written_, std::numeric_limits<uInt>::max());
        stream_.next_out = reinterpret_cast<Bytef*>(output_.data() + written_);
        stream_.avail_out = static_cast<uInt>(room);
        const int status = ::deflate(&stream_, flush);
        written_ += room - stream_.avail_out;
        if (status == Z_STREAM_END)
            break;
        if (status != Z_OK && status != Z_BUF_ERROR) // Z_BUF_ERROR: nothing left to do for now
            throwZlibError(status, "zlib compress2");
        if (flush == Z_NO_FLUSH && stream_.avail_in == 0 && stream_.avail_out > 0)
            break;
    }
    pending_.clear();
}

InflatingBlockReader::~InflatingBlockReader()
{
    if (streamOpen_)
        ::inflateEnd(&stream_);
}

void InflatingBlockReader::open(const SplitBytes& compressed)
{
    if (compressed.size() == 0)
        return;
    if (compressed.size() < sizeFieldLength)
        throw kiv::SysError(L"zlib error: stream size < 8");

    compressed.copyTo(&declaredSize_, 0, sizeFieldLength); // little-endian on the supported processors
    if (declaredSize_ == 0)
        throw kiv::SysError(L"zlib error: uncompressed size == 0");
    const uint64_t compressedSize = compressed.size() - sizeFieldLength;
    if (declaredSize_ / maxDeflateRatio > compressedSize)
        throwSizeMismatch();

    const SplitBytes stream = compressed.sub(sizeFieldLength, compressedSize);
    input_ = {stream.first, stream.second};
    const int status = ::inflateInit(&stream_);
    if (status != Z_OK)
        throwZlibError(status);
    streamOpen_ = true;
}

size_t InflatingBlockReader::inflateInto(char* out, size_t room)
{
    if (streamEnded_)
    {
        if (produced_ < declaredSize_)
            throwSizeMismatch(); // again, for finish after the fault
        return 0;
    }
    room = static_cast<size_t>(std::min<uint64_t>({room, declaredSize_ - produced_, std::numeric_limits<uInt>::max()}));
    if (room == 0)
        return 0;
    stream_.next_out = reinterpret_cast<Bytef*>(out);
    stream_.avail_out = static_cast<uInt>(room);
    while (stream_.avail_out > 0)
    {
        while (stream_.avail_in == 0 && nextInput_ < input_.size())
        {
            // Each half is below 2 GiB: a container's length field has 31 bits.
            stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input_[nextInput_].data()));
            stream_.avail_in = static_cast<uInt>(input_[nextInput_].size());
            ++nextInput_;
        }
        const int status = ::inflate(&stream_, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
        {
            streamEnded_ = true;
            break;
        }
        if (status == Z_OK)
            continue;
        // As uncompress reports them: the input ran out before the declared size was written, or a
        // dictionary is wanted, which no block has.
        if (status == Z_BUF_ERROR || status == Z_NEED_DICT)
            throwZlibError(Z_DATA_ERROR);
        throwZlibError(status);
    }
    const size_t written = room - stream_.avail_out;
    produced_ += written;
    if (streamEnded_ && produced_ < declaredSize_)
        throwSizeMismatch();
    return written;
}

void InflatingBlockReader::checkStreamEnd()
{
    // The size is out; what follows must be the stream's end and check value, and nothing more output.
    Bytef none = 0;
    while (!streamEnded_)
    {
        while (stream_.avail_in == 0 && nextInput_ < input_.size())
        {
            stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input_[nextInput_].data()));
            stream_.avail_in = static_cast<uInt>(input_[nextInput_].size());
            ++nextInput_;
        }
        stream_.next_out = &none;
        stream_.avail_out = 0;
        const int status = ::inflate(&stream_, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
            streamEnded_ = true;
        else if (status == Z_NEED_DICT)
            throwZlibError(Z_DATA_ERROR);
        else if (status != Z_OK)
            throwZlibError(status); // Z_BUF_ERROR: more output than the size field said
    }
}

void InflatingBlockReader::fill(size_t minBytes)
{
    buffer_.erase(0, pos_);
    pos_ = 0;
    while (buffer_.size() < minBytes)
    {
        if (produced_ == declaredSize_)
        {
            if (streamOpen_)
                checkStreamEnd(); // a stream going on past its size is the zlib fault, not a short block
            kiv::throwUnexpectedEos();
        }
        const size_t have = buffer_.size();
        const size_t room = std::max(pieceSize, minBytes - have);
        buffer_.resize(have + room);
        buffer_.resize(have + inflateInto(buffer_.data() + have, room));
    }
}

std::string_view InflatingBlockReader::readNulTerminated()
{
    for (size_t searched = 0;;)
    {
        const size_t end = buffer_.find('\0', pos_ + searched);
        if (end != std::string::npos)
        {
            const std::string_view text(buffer_.data() + pos_, end - pos_);
            pos_ = end + 1;
            return text;
        }
        searched = buffer_.size() - pos_;
        fill(searched + 1);
    }
}

bool InflatingBlockReader::finish()
{
    const bool allRead = pos_ == buffer_.size() && produced_ == declaredSize_;
    if (!streamOpen_)
        return allRead;
    buffer_.resize(std::max(buffer_.size(), pieceSize));
    while (produced_ < declaredSize_)
        inflateInto(buffer_.data(), buffer_.size());
    checkStreamEnd();
    return allRead;
}
}
