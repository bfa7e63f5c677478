/*
 * Passes bytes between two threads through one mutex and two condition variables: queueBytes
 * sleeps until the ring has room, read until there are bytes, an error or the end. Each side
 * changes the shared state under the lock, then notifies the condition the other side waits on. A
 * stored error is tested before any data moves and is never cleared, so later calls throw it too.
 */
#include "kiv/stream_buffer.h"

#include "kiv/file_error.h"

#include <algorithm>

namespace kiv
{
AsyncStreamBuffer::AsyncStreamBuffer(size_t capacityRequest)
{
    KIV_CHECK_CONTRACT(capacityRequest > 0); // a bound of 0 would block the first write forever
    buffer_.reserve(capacityRequest);
}

size_t AsyncStreamBuffer::read(void* buffer, size_t bytesToRead)
{
    KIV_CHECK_CONTRACT(bytesToRead > 0);
    size_t bytesRead = 0;
    {
        std::unique_lock lock(lock_);
        // Without an error, only eof_ lets an empty queue past this wait, which is why a result of
        // 0 means the end.
        conditionBytesWritten_.wait(lock, [this] { return writeError_ || !buffer_.empty() || eof_; });
        if (writeError_)
            std::rethrow_exception(writeError_);

        bytesRead = buffer_.extract_front(static_cast<std::byte*>(buffer), bytesToRead);
        totalBytesRead_ += bytesRead;
    }
    if (bytesRead > 0)
        conditionBytesRead_.notify_all();
    return bytesRead;
}

// The caller must hold lock_ through `lock`; the wait gives it up while sleeping and has it again
// on return.
size_t AsyncStreamBuffer::queueBytes(const std::byte* source, size_t bytesToWrite, std::unique_lock<std::mutex>& lock)
{
    conditionBytesRead_.wait(lock, [this] { return readError_ || buffer_.size() < buffer_.capacity(); });
    if (readError_)
        std::rethrow_exception(readError_);

    // At least one byte is free here, so write's loop always advances: 100 bytes with 30 free
    // queue 30 and leave 70.
    const size_t bytesQueued = std::min(bytesToWrite, buffer_.capacity() - buffer_.size());
    buffer_.insert_back(source, bytesQueued);
    totalBytesWritten_ += bytesQueued;
    return bytesQueued;
}

void AsyncStreamBuffer::write(const void* buffer, size_t bytesToWrite)
{
    KIV_CHECK_CONTRACT(bytesToWrite > 0);
    const auto* source = static_cast<const std::byte*>(buffer);
    std::unique_lock lock(lock_);
    while (bytesToWrite > 0)
    {
        const size_t bytesQueued = queueBytes(source, bytesToWrite, lock);
        source += bytesQueued;
        bytesToWrite -= bytesQueued;
        conditionBytesWritten_.notify_all(); // the consumer can drain while we wait for room
    }
}

size_t AsyncStreamBuffer::tryWrite(const void* buffer, size_t bytesToWrite)
{
    KIV_CHECK_CONTRACT(bytesToWrite > 0);
    size_t bytesQueued = 0;
    {
        std::unique_lock lock(lock_);
        bytesQueued = queueBytes(static_cast<const std::byte*>(buffer), bytesToWrite, lock);
    }
    conditionBytesWritten_.notify_all();
    return bytesQueued;
}

void AsyncStreamBuffer::closeWrite()
{
    {
        // Set without the lock, the flag could slip in between the consumer's test and its sleep,
        // and the wake-up would be lost.
        std::lock_guard guard(lock_);
        eof_ = true;
    }
    conditionBytesWritten_.notify_all();
}

void AsyncStreamBuffer::setReadError(const std::exception_ptr& error)
{
    {
        std::lock_guard guard(lock_);
        if (!readError_)
            readError_ = error;
    }
    conditionBytesRead_.notify_all();
}

void AsyncStreamBuffer::setWriteError(const std::exception_ptr& error)
{
    {
        std::lock_guard guard(lock_);
        if (!writeError_)
            writeError_ = error;
    }
    conditionBytesWritten_.notify_all();
}
}
