/*
 * Keeps a partial replica of one drive's item tree and hands out access tokens for the requests
 * that fill it. Paths are walked through the replica, and a folder is read from the server when
 * the walk first needs it. Folder listings, single lookups, change deltas and the outcomes of own
 * requests all end in applyItemChange, which keeps the parent ids of items and the child lists of
 * folders in agreement. A watch, taken before a request is sent, records what changed meanwhile,
 * so that a late reply does not overwrite newer knowledge.
 */
#include "afs/gdrive/gdrive_file_state.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <algorithm>

namespace mrq
{
namespace
{
std::wstring quoted(const kiv::PathString& name) { return L"\"" + kiv::utfConvert<std::wstring>(name) + L"\""; }

std::wstring withItem(const wchar_t* text, const kiv::PathString& name)
{
    return kiv::replaceCopy(kiv::translate(text), L"%x", quoted(name));
}

int64_t systemNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void eraseAll(std::vector<std::string>& ids, const std::string& id) { std::erase(ids, id); }
}

GdriveAccessBuffer::GdriveAccessBuffer(const GdriveAccessInfo& accessInfo, Clock clock)
    : accessInfo_(accessInfo), clock_(clock ? std::move(clock) : Clock(systemNow))
{
}

// The caller must keep the shared time-out alive during the call, as only a weak reference is held
// here. The margins let a request run for its full time-out on one token: with a time-out of 15 s
// at clock 1000, a cached token must be valid beyond 1020 and a renewed one beyond 1030. A renewed
// token that falls short is not stored.
GdriveAccess GdriveAccessBuffer::obtainAccess()
{
    const std::shared_ptr<int> timeout = operationTimeout_.lock();
    if (!timeout)
        throw std::logic_error(std::string("[") + __FILE__ + ":" + std::to_string(__LINE__) +
                               "] GdriveAccessBuffer: Timeout duration was not set.");
    const int t = *timeout;
    if (accessInfo_.accessToken.validUntil > clock_() + 5 + t)
        return {accessInfo_.accessToken.value, t};

    const GdriveAccessToken renewed = gdriveRefreshAccess(accessInfo_.refreshToken, t);
    if (renewed.validUntil > clock_() + 2 * int64_t(t))
    {
        accessInfo_.accessToken = renewed;
        return {renewed.value, t};
    }
    throw kiv::SysError(kiv::translate(L"Please set up a shorter time out for Google Drive.") + L" [" +
                        kiv::translatePlural(L"1 sec", L"%x sec", t) + L"]");
}

// The change token is fetched before any folder is read, so a change made while listings come in
// turns up in a later delta instead of being lost.
GdriveFileState::GdriveFileState(const std::string& driveId, const kiv::PathString& sharedDriveName, GdriveAccessBuffer& accessBuffer)
    : GdriveFileState(driveId, sharedDriveName, accessBuffer,
                      getChangesCurrentToken(sharedDriveName.empty() ? std::string() : driveId, accessBuffer.obtainAccess()))
{
}

GdriveFileState::GdriveFileState(const std::string& driveId, const kiv::PathString& sharedDriveName,
                                 GdriveAccessBuffer& accessBuffer, const std::string& changeToken)
    : changeToken_(changeToken),
      lastChangeSync_(std::chrono::steady_clock::now() - changeSyncInterval),
      driveId_(driveId),
      sharedDriveName_(sharedDriveName),
      accessBuffer_(accessBuffer)
{
}

// Null for an item not known yet. The pointer dies with the entry, so code that goes on to change
// the item works on a copy.
const GdriveItemDetails* GdriveFileState::findItem(const std::string& itemId) const
{
    const auto it = knownItems_.find(itemId);
    return it == knownItems_.end() ? nullptr : &it->second;
}

// Walks the path name by name and stops at the first one that does not exist. For "a/b/c" where
// only "a" exists, the result is the id of "a", the path "a" and the missing names "b" and "c". A
// path without names yields the start folder and sends nothing.
PathResolution GdriveFileState::resolvePath(const std::string& folderId, const kiv::PathString& relPath, bool followLeafShortcut)
{
    std::vector<kiv::PathString> parts;
    kiv::split(relPath, kiv::FILE_NAME_SEPARATOR, [&](auto part) {
        if (!part.empty())
            parts.emplace_back(part);
    });
    if (parts.empty())
        return {folderId, GdriveItemType::folder, {}, {}};

    std::string currentFolder = folderId;
    kiv::PathString currentPath;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const auto entry = knownFolders_.find(currentFolder);
        // An entry alone is not enough: applyItemChange also creates one for a parent that has
        // merely been mentioned by an item, and its child list may have gaps.
        if (entry == knownFolders_.end() || !entry->second.listingComplete)
        {
            const std::vector<GdriveItem> listing = readFolderContent(currentFolder, accessBuffer_.obtainAccess());
            applyFolderListing(*watchChanges(), currentFolder, listing);
        }
        const FolderEntry& folder = knownFolders_.at(currentFolder);
        KIV_CHECK_CONTRACT(folder.listingComplete);

        // Names compare ignoring case, as on the drive's own web view; ids listed twice count once.
        std::optional<std::string> childId;
        // The unchecked dereference relies on applyItemChange: an id enters a child list only
        // together with its item and leaves it when the item is deleted.
        for (const std::string& id : folder.childItems)
            if (kiv::equalNoCase(findItem(id)->itemName.view(), parts[i].view()) && childId != id)
            {
                if (childId)
                    throw kiv::SysError(withItem(L"The name %x is used by more than one item in the folder.", parts[i]));
                childId = id;
            }
        if (!childId)
            return {currentFolder, GdriveItemType::folder, currentPath,
                    std::vector<kiv::PathString>(parts.begin() + static_cast<ptrdiff_t>(i), parts.end())};

        const GdriveItemDetails child = *findItem(*childId);
        const kiv::PathString childPath = currentPath.empty() ? parts[i] : currentPath + kiv::FILE_NAME_SEPARATOR + parts[i];
        if (i + 1 == parts.size())
        {
            // Only one step is followed here, so a shortcut to another shortcut comes back with
            // type shortcut; in the middle of a path the same case is an error.
            if (child.type == GdriveItemType::shortcut && followLeafShortcut)
                return {child.targetId, lookupItemDetails(child.targetId).type, childPath, {}};
            return {*childId, child.type, childPath, {}};
        }
        switch (child.type)
        {
            case GdriveItemType::file:
                throw kiv::SysError(withItem(L"The name %x is already used by another item.", child.itemName));
            case GdriveItemType::folder:
                currentFolder = *childId;
                break;
            case GdriveItemType::shortcut:
                switch (lookupItemDetails(child.targetId).type)
                {
                    case GdriveItemType::folder:
                        // The walk goes on in the target folder, while the reported path keeps the
                        // shortcut's own name.
                        currentFolder = child.targetId;
                        break;
                    case GdriveItemType::file:
                        throw kiv::SysError(withItem(L"The name %x is already used by another item.", child.itemName));
                    case GdriveItemType::shortcut:
                        throw kiv::SysError(L"Google Drive Shortcut " + quoted(child.itemName) + L" is pointing to another Shortcut.");
                }
                break;
        }
        currentPath = childPath;
    }
    throw std::logic_error("resolvePath: the walk ended without a result"); // the last part always returns
}

