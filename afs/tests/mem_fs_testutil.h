// MemFs: an in-memory device for tests of everything that works through the device interface. It
// keeps files, folders and symbolic links in a volume that every MemFs object of the same name
// shares (two objects of one name are the same device, as two local devices of one root are), and
// it counts calls, logs them in order, sleeps an injected latency and throws injected errors. Its
// failures read like a real device's: a FileError naming the operation and the quoted display path,
// with errno-style details. Listing runs on the calling thread; names listed through
// addListedName bypass the tree and reach the traversal's name check.
//
//   MemFs::makeRoot("left") => the root of the volume "left", display path "mem:left"
//   the item a/b there      => display path "mem:left/a/b"
#pragma once

#include "afs/abstract.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace mrq::test
{
struct MemFsOptions
{
    // What the device promises; the interface refuses a missing capability before MemFs is asked. With
    // atomicWrites a file being written stays invisible until finalised.
    DeviceCapabilities capabilities{.symlinks = true, .recycleBin = true, .moves = true, .modTimes = true, .itemStates = true,
                                    .fileFlush = true};
    size_t inputBlockSize = 4096;
    size_t outputBlockSize = 4096;
    size_t maxReadPerCall = 0; // tryRead hands out at most this many bytes (0: as many as asked)
    bool attributesFast = true; // input streams answer tryGetAttributesFast
    std::chrono::milliseconds latency{0}; // slept at the start of every counted operation
    int64_t freeDiskSpace = 0; // the figure when capabilities.freeSpace
    // A move's failure comes out of the step startMoveAndRenameForSameAfsType returns, as the answer of
    // a server taken after the next requests went out; the move itself happens at its start.
    bool movesAnsweredLater = false;
    // The same for the end of a stream before a move (finalizeBeforeMove): its failure comes out of
    // that move's step, named for the target, and nothing moves; a time it could not set is what the
    // step returns, the file moved.
    bool endsAnsweredLater = false;
    // Non-empty: the log-in asks the password function for this password ("Password for <root>:")
    // and fails with "Login failed." without a function or on another answer.
    PathString loginPassword;
};

// The default options with one capability of the record set (or cleared).
MemFsOptions withCapability(bool DeviceCapabilities::*capability, bool value = true);

class MemFs : public AbstractFileSystem
{
public:
    struct Node
    {
        ItemType type = ItemType::file;
        std::string content;
        int64_t modTime = 0;
        FingerPrint filePrint = 0;
        PathString linkTarget;   // symbolic link: the AfsPath text of the target on the same volume
        bool linkToFolder = false;
    };

    // Called at the start of every counted operation, outside the volume's lock, with the
    // operation's name and the item; may throw to inject a failure or change the volume to simulate
    // another writer. The names: the device operations as in the interface (getItemType,
    // getItemTypeIfExists, getItemStateIfExists, createFolderPlain, removeFilePlain, ..., moveToRecycleBin; moves are
    // "moveAndRenameItem", link copies "copySymlink", link comparison "equalSymlinkContent"),
    // "renameFileReplacing", "createHardLink", "traverseFolders" once per folder listed, and the stream and session calls "tryRead",
    // "tryWrite", "finalize", "setModTime" (its failure becomes errorModTime) and "tryCleanup".
    using Hook = std::function<void(const std::string& operation, const AfsPath& afsPath)>;

    // An empty name is the null device. A test that needs a second kind of device passes another kind.
    explicit MemFs(const std::string& volumeName, DeviceKind kind = DeviceKind::memory);

    static AbstractPath makeRoot(const std::string& volumeName);
    static AbstractPath makePath(const std::string& volumeName, const PathString& relPath);

    // The MemFs of a path (a contract violation for other devices).
    static const MemFs& of(const AbstractPath& ap);

    // ---- test set-up and inspection, on the shared volume (none of this is counted)

    void setOptions(const MemFsOptions& options) const;
    MemFsOptions getOptions() const;
    void setHook(Hook hook) const;
    // The operation fails `times` times (-1: always) with FileError (its usual message, details
    // "Injected failure."); an empty path matches every item.
    void failOn(const std::string& operation, const PathString& relPath = {}, int times = -1) const;
    void clearFailures() const;

    void addFolder(const PathString& relPath) const; // with every missing parent
    void addFile(const PathString& relPath, const std::string& content, int64_t modTime = 0) const;
    void addSymlink(const PathString& relPath, const PathString& targetRelPath, bool toFolder, int64_t modTime = 0) const;
    // A name the listing of the folder reports as a file without it being in the tree.
    void addListedName(const PathString& folderRelPath, const PathString& itemName) const;
    void remove(const PathString& relPath) const; // with everything below

    // Every item of the volume: what a process killed at this moment leaves on the device.
    using Snapshot = std::map<PathString, Node>;
    Snapshot getSnapshot() const;
    void restoreSnapshot(const Snapshot& snapshot) const; // the items only; options, hooks and counts stay

    bool exists(const PathString& relPath) const;
    std::optional<Node> getNode(const PathString& relPath) const;
    std::string getContent(const PathString& relPath) const; // a contract violation when no file
    std::vector<PathString> listAll() const;                 // every item, in path order
    std::vector<PathString> getRecycled() const;             // the items moved to the recycle bin, in order
    // A recycle session's kept copy of a file: recorded among the recycled items, the file stays.
    void keepCopyInRecycleBin(const AfsPath& afsPath) const; // counted and logged as "keepCopyInRecycleBin"

    size_t getCallCount(const std::string& operation) const;
    size_t getTotalCallCount() const;
    // "operation path" lines in call order ("tryWrite path 4096": with the byte count); when an
    // operation is given, only its lines.
    std::vector<std::string> getCallLog(const std::string& operation = {}) const;
    void clearCalls() const;

    // ---- the device
    std::wstring getDisplayPath(const AfsPath& afsPath) const override;
    PathString getPathPhrase(const AfsPath& afsPath) const override;
    void authenticateAccess(const RequestPasswordFun& requestPassword) const override;
    DeviceCapabilities getCapabilities() const override;
    void renameFileReplacing(const AfsPath& pathFrom, const AfsPath& pathTo) const override;
    // The node is copied: files never change in place here, so a copy behaves as a second name would.
    void createHardLink(const AfsPath& existingFilePath, const AfsPath& linkPath) const override;
    ItemType getItemType(const AfsPath& afsPath) const override;
    std::optional<ItemType> getItemTypeIfExists(const AfsPath& afsPath) const override;
    std::optional<ItemState> getItemStateIfExists(const AfsPath& afsPath, bool followLink) const override;
    std::optional<std::string> getItemIdentity(const AfsPath& afsPath) const override;
    void createFolderPlain(const AfsPath& afsPath) const override;
    void removeFilePlain(const AfsPath& afsPath) const override;
    void removeSymlinkPlain(const AfsPath& afsPath) const override;
    void removeFolderPlain(const AfsPath& afsPath) const override;
    AbstractPath getSymlinkTargetPath(const AfsPath& afsPath) const override;
    std::unique_ptr<InputStream> openInputStream(const AfsPath& afsPath) const override;
    std::unique_ptr<OutputStreamImpl> openOutputStream(const AfsPath& afsPath, std::optional<uint64_t> streamSize,
                                                       std::optional<int64_t> modTime) const override;
    void flushFile(const AfsPath& afsPath) const override; // only checks that the file exists
    void traverseFolders(const TraverserWorkload& workload, size_t parallelOps) const override;
    int64_t getFreeDiskSpace(const AfsPath& afsPath) const override;
    std::unique_ptr<RecycleSession> createRecyclerSession(const AfsPath& baseFolderPath) const override;
    void moveToRecycleBin(const AfsPath& afsPath) const override;
    bool isNullDevice() const override;
    std::weak_ordering compareDeviceSameType(const AbstractFileSystem& other) const override;

    struct Volume; // shared by every MemFs of one name

    // Counts and logs a call, sleeps the latency, runs the hook and throws an injected failure
    // (failureMessage with %x, details "Injected failure."). Every operation and stream call starts here;
    // the log line gets the detail appended (the byte count of tryRead and tryWrite).
    void enter(const std::string& operation, const AfsPath& afsPath, const wchar_t* failureMessage, const std::string& detail = {}) const;

protected:
    bool equalSymlinkContentForSameAfsType(const AfsPath& linkPathL, const AbstractPath& linkPathR) const override;
    void moveAndRenameItemForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const override;
    MoveAwaited startMoveAndRenameForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const override;
    void copySymlinkForSameAfsType(const AfsPath& sourcePath, const AbstractPath& targetPath, bool copyFilePermissions) const override;

private:
    std::optional<ItemType> lookUpType(const AfsPath& afsPath) const;

    const std::string volumeName_;
    const std::shared_ptr<Volume> volume_;
};

// A volume name that no other call in the program gets: the prefix and a running number.
std::string uniqueVolumeName(const std::string& prefix);

// A fresh volume of its own, for a test that must not see another test's items.
struct MemVolume
{
    explicit MemVolume(const std::string& prefix, const MemFsOptions& options = {});
    AbstractPath at(const PathString& relPath) const { return AFS::appendRelPath(root, relPath); }
    std::string display(const PathString& relPath) const;

    const AbstractPath root;
    const MemFs& device;
};
}
