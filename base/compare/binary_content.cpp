/*
 * Compares two files by reading the left one into a buffer and checking it off against reads of
 * the right one, up to the first difference or the end of both.
 */
#include "base/compare/binary_content.h"

#include "kiv/file_access.h"

#include <cstring>
#include <memory>

namespace mrq
{
bool haveSameBinaryContent(const AbstractPath& filePathLeft, const AbstractPath& filePathRight, const kiv::IoCallback& notifyUnbufferedIO)
{
    int64_t totalBytesNotified = 0;
    kiv::IOCallbackDivider notifyHalf(notifyUnbufferedIO, totalBytesNotified);
    const kiv::IoCallback notify = [&notifyHalf](int64_t bytesDelta) { notifyHalf(bytesDelta); };

    const std::unique_ptr<AbstractFileSystem::InputStream> streamLeft = AbstractFileSystem::openInputStream(filePathLeft);
    const std::unique_ptr<AbstractFileSystem::InputStream> streamRight = AbstractFileSystem::openInputStream(filePathRight);

    const size_t blockSizeLeft = streamLeft->getBlockSize();
    const size_t blockSizeRight = streamRight->getBlockSize();

    const auto bufferRight = std::make_unique<std::byte[]>(blockSizeRight);
    // At most blockSizeRight - 1 bytes wait when the next left block is read behind them. With
    // blocks of 4 (left) and 6 (right) the buffer has 9 bytes: two left reads give 8, one right
    // read checks off 6, and 2 wait.
    const auto bufferLeft = std::make_unique<std::byte[]>(blockSizeRight + blockSizeLeft - 1);
    size_t waiting = 0; // bytes of the left file not yet compared, at the front of bufferLeft

    for (;;)
    {
        const size_t bytesLeft = streamLeft->tryRead(bufferLeft.get() + waiting, blockSizeLeft, notify);
        if (bytesLeft == 0)
            break;
        waiting += bytesLeft;

        size_t consumed = 0;
        while (waiting - consumed >= blockSizeRight)
        {
            const size_t bytesRight = streamRight->tryRead(bufferRight.get(), blockSizeRight, notify);
            // Zero bytes here mean that the right file has ended while left bytes still wait. A
            // shorter read is fine: only what arrived is compared and consumed.
            if (bytesRight == 0 || std::memcmp(bufferLeft.get() + consumed, bufferRight.get(), bytesRight) != 0)
                return false;
            consumed += bytesRight;
        }
        // Source and target can overlap, which memcpy would not allow.
        std::memmove(bufferLeft.get(), bufferLeft.get() + consumed, waiting - consumed);
        waiting -= consumed;
    }

    // The left file has ended with less than one right block waiting, so the requests fit
    // bufferRight.
    size_t consumed = 0;
    while (consumed < waiting)
    {
        const size_t bytesRight = streamRight->tryRead(bufferRight.get(), waiting - consumed, notify);
        if (bytesRight == 0 || std::memcmp(bufferLeft.get() + consumed, bufferRight.get(), bytesRight) != 0)
            return false;
        consumed += bytesRight;
    }
    // the right file must end here as well
    return streamRight->tryRead(bufferRight.get(), blockSizeRight, notify) == 0;
}
}
