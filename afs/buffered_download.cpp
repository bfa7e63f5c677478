/*
 * Runs a transfer on its own thread and passes its bytes to the reader through a bounded buffer.
 * The end of the data, or the exception that stopped the transfer, travels the same way, so the
 * reader needs no other signal.
 */
#include "afs/buffered_download.h"

#include "kiv/file_error.h"

namespace mrq
{
BufferedDownload::BufferedDownload(size_t bufferSize, const kiv::PathString& threadName,
                                   std::function<void(const WriteBlock& writeBlock)> transfer)
    : buffer_(std::make_shared<kiv::AsyncStreamBuffer>(bufferSize))
{
    // The thread captures the shared buffer rather than this object, so it depends on no member.
    thread_ = kiv::InterruptibleThread([buffer = buffer_, threadName, transfer = std::move(transfer)]
    {
        kiv::setCurrentThreadName(threadName);
        try
        {
            transfer([&](std::span<const char> block)
            {
                if (!block.empty())
                    buffer->write(block.data(), block.size());
            });
            buffer->closeWrite();
        }
        catch (...)
        {
            // Whatever ended the transfer reaches the reader, who would otherwise wait for bytes for ever.
            buffer->setWriteError(std::current_exception());
        }
    });
}

BufferedDownload::~BufferedDownload()
{
    // Wakes a transfer waiting for room; its next write throws and the thread ends.
    buffer_->setReadError(std::make_exception_ptr(kiv::ThreadStopRequest()));
    thread_.requestStop();
    if (thread_.joinable())
        thread_.join();
}

size_t BufferedDownload::read(void* buffer, size_t bytesToRead, const kiv::IoCallback& notifyUnbufferedIO)
{
    const size_t bytesRead = buffer_->read(buffer, bytesToRead);
    // Taken after the read, so bytes that arrived during the wait count. With 100 reported and 250
    // written, the callback gets 150; without new bytes it is not called.
    const uint64_t total = buffer_->getTotalBytesWritten();
    if (notifyUnbufferedIO && total > reported_)
        notifyUnbufferedIO(static_cast<int64_t>(total - reported_));
    reported_ = std::max(reported_, total);
    return bytesRead;
}
}
