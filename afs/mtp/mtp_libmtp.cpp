/*
 * Lists, reads, writes and changes objects on USB devices through libmtp. Detection stores the raw
 * devices under their ids; a later lookup by such an id hands out a shared session, opening the
 * device if needed, so ids have to be listed first. Streams share ownership of their session,
 * which keeps the device open while they exist, and lock its mutex for their own libmtp calls. A
 * new file is collected locally and reaches the device in commit. Failures are taken from libmtp's
 * error stack, and a USB error found there makes the next lookup replace the session.
 */
#include "afs/mtp/mtp_libmtp.h"

#include "afs/mtp/mtp_errors.h"
#include "afs/mtp/mtp_libmtp_helpers.h"
#include "afs/mtp/mtp_spooled_read.h"
#include "kiv/i18n.h"
#include "kiv/sys_error.h"

#include <libmtp.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace mrq
{
namespace
{
using Clock = std::chrono::steady_clock;

// Also reported for an object id that does not parse and for a device id that was not detected.
constexpr MtpObjectStatus invalidObjectHandle = 0x2009;
constexpr MtpObjectStatus invalidStorageId = 0x2008;
constexpr MtpObjectStatus incompleteTransfer = 0x2007;
constexpr size_t transferBlockSize = 262'144;
constexpr auto sessionIdleTime = std::chrono::seconds(60);

// Copies a string that libmtp allocated and frees it, even if the copy throws. Null gives an empty
// string.
std::string takeCString(char* text)
{
    const std::unique_ptr<char, decltype(&std::free)> guard(text, &std::free);
    return text ? std::string(text) : std::string();
}

// Frees the whole chain linked by next, so one owner type serves both a folder listing and the
// metadata of a single file.
struct FileListDeleter
{
    void operator()(LIBMTP_file_t* file) const
    {
        while (file)
        {
            // Has to be read before the entry is destroyed, because it lies in the freed memory.
            LIBMTP_file_t* next = file->next;
            LIBMTP_destroy_file_t(file);
            file = next;
        }
    }
};
using FileList = std::unique_ptr<LIBMTP_file_t, FileListDeleter>;

// Works from the entry alone, without a device call. Folders get neither size nor date, and a date
// of 0 counts as unknown.
MtpProperties propertiesOf(const LIBMTP_file_t& file)
{
    MtpProperties props;
    props.kind = file.filetype == LIBMTP_FILETYPE_FOLDER ? MtpContentKind::folder : MtpContentKind::file;
    if (file.filename)
        props.name = props.fileName = file.filename;
    if (props.kind == MtpContentKind::file)
    {
        props.size = file.filesize;
        if (file.modificationdate != 0)
            props.modTime = file.modificationdate;
    }
    return props;
}

// Makes a malformed id an error before the device is called. Methods that accept the root id test
// for it before they come here.
LibmtpObjectRef parseObjectId(const std::string& objectId)
{
    const std::optional<LibmtpObjectRef> ref = parseLibmtpObjectId(objectId);
    if (!ref)
        throw kiv::SysError(formatMtpError("parseLibmtpObjectId", invalidObjectHandle));
    return *ref;
}

// "10001:2a" gives 0x2a, while "10001" has no handle and throws.
uint32_t fileHandleOf(const std::string& objectId)
{
    const LibmtpObjectRef ref = parseObjectId(objectId);
    if (!ref.handle)
        throw kiv::SysError(formatMtpError("LIBMTP object", invalidObjectHandle)); // a storage is no file
    return *ref.handle;
}

// The session of one device: every libmtp call on it holds mutex_.
class LibmtpSession : public MtpDevice, public std::enable_shared_from_this<LibmtpSession>
{
public:
    // Takes over the open device. The names are read once, so their getters need neither the mutex
    // nor a device call.
    LibmtpSession(LIBMTP_mtpdevice_t* device) : device_(device)
    {
        friendlyName_ = takeCString(LIBMTP_Get_Friendlyname(device_));
        description_ = chooseLibmtpDeviceName("", takeCString(LIBMTP_Get_Manufacturername(device_)), takeCString(LIBMTP_Get_Modelname(device_)));
        // Errors left by the name queries must go, or the first empty folder listed would be taken
        // for a failure by throwIfErrors.
        LIBMTP_Clear_Errorstack(device_);
    }
    ~LibmtpSession() override { LIBMTP_Release_Device(device_); }
    // A copy would release the same device twice.
    LibmtpSession(const LibmtpSession&) = delete;
    LibmtpSession& operator=(const LibmtpSession&) = delete;

    const std::string& friendlyName() const { return friendlyName_; }
    const std::string& description() const { return description_; }
    bool isBroken() const { return broken_; }

    // Storages are returned without properties, so the caller has to query them; the entries of a
    // folder carry theirs and save a call per item.
    std::vector<MtpListedChild> listChildren(const std::string& objectId) override
    {
        std::lock_guard guard(mutex_);
        std::vector<MtpListedChild> children;
        if (objectId == MTP_ROOT_OBJECT_ID)
        {
            refreshStorages();
            for (const LIBMTP_devicestorage_t* storage = device_->storage; storage; storage = storage->next)
                children.push_back({formatLibmtpObjectId({storage->id, std::nullopt}), std::nullopt});
            return children;
        }
        const LibmtpObjectRef ref = parseObjectId(objectId);
        // "10001" lists the top level of storage 0x10001, "10001:2a" the folder 0x2a on it.
        const FileList files(LIBMTP_Get_Files_And_Folders(device_, ref.storageId, ref.handle.value_or(LIBMTP_FILES_AND_FOLDERS_ROOT)));
        // Null stands for an empty folder as well as for a failure; the error stack tells them
        // apart.
        if (!files)
            throwIfErrors("LIBMTP_Get_Files_And_Folders"); // else simply empty
        for (const LIBMTP_file_t* file = files.get(); file; file = file->next)
            children.push_back({formatLibmtpObjectId({file->storage_id, file->item_id}), propertiesOf(*file)});
        return children;
    }

    MtpProperties readProperties(const std::string& objectId) override
    {
        std::lock_guard guard(mutex_);
        MtpProperties props;
        if (objectId == MTP_ROOT_OBJECT_ID)
        {
            props.kind = MtpContentKind::folder;
            props.name = friendlyName_.empty() ? description_ : friendlyName_;
            return props;
        }
        const LibmtpObjectRef ref = parseObjectId(objectId);
        if (!ref.handle)
        {
            // Free space changes with the files written, so the storage list is read again and not
            // reused from an earlier call.
            refreshStorages();
            for (const LIBMTP_devicestorage_t* storage = device_->storage; storage; storage = storage->next)
                if (storage->id == ref.storageId)
                {
                    props.kind = MtpContentKind::storage;
                    // The description is preferred to the volume identifier. If both are null or
                    // empty, storage 0x10001 is called "Storage 10001", so it can still be found
                    // by name.
                    const char* name = storage->StorageDescription && *storage->StorageDescription ? storage->StorageDescription : storage->VolumeIdentifier;
                    props.name = props.fileName = name && *name ? std::string(name) : "Storage " + objectId;
                    props.freeSpace = storage->FreeSpaceInBytes;
                    return props;
                }
            // The id is well formed, but the device has no such storage now, for example because a
            // card was removed.
            throw kiv::SysError(formatMtpError("LIBMTP_Get_Storage", invalidStorageId));
        }
        const FileList file(LIBMTP_Get_Filemetadata(device_, *ref.handle));
        if (!file)
        {
            // A recorded cause takes precedence. Without one the null result must still fail,
            // since there are no properties to return.
            throwIfErrors("LIBMTP_Get_Filemetadata");
            throw kiv::SysError(formatMtpError("LIBMTP_Get_Filemetadata", invalidObjectHandle));
        }
        return propertiesOf(*file);
    }

    // These two are defined below the stream classes they create, which in turn need the complete
    // session class.
    std::unique_ptr<MtpReadStream> openRead(const std::string& objectId) override;
    std::unique_ptr<MtpWriteStream> createFile(const std::string& parentId, const std::string& fileName, uint64_t fileSize,
                                               std::optional<int64_t> modTime) override;

    void createFolder(const std::string& parentId, const std::string& folderName) override
    {
        const LibmtpObjectRef parent = parseObjectId(parentId);
        // libmtp takes a writable char pointer, so it gets a terminated copy of the name.
        std::vector<char> name(folderName.begin(), folderName.end());
        name.push_back('\0');
        std::lock_guard guard(mutex_);
        // The result is the new folder's id, hence 0 means failure. As the parent, 0 stands for
        // the top level of the storage.
        if (LIBMTP_Create_Folder(device_, name.data(), parent.handle.value_or(0), parent.storageId) == 0)
            throwErrors("LIBMTP_Create_Folder");
    }

    // A storage is refused by the returned status, whereas a failure in libmtp is thrown.
    MtpObjectStatus deleteObject(const std::string& objectId, bool /*recursive: the device's one delete*/) override
    {
        const LibmtpObjectRef ref = parseObjectId(objectId);
        if (!ref.handle)
            return 0x2005; // a storage cannot be deleted
        std::lock_guard guard(mutex_);
        if (LIBMTP_Delete_Object(device_, *ref.handle) != 0)
            throwErrors("LIBMTP_Delete_Object");
        return 0;
    }

    // The target may be a storage: moving to "10001" passes parent 0 and so puts the object at its
    // top level. The object itself must have a handle.
    MtpObjectStatus moveObject(const std::string& objectId, const std::string& newParentId) override
    {
        const uint32_t handle = fileHandleOf(objectId);
        const LibmtpObjectRef parent = parseObjectId(newParentId);
        std::lock_guard guard(mutex_);
        if (LIBMTP_Move_Object(device_, handle, parent.storageId, parent.handle.value_or(0)) != 0)
            throwErrors("LIBMTP_Move_Object");
        return 0;
    }

    MtpRenameStatus renameObject(const std::string& objectId, const std::string& newName) override
    {
        const uint32_t handle = fileHandleOf(objectId);
        std::vector<char> name(newName.begin(), newName.end());
        name.push_back('\0');
        std::lock_guard guard(mutex_);
        if (LIBMTP_Set_Object_Filename(device_, handle, name.data()) != 0)
            throwErrors("LIBMTP_Set_Object_Filename");
        return {};
    }

    MtpCapabilities getCapabilities() override
    {
        std::lock_guard guard(mutex_);
        return {false, LIBMTP_Check_Capability(device_, LIBMTP_DEVICECAP_MoveObject) != 0};
    }

    // For the streams, which call libmtp under the same mutex.
    std::mutex& mutex() { return mutex_; }
    LIBMTP_mtpdevice_t* device() { return device_; }
    // Empties the error stack into the exception, so that a later call does not report the same
    // errors. It throws even if the stack is empty, then with a general text.
    [[noreturn]] void throwErrors(const char* functionName) // mutex_ held
    {
        throw kiv::SysError(formatLibmtpErrors(functionName, takeErrors()));
    }

private:
    // Storage pointers taken before this call must not be used after it, because libmtp rebuilds
    // the list.
    void refreshStorages() // mutex_ held
    {
        if (LIBMTP_Get_Storage(device_, LIBMTP_STORAGE_SORTBY_NOTSORTED) != 0)
            throwErrors("LIBMTP_Get_Storage");
    }

    void throwIfErrors(const char* functionName) // mutex_ held
    {
        if (LIBMTP_Get_Errorstack(device_))
            throwErrors(functionName);
    }

    std::vector<std::string> takeErrors() // mutex_ held
    {
        std::vector<std::string> texts;
        for (const LIBMTP_error_t* error = LIBMTP_Get_Errorstack(device_); error; error = error->next)
        {
            if (error->errornumber == LIBMTP_ERROR_USB_LAYER || error->errornumber == LIBMTP_ERROR_NO_DEVICE_ATTACHED)
                broken_ = true; // the next operation opens the device again
            // A std::string must not be built from null, so a missing text becomes an empty one.
            texts.emplace_back(error->error_text ? error->error_text : "");
        }
        // Comes after the loop, because clearing frees the entries it walks; the texts are copies.
        LIBMTP_Clear_Errorstack(device_);
        return texts;
    }

    LIBMTP_mtpdevice_t* const device_;
    std::string friendlyName_;
    std::string description_;
    // Covers a call together with the reading of its errors. If it were released in between,
    // another thread's errors could be mixed in.
    std::mutex mutex_;
    // Set under mutex_ but read by the layer without it, hence atomic. It is never reset: a broken
    // session is replaced, not repaired.
    std::atomic<bool> broken_ = false;
};

// Locks the session for one block at a time, so other work on the device can go on between two
// reads. The size is the one found at opening.
class PartialReadStream : public MtpReadStream
{
public:
    PartialReadStream(std::shared_ptr<LibmtpSession> session, uint32_t handle, uint64_t fileSize) :
        session_(std::move(session)), handle_(handle), fileSize_(fileSize) {}

    size_t getBlockSize() override { return transferBlockSize; }

    // Returns 0 at the end of the file. With a large buffer, 600000 bytes arrive as 262144, 262144
    // and 75712, then 0.
    size_t read(void* buffer, size_t bytesToRead) override
    {
        if (offset_ >= fileSize_)
            return 0;
        // The minimum is no larger than transferBlockSize, so the cast to 32 bits loses nothing.
        const uint32_t request = static_cast<uint32_t>(std::min<uint64_t>({bytesToRead, fileSize_ - offset_, transferBlockSize}));
        unsigned char* data = nullptr;
        unsigned int received = 0;
        {
            std::lock_guard guard(session_->mutex());
            if (LIBMTP_GetPartialObject(session_->device(), handle_, offset_, request, &data, &received) != 0)
            {
                // throwErrors does not return and the guard below does not exist yet, so the
                // buffer is freed by hand.
                std::free(data);
                session_->throwErrors("LIBMTP_GetPartialObject");
            }
        }
        const std::unique_ptr<unsigned char, decltype(&std::free)> guard(data, &std::free);
        // No data before the end would look like the end of the file and cut it short unnoticed;
        // more than requested could overrun the caller's buffer.
        if (received == 0 || received > request)
            throw kiv::SysError(formatMtpError("LIBMTP_GetPartialObject", incompleteTransfer));
        std::memcpy(buffer, data, received);
        // A shorter answer than requested is accepted, and the next read goes on behind it.
        offset_ += received;
        return received;
    }

private:
    const std::shared_ptr<LibmtpSession> session_;
    const uint32_t handle_;
    const uint64_t fileSize_;
    uint64_t offset_ = 0;
};

// For devices without partial reads: the whole object in one transfer, which holds the session.
MtpWholeObjectTransfer transferWholeObject(std::shared_ptr<LibmtpSession> session, uint32_t handle)
{
    // The captured pointer keeps the device open for as long as this function object exists.
    return [session, handle](const MtpDataSink& sink) {
        struct Handler
        {
            const MtpDataSink& sink;
            std::exception_ptr error;

            static uint16_t putData(void* /*params*/, void* priv, uint32_t sendlen, unsigned char* data, uint32_t* putlen)
            {
                Handler& handler = *static_cast<Handler*>(priv);
                try
                {
                    // Runs with the session's mutex held, so the sink must not call the session:
                    // it would wait for itself.
                    handler.sink(data, sendlen);
                    *putlen = sendlen;
                    return LIBMTP_HANDLER_RETURN_OK;
                }
                catch (...) // no exception crosses libmtp's frames
                {
                    handler.error = std::current_exception();
                    return LIBMTP_HANDLER_RETURN_CANCEL;
                }
            }
        } handler{sink, nullptr};
        std::lock_guard guard(session->mutex());
        const int rv = LIBMTP_Get_File_To_Handler(session->device(), handle, &Handler::putData, &handler, nullptr, nullptr);
        // The sink's exception goes first, because the cancelled transfer can fail as well and
        // would hide the real cause.
        if (handler.error)
        {
            LIBMTP_Clear_Errorstack(session->device());
            std::rethrow_exception(handler.error);
        }
        if (rv != 0)
            session->throwErrors("LIBMTP_Get_File_To_Handler");
    };
}

// Expects exactly fileSize bytes through write and then commit. Writing does not take the
// session's mutex.
class SpooledWriteStream : public MtpWriteStream
{
public:
    SpooledWriteStream(std::shared_ptr<LibmtpSession> session, const LibmtpObjectRef& parent, std::string fileName, uint64_t fileSize,
                       std::optional<int64_t> modTime) :
        session_(std::move(session)), parent_(parent), fileName_(std::move(fileName)), fileSize_(fileSize), modTime_(modTime)
    {
        fd_ = openUnnamedTempFile();
    }
    // The file has no name, so closing it discards the data, whether committed or not.
    ~SpooledWriteStream() override { ::close(fd_); }

    size_t getBlockSize() override { return transferBlockSize; }

    // May accept fewer bytes than given; the caller then has to offer the rest again.
    size_t write(const void* buffer, size_t bytesToWrite) override
    {
        const ssize_t written = ::write(fd_, buffer, bytesToWrite);
        if (written < 0)
            KIV_THROW_LAST_SYS_ERROR("write");
        spooled_ += static_cast<uint64_t>(written);
        return static_cast<size_t>(written);
    }

    std::string commit() override
    {
        // The size is announced ahead of the data, so a mismatch must stop here: 999 bytes written
        // for a fileSize of 1000 throw before the device is touched.
        if (spooled_ != fileSize_)
            throw kiv::SysError(formatMtpError("LIBMTP_Send_File_From_File_Descriptor", incompleteTransfer));
        // Writing left the position at the end, where libmtp would find nothing to send.
        if (::lseek(fd_, 0, SEEK_SET) != 0)
            KIV_THROW_LAST_SYS_ERROR("lseek");

        const FileList file(LIBMTP_new_file_t());
        // Needs memory from malloc, because LIBMTP_destroy_file_t frees the name together with the
        // struct.
        file->filename = ::strdup(fileName_.c_str());
        file->filesize = fileSize_;
        file->parent_id = parent_.handle.value_or(0); // 0: the storage's top level
        file->storage_id = parent_.storageId;
        file->filetype = LIBMTP_FILETYPE_UNKNOWN;
        file->modificationdate = modTime_ ? static_cast<time_t>(*modTime_) : 0; // 0: no date sent
        std::lock_guard guard(session_->mutex());
        if (LIBMTP_Send_File_From_File_Descriptor(session_->device(), fd_, file.get(), nullptr, nullptr) != 0)
            session_->throwErrors("LIBMTP_Send_File_From_File_Descriptor");
        // libmtp enters the new handle in the struct while sending, so the id can be formed only
        // now.
        return formatLibmtpObjectId({file->storage_id, file->item_id});
    }

    bool revert() override { return false; } // nothing reached the device before commit

private:
    const std::shared_ptr<LibmtpSession> session_;
    const LibmtpObjectRef parent_;
    const std::string fileName_;
    const uint64_t fileSize_;
    const std::optional<int64_t> modTime_;
    int fd_ = -1;
    uint64_t spooled_ = 0;
};

// Partial reads need the file size in advance and so cost a metadata query; the whole transfer
// does without it.
std::unique_ptr<MtpReadStream> LibmtpSession::openRead(const std::string& objectId)
{
    const uint32_t handle = fileHandleOf(objectId);
    // The whole transfer locks the same mutex, so it must not run on this thread before openRead
    // has returned.
    std::lock_guard guard(mutex_);
    if (!LIBMTP_Check_Capability(device_, LIBMTP_DEVICECAP_GetPartialObject))
        return makeSpooledMtpReadStream(transferWholeObject(shared_from_this(), handle), transferBlockSize);

    const FileList file(LIBMTP_Get_Filemetadata(device_, handle));
    if (!file)
        throwErrors("LIBMTP_Get_Filemetadata");
    return std::make_unique<PartialReadStream>(shared_from_this(), handle, file->filesize);
}

// Makes no device call: a malformed parent id fails here, but a name the device refuses shows up
// only in commit.
std::unique_ptr<MtpWriteStream> LibmtpSession::createFile(const std::string& parentId, const std::string& fileName, uint64_t fileSize,
                                                          std::optional<int64_t> modTime)
{
    return std::make_unique<SpooledWriteStream>(shared_from_this(), parseObjectId(parentId), fileName, fileSize, modTime);
}

// libmtp starts with the first device access, not with the back end: a job without portable devices
// never loads it (nor libusb). A library that cannot be loaded fails this access and is tried again
// at the next one.
void startLibmtp()
{
    // The initializer runs once even with several threads. If it throws, the variable stays
    // uninitialized and the next call tries again.
    [[maybe_unused]] static const bool started = [] {
        LIBMTP_Init();
        return true;
    }();
}

class LibmtpLayer : public MtpDeviceLayer
{
public:
    std::vector<std::string> listDeviceIds() override
    {
        startLibmtp();
        std::lock_guard guard(lock_);
        LIBMTP_raw_device_t* rawDevices = nullptr;
        int count = 0;
        const LIBMTP_error_number_t result = LIBMTP_Detect_Raw_Devices(&rawDevices, &count);
        // The array is freed on every way out; entries needed later are copied into rawDevices_.
        const std::unique_ptr<LIBMTP_raw_device_t, decltype(&std::free)> guardRaw(rawDevices, &std::free);
        if (result == LIBMTP_ERROR_NO_DEVICE_ATTACHED)
            return {};
        if (result != LIBMTP_ERROR_NONE)
            throw kiv::SysError(formatLibmtpErrors("LIBMTP_Detect_Raw_Devices", {"libmtp error " + std::to_string(result)}));

        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i)
        {
            // Bus 1 and device number 5 give "usb:1:5". The number is assigned on connection, so
            // the id may change when the device is plugged in again.
            const std::string id = "usb:" + std::to_string(rawDevices[i].bus_location) + ':' + std::to_string(rawDevices[i].devnum);
            rawDevices_[id] = rawDevices[i];
            ids.push_back(id);
        }
        return ids;
    }

    // The names come from an open session, so asking for one claims the device and can fail just
    // as openDevice does.
    std::string getFriendlyName(const std::string& deviceId) override { return session(deviceId)->friendlyName(); }
    std::string getDescription(const std::string& deviceId) override { return session(deviceId)->description(); }
    std::shared_ptr<MtpDevice> openDevice(const std::string& deviceId) override { return session(deviceId); }

private:
    struct SessionEntry
    {
        std::shared_ptr<LibmtpSession> session;
        // The time of the last lookup, not of the last transfer.
        Clock::time_point lastUse;
    };

    std::shared_ptr<LibmtpSession> session(const std::string& deviceId)
    {
        startLibmtp();
        std::lock_guard guard(lock_);
        const Clock::time_point now = Clock::now();
        // Sessions expire only here, not by a timer. A use count of 1 means the table is the sole
        // holder, and new holders have to pass lock_, so no device in use is closed. After 61
        // seconds without a lookup an unheld session goes, but one with an open stream stays.
        std::erase_if(sessions_, [&](const auto& entry) {
            return entry.second.session.use_count() == 1 && (now - entry.second.lastUse > sessionIdleTime || entry.second.session->isBroken());
        });
        // A broken session that a stream still holds survives the removal above, so it has to be
        // ruled out again.
        if (const auto it = sessions_.find(deviceId); it != sessions_.end() && !it->second.session->isBroken())
        {
            it->second.lastUse = now;
            return it->second.session;
        }
        const auto raw = rawDevices_.find(deviceId);
        if (raw == rawDevices_.end())
            throw kiv::SysError(formatMtpError("LIBMTP_Detect_Raw_Devices", invalidObjectHandle));
        // Uncached opening does not read the device's whole object list; listChildren then fetches
        // one folder at a time.
        LIBMTP_mtpdevice_t* device = LIBMTP_Open_Raw_Device_Uncached(&raw->second);
        if (!device)
            throw kiv::SysError(kiv::formatSystemErrorText("LIBMTP_Open_Raw_Device_Uncached", L"", describeRefusedClaim(findDesktopMtpMount(listProcessNames()))));
        auto session = std::make_shared<LibmtpSession>(device);
        // Replaces the entry of a broken session, which is released once its last holder lets go.
        sessions_[deviceId] = {session, now};
        return session;
    }

    std::mutex lock_; // libmtp's detection and opening, and the tables below
    std::map<std::string, LIBMTP_raw_device_t> rawDevices_;
    std::map<std::string, SessionEntry> sessions_;
};
}

std::shared_ptr<MtpDeviceLayer> createLibmtpDeviceLayer() { return std::make_shared<LibmtpLayer>(); }
}
