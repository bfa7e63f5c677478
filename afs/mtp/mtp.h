// The portable-device back end: a folder on a phone, camera or media player reached over MTP, named
// by the phrase "mtp:/" + device name + "/" + path. Every operation finds the device by its name,
// resolves its path from the device root and then reads, creates, deletes, moves or renames objects;
// nothing is cached between two operations. Device names and item names compare without letter case.
// Errors: kiv::FileError naming the item by its display path, with the cause as details.
//
//   "MTP:\Phone\Card\DCIM", "mtp:Phone/Card", "mtp:///Phone" => device Phone (paths Card/DCIM, Card, root)
//   path "Card/a " written  => "mtp:/Phone/Card/a /" (the final '/' keeps the blank through trimming)
//   "Phone" and "PHONE"     => one device; an empty name => the null device
//   removeFilePlain of a missing file => nothing; of a folder => "Item is not a file"
//   rename differing only in case    => renames only
//   move to another folder, device without moves => ErrorMoveUnsupported before anything is renamed
//   move failing after the rename    => the old name is restored
//   free space                       => of the path's storage; -1 for the root
#pragma once

#include "afs/abstract.h"
#include "afs/mtp/mtp_access.h"

#include <functional>
#include <string_view>

namespace mrq
{
class MtpFileSystem : public AbstractFileSystem
{
public:
    explicit MtpFileSystem(const PathString& deviceName) : AbstractFileSystem(DeviceKind::mtp), deviceName_(deviceName) {}

    const PathString& getDeviceName() const { return deviceName_; }

    std::wstring getDisplayPath(const AfsPath& afsPath) const override;
    PathString getPathPhrase(const AfsPath& afsPath) const override;
    void authenticateAccess(const RequestPasswordFun& /*requestPassword*/) const override {}
    // Moves and renames (a device without moves refuses them itself), times in steps of two seconds
    // (some devices keep only even seconds), free space; no links, no recycle bin, no permissions.
    DeviceCapabilities getCapabilities() const override;

    ItemType getItemType(const AfsPath& afsPath) const override;
    std::optional<ItemType> getItemTypeIfExists(const AfsPath& afsPath) const override;
    std::optional<ItemState> getItemStateIfExists(const AfsPath& afsPath, bool followLink) const override;

    void createFolderPlain(const AfsPath& afsPath) const override;
    // One recursive delete where the device has it (only the folder is then notified).
    void removeFolderIfExistsRecursion(const AfsPath& afsPath,
                                       const std::function<void(const std::wstring& displayPath)>& onBeforeFileDeletion,
                                       const std::function<void(const std::wstring& displayPath)>& onBeforeSymlinkDeletion,
                                       const std::function<void(const std::wstring& displayPath)>& onBeforeFolderDeletion) const override;
    void removeFilePlain(const AfsPath& afsPath) const override;
    void removeSymlinkPlain(const AfsPath& afsPath) const override;
    void removeFolderPlain(const AfsPath& afsPath) const override;

    // Pictures only (by the content type of the name), decoded in memory up to 64 MiB; no device
    // access for other names, an empty image for larger files or without a decoder.
    kiv::ImageHolder getItemThumbnail(const AfsPath& afsPath, int pixelSize) const override;

    std::unique_ptr<InputStream> openInputStream(const AfsPath& afsPath) const override;
    std::unique_ptr<OutputStreamImpl> openOutputStream(const AfsPath& afsPath, std::optional<uint64_t> streamSize,
                                                       std::optional<int64_t> modTime) const override;

    void traverseFolders(const TraverserWorkload& workload, size_t parallelOps) const override;

    int64_t getFreeDiskSpace(const AfsPath& afsPath) const override;

    bool isNullDevice() const override { return deviceName_.empty(); }
    std::weak_ordering compareDeviceSameType(const AbstractFileSystem& other) const override;

protected:
    void moveAndRenameItemForSameAfsType(const AfsPath& pathFrom, const AbstractPath& pathTo) const override;

private:
    MtpPath getMtpPath(const AfsPath& afsPath) const { return {deviceName_, afsPath}; }
    void removeItemPlain(const AfsPath& afsPath, MtpItemType expectedType, bool recursive) const; // throws SysError

    const PathString deviceName_;
};

// The picture decoder of the thumbnails, put in by whoever links one (the device itself links none).
using MtpImageDecoder = std::function<kiv::ImageHolder(std::string_view data, int boxSize)>; // throw SysError
void setMtpImageDecoder(MtpImageDecoder decoder);

// After macro expansion and trimming: "mtp:" in any letter case at the start.
bool isMtpPathPhrase(const PathString& pathPhrase);
// "mtp:", any run of '/' or '\', the device name up to the next '/' or '\', then the path ('\' read as '/').
MtpPath parseMtpPathPhrase(const PathString& pathPhrase);
AbstractPath createMtpItemPath(const PathString& pathPhrase);
}
