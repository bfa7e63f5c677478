#include "afs/buffered_upload.h"

#include "kiv/file_error.h"

#include <chrono>

namespace mrq
{
BufferedUpload::BufferedUpload(size_t bufferSize, const kiv::PathString& threadName, std::function<void(const ReadBlock& readBlock)> transfer)
    : buffer_(std::make_shared<kiv::AsyncStreamBuffer>(bufferSize))
{
    std::promise<void> outcome;
    outcome_ = outcome.get_future();
    thread_ = kiv::InterruptibleThread([buffer = buffer_, threadName, transfer = std::move(transfer), outcome = std::move(outcome)]() mutable
    {
        kiv::setCurrentThreadName(threadName);
        try
        {
            transfer([&](std::span<char> block)
            {
                // Whole blocks, so the connection is not cut up by the writer's block size.
                size_t filled = 0;
                while (filled < block.size())
                {
                    const size_t n = buffer->read(block.data() + filled, block.size() - filled);
                    if (n == 0)
                        break;
                    filled += n;
                }
                return filled;
            });
            outcome.set_value();
        }
        catch (...)
        {
            // Whatever ended the transfer, a writer waiting for room must wake and throw it; after a
            // stop request nobody writes or waits any more.
            buffer->setReadError(std::current_exception());
            outcome.set_exception(std::current_exception());
        }
    });
}

size_t BufferedUpload::write(const void* buffer, size_t bytesToWrite, const kiv::IoCallback& notifyUnbufferedIO)
{
    KIV_CHECK_CONTRACT(!finished_);
    const size_t taken = buffer_->tryWrite(buffer, bytesToWrite);
    reportProgress(notifyUnbufferedIO);
    return taken;
}

void BufferedUpload::reportProgress(const kiv::IoCallback& notifyUnbufferedIO)
{
    const uint64_t bytesSent = buffer_->getTotalBytesRead();
    const uint64_t delta = bytesSent - bytesReported_;
    bytesReported_ = bytesSent;
    // also without news: the caller's callback is where it looks for a cancel
    if (notifyUnbufferedIO)
        notifyUnbufferedIO(static_cast<int64_t>(delta));
}

void BufferedUpload::finish(const kiv::IoCallback& notifyUnbufferedIO)
{
    KIV_CHECK_CONTRACT(!finished_);
    buffer_->closeWrite();
    // The last buffered bytes may take long on a slow link: their progress shows, and a stop is heard.
    while (outcome_.wait_for(std::chrono::milliseconds(25)) != std::future_status::ready)
    {
        reportProgress(notifyUnbufferedIO);
        kiv::interruptionPoint();
    }
    reportProgress(notifyUnbufferedIO);
    outcome_.get(); // a failed upload stays unfinished: its owner cleans up
    thread_.join();
    finished_ = true;
}

void BufferedUpload::stop()
{
    if (finished_ || !thread_.joinable())
        return;
    // Wakes a transfer waiting for bytes; its next read throws and the thread ends.
    buffer_->setWriteError(std::make_exception_ptr(kiv::ThreadStopRequest()));
    thread_.requestStop();
    thread_.join();
}
}