// The error names the first missing part, not the whole path: "b" for "a/b/c" when only "a"
// exists.
std::string GdriveFileState::requireItemId(const std::string& folderId, const kiv::PathString& relPath, bool followLeafShortcut)
{
    const PathResolution resolution = resolvePath(folderId, relPath, followLeafShortcut);
    if (!resolution.missingPath.empty())
        throw kiv::SysError(withItem(L"%x does not exist.", resolution.missingPath.front()));
    return resolution.existingItemId;
}

// Asks the server only about items the replica lacks, such as a shortcut's target in a folder not
// read yet.
GdriveItemDetails GdriveFileState::lookupItemDetails(const std::string& itemId)
{
    if (!findItem(itemId))
    {
        const GdriveItemDetails details = getItemDetails(itemId, accessBuffer_.obtainAccess());
        applyItemDetails(*watchChanges(), itemId, details);
    }
    const GdriveItemDetails* details = findItem(itemId);
    KIV_CHECK_CONTRACT(details);
    return *details;
}

// The caller owns the watch and the replica refers to it weakly, so dropping it ends the
// recording. For a request sent without the lock it must be taken beforehand, or changes arriving
// in between go unnoticed.
std::shared_ptr<ItemChangeWatch> GdriveFileState::watchChanges()
{
    auto watch = std::make_shared<ItemChangeWatch>();
    changeWatches_.push_back(watch);
    return watch;
}

