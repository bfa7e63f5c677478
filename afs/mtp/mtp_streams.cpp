#include "afs/mtp/mtp_streams.h"

#include "afs/mtp/mtp_transfer.h"
#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace mrq
{
namespace
{
using AFS = AbstractFileSystem;
using MtpLock = PathAccessLocker<MtpPath>::Lock;

constexpr size_t bufferedBlockSize = 262'144;

class InputStreamMtp : public AFS::InputStream
{
public:
    InputStreamMtp(std::shared_ptr<MtpDevice> device, std::string objectId, const MtpPath& path) :
        device_(std::move(device)), objectId_(std::move(objectId)), path_(path)
    {
        try
        {
            stream_ = getMtpInputStream(*device_, objectId_);
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatMtpMessage(L"Cannot open file %x.", path_), e.toString());
        }
        blockSize_ = stream_->getBlockSize();
    }

    size_t getBlockSize() override { return blockSize_; }

    size_t tryRead(void* buffer, size_t bytesToRead, const AFS::IoCallback& notifyUnbufferedIO) override
    {
        KIV_CHECK_CONTRACT(bytesToRead > 0);
        size_t bytesRead = 0;
        try
        {
            bytesRead = stream_->read(buffer, bytesToRead);
            KIV_ASSERT_SYSCALL(bytesRead <= bytesToRead);
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatMtpMessage(L"Cannot read file %x.", path_), e.toString());
        }
        if (notifyUnbufferedIO)
            notifyUnbufferedIO(static_cast<int64_t>(bytesRead));
        return bytesRead;
    }

    std::optional<AFS::StreamAttributes> tryGetAttributesFast() override
    {
        try
        {
            const MtpItemDetails details = parseItemDetails(device_->readProperties(objectId_), false);
            return AFS::StreamAttributes{details.modTime, details.fileSize, details.filePrint};
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatMtpMessage(L"Cannot read file attributes of %x.", path_), e.toString());
        }
    }

private:
    const std::shared_ptr<MtpDevice> device_;
    const std::string objectId_;
    const MtpPath path_;
    std::unique_ptr<MtpReadStream> stream_;
    size_t blockSize_ = 0;
};

class OutputStreamMtp : public AFS::OutputStreamImpl
{
public:
    // Creates the object; errors are SysError, wrapped by the opener.
    OutputStreamMtp(std::shared_ptr<MtpDevice> device, const std::string& parentId, const MtpPath& path, uint64_t streamSize,
                    std::optional<int64_t> modTime, std::unique_ptr<MtpLock> lock) :
        device_(std::move(device)), path_(path), modTime_(modTime), lock_(std::move(lock))
    {
        const PathString fileName = getMtpPathItemName(path_);
        stream_ = createMtpObjectWithData(*device_, parentId, std::string(fileName.view()), streamSize, modTime_);
        const size_t optimalBlockSize = stream_->getBlockSize();
        if (optimalBlockSize == 0)
        {
            discardObject(); // it exists already: nothing half-made is left behind
            KIV_ASSERT_SYSCALL(optimalBlockSize > 0);
        }
        blockSize_ = optimalBlockSize;
    }

    ~OutputStreamMtp() override
    {
        if (stream_)
            discardObject();
    }

    size_t getBlockSize() override { return blockSize_; }

    size_t tryWrite(const void* buffer, size_t bytesToWrite, const AFS::IoCallback& notifyUnbufferedIO) override
    {
        KIV_CHECK_CONTRACT(bytesToWrite > 0);
        try
        {
            if (stream_->write(buffer, bytesToWrite) < bytesToWrite)
                throw kiv::SysError(kiv::formatSystemErrorText("MtpWriteStream::write", L"", L"Incomplete write."));
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatMtpMessage(L"Cannot write file %x.", path_), e.toString());
        }
        if (notifyUnbufferedIO)
            notifyUnbufferedIO(static_cast<int64_t>(bytesToWrite));
        return bytesToWrite;
    }

    AFS::FinalizeResult finalize(const AFS::IoCallback& /*notifyUnbufferedIO*/) override
    {
        KIV_CHECK_CONTRACT(stream_);
        std::string objectId;
        try
        {
            objectId = stream_->commit();
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatMtpMessage(L"Cannot write file %x.", path_), e.toString());
        }
        finalized_ = true;

        MtpProperties props;
        try
        {
            props = device_->readProperties(objectId); // the print and the time in one request
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatMtpMessage(L"Cannot read file attributes of %x.", path_), e.toString());
        }
        AFS::FinalizeResult result;
        result.filePrint = getMtpFilePrint(props.persistentId);

        stream_.reset();
        lock_.reset(); // from here other writers may use the path

        if (modTime_)
            try
            {
                const std::optional<int64_t> timeRead = getMtpModificationTime(props);
                if (!timeRead)
                    throw kiv::SysError(kiv::translate(L"Modification time not available."));
                if (std::abs(*timeRead - *modTime_) > 2) // some devices keep only even seconds
                    throw kiv::SysError(kiv::replaceCopy(kiv::replaceCopy(kiv::translate(L"Setting the modification time (%x) was silently ignored by the device (%y)."),
                                                                          L"%x", kiv::utcToLocalTimeString(*modTime_)),
                                                         L"%y", kiv::utcToLocalTimeString(*timeRead)));
            }
            catch (const kiv::SysError& e)
            {
                result.errorModTime = kiv::FileError(formatMtpMessage(L"Cannot write modification time of %x.", path_), e.toString());
            }
        return result;
    }

