// The SFTP device: every operation of the device interface on the folders of one SFTP login, with the
// streams of one remote file each, and the functions the server setup needs (device from its fields,
// home folder, channel probe). Single operations run on the calling thread's shared session (blocking,
// with the login's time-out per command); the traversal uses exclusive sessions of its own. Errors:
// kiv::FileError naming the item by its display path ("sftp://user@server/path"), the libssh2 or SFTP
// error as details; ErrorTargetExisting when a new file or a rename target already exists (nothing is
// replaced); RecycleBinUnavailable (no recycle bin on servers).
//
//   modification time outside 0...2^32-1 => no setstat; finalize result "Cannot write modification time of %x."
//   getItemTypeIfExists: "no such file" for an item its parent lists => "Temporary access error:" in the details
#pragma once

#include "afs/abstract.h"
#include "afs/sftp/sftp_login.h"

namespace mrq
{
class SftpFileSystem : public AbstractFileSystem
{
public:
    explicit SftpFileSystem(const SftpLogin& login) : AbstractFileSystem(DeviceKind::sftp), login_(login) {}

    const SftpLogin& getLogin() const { return login_; }

    std::wstring getDisplayPath(const AfsPath& afsPath) const override;
    PathString getPathPhrase(const AfsPath& afsPath) const override;
    std::vector<PathString> getPathPhraseAliases(const AfsPath& afsPath) const override;
    void authenticateAccess(const RequestPasswordFun& requestPassword) const override;
    // Links, moves and times; no recycle bin, no permissions, no free-space figure.
    DeviceCapabilities getCapabilities() const override;

    ItemType getItemType(const AfsPath& afsPath) const override;
    std::optional<ItemType> getItemTypeIfExists(const AfsPath& afsPath) const override;
    std::optional<ItemState> getItemStateIfExists(const AfsPath& afsPath, bool followLink) const override;

    // The server's canonical path of the parent plus the name: one item reached through a folder
    // link has one identity; a link itself is not its target. None when the parent cannot be resolved.
    std::optional<std::string> getItemIdentity(const AfsPath& afsPath) const override;

    void createFolderPlain(const AfsPath& afsPath) const override;
    void removeFilePlain(const AfsPath& afsPath) const override;
    void removeSymlinkPlain(const AfsPath& afsPath) const override;
    void removeFolderPlain(const AfsPath& afsPath) const override;

    AbstractPath getSymlinkTargetPath(const AfsPath& afsPath) const override;

    std::unique_ptr<InputStream> openInputStream(const AfsPath& afsPath) const override;
    std::unique_ptr<OutputStreamImpl> openOutputStream(const AfsPath& afsPath, std::optional<uint64_t> streamSize,
                                                       std::optional<int64_t> modTime) const override;

    void traverseFolders(const TraverserWorkload& workload, size_t parallelOps) const override;

    bool isNullDevice() const override { return login_.server.empty(); }
    std::weak_ordering compareDeviceSameType(const AbstractFileSystem& other) const override;

    ItemType getItemTypeImpl(const AfsPath& afsPath) const;     // SysError, SysErrorSftpProtocol
    AfsPath getServerRealPath(const std::string& serverPath) const; // SysError, SysErrorSftpProtocol
    std::string getSymlinkContentImpl(const AfsPath& afsPath) const;

protected:
    bool equalSymlinkContentForSameAfsType(const AfsPath& linkPathL, const AbstractPath& linkPathR) const override;
    void moveAndRenameItemForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const override;
    MoveAwaited startMoveAndRenameForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const override;
    void copySymlinkForSameAfsType(const AfsPath& sourcePath, const AbstractPath& targetPath, bool copyFilePermissions) const override;

private:
    const SftpLogin login_;
};

AbstractPath parseSftpPathPhrase(const PathString& phrase);
AfsDevice makeSftpDevice(const SftpLogin& login); // the setup's fields cleaned up (server name, limits)
SftpLogin getSftpLoginOfDevice(const AbstractFileSystem& device);
AfsPath getSftpHomePath(const AbstractFileSystem& device); // FileError
int probeSftpChannelLimit(const SftpLogin& login);         // FileError
}
