// The device interface: one abstract class over every kind of storage (local, portable device, FTP,
// SFTP, cloud), the abstract path (a device plus an AfsPath on it), and the operations built once on
// top of the interface for every device. Devices are immutable and shared; every operation is const
// and may run on any number of threads at once. Failures are kiv::FileError (message naming the
// operation and the quoted display path, details giving the reason) or one of its subclasses:
// ErrorTargetExisting, ErrorMoveUnsupported (callers copy and delete instead), RecycleBinUnavailable
// (callers delete permanently). ThreadStopRequest and callers' own exceptions pass through unchanged.
//
//   a feature a back end lacks   => details "Operation not supported by device."
//   an operation between kinds   => details "Operation not supported between different devices."
//   device order between kinds   => by DeviceKind: native < ftp < sftp < gdrive < mtp < memory
#pragma once

#include "afs/abstract_path.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/image_holder.h"
#include "kiv/shared_ref.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mrq
{
class AbstractFileSystem;
using AFS = AbstractFileSystem;
using AfsDevice = kiv::SharedRef<const AbstractFileSystem>;

struct AbstractPath
{
    AbstractPath(const AfsDevice& device, const AfsPath& path) : afsDevice(device), afsPath(path) {}

    AfsDevice afsDevice;
    AfsPath afsPath;
};

// The relative paths are compared first (cheap), the devices only when those are equal.
bool operator==(const AbstractPath& lhs, const AbstractPath& rhs);
// Device order, then the relative paths in unsigned byte order.
bool operator<(const AbstractPath& lhs, const AbstractPath& rhs);

// Key order of maps and sets of devices: two separately created objects for the same storage are one key.
struct DeviceLess
{
    bool operator()(const AfsDevice& lhs, const AfsDevice& rhs) const;
};

// What a device is, in the device factory's fixed order: the order of devices of different kinds and
// the test whether two devices may use each other's protected operations. Every back end states its own.
enum class DeviceKind : unsigned char
{
    native,
    ftp,
    sftp,
    gdrive,
    mtp,
    memory, // the in-memory device of the tests
};
inline constexpr size_t deviceKindCount = 6;

// What a device can do: one record per device, stated by its back end (getCapabilities) and read by
// the functions of this interface, by callers and by the contract suite alike. The functions refuse
// what the record does not promise before the device is asked, each in its usual way:
//
//   symlinks     false => link operations: "Operation not supported by device."
//   recycleBin   false => createRecyclerSession, recycleItemAt: RecycleBinUnavailable
//   moves        false => moveAndRenameItem: ErrorMoveUnsupported
//   freeSpace    false => getFreeDiskSpace: -1 (unknown)
//   atomicWrites true  => copyFileViaTemp writes the target directly
//   permissions  false => supportsPermissions false (a copy with permissions fails)
//   replacingFileRename false => renameFileReplacing: ErrorMoveUnsupported
//   hardLinks    false => createHardLink: ErrorMoveUnsupported (callers copy instead)
//   itemStates   false => getItemStateIfExists: "Operation not supported by device." (callers cannot
//                         tell whether an item changed since it was listed)
//   fileFlush    false => copyFileViaTemp neither flushes the temporary nor asks whether it replaces
//                         an existing target
struct DeviceCapabilities
{
    bool symlinks = false;            // links are listed as links, copied, compared and resolved
    bool recycleBin = false;          // a folder may still lack a usable bin (RecycleBinUnavailable then)
    bool moves = false;               // moves and renames within the device
    bool modTimes = false;            // a finished file keeps the modification time given to it
    int modTimeResolutionSeconds = 1; // the steps in which the device keeps times
    bool permissions = false;         // copies can carry the items' permissions
    bool atomicWrites = false;        // a new file only becomes visible once complete
    bool freeSpace = false;           // getFreeDiskSpace gives a figure
    bool replacingFileRename = false; // renameFileReplacing: a file takes another file's name in one step
    bool hardLinks = false;           // one file may have several names
    bool itemStates = false;          // getItemStateIfExists answers from one request to the storage
    bool fileFlush = false;           // flushFile waits for a file's data to reach the storage

    bool operator==(const DeviceCapabilities&) const = default;
};

// Asks the user for a password: (prompt, text of the last failure) -> password. May be empty.
using RequestPasswordFun = std::function<PathString(const std::wstring& msg, const std::wstring& lastErrorMsg)>;

class AbstractFileSystem
{
public:
    using ItemType = kiv::ItemType;
    using FingerPrint = uint64_t; // device-specific identity of an item; 0: none
    using IoCallback = kiv::IoCallback;

    // ---- value types

    struct StreamAttributes
    {
        int64_t modTime = 0;   // seconds since 1970-01-01 UTC
        uint64_t fileSize = 0;
        FingerPrint filePrint = 0;
    };

    struct FileCopyResult
    {
        uint64_t fileSize = 0;
        int64_t modTime = 0; // the time given to the target
        FingerPrint sourceFilePrint = 0;
        FingerPrint targetFilePrint = 0;
        std::optional<kiv::FileError> errorModTime; // the data was copied but the time could not be set
    };

    struct FinalizeResult
    {
        FingerPrint filePrint = 0;
        std::optional<kiv::FileError> errorModTime;
    };

    // The rest of a move left under way: waits for its answer and throws what the move would. It
    // returns the failure to set the time of a file whose end was left to the move too
    // (finalizeBeforeMove), as FinalizeResult::errorModTime: such a file is named all the same.
    using MoveAwaited = std::function<std::optional<kiv::FileError>()>;

    struct FileInfo
    {
        PathString itemName;
        uint64_t fileSize = 0;
        int64_t modTime = 0;
        FingerPrint filePrint = 0;
        bool isFollowedSymlink = false; // size, time and identity are then those of the link's target
    };

    struct FolderInfo
    {
        PathString itemName;
        bool isFollowedSymlink = false;
    };

    struct SymlinkInfo
    {
        PathString itemName;
        int64_t modTime = 0; // of the link itself
    };

    // One item as the listing would report it now: a file with its size, time and identity, a link
    // with its own time, a folder with its type alone.
    struct ItemState
    {
        ItemType type = ItemType::file;
        uint64_t fileSize = 0;
        int64_t modTime = 0;
        FingerPrint filePrint = 0;

        bool operator==(const ItemState&) const = default;
    };

    // ---- nested interfaces

    // Read once from start to end by one thread at a time.
    class InputStream
    {
    public:
        virtual ~InputStream() = default;
        virtual size_t getBlockSize() = 0; // at least 1
        // Up to bytesToRead (at least 1) bytes; 0 only at the end of the stream. Every transferred
        // amount goes to the notification as it happens.
        virtual size_t tryRead(void* buffer, size_t bytesToRead, const IoCallback& notifyUnbufferedIO) = 0;
        // The open file's attributes when the back end has them without a further request.
        virtual std::optional<StreamAttributes> tryGetAttributesFast() = 0;
    };

    // Destroyed before finalize has completed, it discards the partial item.
    class OutputStreamImpl
    {
    public:
        virtual ~OutputStreamImpl() = default;
        virtual size_t getBlockSize() = 0; // at least 1
        // At least one and at most bytesToWrite (at least 1) bytes; returns how many were taken.
        virtual size_t tryWrite(const void* buffer, size_t bytesToWrite, const IoCallback& notifyUnbufferedIO) = 0;
        // Commits the item, then sets the modification time given to openOutputStream; only the
        // failure to set that time is returned instead of thrown.
        virtual FinalizeResult finalize(const IoCallback& notifyUnbufferedIO) = 0;
        // The same for an item that the next move on this thread names (startMoveAndRenameForSameAfsType):
        // a device that learns the outcome of the commit later may leave it under way; the move then
        // fails as finalize would have and names nothing, or names the file and returns the time's
        // failure. Default: finalize.
        virtual FinalizeResult finalizeBeforeMove(const IoCallback& notifyUnbufferedIO) { return finalize(notifyUnbufferedIO); }
    };

    // Whether an output stream's end is known at finalize, or may be left to the move that follows.
    enum class StreamEnd
    {
        committed,
        beforeMove,
    };

    // The writer every creator of a file uses: counts the bytes and checks them against the expected
    // size at finalize. Destroyed without finalize, the partial item is discarded.
    class OutputStream
    {
    public:
        OutputStream(std::unique_ptr<OutputStreamImpl>&& impl, const AbstractPath& filePath, std::optional<uint64_t> streamSize);
        OutputStream(const OutputStream&) = delete;
        OutputStream& operator=(const OutputStream&) = delete;

        size_t getBlockSize() { return impl_->getBlockSize(); }
        size_t tryWrite(const void* buffer, size_t bytesToWrite, const IoCallback& notifyUnbufferedIO);
        // All bytes, in calls of at most one block each.
        void write(const void* buffer, size_t bytesToWrite, const IoCallback& notifyUnbufferedIO);
        // "Cannot write file %x." / "Unexpected size of data stream: ..." when the count differs.
        FinalizeResult finalize(const IoCallback& notifyUnbufferedIO, StreamEnd end = StreamEnd::committed);

    private:
        std::unique_ptr<OutputStreamImpl> impl_;
        const AbstractPath filePath_;
        const std::optional<uint64_t> streamSize_;
        uint64_t bytesWrittenTotal_ = 0;
    };

    // Moves many items of one base folder to the recycle bin; used by one thread at a time.
    class RecycleSession
    {
    public:
        virtual ~RecycleSession() = default;
        // logicalRelPath: the item's path relative to the session's base folder.
        virtual void recycleItemIfExists(const AbstractPath& itemPath, const PathString& logicalRelPath) = 0;
        // Gives the recycle bin a second name of the file (a hard link, or a copy where the storage cannot
        // link) and leaves the file in place: the caller then replaces it in one step, so that its name
        // never stands empty. A file already gone is no error.
        virtual void recycleFileCopyIfExists(const AbstractPath& filePath, const PathString& logicalRelPath) = 0;
        // Completes pending moves and removes temporary folders; the notification may be empty.
        virtual void tryCleanup(const std::function<void(const std::wstring& displayPath)>& notifyDeletionStatus) = 0;
    };

    // Every call of one traversal comes on the thread that called traverseFolders, one at a time.
    // An exception thrown by any of them ends the traversal and reaches that caller.
    class TraverserCallback
    {
    public:
        struct ErrorInfo
        {
            std::wstring msg; // the complete error text
            std::chrono::steady_clock::time_point failTime;
            size_t retryNumber = 0; // retries already made for this item
        };

        enum class HandleLink
        {
            follow = 0, // the target is reported as a file or folder with isFollowedSymlink set
            skip = 1,   // the link is only reported
        };

        enum class HandleError
        {
            retry = 0, // the failed step is repeated with retryNumber + 1
            ignore = 1,
        };

        virtual ~TraverserCallback() = default;
        virtual void onFile(const FileInfo& fi) = 0;
        virtual HandleLink onSymlink(const SymlinkInfo& si) = 0;
        // The callback for the folder's own content; null leaves the folder unread.
        virtual std::shared_ptr<TraverserCallback> onFolder(const FolderInfo& fi) = 0;
        virtual HandleError reportFolderError(const ErrorInfo& errorInfo) = 0; // listing the folder failed
        virtual HandleError reportItemError(const ErrorInfo& errorInfo, const PathString& itemName) = 0;
        // True lets a device that supports it call this callback on the worker thread that read its
        // folder, so the callbacks of many folders run at once; the calls of one folder still come one
        // at a time, and each folder name of one listing reaches onFolder once.
        virtual bool callableFromReadingTask() const { return false; }
        // Such a device then calls this on the same thread once the whole listing has been reported:
        // the callback may settle its folder there.
        virtual void onListingReported() {}
    };

    using TraverserWorkload = std::vector<std::pair<AfsPath, std::shared_ptr<TraverserCallback>>>;

    explicit AbstractFileSystem(DeviceKind kind) : kind_(kind) {}
    DeviceKind getDeviceKind() const { return kind_; }

    // ---- the device operations, in interface order

    virtual std::wstring getDisplayPath(const AfsPath& afsPath) const = 0;
    // The folder path phrase that the device factory turns back into an equal AbstractPath.
    virtual PathString getPathPhrase(const AfsPath& afsPath) const = 0;
    virtual std::vector<PathString> getPathPhraseAliases(const AfsPath& afsPath) const; // default: {getPathPhrase}
    virtual void authenticateAccess(const RequestPasswordFun& requestPassword) const = 0;
    // Default: nothing promised.
    virtual DeviceCapabilities getCapabilities() const { return {}; }

    // Called only when the record promises replacingFileRename: a file renamed over an existing file in
    // one step, its data on the storage first, so that a crash leaves the old or the new content under
    // the name, never none and never a partial one. The target's
    // parent must exist; an existing target file is replaced. Default: ErrorMoveUnsupported
    // "Operation not supported by device."
    virtual void renameFileReplacing(const AfsPath& pathFrom, const AfsPath& pathTo) const;

    // Called only when the record promises hardLinks: a second name linkPath for the existing file
    // (not followed when it is a link); the new name's parent must exist and the name must be free
    // (ErrorTargetExisting). Where this storage cannot link after all: ErrorMoveUnsupported. Default:
    // ErrorMoveUnsupported "Cannot create hard link %x to %y." / "Operation not supported by device."
    virtual void createHardLink(const AfsPath& existingFilePath, const AfsPath& linkPath) const;

    virtual ItemType getItemType(const AfsPath& afsPath) const = 0; // a link is not followed
    // Called only when the record promises itemStates; followLink: a link counts as what it leads to,
    // as a listing that follows links reports it. None when the item (or its target) or a parent folder
    // is missing. Default: "Cannot read file attributes of %x." / "Operation not supported by device."
    virtual std::optional<ItemState> getItemStateIfExists(const AfsPath& afsPath, bool followLink) const;
    // None when the item or a parent folder is missing; throws only when existence cannot be decided.
    virtual std::optional<ItemType> getItemTypeIfExists(const AfsPath& afsPath) const = 0;

    // Where the item is kept, as the storage knows it: every link on the way to it is followed, the
    // item itself is not. Two paths that lead to one item (through a link to a folder, a second mount
    // of one folder) give equal values, also from two devices of the class; two names of one file
    // (hard links) do not. None when the device cannot tell, or when a parent folder is missing.
    // Default: none.
    virtual std::optional<std::string> getItemIdentity(const AfsPath& /*afsPath*/) const { return std::nullopt; }

    virtual void createFolderPlain(const AfsPath& afsPath) const = 0; // one level; the parent must exist
    // The folder with all its content; each notification (may be empty) gets the display path of the
    // item about to be deleted. A missing folder is no error.
    virtual void removeFolderIfExistsRecursion(const AfsPath& afsPath,
                                               const std::function<void(const std::wstring& displayPath)>& onBeforeFileDeletion,
                                               const std::function<void(const std::wstring& displayPath)>& onBeforeSymlinkDeletion,
                                               const std::function<void(const std::wstring& displayPath)>& onBeforeFolderDeletion) const;
    virtual void removeFilePlain(const AfsPath& afsPath) const = 0;
    virtual void removeSymlinkPlain(const AfsPath& afsPath) const = 0; // the link itself
    virtual void removeFolderPlain(const AfsPath& afsPath) const = 0;  // one empty folder

    // Default: "Cannot determine final path for %x." / "Operation not supported by device."
    virtual AbstractPath getSymlinkTargetPath(const AfsPath& afsPath) const;

    virtual kiv::ImageHolder getItemIcon(const AfsPath& afsPath, int pixelSize) const;      // default: empty
    virtual kiv::ImageHolder getItemThumbnail(const AfsPath& afsPath, int pixelSize) const; // default: empty

    virtual std::unique_ptr<InputStream> openInputStream(const AfsPath& afsPath) const = 0;
    // A new file (the target must not exist); the size lets the back end reserve space, the time is
    // set at finalize.
    virtual std::unique_ptr<OutputStreamImpl> openOutputStream(const AfsPath& afsPath, std::optional<uint64_t> streamSize,
                                                               std::optional<int64_t> modTime) const = 0;

    // Waits until a finished file's data is on the device's storage, so that it survives a power cut
    // once it replaces another item. Default: nothing (a device whose finished writes are durable, or
    // that cannot be asked).
    virtual void flushFile(const AfsPath& /*afsPath*/) const {}

    // Lists every folder of the workload and, as the callbacks ask, the folders below them, on up to
    // parallelOps (at least 1) worker threads; returns when all is done.
    virtual void traverseFolders(const TraverserWorkload& workload, size_t parallelOps) const = 0;

    // Asked only when the record promises a figure.
    virtual int64_t getFreeDiskSpace(const AfsPath& /*afsPath*/) const { return -1; } // -1: unknown

    // Default for both: RecycleBinUnavailable "The Trash is not available for %x."
    virtual std::unique_ptr<RecycleSession> createRecyclerSession(const AfsPath& baseFolderPath) const;
    virtual void moveToRecycleBin(const AfsPath& afsPath) const;

    virtual ~AbstractFileSystem() = default;

    virtual bool isNullDevice() const = 0; // the device's identity is empty: a folder not configured
    // Only ever called with a device of the same kind; equal exactly when both denote the same storage.
    virtual std::weak_ordering compareDeviceSameType(const AbstractFileSystem& other) const = 0;

protected:
    // The operations below are called by the functions of this interface only for devices of one
    // kind; a back end may cast the other device to its own class.

    // Default: "Cannot resolve symbolic link %x." / "Operation not supported by device."
    virtual bool equalSymlinkContentForSameAfsType(const AfsPath& linkPathL, const AbstractPath& linkPathR) const;

    // The target must not exist; a target on another device of this kind gives ErrorMoveUnsupported.
    virtual void moveAndRenameItemForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const = 0;
    // The same move, whose outcome may come later: the returned step waits for it and throws what the
    // move would; empty when the move is complete already. Default: the move at once.
    virtual MoveAwaited startMoveAndRenameForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const;
    // Default: the stream copy; with copyFilePermissions "Cannot write permissions of %x." before anything.
    // end: how a stream copy ends its target (a copy of another kind commits it).
    virtual FileCopyResult copyFileForSameAfsType(const AfsPath& sourcePath, const StreamAttributes& attrSource,
                                                  const AbstractPath& targetPath, bool copyFilePermissions,
                                                  const IoCallback& notifyUnbufferedIO, StreamEnd end) const;
    // A copy onto a new target that shows under the target's name only once complete, with no
    // temporary name; no value, and nothing done, where the device cannot make one for this target
    // (the fail-safe copy goes through a named temporary then). Default: no value.
    virtual std::optional<FileCopyResult> copyNewFileWholeForSameAfsType(const AfsPath& /*sourcePath*/, const AbstractPath& /*targetPath*/,
                                                                         const IoCallback& /*notifyUnbufferedIO*/) const
    {
        return std::nullopt;
    }
    // Default: the target's createFolderPlain, then with copyFilePermissions the failure above (the
    // folder stays created).
    virtual void copyFolderForSameAfsType(const AfsPath& sourcePath, const AbstractPath& targetPath, bool copyFilePermissions) const;
    // Default: "Cannot copy symbolic link %x to %y." / "Operation not supported by device."
    virtual void copySymlinkForSameAfsType(const AfsPath& sourcePath, const AbstractPath& targetPath, bool copyFilePermissions) const;

    // Input stream of this device into an output stream of the target's device.
    FileCopyResult copyFileAsStream(const AfsPath& sourcePath, const StreamAttributes& attrSource,
                                    const AbstractPath& targetPath, const IoCallback& notifyUnbufferedIO,
                                    StreamEnd end = StreamEnd::committed) const;

public:
    // ---- the same operations on an AbstractPath

    static std::wstring getDisplayPath(const AbstractPath& ap) { return ap.afsDevice.ref().getDisplayPath(ap.afsPath); }
    static PathString getPathPhrase(const AbstractPath& ap) { return ap.afsDevice.ref().getPathPhrase(ap.afsPath); }
    static std::vector<PathString> getPathPhraseAliases(const AbstractPath& ap) { return ap.afsDevice.ref().getPathPhraseAliases(ap.afsPath); }
    static bool isNullDevice(const AbstractPath& ap) { return ap.afsDevice.ref().isNullDevice(); }
    static DeviceCapabilities getCapabilities(const AbstractPath& ap) { return ap.afsDevice.ref().getCapabilities(); }
    static bool copiesFilesAtomically(const AbstractPath& ap) { return getCapabilities(ap).atomicWrites; }
    static bool supportsReplacingRename(const AbstractPath& ap) { return getCapabilities(ap).replacingFileRename; }
    // Both paths on one device; else ErrorMoveUnsupported before any device call, also when the
    // record promises no replacing rename.
    static void renameFileReplacing(const AbstractPath& pathFrom, const AbstractPath& pathTo);
    static bool supportsHardLinks(const AbstractPath& ap) { return getCapabilities(ap).hardLinks; }
    // Both paths on one device; else ErrorMoveUnsupported before any device call, also when the
    // record promises no hard links.
    static void createHardLink(const AbstractPath& existingFilePath, const AbstractPath& linkPath);
    static ItemType getItemType(const AbstractPath& ap) { return ap.afsDevice.ref().getItemType(ap.afsPath); }
    static std::optional<ItemType> getItemTypeIfExists(const AbstractPath& ap) { return ap.afsDevice.ref().getItemTypeIfExists(ap.afsPath); }
    static bool hasItemStates(const AbstractPath& ap) { return getCapabilities(ap).itemStates; }
    // Refused as the default does, before the device is asked, when the record promises no item states.
    static std::optional<ItemState> getItemStateIfExists(const AbstractPath& ap, bool followLink);
    static void createFolderPlain(const AbstractPath& ap) { ap.afsDevice.ref().createFolderPlain(ap.afsPath); }
    // Whether the two paths lead to one item: equal paths, or equal identities on devices of one
    // class. What must not be deleted to make room for itself is checked with this.
    //   "/base/self/a" with self -> /base vs "/base/a" => true      a hard link of /base/a => false
    static bool isSameItem(const AbstractPath& lhs, const AbstractPath& rhs);
    static void removeFolderIfExistsRecursion(const AbstractPath& ap,
                                              const std::function<void(const std::wstring& displayPath)>& onBeforeFileDeletion,
                                              const std::function<void(const std::wstring& displayPath)>& onBeforeSymlinkDeletion,
                                              const std::function<void(const std::wstring& displayPath)>& onBeforeFolderDeletion)
    {
        ap.afsDevice.ref().removeFolderIfExistsRecursion(ap.afsPath, onBeforeFileDeletion, onBeforeSymlinkDeletion, onBeforeFolderDeletion);
    }
    static void removeFilePlain(const AbstractPath& ap) { ap.afsDevice.ref().removeFilePlain(ap.afsPath); }
    static void removeSymlinkPlainAt(const AbstractPath& ap) { ap.afsDevice.ref().removeSymlinkPlain(ap.afsPath); }
    static void removeFolderPlainAt(const AbstractPath& ap) { ap.afsDevice.ref().removeFolderPlain(ap.afsPath); }
    static AbstractPath getSymlinkTargetPath(const AbstractPath& ap);
    static kiv::ImageHolder getItemIcon(const AbstractPath& ap, int pixelSize) { return ap.afsDevice.ref().getItemIcon(ap.afsPath, pixelSize); }
    static kiv::ImageHolder getItemThumbnail(const AbstractPath& ap, int pixelSize) { return ap.afsDevice.ref().getItemThumbnail(ap.afsPath, pixelSize); }
    static std::unique_ptr<InputStream> openInputStream(const AbstractPath& ap) { return ap.afsDevice.ref().openInputStream(ap.afsPath); }
    // The device's stream in the checking wrapper, expecting streamSize bytes when given.
    static std::unique_ptr<OutputStream> openOutputStream(const AbstractPath& ap, std::optional<uint64_t> streamSize,
                                                          std::optional<int64_t> modTime);
    static void flushFile(const AbstractPath& ap) { ap.afsDevice.ref().flushFile(ap.afsPath); }
    static int64_t getFreeDiskSpace(const AbstractPath& ap) { return getCapabilities(ap).freeSpace ? ap.afsDevice.ref().getFreeDiskSpace(ap.afsPath) : -1; }
    static std::unique_ptr<RecycleSession> createRecyclerSession(const AbstractPath& ap);
    static void recycleItemAt(const AbstractPath& ap);
    static bool supportsPermissions(const AbstractPath& ap) { return getCapabilities(ap).permissions; }
    // Passes every failure through.
    static void recycleItemIfExists(RecycleSession& session, const AbstractPath& itemPath, const PathString& logicalRelPath)
    {
        session.recycleItemIfExists(itemPath, logicalRelPath);
    }

    // ---- paths

    static std::optional<AbstractPath> getParentPath(const AbstractPath& ap);
    static PathString getItemName(const AbstractPath& ap) { return getAfsItemName(ap.afsPath); }
    static AbstractPath appendRelPath(const AbstractPath& ap, const PathString& relPath)
    {
        return AbstractPath(ap.afsDevice, appendAfsPath(ap.afsPath, relPath));
    }

    // Different kinds by kind, the same kind by the device's own comparison.
    static std::weak_ordering compareDevice(const AbstractFileSystem& lhs, const AbstractFileSystem& rhs);
    static bool sameAfsType(const AbstractFileSystem& lhs, const AbstractFileSystem& rhs);

    // The message of a file error: the translated text with %x replaced by the quoted display path.
    static std::wstring formatMessage(const wchar_t* text, const AbstractPath& ap);

    // ---- folder and item operations over any device

    // Creates every missing level from the top; an existing folder (or link) is no change, and a
    // level that another writer creates meanwhile counts as created.
    //   /a exists, /a/b/c asked => creates b, then c      /a/b is a file => "The name "b" is already used by another item."
    static void createMissingFolders(const AbstractPath& folderPath);

    // The direct children of one folder; any function may be empty; any traversal error is thrown.
    static void traverseFolderFlat(const AbstractPath& folderPath,
                                   const std::function<void(const FileInfo& fi)>& onFile,
                                   const std::function<void(const FolderInfo& fi)>& onFolder,
                                   const std::function<void(const SymlinkInfo& si)>& onSymlink);

    // A file already gone (someone else removed it) is no error.
    static void removeFileIfExists(const AbstractPath& filePath);

    // On one device; between kinds ErrorMoveUnsupported before any device call.
    static void moveAndRenameItem(const AbstractPath& pathFrom, const AbstractPath& pathTo);
    // The move, on a device that can learn its outcome later (startMoveAndRenameForSameAfsType), left
    // under way: the returned step (empty when there is nothing left to wait for) waits for it.
    static MoveAwaited startMoveAndRenameItem(const AbstractPath& pathFrom, const AbstractPath& pathTo);

    static void copySymlink(const AbstractPath& sourcePath, const AbstractPath& targetPath, bool copyFilePermissions);

    // Creates the target folder, on request with permissions; between kinds only the plain folder.
    static void copyNewFolder(const AbstractPath& sourcePath, const AbstractPath& targetPath, bool copyFilePermissions);

    static bool equalSymlinkContent(const AbstractPath& linkPathL, const AbstractPath& linkPathR);

    // ---- file copy over any device

    // The copy that never leaves a half-written target: with failSafeFileCopy (and a target device
    // that does not write atomically) the data goes to "<base>-<4 hex digits>.mwr_tmp" beside the
    // target, which replaces the target only when complete. onDeleteTargetFile (may be empty) runs
    // just before the old target would be replaced: the caller removes, recycles or versions it there.
    // When a target exists at that moment, the temporary's data is flushed to the storage first, so
    // that a power cut leaves the old or the new content, never an empty file; a new target needs no
    // flush. Without onDeleteTargetFile the target must be new: the final move never replaces; there a
    // device that keeps a new file unnamed until complete needs no temporary name
    // (copyNewFileWholeForSameAfsType), and an existing target raises ErrorTargetExisting all the same.
    // Its errors and result.errorModTime name the target, never the temporary, which is gone after the run.
    static FileCopyResult copyFileViaTemp(const AbstractPath& sourcePath, const StreamAttributes& attrSource,
                                          const AbstractPath& targetPath, bool copyFilePermissions, bool failSafeFileCopy,
                                          const std::function<void()>& onDeleteTargetFile, const IoCallback& notifyUnbufferedIO);

    // The same copy with the naming of a new target's complete temporary left under way where the
    // device learns a move's outcome later: the next requests go out before that answer came back.
    // Where that device learns a stream's end later too, the end of a new target's temporary is left
    // to that move, which goes out only once the end is known good. awaitName (empty when the copy is
    // complete) waits for it and throws what copyFileViaTemp would, the temporary removed, and returns
    // the failure to set the time that the end learned only then (result.errorModTime holds the one
    // known before); until then the target's name may still be missing, never half written.
    struct FileCopyNamedLater
    {
        FileCopyResult result;
        MoveAwaited awaitName;
    };
    static FileCopyNamedLater copyFileViaTempNamedLater(const AbstractPath& sourcePath, const StreamAttributes& attrSource,
                                                        const AbstractPath& targetPath, bool copyFilePermissions, bool failSafeFileCopy,
                                                        const std::function<void()>& onDeleteTargetFile,
                                                        const IoCallback& notifyUnbufferedIO);

    // Runs a step on the temporary file of a copy to targetPath; the user knows the item, not its
    // temporary, so the step's file errors name the target instead (subclasses pass unchanged).
    //   "Cannot write file "/R/a-3fa0.mwr_tmp"." => "Cannot write file "/R/a"."
    static void nameTargetInErrors(const AbstractPath& tempFilePath, const AbstractPath& targetPath, const std::function<void()>& step);

private:
    const DeviceKind kind_;

    static FileCopyResult copyFileToTarget(const AbstractPath& sourcePath, const StreamAttributes& attrSource,
                                           const AbstractPath& targetPath, bool copyFilePermissions,
                                           const IoCallback& notifyUnbufferedIO, StreamEnd end = StreamEnd::committed);
    static FileCopyNamedLater copyViaTemp(const AbstractPath& sourcePath, const StreamAttributes& attrSource, const AbstractPath& targetPath,
                                          bool copyFilePermissions, bool failSafeFileCopy, const std::function<void()>& onDeleteTargetFile,
                                          const IoCallback& notifyUnbufferedIO, StreamEnd newTargetEnd);
};

// "Cannot rename %x to %y." (%y the new name) when both share their parent, else "Cannot move %x to %y."
// with each path on a line of its own.
std::wstring generateMoveErrorMessage(const AbstractFileSystem& deviceFrom, const AfsPath& pathFrom, const AbstractPath& pathTo);

// The identity order of the server back ends (FTP, SFTP): the server name with ASCII letters without
// case, then the port, where an unset or non-positive port counts as the protocol's default, then the
// user name exactly.
//   ("Host", 0, "me") vs ("host", 21, "me"), default 21 => equal
std::weak_ordering compareServerIdentity(std::string_view serverL, int portL, std::string_view userL,
                                         std::string_view serverR, int portR, std::string_view userR, int defaultPort);

// An inner error's full text as details of an outer one: every empty line becomes one line break.
std::wstring toDetails(const kiv::FileError& e);
}
