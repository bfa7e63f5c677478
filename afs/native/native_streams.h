// The local device's streams: thin wrappers over the base library's file input and output. An output
// creates its file exclusively and deletes it again when it is destroyed before a successful finalize,
// so no partial file remains. Failures are the base library's FileError messages naming the file, except
// a modification time that cannot be set at finalize, which is returned in errorModTime.
//
//   openOutputStream(existing file) => ErrorTargetExisting, the file untouched
//   stream size below 1,024 bytes    => nothing reserved
#pragma once

#include "afs/abstract.h"
#include "kiv/file_io.h"

#include <optional>

namespace mrq
{
class InputStreamNative : public AbstractFileSystem::InputStream
{
public:
    explicit InputStreamNative(const PathString& filePath) : fileIn_(filePath) {} // throw FileError

    size_t getBlockSize() override { return kiv::FILE_IO_BLOCK_SIZE; }
    size_t tryRead(void* buffer, size_t bytesToRead, const AFS::IoCallback& notifyUnbufferedIO) override;
    // Always a value: the open file's time, size and inode, read once.
    std::optional<AFS::StreamAttributes> tryGetAttributesFast() override;

private:
    kiv::FileInput fileIn_;
};

class OutputStreamNative : public AbstractFileSystem::OutputStreamImpl
{
public:
    OutputStreamNative(const PathString& filePath, std::optional<uint64_t> streamSize, std::optional<int64_t> modTime); // throw FileError

    size_t getBlockSize() override { return kiv::FILE_IO_BLOCK_SIZE; }
    size_t tryWrite(const void* buffer, size_t bytesToWrite, const AFS::IoCallback& notifyUnbufferedIO) override;
    AFS::FinalizeResult finalize(const AFS::IoCallback& notifyUnbufferedIO) override;

private:
    kiv::FileOutput fileOut_;
    const std::optional<int64_t> modTime_;
};
}