void GdriveFileState::notifyWatches(const std::string& itemId)
{
    for (auto it = changeWatches_.begin(); it != changeWatches_.end();)
        if (const std::shared_ptr<ItemChangeWatch> watch = it->lock())
        {
            watch->insert(itemId);
            ++it;
        }
        else
            it = changeWatches_.erase(it);
}

// Details add or update the item, none delete it. News that changes nothing returns early without
// touching a watch, so applying the same delta twice does no harm.
void GdriveFileState::applyItemChange(const std::string& itemId, const std::optional<GdriveItemDetails>& details)
{
    const auto known = knownItems_.find(itemId);
    if (known == knownItems_.end() && !details)
    {
        // A folder can have a child list without being a known item itself; its deletion must
        // still clear that list.
        if (const auto folder = knownFolders_.find(itemId); folder == knownFolders_.end())
            return;
    }
    else if (known != knownItems_.end() && details && known->second == *details)
        return;

    // The server's word, not ours: a reply that turns a file into a folder is refused before anything changes.
    if (known != knownItems_.end() && details && known->second.type != details->type)
        throw kiv::SysError(L"The type of item " + kiv::utfConvert<std::wstring>(itemId) + L" has changed on the server.");

    notifyWatches(itemId);

    if (details)
    {
        const std::vector<std::string> oldParents = known != knownItems_.end() ? known->second.parentIds : std::vector<std::string>();
        // Only the difference is applied: an item going from parents A and B to B and C is added
        // to C and taken out of A, while its place in B stays.
        for (const std::string& parent : details->parentIds)
            if (std::find(oldParents.begin(), oldParents.end(), parent) == oldParents.end())
                knownFolders_[parent].childItems.push_back(itemId);
        for (const std::string& parent : oldParents)
            if (std::find(details->parentIds.begin(), details->parentIds.end(), parent) == details->parentIds.end())
                if (const auto folder = knownFolders_.find(parent); folder != knownFolders_.end())
                    eraseAll(folder->second.childItems, itemId);
        knownItems_[itemId] = *details;
        return;
    }

    if (known != knownItems_.end())
    {
        for (const std::string& parent : known->second.parentIds)
            if (const auto folder = knownFolders_.find(parent); folder != knownFolders_.end())
                eraseAll(folder->second.childItems, itemId);
        knownItems_.erase(known);
    }
    // The children of a deleted folder stay known and lose just this parent: one with parents F
    // and G keeps G when F goes.
    if (const auto folder = knownFolders_.find(itemId); folder != knownFolders_.end())
    {
        for (const std::string& child : folder->second.childItems)
            if (const auto item = knownItems_.find(child); item != knownItems_.end())
                eraseAll(item->second.parentIds, itemId);
        knownFolders_.erase(folder);
    }
}

// If the item changed while the request was under way, nobody can tell which state is newer, so
// the replica keeps its own and is marked stale when the two differ. Example: our rename to "b" is
// reported after a delta brought "c"; "c" stays.
void GdriveFileState::applyItemDetails(const ItemChangeWatch& watch, const std::string& itemId,
                                       const std::optional<GdriveItemDetails>& details)
{
    if (!watch.contains(itemId))
        return applyItemChange(itemId, details);
    const GdriveItemDetails* known = findItem(itemId);
    if ((known != nullptr) != details.has_value() || (known && *known != *details))
        markStale();
}

void GdriveFileState::applyFolderListing(const ItemChangeWatch& watch, const std::string& folderId, const std::vector<GdriveItem>& items)
{
    // Set even for an empty listing, so an empty folder is not read again on every walk.
    knownFolders_[folderId].listingComplete = true;
    for (const GdriveItem& item : items)
        if (watch.contains(item.itemId))
        {
            const GdriveItemDetails* known = findItem(item.itemId);
            if (!known || *known != item.details)
                markStale();
        }
        else
            applyItemChange(item.itemId, item.details);
}