private:
    // The object of an unfinished write; never throws, failures go to the extra log.
    void discardObject() noexcept
    {
        try
        {
            bool objectLeft = true;
            if (!finalized_)
                try
                {
                    objectLeft = stream_->revert();
                }
                catch (const kiv::SysError& e)
                {
                    kiv::logExtraError(formatMtpMessage(L"Cannot write file %x.", path_) + L"\n\n" + e.toString());
                }
            stream_.reset();
            if (!objectLeft)
                return; // no lookup: a reader of the same device may be holding its session
            try
            {
                const MtpItemLocation location = locateMtpItem(*device_, path_.relPath);
                if (location.missingNames.empty())
                {
                    if (location.itemType != MtpItemType::file)
                        throw kiv::SysError(kiv::translate(L"Item is not a file"));
                    deleteMtpObject(*device_, location.objectId, false);
                }
            }
            catch (const kiv::SysError& e)
            {
                kiv::logExtraError(formatMtpMessage(L"Cannot delete file %x.", path_) + L"\n\n" + e.toString());
            }
        }
        catch (...) {} // allocation failure while logging: the clean-up is best effort
    }

    const std::shared_ptr<MtpDevice> device_;
    const MtpPath path_;
    const std::optional<int64_t> modTime_;
    std::unique_ptr<MtpLock> lock_;
    std::unique_ptr<MtpWriteStream> stream_;
    size_t blockSize_ = 0;
    bool finalized_ = false;
};

// For a size that is only known at the end: the object must be created with its size.
class OutputStreamMtpFullyBuffered : public AFS::OutputStreamImpl
{
public:
    OutputStreamMtpFullyBuffered(std::shared_ptr<MtpDevice> device, std::string parentId, const MtpPath& path,
                                 std::optional<int64_t> modTime, std::unique_ptr<MtpLock> lock) :
        device_(std::move(device)), parentId_(std::move(parentId)), path_(path), modTime_(modTime), lock_(std::move(lock)) {}

    size_t getBlockSize() override { return bufferedBlockSize; }

    size_t tryWrite(const void* buffer, size_t bytesToWrite, const AFS::IoCallback& /*notifyUnbufferedIO*/) override
    {
        const auto* bytes = static_cast<const char*>(buffer);
        buffer_.insert(buffer_.end(), bytes, bytes + bytesToWrite);
        return bytesToWrite;
    }

    AFS::FinalizeResult finalize(const AFS::IoCallback& notifyUnbufferedIO) override
    {
        std::unique_ptr<OutputStreamMtp> stream;
        try
        {
            stream = std::make_unique<OutputStreamMtp>(device_, parentId_, path_, buffer_.size(), modTime_, std::move(lock_));
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatMtpMessage(L"Cannot write file %x.", path_), e.toString());
        }
        const size_t blockSize = stream->getBlockSize();
        for (size_t pos = 0; pos < buffer_.size();)
            pos += stream->tryWrite(buffer_.data() + pos, std::min(blockSize, buffer_.size() - pos), notifyUnbufferedIO);
        return stream->finalize(notifyUnbufferedIO);
    }

private:
    const std::shared_ptr<MtpDevice> device_;
    const std::string parentId_;
    const MtpPath path_;
    const std::optional<int64_t> modTime_;
    std::unique_ptr<MtpLock> lock_;
    std::vector<char> buffer_;
};
}

std::unique_ptr<AFS::InputStream> openMtpInputStream(const MtpPath& path)
{
    MtpItemAccess access;
    try
    {
        access = accessMtpItem(path);
        if (!access.location.missingNames.empty())
            throwMtpItemMissing(access.location);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatMtpMessage(L"Cannot open file %x.", path), e.toString());
    }
    return std::make_unique<InputStreamMtp>(std::move(access.device), std::move(access.location.objectId), path);
}

std::unique_ptr<AFS::OutputStreamImpl> openMtpOutputStream(const MtpPath& path, std::optional<uint64_t> streamSize, std::optional<int64_t> modTime)
{
    try
    {
        auto lock = std::make_unique<MtpLock>(path, LockMode::fail);
        MtpItemAccess access = accessMtpItem(path);
        if (access.location.missingNames.empty())
            throw kiv::ErrorTargetExisting(formatMtpMessage(L"Cannot write file %x.", path),
                                           kiv::replaceCopy(kiv::translate(L"The name %x is already used by another item."), L"%x",
                                                            kiv::quotePath(getMtpPathItemName(path))));
        if (access.location.missingNames.size() > 1)
            throwMtpItemMissing(access.location);

        if (streamSize)
            return std::make_unique<OutputStreamMtp>(std::move(access.device), access.location.objectId, path, *streamSize, modTime,
                                                     std::move(lock));
        return std::make_unique<OutputStreamMtpFullyBuffered>(std::move(access.device), std::move(access.location.objectId), path, modTime,
                                                              std::move(lock));
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(formatMtpMessage(L"Cannot write file %x.", path), e.toString());
    }
}
}
