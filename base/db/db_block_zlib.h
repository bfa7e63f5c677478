// The zlib side of the session stream's blocks, each an 8-byte uncompressed size, then a zlib stream
// at level 4, as kiv::zlibCompress writes it, produced and consumed with less memory than the whole
// block calls take. Faults are SysError with the texts of kiv::zlibCompress / kiv::zlibDecompress for
// the zlib faults, and "File content is corrupted. (unexpected end of stream)" for a read past the
// declared size.
//
//   compressor fed raw in any pieces      => the bytes of kiv::zlibCompress(raw)
//   reader on no bytes                    => an empty block
//   reader on 1 to 7 bytes                => "zlib error: stream size < 8" (on open)
//   a stream longer than its size field   => "Z_BUF_ERROR [zlib uncompress]" (once read that far, or on finish)
//   a stream ending before its size       => "bytes written != uncompressed size. [zlib_decompress]"
#pragma once

#include "kiv/sys_error.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <zlib.h>

namespace mrq::impl
{
// A byte range of the joined halves without joining them: the part in the first, then the part in the second.
struct SplitBytes
{
    std::string_view first;
    std::string_view second;

    size_t size() const { return first.size() + second.size(); }
    void copyTo(void* out, size_t pos, size_t length) const; // within size()
    SplitBytes sub(size_t pos, size_t length) const;         // within size()
};

// Takes the raw block in pieces of any size and deflates them as a small buffer fills; the result
// grows with the output rather than being sized for deflate's worst case, which is larger than the
// raw block. zlib's output does not depend on how its input is cut.
class BlockCompressor
{
public:
    BlockCompressor() = default;
    ~BlockCompressor();
    BlockCompressor(const BlockCompressor&) = delete;
    BlockCompressor& operator=(const BlockCompressor&) = delete;

    void append(std::string_view bytes); // throw SysError
    // Once, after the last append.
    std::string finish(); // throw SysError

private:
    void deflatePending(int flush);

    bool streamOpen_ = false;
    z_stream stream_{};
    uint64_t rawSize_ = 0;
    std::string pending_; // raw bytes not yet deflated
    std::string output_;  // the size field, then the stream so far up to written_
    size_t written_ = 0;
};

// One block read number by number, inflated a piece at a time into a small buffer instead of whole up
// front. The compressed bytes may lie partly in each half of the stream and are not copied.
class InflatingBlockReader
{
public:
    InflatingBlockReader() = default;
    ~InflatingBlockReader();
    InflatingBlockReader(const InflatingBlockReader&) = delete;
    InflatingBlockReader& operator=(const InflatingBlockReader&) = delete;

    // The checks of the size field, which need no inflating. The bytes must outlive the reader.
    void open(const SplitBytes& compressed); // throw SysError

    template <class Number>
    Number read()
    {
        if (buffer_.size() - pos_ < sizeof(Number))
            fill(sizeof(Number));
        Number number{};
        std::memcpy(&number, buffer_.data() + pos_, sizeof(Number));
        pos_ += sizeof(Number);
        return number;
    }

    // Up to the next zero byte, which is consumed; valid until the next read.
    std::string_view readNulTerminated();

    // Inflates whatever the reads left, so that a fault of the zlib stream anywhere in the block shows;
    // true when the reads had consumed the whole block.
    bool finish(); // throw SysError

private:
    // At least minBytes unread bytes in the buffer, or the end-of-stream fault.
    void fill(size_t minBytes);
    // Into [out, out + room), at most up to the declared size; the bytes written.
    size_t inflateInto(char* out, size_t room);
    // Once the declared size is out: the stream must end exactly there.
    void checkStreamEnd();

    std::array<std::string_view, 2> input_{};
    size_t nextInput_ = 0;
    uint64_t declaredSize_ = 0;
    uint64_t produced_ = 0;
    bool streamOpen_ = false;
    bool streamEnded_ = false;
    z_stream stream_{};

    std::string buffer_; // [pos_, size()) unread
    size_t pos_ = 0;
};
}
