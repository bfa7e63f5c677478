// A portable device without hardware: a local folder served through the device layer, registered by
// name in an emulator that the tests install as the process's layer. The folder's first-level folders
// are storages, every object gets a stable synthetic id, properties come from lstat and the
// persistent id from the inode. Per device and per object the tests set the faults of real devices
// (missing or failing properties, refused deletes and moves, ignored or skewed times, odd block
// sizes) and read the call counters.
#pragma once

#include "afs/mtp/mtp_device.h"

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mrq::test
{
// Keyed by the object's path below the device folder ("Card/a.txt"), exactly as spelled.
struct MtpObjectQuirks
{
    bool noName = false;          // neither name property
    bool emptyName = false;       // both names read as ""
    bool displayNameOnly = false; // no original file name
    std::optional<std::string> nameOverride; // both names read as this
    bool noModTime = false;
    std::optional<int64_t> createdTime; // default: the modification time
    bool noCreatedTime = false;
    bool noSize = false;
    bool noPersistentId = false;
    bool failRead = false; // the whole property request fails
    MtpObjectStatus deleteStatus = 0;
    MtpObjectStatus moveStatus = 0;
    bool refuseChildListing = false; // "Invalid ParentObject" when asked for its children
};

struct MtpEmulatedDeviceOptions
{
    std::string friendlyName;
    std::string description;
    bool failFriendlyName = false;
    bool failDescription = false;
    MtpCapabilities capabilities{true, true};
    size_t blockSize = 65536;
    bool ignoresTimes = false;      // keeps the time of the write instead of the one given
    int64_t timeSkew = 0;           // stores the given time this much off
    bool renameTakesFileNameOnly = false; // refuses the display name, takes the file name
    std::set<std::string> functionalObjects; // first-level names that are other functional objects
    std::optional<uint64_t> freeSpace;       // of every storage; none: the property is missing
    bool listingCarriesProperties = false;   // a listing gives each child's properties, as libmtp's does
    bool deletesFolderContent = false;       // a delete of a folder removes its content too, asked or not
    // No partial reads: a read takes the whole object in one transfer, which holds the device's
    // session (one at a time) from start to end, as libmtp's does.
    bool wholeObjectReads = false;
};

struct MtpCallCounts
{
    std::atomic<size_t> deviceOpens = 0;
    std::atomic<size_t> childListings = 0;
    std::atomic<size_t> propertyReads = 0;
    std::atomic<size_t> fileCreations = 0;
    std::atomic<size_t> fileCreationsWithTime = 0; // a date was sent
    std::atomic<size_t> deletes = 0;
    std::atomic<size_t> moves = 0;
    std::atomic<size_t> renames = 0;

    void reset();
};

class MtpEmulatedDevice : public MtpDevice
{
public:
    MtpEmulatedDevice(std::string folderPath, MtpEmulatedDeviceOptions options);

    MtpEmulatedDeviceOptions& options() { return options_; } // change before the calls it affects
    void setQuirks(const std::string& relPath, const MtpObjectQuirks& quirks);
    MtpCallCounts& counts() { return counts_; }
    const std::string& folderPath() const { return folderPath_; }

    std::vector<MtpListedChild> listChildren(const std::string& objectId) override;
    MtpProperties readProperties(const std::string& objectId) override;
    std::unique_ptr<MtpReadStream> openRead(const std::string& objectId) override;
    std::unique_ptr<MtpWriteStream> createFile(const std::string& parentId, const std::string& fileName, uint64_t fileSize,
                                               std::optional<int64_t> modTime) override;
    void createFolder(const std::string& parentId, const std::string& folderName) override;
    MtpObjectStatus deleteObject(const std::string& objectId, bool recursive) override;
    MtpObjectStatus moveObject(const std::string& objectId, const std::string& newParentId) override;
    MtpRenameStatus renameObject(const std::string& objectId, const std::string& newName) override;
    MtpCapabilities getCapabilities() override { return options_.capabilities; }

    // The object's id (assigned on first sight); used by the streams.
    std::string idOfPath(const std::string& relPath);
    void setFileTime(const std::string& relPath, std::optional<int64_t> modTime);

private:
    std::string pathOfId(const std::string& objectId); // throws "Invalid ObjectHandle"
    MtpObjectQuirks quirksOf(const std::string& relPath);
    void renamePaths(const std::string& oldPath, const std::string& newPath);

    const std::string folderPath_;
    MtpEmulatedDeviceOptions options_;
    MtpCallCounts counts_;

    std::shared_mutex lock_;
    std::map<std::string, std::string> pathToId_;
    std::map<std::string, std::string> idToPath_;
    size_t nextId_ = 1;
    std::map<std::string, MtpObjectQuirks> quirks_;
    std::atomic<bool> hasQuirks_ = false;
    std::mutex sessionLock_; // held by a whole-object transfer
};

class MtpEmulator : public MtpDeviceLayer
{
public:
    std::shared_ptr<MtpEmulatedDevice> addDevice(const std::string& folderPath, const MtpEmulatedDeviceOptions& options);

    std::vector<std::string> listDeviceIds() override;
    std::string getFriendlyName(const std::string& deviceId) override;
    std::string getDescription(const std::string& deviceId) override;
    std::shared_ptr<MtpDevice> openDevice(const std::string& deviceId) override;

    std::atomic<size_t> deviceLists = 0;

private:
    std::shared_ptr<MtpEmulatedDevice> deviceOf(const std::string& deviceId);

    std::mutex lock_;
    std::vector<std::shared_ptr<MtpEmulatedDevice>> devices_;
};

// The emulator as the process's layer for the life of this object; the previous layer comes back.
class ScopedMtpEmulator
{
public:
    ScopedMtpEmulator();
    ~ScopedMtpEmulator();
    ScopedMtpEmulator(const ScopedMtpEmulator&) = delete;
    ScopedMtpEmulator& operator=(const ScopedMtpEmulator&) = delete;

    MtpEmulator& operator*() { return *emulator_; }
    MtpEmulator* operator->() { return emulator_.get(); }

private:
    const std::shared_ptr<MtpEmulator> emulator_ = std::make_shared<MtpEmulator>();
    const std::shared_ptr<MtpDeviceLayer> previous_;
};
}
