#include "afs/mtp/mtp_transfer.h"

#include "afs/mtp/mtp_errors.h"
#include "kiv/file_error.h"

namespace mrq
{
std::unique_ptr<MtpReadStream> getMtpInputStream(MtpDevice& device, const std::string& objectId)
{
    std::unique_ptr<MtpReadStream> stream = device.openRead(objectId);
    const size_t optimalBlockSize = stream->getBlockSize();
    KIV_ASSERT_SYSCALL(optimalBlockSize > 0);
    return stream;
}

std::unique_ptr<MtpWriteStream> createMtpObjectWithData(MtpDevice& device, const std::string& parentId, const std::string& fileName,
                                                        uint64_t fileSize, std::optional<int64_t> modTime)
{
    return device.createFile(parentId, fileName, fileSize, modTime);
}

void deleteMtpObject(MtpDevice& device, const std::string& objectId, bool recursive)
{
    if (const MtpObjectStatus status = device.deleteObject(objectId, recursive))
        throw kiv::SysError(formatMtpError("MtpDevice::deleteObject", status));
}

void moveMtpObject(MtpDevice& device, const std::string& objectId, const std::string& newParentId)
{
    if (const MtpObjectStatus status = device.moveObject(objectId, newParentId))
        throw kiv::SysError(formatMtpError("MtpDevice::moveObject", status));
}

void renameMtpObject(MtpDevice& device, const std::string& objectId, const std::string& newName)
{
    if (const MtpObjectStatus status = device.renameObject(objectId, newName).fileNameStatus)
        throw kiv::SysError(formatMtpError("MtpDevice::renameObject(original file name)", status));
}
}
