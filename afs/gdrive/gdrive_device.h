// The cloud device: every operation of the device interface on one location (own drive, shared drive
// or starred folder) of one signed-in account. The device holds only its login; paths are resolved
// against the account's cached item tree under the account's lock, a change request is sent without
// it and its outcome reported back to the tree. Writers of one slot (parent folder + name) take turns;
// while an upload holds the slot, every other writer fails at once. Errors: kiv::FileError naming the
// item by its display path ("gdrive:/anna@x.com:Team/a/b"), the back end's SysError text as details;
// ErrorTargetExisting when a new item's name is taken, ErrorMoveUnsupported between two locations.
//
//   removeFilePlain of a missing file            => nothing sent, no error
//   removeFolderPlain of a non-empty folder       => "Cannot delete directory %x." / "The folder is not empty."
//   an item with two parents, or another owner's => removal only takes it out of this folder
//   a copy within one account                     => the drive copies the content itself
#pragma once

#include "afs/abstract.h"
#include "afs/gdrive/gdrive_paths.h"

#include <optional>
#include <string>

namespace mrq
{
class GdriveFileSystem : public AbstractFileSystem
{
public:
    explicit GdriveFileSystem(const GdriveLogin& login) : AbstractFileSystem(DeviceKind::gdrive), login_(login) {}

    const GdriveLogin& getLogin() const { return login_; }

    std::wstring getDisplayPath(const AfsPath& afsPath) const override;
    PathString getPathPhrase(const AfsPath& afsPath) const override;
    // Signed in already, or (when the caller may ask the user) a browser sign-in of this account.
    void authenticateAccess(const RequestPasswordFun& requestPassword) const override;
    // Shortcuts as links, the drive's trash, moves, times, free space of the own drive; new files
    // appear only when complete.
    DeviceCapabilities getCapabilities() const override;

    ItemType getItemType(const AfsPath& afsPath) const override; // a shortcut is a link, whatever it points to
    std::optional<ItemType> getItemTypeIfExists(const AfsPath& afsPath) const override;
    std::optional<ItemState> getItemStateIfExists(const AfsPath& afsPath, bool followLink) const override;
    // The slot: the parent folder's id (links on the way followed) and the name without case.
    std::optional<std::string> getItemIdentity(const AfsPath& afsPath) const override;

    void createFolderPlain(const AfsPath& afsPath) const override;
    // One request for the whole folder: only onBeforeFolderDeletion is called, once.
    void removeFolderIfExistsRecursion(const AfsPath& afsPath,
                                       const std::function<void(const std::wstring& displayPath)>& onBeforeFileDeletion,
                                       const std::function<void(const std::wstring& displayPath)>& onBeforeSymlinkDeletion,
                                       const std::function<void(const std::wstring& displayPath)>& onBeforeFolderDeletion) const override;
    void removeFilePlain(const AfsPath& afsPath) const override;
    void removeSymlinkPlain(const AfsPath& afsPath) const override;
    void removeFolderPlain(const AfsPath& afsPath) const override;

    // The shortcut's target as a path of this location; "Cannot determine final path for %x." when it
    // lies elsewhere.
    AbstractPath getSymlinkTargetPath(const AfsPath& afsPath) const override;

    std::unique_ptr<InputStream> openInputStream(const AfsPath& afsPath) const override;
    std::unique_ptr<OutputStreamImpl> openOutputStream(const AfsPath& afsPath, std::optional<uint64_t> streamSize,
                                                       std::optional<int64_t> modTime) const override;

    void traverseFolders(const TraverserWorkload& workload, size_t parallelOps) const override;

    int64_t getFreeDiskSpace(const AfsPath& afsPath) const override; // -1 on a shared drive

    std::unique_ptr<RecycleSession> createRecyclerSession(const AfsPath& baseFolderPath) const override;
    void moveToRecycleBin(const AfsPath& afsPath) const override; // the drive's trash

    bool isNullDevice() const override { return login_.email.empty(); }
    // The e-mail with ASCII letters without case, then the location name without case; not the time-out.
    std::weak_ordering compareDeviceSameType(const AbstractFileSystem& other) const override;

    // The slot of a new item; SysError "Item is device root" for the root.
    GdriveRawPath getGdriveRawPath(const AfsPath& afsPath) const;
    // The folder's page on the drive's web site; throws FileError.
    std::wstring getFolderUrl(const AfsPath& afsPath) const;

    enum class RemovalKind
    {
        permanent,
        trash,
    };
    // expectedType none: any type; onlyIfEmpty: a folder with content is refused. Throws SysError.
    void removeItemPlainImpl(const AfsPath& afsPath, std::optional<ItemType> expectedType, RemovalKind kind, bool failIfMissing,
                             bool onlyIfEmpty = false) const;

protected:
    bool equalSymlinkContentForSameAfsType(const AfsPath& linkPathL, const AbstractPath& linkPathR) const override;
    // Within one account and location only; ErrorMoveUnsupported otherwise.
    void moveAndRenameItemForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const override;
    // Within one account the drive copies (the callback gets the size once, at the end); between two
    // accounts the content goes through this program.
    FileCopyResult copyFileForSameAfsType(const AfsPath& sourcePath, const StreamAttributes& attrSource, const AbstractPath& targetPath,
                                          bool copyFilePermissions, const IoCallback& notifyUnbufferedIO, StreamEnd end) const override;
    void copySymlinkForSameAfsType(const AfsPath& sourcePath, const AbstractPath& targetPath, bool copyFilePermissions) const override;

private:
    GdrivePath pathOf(const AfsPath& afsPath) const { return {login_, afsPath}; }
    std::wstring message(const wchar_t* text, const AfsPath& afsPath) const; // %x: the quoted display path

    const GdriveLogin login_;
};

// ASCII letters without case, as the drive treats addresses.
bool equalGdriveEmail(std::string_view lhs, std::string_view rhs);
}
