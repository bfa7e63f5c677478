// A download on a thread of its own into a bounded buffer, behind the input streams of the network
// back ends: the reader gets the bytes in order and the transfer's FileError where it failed; ending
// the object stops the transfer (a write waiting for room throws) and joins its thread.
//
//   read after the last byte          => 0
//   transfer threw FileError e        => read throws e once the bytes before it are read
//   destroyed while the transfer runs => the transfer ends at its next write; nothing is left running
#pragma once

#include "kiv/path_string.h"
#include "kiv/stream_buffer.h"
#include "kiv/thread.h"
#include "kiv/unbuffered_load.h"

#include <functional>
#include <memory>
#include <span>

namespace mrq
{
class BufferedDownload
{
public:
    using WriteBlock = std::function<void(std::span<const char> block)>;
    // transfer runs on the download thread, hands each block to writeBlock and throws FileError.
    BufferedDownload(size_t bufferSize, const kiv::PathString& threadName, std::function<void(const WriteBlock& writeBlock)> transfer);
    ~BufferedDownload();
    BufferedDownload(const BufferedDownload&) = delete;
    BufferedDownload& operator=(const BufferedDownload&) = delete;

    // Waits for bytes; notifyUnbufferedIO gets what the transfer received since the last call (the
    // progress follows the transfer, not the reader).
    size_t read(void* buffer, size_t bytesToRead, const kiv::IoCallback& notifyUnbufferedIO); // throw FileError

private:
    std::shared_ptr<kiv::AsyncStreamBuffer> buffer_;
    uint64_t reported_ = 0;
    kiv::InterruptibleThread thread_;
};
}
