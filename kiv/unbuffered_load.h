// The progress callback of byte transfers, and reading a source to its end block by block. Errors are
// whatever the source or the callback raise; they reach the caller unchanged.
//
//   source of 10,000 bytes, blocks of 64 KiB => one read of 10,000, one of 0; the result is shrunk
#pragma once

#include "kiv/file_error.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kiv
{
// Progress of a transfer: the bytes moved since the previous call. May be empty; an exception raised
// from it ends the transfer and reaches the caller unchanged.
using IoCallback = std::function<void(int64_t bytesDelta)>;

// read(buffer, count) returns the bytes it delivered, 0 at the end; each count, the final 0 too, goes
// to notifyUnbufferedIO. expectedSize: the source's size where it is known; the source may still
// deliver fewer or more bytes.
template <class Function>
std::string unbufferedLoad(Function read, size_t blockSize, const IoCallback& notifyUnbufferedIO = nullptr, size_t expectedSize = 0)
{
    KIV_CHECK_CONTRACT(blockSize > 0);
    const auto notify = [&](size_t bytesRead)
    {
        if (notifyUnbufferedIO)
            notifyUnbufferedIO(static_cast<int64_t>(bytesRead));
    };
    // A known size is read straight into the result: through the block it would be held twice.
    std::string result(expectedSize, '\0');
    for (size_t filled = 0; filled < expectedSize;)
    {
        const size_t bytesRead = read(result.data() + filled, std::min(blockSize, expectedSize - filled)); // progress per block
        notify(bytesRead);
        if (bytesRead == 0)
        {
            result.resize(filled);
            result.shrink_to_fit();
            return result;
        }
        filled += bytesRead;
    }
    // The block is never zeroed: only what the source delivers touches its memory. Grown in place, the
    // string zeroed a whole block per read, and a source that delivers a page at a time (a /proc file)
    // then touched a block's worth of memory for a few kilobytes.
    const std::unique_ptr<char[]> block = std::make_unique_for_overwrite<char[]>(blockSize);
    for (;;)
    {
        const size_t bytesRead = read(block.get(), blockSize);
        result.append(block.get(), bytesRead);
        notify(bytesRead);
        if (bytesRead == 0)
            break;
    }
    if (result.capacity() > result.size() + result.size() / 2)
        result.shrink_to_fit();
    return result;
}
}
