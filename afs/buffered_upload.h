// An upload on a thread of its own from a bounded buffer, behind the output streams of the network
// back ends: the writer's bytes reach the transfer in order, in whole blocks but for the last; the
// transfer's FileError comes back from a later write or from finish. Progress follows the transfer:
// what it has taken from the buffer, reported by the writes and, for the last buffered bytes, by
// finish. Stopping (or ending the object) before finish makes a transfer waiting for bytes throw and
// joins its thread.
//
//   finish after the last write       => returns once the transfer has returned; the progress then adds up to the bytes written
//   stop requested during finish      => ThreadStopRequest within one wait slice (25 ms); the transfer is left unfinished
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

    // Returns how many bytes the buffer took; notifyUnbufferedIO hears what the transfer took since.
    size_t write(const void* buffer, size_t bytesToWrite, const kiv::IoCallback& notifyUnbufferedIO); // throw FileError

    // Ends the input and waits for the transfer in short slices: after each, notifyUnbufferedIO hears
    // the transfer's progress (and may throw to cancel), and a stop of the calling thread is taken.
    void finish(const kiv::IoCallback& notifyUnbufferedIO); // throw FileError, ThreadStopRequest, or what the callback raises
    bool finished() const { return finished_; }

    // Ends an unfinished transfer and waits for its thread; a no-op after finish.
    void stop();

private:
    void reportProgress(const kiv::IoCallback& notifyUnbufferedIO);

    std::shared_ptr<kiv::AsyncStreamBuffer> buffer_;
    uint64_t bytesReported_ = 0;
    std::future<void> outcome_;
    kiv::InterruptibleThread thread_;
    bool finished_ = false;
};
}
