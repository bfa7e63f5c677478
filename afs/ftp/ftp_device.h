// The FTP device: one FtpLogin, every operation of the device interface on a session borrowed from the
// pool, and its creation from a path phrase or from the server setup dialog's fields. Also the two
// listing steps below it: one folder's listing and the target of a symbolic link. Failures are
// kiv::FileError naming the operation and the item's display path ("ftp://me@host/a/b"), the session's
// text as details; ErrorTargetExisting where a new item's name is taken.
//
//   an upload or rename onto an existing name    => ErrorTargetExisting, nothing touched on the server
//   rename onto a device with another user       => ErrorMoveUnsupported, no server contacted
//   listing larger than 256 MiB                  => "Cannot read directory %x." / "Listing too large."
//   a listed name ".", "..", empty, with "/"     => dropped, or an item error; never part of a path
#pragma once

#include "afs/abstract.h"
#include "afs/ftp/ftp_folder_memo.h"
#include "afs/ftp/ftp_listing.h"
#include "afs/ftp/ftp_session.h"

#include <functional>
#include <vector>

namespace mrq
{
class FtpFileSystem : public AbstractFileSystem
{
public:
    explicit FtpFileSystem(const FtpLogin& login) : AbstractFileSystem(DeviceKind::ftp), login_(login) {}

    const FtpLogin& getLogin() const { return login_; }

    std::wstring getDisplayPath(const AfsPath& afsPath) const override;
    PathString getPathPhrase(const AfsPath& afsPath) const override;
    void authenticateAccess(const RequestPasswordFun& requestPassword) const override;

    ItemType getItemType(const AfsPath& afsPath) const override;
    std::optional<ItemType> getItemTypeIfExists(const AfsPath& afsPath) const override;
    std::optional<ItemState> getItemStateIfExists(const AfsPath& afsPath, bool followLink) const override;

    void createFolderPlain(const AfsPath& afsPath) const override;
    void removeFilePlain(const AfsPath& afsPath) const override;
    void removeSymlinkPlain(const AfsPath& afsPath) const override;
    void removeFolderPlain(const AfsPath& afsPath) const override;

    std::unique_ptr<InputStream> openInputStream(const AfsPath& afsPath) const override;
    std::unique_ptr<OutputStreamImpl> openOutputStream(const AfsPath& afsPath, std::optional<uint64_t> streamSize,
                                                       std::optional<int64_t> modTime) const override;

    void traverseFolders(const TraverserWorkload& workload, size_t parallelOps) const override;

    // No links and no recycle bin; a server without MFMT keeps the time of the upload, which the write
    // reports as its time error.
    DeviceCapabilities getCapabilities() const override;
    bool isNullDevice() const override { return login_.server.empty(); }
    std::weak_ordering compareDeviceSameType(const AbstractFileSystem& other) const override;

protected:
    void moveAndRenameItemForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const override;

private:
    // Connection test for the root, else the parent's listing; none when the item or a parent is missing.
    std::optional<ItemType> getItemTypeIfExistsImpl(const AfsPath& afsPath) const; // throws SysError
    // The pass's memo of folders learns of the change when it succeeds (afs/ftp/ftp_folder_memo.h).
    void runCommand(const char* commandWord, const AfsPath& afsPath, const wchar_t* errorText,
                    const std::function<void(FtpFolderMemo& memo)>& noteSuccess) const;

    const FtpLogin login_;
};

inline constexpr size_t FTP_LISTING_SIZE_MAX = 256 * 1024 * 1024;

// One folder's entries without "." and ".."; throws SysError (the FTP kinds included).
std::vector<FtpItem> readFtpFolder(const FtpLogin& login, const AfsPath& folderPath);
// The target of a link: a folder, or a file with size and time; "Cannot resolve symbolic link %x.".
FtpItem getFtpSymlinkInfo(const FtpLogin& login, const AfsPath& linkPath);
// "TYPE I" once per connection, so that SIZE answers in bytes.
void ensureFtpBinaryMode(FtpSession& session);

std::wstring getFtpDisplayPath(const FtpLogin& login, const AfsPath& afsPath);

// ---- creation

AbstractPath parseFtpPathPhrase(const PathString& phrase);
// The setup dialog's fields, cleaned: blanks trimmed, a scheme prefix and slashes dropped, an IPv6
// address without brackets or port, a time-out of at least 1.
AfsDevice makeFtpDevice(const FtpLogin& login);
FtpLogin getFtpLoginOfDevice(const AfsDevice& device); // the default login for a device of another kind
// The login's home folder on the server; "Cannot determine final path for %x.".
AfsPath getFtpHomePath(const FtpLogin& login);
}
