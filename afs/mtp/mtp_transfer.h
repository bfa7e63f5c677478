// The primitives through which the portable-device back end moves bytes and changes a device: read
// and write streams of file objects, delete, move below another folder, rename. Each works on an open
// device and object ids from the lookup; nothing is retried or undone here. Errors: kiv::SysError.
//
//   read stream with a transfer size of 0   => "Assertion failed: "optimalBlockSize > 0"" before any byte
//   delete or move refused for the object   => formatMtpError of the object's response code
//   rename refused for the display name only => success: the file name is the name that counts
#pragma once

#include "afs/mtp/mtp_device.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mrq
{
std::unique_ptr<MtpReadStream> getMtpInputStream(MtpDevice& device, const std::string& objectId);
// Without a time, no date is sent and the device chooses. The object exists from here on: its
// transfer size is checked by the writer, which can remove it again (afs/mtp/mtp_streams.h).
std::unique_ptr<MtpWriteStream> createMtpObjectWithData(MtpDevice& device, const std::string& parentId, const std::string& fileName,
                                                        uint64_t fileSize, std::optional<int64_t> modTime);
void deleteMtpObject(MtpDevice& device, const std::string& objectId, bool recursive);
void moveMtpObject(MtpDevice& device, const std::string& objectId, const std::string& newParentId);
void renameMtpObject(MtpDevice& device, const std::string& objectId, const std::string& newName);
}
