// Two compressed formats over zlib: the size-prefixed zlib block (an 8-byte little-endian uncompressed
// size, then a zlib stream at level 4; empty input is stored as nothing), which the sync database and
// the cloud session files use, and a gzip stream produced block by block from a read callback, for
// uploads and request bodies. Every zlib failure is a SysError naming the zlib call and its status.
//
//   zlibDecompress("")                   => ""
//   zlibDecompress(1 to 7 bytes)         => SysError "zlib error: stream size < 8"
//   zlibDecompress(size field 0)         => SysError "zlib error: uncompressed size == 0"
#pragma once

#include "kiv/unbuffered_load.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <zlib.h>

namespace kiv
{
std::string zlibCompress(std::string_view input);
// A size field that the compressed data cannot possibly fill (deflate expands at most 1032:1) is
// refused before anything is allocated.
std::string zlibDecompress(std::string_view input);

// A size-prefixed zlib block inflated piece by piece, for a reader that needs only a window of it at a
// time. The same checks and errors as zlibDecompress, each when the read reaches it.
class ZlibBlockReader
{
public:
    explicit ZlibBlockReader(std::string_view input); // the input must outlive the reader
    ~ZlibBlockReader();
    ZlibBlockReader(const ZlibBlockReader&) = delete;
    ZlibBlockReader& operator=(const ZlibBlockReader&) = delete;

    uint64_t size() const { return size_; } // the uncompressed size
    bool atEnd() const { return produced_ == size_; }
    // Up to bytesToRead bytes; fewer only at the end.
    size_t read(char* buffer, size_t bytesToRead);

private:
    uint64_t size_ = 0;
    uint64_t produced_ = 0;
    bool started_ = false;
    z_stream stream_{};
};

//   Z_BUF_ERROR => L"Z_BUF_ERROR"      42 => L"zlib error 42"
std::wstring getZlibStatusName(int status);

// Pulls its input through the callback (which returns the bytes it wrote, 0 at the end) and hands out
// the gzip stream: every read fills the whole buffer until the stream is complete, the read that
// completes it returns fewer bytes, and every later read returns 0.
class GzipCompressor
{
public:
    using ReadCallback = std::function<size_t(void* buffer, size_t bytesToRead)>;

    GzipCompressor(ReadCallback read, size_t blockSize);
    ~GzipCompressor();
    GzipCompressor(const GzipCompressor&) = delete;
    GzipCompressor& operator=(const GzipCompressor&) = delete;

    size_t read(void* buffer, size_t bytesToRead);

private:
    ReadCallback readInput_;
    const size_t blockSize_;
    bool endOfInput_ = false;
    std::string inputBuffer_;
    z_stream stream_{};
};

// The whole input as one gzip stream, compressed in blocks of 1 MiB.
std::string compressAsGzip(std::string_view input);
}
