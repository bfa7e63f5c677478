// The local device: everything the system reaches by a file-system path, one device per mounted
// volume, rooted at its mount point (afs/mount_points.h). An item's native path is the device root
// joined with its AfsPath; every operation hands that path to the base library's file access, whose
// FileError messages (naming the quoted native path) pass unchanged. Paths are compared byte for
// byte: Linux names are case-sensitive and '\' is an ordinary character of a name.
//
//   createNativeItemPath("/data/x")   => root "/", AfsPath data/x (no volume mounted at /data)
//   createNativeItemPath("/mnt/usb/x") => root "/mnt/usb", AfsPath x (a volume mounted there)
//   createNativeItemPath("C:\Data\x") => root "C:", AfsPath Data/x (a Windows root: names no Linux folder)
//   createNativeItemPath("")          => the null device (a folder that is not configured)
//   createNativeItemPath("rel/path")  => a device whose root is "rel/path", empty AfsPath
//   move between two volumes          => ErrorMoveUnsupported (two devices: callers copy and delete)
#pragma once

#include "afs/abstract.h"
#include "afs/device_factory.h"

#include <mutex>

namespace mrq
{
class NativeFileSystem : public AbstractFileSystem
{
public:
    explicit NativeFileSystem(const PathString& rootPath) : AbstractFileSystem(DeviceKind::native), rootPath_(rootPath) {}

    const PathString& getRootPath() const { return rootPath_; }
    // Empty for the null device.
    PathString getNativePath(const AfsPath& afsPath) const;

    std::wstring getDisplayPath(const AfsPath& afsPath) const override;
    PathString getPathPhrase(const AfsPath& afsPath) const override;
    std::vector<PathString> getPathPhraseAliases(const AfsPath& afsPath) const override;
    void authenticateAccess(const RequestPasswordFun& requestPassword) const override;
    // Links, recycle bin, moves, times, free space; permissions unless the volume's file system has
    // none (FAT, exFAT, ISO 9660, UDF; asked once per device).
    DeviceCapabilities getCapabilities() const override;

    ItemType getItemType(const AfsPath& afsPath) const override;
    std::optional<ItemType> getItemTypeIfExists(const AfsPath& afsPath) const override;
    std::optional<ItemState> getItemStateIfExists(const AfsPath& afsPath, bool followLink) const override;
    // The device and inode of the parent folder (every link followed) with the item's name.
    std::optional<std::string> getItemIdentity(const AfsPath& afsPath) const override;

    void createFolderPlain(const AfsPath& afsPath) const override;
    // Through descriptors opened without following links: a folder swapped for a link while the
    // removal runs stops it, and a volume mounted inside the tree is not entered ("The folder is
    // the mount point of another volume.").
    void removeFolderIfExistsRecursion(const AfsPath& afsPath,
                                       const std::function<void(const std::wstring& displayPath)>& onBeforeFileDeletion,
                                       const std::function<void(const std::wstring& displayPath)>& onBeforeSymlinkDeletion,
                                       const std::function<void(const std::wstring& displayPath)>& onBeforeFolderDeletion) const override;
    void removeFilePlain(const AfsPath& afsPath) const override;
    void removeSymlinkPlain(const AfsPath& afsPath) const override;
    void removeFolderPlain(const AfsPath& afsPath) const override;

    AbstractPath getSymlinkTargetPath(const AfsPath& afsPath) const override;

    kiv::ImageHolder getItemIcon(const AfsPath& afsPath, int pixelSize) const override;
    kiv::ImageHolder getItemThumbnail(const AfsPath& afsPath, int pixelSize) const override;

    std::unique_ptr<InputStream> openInputStream(const AfsPath& afsPath) const override;
    std::unique_ptr<OutputStreamImpl> openOutputStream(const AfsPath& afsPath, std::optional<uint64_t> streamSize,
                                                       std::optional<int64_t> modTime) const override;

    void flushFile(const AfsPath& afsPath) const override;

    void traverseFolders(const TraverserWorkload& workload, size_t parallelOps) const override;

    int64_t getFreeDiskSpace(const AfsPath& afsPath) const override;

    std::unique_ptr<RecycleSession> createRecyclerSession(const AfsPath& baseFolderPath) const override;
    void moveToRecycleBin(const AfsPath& afsPath) const override;

    bool isNullDevice() const override { return rootPath_.empty(); }
    std::weak_ordering compareDeviceSameType(const AbstractFileSystem& other) const override;

    void renameFileReplacing(const AfsPath& pathFrom, const AfsPath& pathTo) const override;
    void createHardLink(const AfsPath& existingFilePath, const AfsPath& linkPath) const override;

protected:
    // Link kinds do not exist on Linux: equal exactly when the stored target texts are equal byte for byte.
    bool equalSymlinkContentForSameAfsType(const AfsPath& linkPathL, const AbstractPath& linkPathR) const override;
    void moveAndRenameItemForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const override;
    FileCopyResult copyFileForSameAfsType(const AfsPath& sourcePath, const StreamAttributes& attrSource,
                                          const AbstractPath& targetPath, bool copyFilePermissions,
                                          const IoCallback& notifyUnbufferedIO, StreamEnd end) const override;
    std::optional<FileCopyResult> copyNewFileWholeForSameAfsType(const AfsPath& sourcePath, const AbstractPath& targetPath,
                                                                 const IoCallback& notifyUnbufferedIO) const override;
    void copyFolderForSameAfsType(const AfsPath& sourcePath, const AbstractPath& targetPath, bool copyFilePermissions) const override;
    void copySymlinkForSameAfsType(const AfsPath& sourcePath, const AbstractPath& targetPath, bool copyFilePermissions) const override;

private:
    const PathString rootPath_;
    mutable std::once_flag permissionsChecked_;
    mutable bool permissions_ = false;
};

// Never fails: a text without root becomes the root of a device of its own.
AbstractPath createNativeItemPath(const PathString& nativePath);

// Macros, a leading [label] and relative steps resolved (links are not followed), then as above.
AbstractPath createNativeItemPathFromPhrase(const PathString& pathPhrase);

// True for what the local device takes: an empty phrase (the null device), an absolute path after
// macro expansion, a [label] phrase and the Windows root forms (which resolve to a never-existing folder).
//   "", "  ", "/data", "%HOME%/x", "[Backup]/x", "C:\x", "\\?\C:\x" => true     "ftp://host", "relative/x" => false
bool isNativePathPhrase(const PathString& pathPhrase);

// The native path when the item lies on a local device (empty for the null device), else empty.
PathString getNativeItemPath(const AbstractPath& ap);

// The null device: stands for a folder that is not configured.
AbstractPath getNullPath();

// The local device's registration: its phrases (every phrase no other back end takes) and its plain
// local paths. A program registers it at its start: registerBackEnd(nativeBackEnd()).
BackEnd nativeBackEnd();
}