void GdriveFileState::applyPendingChanges()
{
    const ChangesDelta delta = getChangesDelta(sharedDriveName_.empty() ? std::string() : driveId_, changeToken_, accessBuffer_.obtainAccess());
    for (const FileChange& change : delta.fileChanges)
        applyItemChange(change.itemId, change.details);
    // The token moves on only after the whole delta is applied; if a change throws, the next call
    // asks for the same delta again.
    changeToken_ = delta.newStartPageToken;
    lastChangeSync_ = std::chrono::steady_clock::now();
}

// When a delta has already brought the new item, its time is reused. Otherwise a local clock at
// 503 against the server's 500 would look like a conflict in applyItemDetails and mark the replica
// stale.
int64_t GdriveFileState::createdModTime(const std::string& itemId) const
{
    const GdriveItemDetails* known = findItem(itemId);
    return known ? known->modTime : systemNow();
}

void GdriveFileState::notifyFileCreated(const ItemChangeWatch& watch, const std::string& fileId, const kiv::PathString& name,
                                        int64_t size, int64_t modTime, const std::string& parentId)
{
    applyItemDetails(watch, fileId,
                     GdriveItemDetails{name, size, modTime, GdriveItemType::file,
                                       sharedDriveName_.empty() ? GdriveItemOwner::me : GdriveItemOwner::unspecified, {}, {parentId}});
}

// No child list is entered for the new folder, so the first walk through it still reads it from
// the server.
void GdriveFileState::notifyFolderCreated(const ItemChangeWatch& watch, const std::string& folderId, const kiv::PathString& name,
                                          const std::string& parentId)
{
    applyItemDetails(watch, folderId,
                     GdriveItemDetails{name, 0, createdModTime(folderId), GdriveItemType::folder, GdriveItemOwner::me, {}, {parentId}});
}

void GdriveFileState::notifyShortcutCreated(const ItemChangeWatch& watch, const std::string& shortcutId, const kiv::PathString& name,
                                            const std::string& targetId, const std::string& parentId)
{
    applyItemDetails(watch, shortcutId,
                     GdriveItemDetails{name, 0, createdModTime(shortcutId), GdriveItemType::shortcut, GdriveItemOwner::me, targetId, {parentId}});
}

void GdriveFileState::notifyItemDeleted(const ItemChangeWatch& watch, const std::string& itemId)
{
    applyItemDetails(watch, itemId, std::nullopt);
}

void GdriveFileState::notifyParentRemoved(const ItemChangeWatch& watch, const std::string& itemId, const std::string& parentId)
{
    // Without known details there is nothing to take the parent out of, so the replica is marked
    // stale instead.
    const GdriveItemDetails* known = findItem(itemId);
    if (!known)
        return markStale();
    GdriveItemDetails details = *known;
    eraseAll(details.parentIds, parentId);
    applyItemDetails(watch, itemId, details);
}

void GdriveFileState::notifyMovedAndRenamed(const ItemChangeWatch& watch, const std::string& itemId, const std::string& oldParentId,
                                            const std::string& newParentId, const kiv::PathString& newName)
{
    const GdriveItemDetails* known = findItem(itemId);
    if (!known)
        return markStale();
    GdriveItemDetails details = *known;
    details.itemName = newName;
    eraseAll(details.parentIds, oldParentId);
    // Removing the new parent before adding it keeps it single: an item in A and B moved from A to
    // B ends with B once, and a rename within one folder keeps that folder.
    eraseAll(details.parentIds, newParentId);
    details.parentIds.push_back(newParentId);
    applyItemDetails(watch, itemId, details);
}

GdriveItem GdriveFileStateAtLocation::itemAtPath(const kiv::PathString& relPath, bool followLeafShortcut) const
{
    // The root's details are made up on the spot, with no name, time or parents, because the root
    // need not be a known item.
    if (relPath.empty())
        return {locationRootId,
                {{}, 0, 0, GdriveItemType::folder,
                 fileState.getSharedDriveName().empty() ? GdriveItemOwner::me : GdriveItemOwner::unspecified, {}, {}}};
    const std::string itemId = requireItemId(relPath, followLeafShortcut);
    const auto it = fileState.getKnownItems().find(itemId);
    // The id is either a listed child or a shortcut target that was looked up, and both paths put
    // the item into the replica first.
    KIV_CHECK_CONTRACT(it != fileState.getKnownItems().end());
    return {itemId, it->second};
}
}
