#include "afs/native/native_streams.h"

#include "kiv/file_error.h"
#include "kiv/file_times.h"

namespace mrq
{
size_t InputStreamNative::tryRead(void* buffer, size_t bytesToRead, const AFS::IoCallback& notifyUnbufferedIO)
{
    const size_t bytesRead = fileIn_.tryRead(buffer, bytesToRead);
    if (notifyUnbufferedIO)
        notifyUnbufferedIO(static_cast<int64_t>(bytesRead));
    return bytesRead;
}

std::optional<AFS::StreamAttributes> InputStreamNative::tryGetAttributesFast()
{
    const kiv::OpenFileInfo& info = fileIn_.getFileInfoBuffered();
    return AFS::StreamAttributes{info.lastWriteTime.tv_sec, info.fileSize, info.fileIndex};
}

OutputStreamNative::OutputStreamNative(const PathString& filePath, std::optional<uint64_t> streamSize, std::optional<int64_t> modTime) :
    fileOut_(filePath), modTime_(modTime)
{
    if (streamSize)
        fileOut_.reserveSpace(*streamSize); // on failure fileOut_'s destructor removes the new file
}

size_t OutputStreamNative::tryWrite(const void* buffer, size_t bytesToWrite, const AFS::IoCallback& notifyUnbufferedIO)
{
    const size_t bytesWritten = fileOut_.write(buffer, bytesToWrite);
    if (notifyUnbufferedIO)
        notifyUnbufferedIO(static_cast<int64_t>(bytesWritten));
    return bytesWritten;
}

AFS::FinalizeResult OutputStreamNative::finalize(const AFS::IoCallback& /*notifyUnbufferedIO*/)
{
    AFS::FinalizeResult result;
    result.filePrint = fileOut_.getFileInfoBuffered().fileIndex;

    // Through the descriptor, before closing: the time reaches the file this stream wrote, even when
    // another item takes its name meanwhile.
    if (modTime_)
        try
        {
            kiv::setFileTimeByHandle(fileOut_.getHandle(), timespec{static_cast<time_t>(*modTime_), 0}, fileOut_.getFilePath());
        }
        catch (const kiv::FileError& e)
        {
            result.errorModTime = e;
        }

    fileOut_.close(); // from here on the file is complete and stays
    return result;
}
}
