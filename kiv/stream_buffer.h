// AsyncStreamBuffer couples one producer thread and one consumer thread through a bounded byte queue,
// so that a transfer pushing or pulling bytes on its own thread becomes an ordinary stream of the
// caller. The producer blocks only while the queue is full, the consumer only while it is empty.
// Each side can hand the other an error: the producer's (setWriteError) is rethrown unchanged by the
// consumer's next read, the consumer's (setReadError) by the producer's next write, also when that
// call is already blocked. Lengths of 0 are contract violations (std::logic_error).
//
//   capacity request 1,048,576     => bound 1,572,864 bytes (the ring buffer's growth rule)
//   read after closeWrite          => the remaining bytes, then 0 on every call
//   setWriteError with bytes queued => the next read throws; the bytes are not delivered
#pragma once

#include "kiv/ring_buffer.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>

namespace kiv
{
class AsyncStreamBuffer
{
public:
    // capacityRequest > 0; allocation failure throws BadAllocWithSize.
    explicit AsyncStreamBuffer(size_t capacityRequest);
    AsyncStreamBuffer(const AsyncStreamBuffer&) = delete;
    AsyncStreamBuffer& operator=(const AsyncStreamBuffer&) = delete;

    // Consumer: copies up to bytesToRead (> 0) queued bytes, waiting while none are queued; returns 0
    // only at the end of the stream.
    size_t read(void* buffer, size_t bytesToRead);

    // Producer: returns when all bytes (> 0) are queued, waiting for room as often as needed.
    void write(const void* buffer, size_t bytesToWrite);
    // Producer: queues as many bytes (> 0) as fit, waiting only while the queue is full; returns how
    // many, at least 1.
    size_t tryWrite(const void* buffer, size_t bytesToWrite);
    // Producer: marks the end of the stream after the last byte.
    void closeWrite();

    // The first error stored on a side stays; later ones are dropped.
    void setReadError(const std::exception_ptr& error);  // consumer -> producer
    void setWriteError(const std::exception_ptr& error); // producer -> consumer

    uint64_t getTotalBytesWritten() const { return totalBytesWritten_.load(); }
    uint64_t getTotalBytesRead() const { return totalBytesRead_.load(); }

private:
    size_t queueBytes(const std::byte* source, size_t bytesToWrite, std::unique_lock<std::mutex>& lock);

    std::mutex lock_;
    RingBuffer<std::byte> buffer_; // its capacity is the bound
    bool eof_ = false;
    std::exception_ptr writeError_;
    std::exception_ptr readError_;
    std::condition_variable conditionBytesWritten_; // wakes the consumer
    std::condition_variable conditionBytesRead_;    // wakes the producer
    std::atomic<uint64_t> totalBytesWritten_{0};
    std::atomic<uint64_t> totalBytesRead_{0};
};
}
