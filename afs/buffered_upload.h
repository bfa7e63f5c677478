// An upload on a thread of its own from a bounded buffer, behind the output streams of the network
// back ends: the writer's bytes reach the transfer in order, in whole blocks but for the last; the
// transfer's FileError comes back from a later write or from finish. Stopping (or ending the object)
// before finish makes a transfer waiting for bytes throw and joins its thread.
//
//   finish after the last write       => returns once the transfer has returned
//   transfer threw FileError e        => the next write or finish throws e
//   destroyed before finish           => the transfer ends at its next read; nothing is left running
#pragma once

#include "kiv/path_string.h"
#include "kiv/stream_buffer.h"
#include "kiv/thread.h"
#include "kiv/unbuffered_load.h"

#include <functional>
#include <future>
#include <memory>
#include <span>

namespace mrq
{
class BufferedUpload
{
public:
    // Fills the block, less only at the end of the input; 0: the input is done.
    using ReadBlock = std::function<size_t(std::span<char> block)>;
    // transfer runs on the upload thread, takes its bytes through readBlock and throws FileError.
    BufferedUpload(size_t bufferSize, const kiv::PathString& threadName, std::function<void(const ReadBlock& readBlock)> transfer);
    ~BufferedUpload() { stop(); }
    BufferedUpload(const BufferedUpload&) = delete;
    BufferedUpload& operator=(const BufferedUpload&) = delete;

    // What the buffer took is counted as written: the caller's progress adds up to the file's size
    // when its last write returns, also when the end of the upload reports nothing.
    size_t write(const void* buffer, size_t bytesToWrite, const kiv::IoCallback& notifyUnbufferedIO); // throw FileError

    // Ends the input and waits for the transfer.
    void finish(); // throw FileError
    bool finished() const { return finished_; }

    // Ends an unfinished transfer and waits for its thread; a no-op after finish.
    void stop();

private:
    std::shared_ptr<kiv::AsyncStreamBuffer> buffer_;
    std::future<void> outcome_;
    kiv::InterruptibleThread thread_;
    bool finished_ = false;
};
}
