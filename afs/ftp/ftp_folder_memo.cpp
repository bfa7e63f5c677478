/*
 * Remembers the names and types that folder listings returned and corrects them as items are
 * created or removed, so that find can answer from memory. A listing starts with beginListing and
 * ends with rememberListing or abandonListing; changes noted in between are queued on it and
 * replayed over its items, as the server may have read the folder before they happened. A second,
 * bounded set holds folders known to exist, listed or not. One lock guards all this state, and
 * findFtpFolderMemo finds the memo belonging to a login.
 */
#include "afs/ftp/ftp_folder_memo.h"

#include "afs/ftp/ftp_backend.h"
#include "afs/ftp/ftp_session_pool.h"

namespace mrq
{
namespace
{
constexpr size_t EXISTING_FOLDERS_MAX = 100'000;

bool isAtOrBelow(std::string_view path, std::string_view folder)
{
    // The slash test keeps siblings apart: "a/bc" starts with "a/b" but is not below it, while
    // "a/b/c" is.
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}
}

// The outer optional is empty when the parent's listing is not known; an empty inner one means the
// listing is known and lacks the name.
std::optional<std::optional<FtpFolderMemo::ItemType>> FtpFolderMemo::find(const AfsPath& itemPath) const
{
    const std::optional<AfsPath> parent = getParentAfsPath(itemPath);
    if (!parent)
        return std::nullopt;
    std::lock_guard guard(lock_);
    const auto folder = folders_.find(parent->value);
    if (folder == folders_.end())
        return std::nullopt;
    const auto item = folder->second.find(getAfsItemName(itemPath));
    // The typed empty optional is needed: std::nullopt here would empty the outer one and turn
    // "missing" into "unknown".
    return item == folder->second.end() ? std::optional<ItemType>() : std::optional<ItemType>(item->second);
}

uint64_t FtpFolderMemo::beginListing(const AfsPath& folderPath)
{
    std::lock_guard guard(lock_);
    const uint64_t listing = nextListing_++;
    pending_[listing].folderPath = folderPath.value;
    return listing;
}

void FtpFolderMemo::rememberListing(uint64_t listing, const std::vector<FtpItem>& items)
{
    std::map<PathString, ItemType> names;
    for (const FtpItem& item : items)
        names.emplace(item.itemName, item.type);
    std::lock_guard guard(lock_);
    const auto entry = pending_.find(listing);
    if (entry == pending_.end())
        return;
    // Taken out before the test, so a dropped listing leaves pending_ as well.
    const PendingListing pending = std::move(entry->second);
    pending_.erase(entry);
    if (pending.dropped)
        return;
    // Replayed in the order noted, so the last change wins: a name created and then removed ends
    // up absent.
    for (const auto& [name, type] : pending.changes)
        if (type)
            names[name] = *type;
        else
            names.erase(name);
    folders_[pending.folderPath] = std::move(names);
}

void FtpFolderMemo::abandonListing(uint64_t listing)
{
    std::lock_guard guard(lock_);
    pending_.erase(listing);
}

// Takes no lock itself; callers hold lock_.
void FtpFolderMemo::noteInPendingListings(const PathString& folderPath, const PathString& itemName, std::optional<ItemType> type)
{
    for (auto& [listing, pending] : pending_)
        if (pending.folderPath == folderPath)
            pending.changes.emplace_back(itemName, type);
}

void FtpFolderMemo::noteCreated(const AfsPath& itemPath, ItemType type)
{
    const std::optional<AfsPath> parent = getParentAfsPath(itemPath);
    if (!parent)
        return;
    std::lock_guard guard(lock_);
    noteInPendingListings(parent->value, getAfsItemName(itemPath), type);
    // Only a folder already listed is updated. An entry holding just this name would make find
    // report all its other items as missing.
    if (const auto folder = folders_.find(parent->value); folder != folders_.end())
        folder->second[getAfsItemName(itemPath)] = type;
    if (type == ItemType::folder) // the uploads into it need not ask
        addExistingFolder(itemPath.value);
}

void FtpFolderMemo::noteRemoved(const AfsPath& itemPath)
{
    const std::optional<AfsPath> parent = getParentAfsPath(itemPath);
    // Without a parent everything lies below the item. clear() locks for itself, so this comes
    // before the guard.
    if (!parent)
        return clear();
    std::lock_guard guard(lock_);
    noteInPendingListings(parent->value, getAfsItemName(itemPath), std::nullopt);
    if (const auto folder = folders_.find(parent->value); folder != folders_.end())
        folder->second.erase(getAfsItemName(itemPath));
    const auto isBelowRemoved = [&](const PathString& folderPath) { return isAtOrBelow(folderPath.view(), itemPath.value.view()); };
    std::erase_if(folders_, [&](const auto& entry) { return isBelowRemoved(entry.first); });
    std::erase_if(existingFolders_, isBelowRemoved);
    // A listing still running at or below the removed folder would bring back stale names, so its
    // result will be discarded.
    for (auto& [listing, pending] : pending_)
        pending.dropped |= isBelowRemoved(pending.folderPath);
}

void FtpFolderMemo::clear()
{
    std::lock_guard guard(lock_);
    folders_.clear();
    existingFolders_.clear();
    for (auto& [listing, pending] : pending_)
        pending.dropped = true;
}

bool FtpFolderMemo::isKnownFolder(const AfsPath& folderPath) const
{
    std::lock_guard guard(lock_);
    return existingFolders_.contains(folderPath.value);
}

void FtpFolderMemo::noteFolderExists(const AfsPath& folderPath)
{
    std::lock_guard guard(lock_);
    addExistingFolder(folderPath.value);
}

void FtpFolderMemo::addExistingFolder(const PathString& folderPath)
{
    // Emptying the set loses knowledge but makes nothing wrong: false from isKnownFolder means
    // "not known", not "missing".
    if (existingFolders_.size() >= EXISTING_FOLDERS_MAX)
        existingFolders_.clear();
    existingFolders_.insert(folderPath);
}

std::shared_ptr<FtpFolderMemo> findFtpFolderMemo(const FtpLogin& login)
{
    const std::shared_ptr<FtpSessionManager> manager = globalFtpSessionManager.get();
    if (!manager)
        return nullptr;
    // Points at the memo but shares ownership of the manager, which therefore outlives every use
    // of the returned pointer.
    return std::shared_ptr<FtpFolderMemo>(manager, &manager->getIdleSessions(FtpSessionId(login)).folderMemo);
}
}
