// What the cloud back end knows of an account between requests: the token holder that hands every
// request a usable access token (refreshing it shortly before it expires), and per drive a partial
// replica of the item tree that the change feed keeps current, against which paths are resolved to item
// ids without a request per component. Results fetched outside the account lock come back through a
// change watch, so they never overwrite newer knowledge. No locks inside: the account lock is held by
// every caller. Failures are SysError (translated texts name the item in quotes); a call of
// obtainAccess outside an account access is a logic error.
//
//   resolvePath(root, "")           => the root itself, nothing missing
//   resolvePath(root, "file/x")     => "The name "file" is already used by another item."
//   "Data" and "data" in one folder => "The name "data" is used by more than one item in the folder."
//   a listed item changing its type => SysError "The type of item <id> has changed on the server."
#pragma once

#include "afs/gdrive/gdrive_oauth.h"
#include "afs/gdrive/gdrive_rest_read.h"

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mrq
{
class GdriveAccessBuffer
{
public:
    using Clock = std::function<int64_t()>; // seconds since 1970-01-01 UTC

    explicit GdriveAccessBuffer(const GdriveAccessInfo& accessInfo, Clock clock = {});

    // Throws SysError, or std::logic_error when no account access is in progress.
    GdriveAccess obtainAccess();
    void replaceAccessInfo(const GdriveAccessInfo& accessInfo) { accessInfo_ = accessInfo; }
    void setOperationTimeout(const std::shared_ptr<int>& timeoutSec) { operationTimeout_ = timeoutSec; }

    const GdriveAccessInfo& getAccessInfo() const { return accessInfo_; }
    const std::string& getUserEmail() const { return accessInfo_.userInfo.email; }

private:
    GdriveAccessInfo accessInfo_;
    std::weak_ptr<int> operationTimeout_;
    Clock clock_;
};

using ItemChangeWatch = std::unordered_set<std::string>; // ids of the items changed while it lives

struct PathResolution
{
    std::string existingItemId;
    GdriveItemType existingType = GdriveItemType::folder;
    kiv::PathString existingPath; // below the starting folder; empty: the folder itself
    std::vector<kiv::PathString> missingPath;
};

class GdriveFileState
{
public:
    struct FolderEntry
    {
        bool listingComplete = false;
        std::vector<std::string> childItems; // ids, insertion order
    };

    // Asks the server for the change feed's current token.
    GdriveFileState(const std::string& driveId, const kiv::PathString& sharedDriveName, GdriveAccessBuffer& accessBuffer);
    // A state read back: its items, complete folders and change token.
    GdriveFileState(const std::string& driveId, const kiv::PathString& sharedDriveName, GdriveAccessBuffer& accessBuffer,
                    const std::string& changeToken);

    PathResolution resolvePath(const std::string& folderId, const kiv::PathString& relPath, bool followLeafShortcut);
    std::string requireItemId(const std::string& folderId, const kiv::PathString& relPath, bool followLeafShortcut);
    GdriveItemDetails lookupItemDetails(const std::string& itemId);

    std::shared_ptr<ItemChangeWatch> watchChanges();
    void applyItemChange(const std::string& itemId, const std::optional<GdriveItemDetails>& details);
    void applyItemDetails(const ItemChangeWatch& watch, const std::string& itemId, const std::optional<GdriveItemDetails>& details);
    void applyFolderListing(const ItemChangeWatch& watch, const std::string& folderId, const std::vector<GdriveItem>& items);
    void applyPendingChanges();
    void markStale() { lastChangeSync_ = std::chrono::steady_clock::now() - changeSyncInterval; }
    bool isChangeSyncDue() const { return std::chrono::steady_clock::now() >= lastChangeSync_ + changeSyncInterval; }

    void notifyFileCreated(const ItemChangeWatch& watch, const std::string& fileId, const kiv::PathString& name, int64_t size,
                           int64_t modTime, const std::string& parentId);
    void notifyFolderCreated(const ItemChangeWatch& watch, const std::string& folderId, const kiv::PathString& name,
                             const std::string& parentId);
    void notifyShortcutCreated(const ItemChangeWatch& watch, const std::string& shortcutId, const kiv::PathString& name,
                               const std::string& targetId, const std::string& parentId);
    void notifyItemDeleted(const ItemChangeWatch& watch, const std::string& itemId);
    void notifyParentRemoved(const ItemChangeWatch& watch, const std::string& itemId, const std::string& parentId);
    void notifyMovedAndRenamed(const ItemChangeWatch& watch, const std::string& itemId, const std::string& oldParentId,
                               const std::string& newParentId, const kiv::PathString& newName);

    const std::string& getDriveId() const { return driveId_; }
    const kiv::PathString& getSharedDriveName() const { return sharedDriveName_; }
    void setSharedDriveName(const kiv::PathString& name) { sharedDriveName_ = name; }
    const std::string& getChangeToken() const { return changeToken_; }
    const std::unordered_map<std::string, GdriveItemDetails>& getKnownItems() const { return knownItems_; }
    const std::unordered_map<std::string, FolderEntry>& getKnownFolders() const { return knownFolders_; }
    GdriveAccessBuffer& getAccessBuffer() { return accessBuffer_; }

    static constexpr std::chrono::seconds changeSyncInterval{5};

private:
    const GdriveItemDetails* findItem(const std::string& itemId) const;
    void notifyWatches(const std::string& itemId);
    int64_t createdModTime(const std::string& itemId) const;

    std::unordered_map<std::string, FolderEntry> knownFolders_;
    std::unordered_map<std::string, GdriveItemDetails> knownItems_;
    std::string changeToken_;
    std::chrono::steady_clock::time_point lastChangeSync_;
    std::list<std::weak_ptr<ItemChangeWatch>> changeWatches_;
    const std::string driveId_;
    kiv::PathString sharedDriveName_;
    GdriveAccessBuffer& accessBuffer_;
};

struct GdriveFileStateAtLocation
{
    GdriveFileState& fileState;
    std::string locationRootId;

    GdriveItem itemAtPath(const kiv::PathString& relPath, bool followLeafShortcut) const;
    PathResolution resolvePath(const kiv::PathString& relPath, bool followLeafShortcut) const
    {
        return fileState.resolvePath(locationRootId, relPath, followLeafShortcut);
    }
    std::string requireItemId(const kiv::PathString& relPath, bool followLeafShortcut) const
    {
        return fileState.requireItemId(locationRootId, relPath, followLeafShortcut);
    }
};
}
