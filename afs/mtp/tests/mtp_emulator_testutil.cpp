/*
 * Serves a local folder as a portable device, so that the MTP code can run without hardware:
 * first-level folders play storages, and POSIX calls do the work behind the requests. Objects are
 * addressed by ids, kept in two maps that must agree, and an id stays with its item through
 * renames and moves. Options and per-path quirks switch on the peculiar behaviour of devices, and
 * counters record requests for the tests to check. The emulator lists its devices as "emu-0",
 * "emu-1" and so on and hands out the same shared device object at each opening, while the scoped
 * helper installs it as device layer for its own lifetime.
 */
#include "afs/mtp/tests/mtp_emulator_testutil.h"

#include "afs/mtp/mtp_errors.h"
#include "afs/mtp/mtp_spooled_read.h"
#include "kiv/sys_error.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace mrq::test
{
namespace
{
// Deleting, moving and renaming hand such a code back as a value; elsewhere it goes into the text
// of a SysError.
constexpr MtpObjectStatus invalidObjectHandle = 0x2009;
constexpr MtpObjectStatus operationNotSupported = 0x2005;
constexpr MtpObjectStatus incompleteTransfer = 0x2007;
constexpr MtpObjectStatus invalidPropValue = 0xA803;

// Reads errno, so it has to come right after the failed call, before another one can overwrite it.
[[noreturn]] void throwErrno(const char* functionName)
{
    throw kiv::SysError(kiv::describeSystemError(functionName, errno));
}

// The root's path is empty, so its children get plain names: "" and "Card" give "Card". A leading
// slash would make a different key in the path and quirk maps.
std::string joinPath(const std::string& base, const std::string& name) { return base.empty() ? name : base + '/' + name; }

// Owns the descriptor and closes it once. A read returns 0 at the end of the file and may return
// less than asked before that.
class EmulatedReadStream : public MtpReadStream
{
public:
    EmulatedReadStream(int fd, size_t blockSize) : fd_(fd), blockSize_(blockSize) {}
    ~EmulatedReadStream() override { ::close(fd_); }
    size_t getBlockSize() override { return blockSize_; }
    size_t read(void* buffer, size_t bytesToRead) override
    {
        const ssize_t count = ::read(fd_, buffer, bytesToRead);
        if (count < 0)
            throwErrno("read");
        return static_cast<size_t>(count);
    }

private:
    const int fd_;
    const size_t blockSize_;
};

// Writes into a file that createFile has already made. It keeps a reference to the device, which
// must therefore outlive the stream.
class EmulatedWriteStream : public MtpWriteStream
{
public:
    EmulatedWriteStream(MtpEmulatedDevice& device, int fd, std::string relPath, uint64_t fileSize, std::optional<int64_t> modTime) :
        device_(device), fd_(fd), relPath_(std::move(relPath)), fileSize_(fileSize), modTime_(modTime) {}
    ~EmulatedWriteStream() override { ::close(fd_); }
    size_t getBlockSize() override { return device_.options().blockSize; }
    size_t write(const void* buffer, size_t bytesToWrite) override
    {
        const ssize_t count = ::write(fd_, buffer, bytesToWrite);
        if (count < 0)
            throwErrno("write");
        // A write may take fewer bytes than offered, so what was really written is added up and
        // returned, and the caller has to send the rest.
        written_ += static_cast<uint64_t>(count);
        return static_cast<size_t>(count);
    }
    std::string commit() override
    {
        // The size was announced at creation. With 10 bytes announced and 5 written, the commit
        // fails as an incomplete transfer.
        if (written_ != fileSize_)
            throw kiv::SysError(formatMtpError("MtpWriteStream::commit", incompleteTransfer));
        // Set after the last write, since a later one would move the modification time to the
        // present again.
        device_.setFileTime(relPath_, modTime_);
        return device_.idOfPath(relPath_);
    }
    // Empties the file but leaves it in place, so it takes a separate deleteObject to make it
    // disappear.
    bool revert() override
    {
        if (::ftruncate(fd_, 0) != 0)
            throwErrno("ftruncate");
        return true; // created at once, as a device that takes the object's properties first
    }

private:
    MtpEmulatedDevice& device_;
    const int fd_;
    const std::string relPath_;
    const uint64_t fileSize_;
    const std::optional<int64_t> modTime_;
    uint64_t written_ = 0;
};
}

void MtpCallCounts::reset()
{
    // Goes through pointers because atomics cannot be copied. The counters are cleared one after
    // the other, not in one step, so no request should be running meanwhile.
    for (std::atomic<size_t>* count : {&deviceOpens, &childListings, &propertyReads, &fileCreations, &fileCreationsWithTime, &deletes, &moves, &renames})
        *count = 0;
}

MtpEmulatedDevice::MtpEmulatedDevice(std::string folderPath, MtpEmulatedDeviceOptions options) :
    folderPath_(std::move(folderPath)), options_(std::move(options))
{
    // The root's id is fixed and not handed out by idOfPath, so it is entered in both maps here.
    // Without that, listing the root would fail as an invalid handle.
    pathToId_[""] = MTP_ROOT_OBJECT_ID;
    idToPath_[MTP_ROOT_OBJECT_ID] = "";
}

// Replaces the whole set for this path, so quirks from an earlier call do not add up. They belong
// to the path and not to the object: an item renamed to this path takes them on, and one renamed
// away loses them.
void MtpEmulatedDevice::setQuirks(const std::string& relPath, const MtpObjectQuirks& quirks)
{
    std::lock_guard guard(lock_);
    quirks_[relPath] = quirks;
    hasQuirks_ = true;
}

MtpObjectQuirks MtpEmulatedDevice::quirksOf(const std::string& relPath)
{
    // Spares devices without quirks the lock and the lookup, which would otherwise come with each
    // property read.
    if (!hasQuirks_)
        return {};
    std::shared_lock guard(lock_);
    const auto it = quirks_.find(relPath);
    return it == quirks_.end() ? MtpObjectQuirks() : it->second;
}

// Gives a known path its id and an unknown one a new id. Most calls find the path under the shared
// lock, so parallel listings do not hold each other up.
std::string MtpEmulatedDevice::idOfPath(const std::string& relPath)
{
    {
        std::shared_lock guard(lock_);
        if (const auto it = pathToId_.find(relPath); it != pathToId_.end())
            return it->second;
    }
    std::lock_guard guard(lock_);
    // Another thread may have entered the path between the two locks. The lookup by operator[]
    // then finds that id; an empty string means the entry is new and still needs one.
    std::string& id = pathToId_[relPath];
    if (id.empty())
    {
        id = "o" + std::to_string(nextId_++);
        idToPath_[id] = relPath;
    }
    return id;
}

// Turns an id back into the current path. An id that was not handed out fails as an invalid
// handle. deleteObject leaves the maps alone, so the id of a deleted item still resolves here and
// fails later, when the file is accessed.
std::string MtpEmulatedDevice::pathOfId(const std::string& objectId)
{
    std::shared_lock guard(lock_);
    const auto it = idToPath_.find(objectId);
    if (it == idToPath_.end())
        throw kiv::SysError(formatMtpError("MtpDevice", invalidObjectHandle));
    return it->second;
}

void MtpEmulatedDevice::renamePaths(const std::string& oldPath, const std::string& newPath)
{
    std::lock_guard guard(lock_);
    std::map<std::string, std::string> renamed;
    for (auto it = pathToId_.begin(); it != pathToId_.end();)
    {
        const std::string& path = it->first;
        // Takes in the item and everything below it. The slash keeps neighbours out: for Card/dir,
        // "Card/dir/x" matches and "Card/dir2" does not.
        if (path == oldPath || path.starts_with(oldPath + '/'))
        {
            // Has to be built before the erase below, because path refers to the key inside the
            // entry. Renaming Card/dir to Card/new turns "Card/dir/x" into "Card/new" and "/x".
            const std::string movedPath = newPath + path.substr(oldPath.size());
            idToPath_[it->second] = movedPath;
            renamed[movedPath] = it->second;
            it = pathToId_.erase(it);
        }
        else
            ++it;
    }
    // The renamed entries are collected aside and put in after the loop, so that it does not run
    // over them again.
    pathToId_.merge(renamed);
}

void MtpEmulatedDevice::setFileTime(const std::string& relPath, std::optional<int64_t> modTime)
{
    // Without a time, or on a device that ignores times, the file keeps the moment of its last
    // write.
    if (!modTime || options_.ignoresTimes)
        return;
    // The access time is left alone. The skew plays a device that stores a slightly different
    // time: 1500000000 with a skew of 3 becomes 1500000003.
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(*modTime + options_.timeSkew), 0}};
    if (::utimensat(AT_FDCWD, joinPath(folderPath_, relPath).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throwErrno("utimensat");
}

std::vector<MtpListedChild> MtpEmulatedDevice::listChildren(const std::string& objectId)
{
    ++counts_.childListings;
    const std::string relPath = pathOfId(objectId);
    if (quirksOf(relPath).refuseChildListing)
        throw kiv::SysError(formatMtpError("MtpDevice::listChildren", 0x201A));
    std::vector<std::string> names;
    {
        DIR* dir = ::opendir(joinPath(folderPath_, relPath).c_str());
        if (!dir)
            throwErrno("opendir");
        while (const dirent* entry = ::readdir(dir))
            if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
                names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end()); // a stable order, as a device keeps it
    std::vector<MtpListedChild> children;
    for (const std::string& name : names)
    {
        // Listing is what normally gives a child its id, so files put on disk by a test are found
        // without being announced.
        const std::string id = idOfPath(joinPath(relPath, name));
        if (options_.listingCarriesProperties)
            try
            {
                // If reading throws, nothing has been added yet, and the child is entered below
                // without properties. One bad child thus does not fail the listing. Reads made
                // here count as property reads too.
                children.push_back({id, readProperties(id)});
                continue;
            }
            catch (const kiv::SysError&) {} // asked for on its own later
        children.push_back({id, std::nullopt});
    }
    return children;
}

MtpProperties MtpEmulatedDevice::readProperties(const std::string& objectId)
{
    ++counts_.propertyReads;
    const std::string relPath = pathOfId(objectId);
    const MtpObjectQuirks quirks = quirksOf(relPath);
    if (quirks.failRead)
        throw kiv::SysError(formatMtpError("MtpDevice::readProperties", invalidPropValue));

    MtpProperties props;
    // The root has a kind and a name, but no size, times, free space or persistent id.
    if (relPath.empty())
    {
        props.kind = MtpContentKind::folder;
        props.name = options_.friendlyName;
        return props;
    }
    struct stat info;
    // Does not follow links. A failure of whatever cause is reported as an invalid handle, as for
    // an object that vanished after it was listed.
    if (::lstat(joinPath(folderPath_, relPath).c_str(), &info) != 0)
        throw kiv::SysError(formatMtpError("MtpDevice::readProperties", invalidObjectHandle));

    // For "Card" rfind finds no slash, and npos + 1 wraps to 0, so the whole path is the name. For
    // "Card/a.txt" the name starts after the slash.
    const std::string name = relPath.substr(relPath.rfind('/') + 1);
    const bool firstLevel = relPath.find('/') == std::string::npos;
    // A folder directly below the root is a storage, unless the options name it as a functional
    // object; deeper ones are plain folders whatever their name.
    if (S_ISDIR(info.st_mode))
        props.kind = !firstLevel ? MtpContentKind::folder :
                     options_.functionalObjects.contains(name) ? MtpContentKind::functionalObject : MtpContentKind::storage;
    else
    {
        props.kind = firstLevel && options_.functionalObjects.contains(name) ? MtpContentKind::functionalObject : MtpContentKind::file;
        if (!quirks.noSize)
            props.size = static_cast<uint64_t>(info.st_size);
        if (!quirks.noModTime)
            props.modTime = info.st_mtime;
        // stat offers no creation time here, so the modification time stands in unless a quirk
        // sets another value.
        if (!quirks.noCreatedTime)
            props.createdTime = quirks.createdTime.value_or(info.st_mtime);
    }
    // Tied to storages, so asking the root or an ordinary folder for free space finds no such
    // property.
    if (props.kind == MtpContentKind::storage)
        props.freeSpace = options_.freeSpace;
    // A missing name and an empty one are different cases: the first leaves both name fields
    // unset, the second sets them to "".
    if (!quirks.noName)
    {
        props.name = quirks.emptyName ? "" : quirks.nameOverride.value_or(name);
        if (!quirks.displayNameOnly)
            props.fileName = props.name;
    }
    // The inode number stays the same through renames and moves inside the folder, as a persistent
    // id should.
    if (!quirks.noPersistentId)
        props.persistentId = "ino-" + std::to_string(info.st_ino);
    return props;
}

std::unique_ptr<MtpReadStream> MtpEmulatedDevice::openRead(const std::string& objectId)
{
    const int fd = ::open(joinPath(folderPath_, pathOfId(objectId)).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throwErrno("open");
    if (!options_.wholeObjectReads)
        return std::make_unique<EmulatedReadStream>(fd, options_.blockSize);

    // The transfer function below may be copied, so the descriptor is shared and closed once, when
    // the last copy is gone.
    const std::shared_ptr<int> file(new int(fd), [](int* owned) {
        ::close(*owned);
        delete owned;
    });
    return makeSpooledMtpReadStream([this, file](const MtpDataSink& sink) {
        // Held for the whole transfer, so a second one of the same device has to wait until this
        // one has ended. Returning at the end of the file frees the lock, and so does an exception
        // thrown by the sink.
        std::lock_guard session(sessionLock_);
        std::vector<char> block(options_.blockSize);
        for (;;)
        {
            const ssize_t count = ::read(*file, block.data(), block.size());
            if (count < 0)
                throwErrno("read");
            if (count == 0)
                return;
            sink(block.data(), static_cast<size_t>(count));
        }
    }, options_.blockSize);
}

std::unique_ptr<MtpWriteStream> MtpEmulatedDevice::createFile(const std::string& parentId, const std::string& fileName, uint64_t fileSize,
                                                              std::optional<int64_t> modTime)
{
    ++counts_.fileCreations;
    if (modTime)
        ++counts_.fileCreationsWithTime;
    const std::string relPath = joinPath(pathOfId(parentId), fileName);
    // The file exists from here on, before any byte arrives. O_EXCL makes an existing name an
    // error where it would otherwise be overwritten.
    const int fd = ::open(joinPath(folderPath_, relPath).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throwErrno("open");
    return std::make_unique<EmulatedWriteStream>(*this, fd, relPath, fileSize, modTime);
}

// Fails if the name is taken. The folder gets its id later, when it is first listed or looked up.
void MtpEmulatedDevice::createFolder(const std::string& parentId, const std::string& folderName)
{
    if (::mkdir(joinPath(folderPath_, joinPath(pathOfId(parentId), folderName)).c_str(), 0755) != 0)
        throwErrno("mkdir");
}

MtpObjectStatus MtpEmulatedDevice::deleteObject(const std::string& objectId, bool recursive)
{
    ++counts_.deletes;
    const std::string relPath = pathOfId(objectId);
    // A status set by a quirk is returned before the disk is touched, so the item stays.
    if (const MtpObjectStatus status = quirksOf(relPath).deleteStatus)
        return status;
    const std::string fullPath = joinPath(folderPath_, relPath);
    std::error_code ec;
    // With the option set, a plain delete takes a folder's content as well. Without it, remove
    // fails on a folder that is not empty, which is reported as a partial deletion. An item
    // already gone sets no error and gives 0.
    if (recursive || options_.deletesFolderContent)
        std::filesystem::remove_all(fullPath, ec);
    else
        std::filesystem::remove(fullPath, ec);
    return ec ? MtpObjectStatus{0x2012} /*Partial Deletion*/ : MtpObjectStatus{0};
}

MtpObjectStatus MtpEmulatedDevice::moveObject(const std::string& objectId, const std::string& newParentId)
{
    ++counts_.moves;
    // Checked after counting, so refused attempts show in the counter too.
    if (!options_.capabilities.moveObjects)
        return operationNotSupported;
    const std::string relPath = pathOfId(objectId);
    if (const MtpObjectStatus status = quirksOf(relPath).moveStatus)
        return status;
    // A move keeps the name: "Card/b.txt" moved into "Card/dir" becomes "Card/dir/b.txt". rename()
    // replaces an existing file there without an error, so avoiding a clash is up to the caller.
    const std::string newPath = joinPath(pathOfId(newParentId), relPath.substr(relPath.rfind('/') + 1));
    if (::rename(joinPath(folderPath_, relPath).c_str(), joinPath(folderPath_, newPath).c_str()) != 0)
        throwErrno("rename");
    // Done after the rename has succeeded, so that ids handed out earlier, also those of a
    // folder's content, lead to the new place.
    renamePaths(relPath, newPath);
    return 0;
}

MtpRenameStatus MtpEmulatedDevice::renameObject(const std::string& objectId, const std::string& newName)
{
    ++counts_.renames;
    const std::string relPath = pathOfId(objectId);
    const size_t sep = relPath.rfind('/');
    // Replaces the last part of the path: "Card/A.txt" and "b.txt" give "Card/" and "b.txt". An
    // item below the root has no slash and takes the new name as its whole path.
    const std::string newPath = sep == std::string::npos ? newName : relPath.substr(0, sep + 1) + newName;
    if (::rename(joinPath(folderPath_, relPath).c_str(), joinPath(folderPath_, newPath).c_str()) != 0)
        throwErrno("rename");
    renamePaths(relPath, newPath);
    // Two statuses come back. With the option set the first one reports an error although the file
    // has been renamed, so a caller must not take it alone for a failure.
    return {options_.renameTakesFileNameOnly ? invalidPropValue : MtpObjectStatus{0}, 0};
}

std::shared_ptr<MtpEmulatedDevice> MtpEmulator::addDevice(const std::string& folderPath, const MtpEmulatedDeviceOptions& options)
{
    auto device = std::make_shared<MtpEmulatedDevice>(folderPath, options);
    std::lock_guard guard(lock_);
    // Devices are added at the end and not removed here, so a position, and with it the id made
    // from it, stays valid.
    devices_.push_back(device);
    return device;
}

std::shared_ptr<MtpEmulatedDevice> MtpEmulator::deviceOf(const std::string& deviceId)
{
    std::lock_guard guard(lock_);
    // Skips the four characters of "emu-", so "emu-1" gives index 1. A number past the end is
    // reported as a device error.
    const size_t index = std::stoul(deviceId.substr(4));
    if (index >= devices_.size())
        throw kiv::SysError(formatMtpError("MtpDeviceLayer", 0x2008));
    return devices_[index];
}

std::vector<std::string> MtpEmulator::listDeviceIds()
{
    ++deviceLists;
    std::lock_guard guard(lock_);
    std::vector<std::string> ids;
    for (size_t i = 0; i < devices_.size(); ++i)
        ids.push_back("emu-" + std::to_string(i));
    return ids;
}

std::string MtpEmulator::getFriendlyName(const std::string& deviceId)
{
    const std::shared_ptr<MtpEmulatedDevice> device = deviceOf(deviceId);
    if (device->options().failFriendlyName)
        throw kiv::SysError(formatMtpError("MtpDeviceLayer::getFriendlyName", 0x2003));
    return device->options().friendlyName;
}

std::string MtpEmulator::getDescription(const std::string& deviceId)
{
    const std::shared_ptr<MtpEmulatedDevice> device = deviceOf(deviceId);
    if (device->options().failDescription)
        throw kiv::SysError(formatMtpError("MtpDeviceLayer::getDescription", 0x2003));
    return device->options().description;
}

// No session is created: the caller gets the object the tests hold too, so changes to options and
// quirks reach it after opening as well.
std::shared_ptr<MtpDevice> MtpEmulator::openDevice(const std::string& deviceId)
{
    std::shared_ptr<MtpEmulatedDevice> device = deviceOf(deviceId);
    ++device->counts().deviceOpens;
    return device;
}

// Installing the emulator returns the layer that was in place, which the destructor puts back.
// Nested instances must therefore end in reverse order.
ScopedMtpEmulator::ScopedMtpEmulator() : previous_(setMtpDeviceLayer(emulator_)) {}

ScopedMtpEmulator::~ScopedMtpEmulator() { setMtpDeviceLayer(previous_); }
}
