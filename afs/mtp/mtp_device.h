// The device layer of the portable-device back end: the little that the back end needs of a connected
// MTP device (listing, with the properties where the listing carries them, one property read per
// object, read and write streams, folder creation, delete, move, rename, capabilities), written once
// so that libmtp and the test emulator plug in behind it.
// One layer is installed for the process; without one no device is connected. Every call may come
// from any thread at the same time (a layer serialises its transport itself). Failures are
// kiv::SysError with the failed call in brackets: formatMtpError for a device's response code,
// describeSystemError for errno.
//
//   object "DEVICE"                 => the device itself; its children are the storages
//   a property the device lacks     => none in MtpProperties (never a made-up value)
//   times                           => UTC seconds as the layer delivers them
#pragma once

#include "kiv/sys_error.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mrq
{
inline constexpr const char* MTP_ROOT_OBJECT_ID = "DEVICE";

// The content type as the device states it.
enum class MtpContentKind
{
    file,
    folder,
    storage,          // a functional object of the storage category
    functionalObject, // any other functional object
};

// The result of one property request for an object.
struct MtpProperties
{
    MtpContentKind kind = MtpContentKind::file;
    std::optional<std::string> name;     // the display name
    std::optional<std::string> fileName; // the original file name
    std::optional<uint64_t> size;
    std::optional<int64_t> modTime;
    std::optional<int64_t> createdTime;
    std::optional<std::string> persistentId;
    std::optional<uint64_t> freeSpace; // storages only
};

// A child as a listing gives it. A device whose listing carries the properties spares the request per
// child; they belong to this listing alone, and are never served from elsewhere later.
struct MtpListedChild
{
    std::string objectId;
    std::optional<MtpProperties> props;
};

struct MtpCapabilities
{
    bool recursiveDelete = false; // one delete removes a folder with its content
    bool moveObjects = false;     // an object can be moved below another folder
};

// A response code of 0 means the device did what was asked for that object.
using MtpObjectStatus = uint16_t;

struct MtpRenameStatus
{
    MtpObjectStatus nameStatus = 0;     // the display name
    MtpObjectStatus fileNameStatus = 0; // the original file name: the one that counts
};

class MtpReadStream
{
public:
    virtual ~MtpReadStream() = default;
    virtual size_t getBlockSize() = 0; // the device's transfer size; 0 from a faulty device
    virtual size_t read(void* buffer, size_t bytesToRead) = 0; // 0 at the end
};

// Commit completes the object; an uncommitted object that revert reports left on the device is the
// caller's to delete.
class MtpWriteStream
{
public:
    virtual ~MtpWriteStream() = default;
    virtual size_t getBlockSize() = 0;
    virtual size_t write(const void* buffer, size_t bytesToWrite) = 0; // how many were taken
    virtual std::string commit() = 0; // the new object's id
    // Drops what was sent; true when the object stays on the device (it existed from the creation).
    virtual bool revert() = 0;
};

class MtpDevice
{
public:
    virtual ~MtpDevice() = default;
    virtual std::vector<MtpListedChild> listChildren(const std::string& objectId) = 0;
    virtual MtpProperties readProperties(const std::string& objectId) = 0;
    virtual std::unique_ptr<MtpReadStream> openRead(const std::string& objectId) = 0;
    // Without a time, the device chooses the dates.
    virtual std::unique_ptr<MtpWriteStream> createFile(const std::string& parentId, const std::string& fileName, uint64_t fileSize,
                                                       std::optional<int64_t> modTime) = 0;
    virtual void createFolder(const std::string& parentId, const std::string& folderName) = 0;
    // recursive: a folder with its content. Whether a folder is empty is the caller's to check.
    virtual MtpObjectStatus deleteObject(const std::string& objectId, bool recursive) = 0;
    virtual MtpObjectStatus moveObject(const std::string& objectId, const std::string& newParentId) = 0;
    virtual MtpRenameStatus renameObject(const std::string& objectId, const std::string& newName) = 0;
    virtual MtpCapabilities getCapabilities() = 0;
};

class MtpDeviceLayer
{
public:
    virtual ~MtpDeviceLayer() = default;
    virtual std::vector<std::string> listDeviceIds() = 0; // the connected devices
    virtual std::string getFriendlyName(const std::string& deviceId) = 0; // empty when it has none
    virtual std::string getDescription(const std::string& deviceId) = 0;
    // The device's session, shared by every caller.
    virtual std::shared_ptr<MtpDevice> openDevice(const std::string& deviceId) = 0;
};

// Any thread. Returns the previous layer.
std::shared_ptr<MtpDeviceLayer> setMtpDeviceLayer(std::shared_ptr<MtpDeviceLayer> layer);
std::shared_ptr<MtpDeviceLayer> getMtpDeviceLayer(); // null: no devices
}
