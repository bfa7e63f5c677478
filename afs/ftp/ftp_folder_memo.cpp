#include "afs/ftp/ftp_folder_memo.h"

#include "afs/ftp/ftp_backend.h"
#include "afs/ftp/ftp_session_pool.h"

namespace mrq
{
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
    return item == folder->second.end() ? std::optional<ItemType>() : std::optional<ItemType>(item->second);
}

void FtpFolderMemo::rememberListing(const AfsPath& folderPath, const std::vector<FtpItem>& items)
{
    std::map<PathString, ItemType> names;
    for (const FtpItem& item : items)
        names.emplace(item.itemName, item.type);
    std::lock_guard guard(lock_);
    folders_[folderPath.value] = std::move(names);
}

void FtpFolderMemo::noteCreated(const AfsPath& itemPath, ItemType type)
{
    const std::optional<AfsPath> parent = getParentAfsPath(itemPath);
    if (!parent)
        return;
    std::lock_guard guard(lock_);
    if (const auto folder = folders_.find(parent->value); folder != folders_.end())
        folder->second[getAfsItemName(itemPath)] = type;
}

void FtpFolderMemo::noteRemoved(const AfsPath& itemPath)
{
    const std::optional<AfsPath> parent = getParentAfsPath(itemPath);
    if (!parent)
        return clear();
    std::lock_guard guard(lock_);
    if (const auto folder = folders_.find(parent->value); folder != folders_.end())
        folder->second.erase(getAfsItemName(itemPath));
    const std::string_view removed = itemPath.value.view();
    std::erase_if(folders_, [&](const auto& entry)
    {
        const std::string_view path = entry.first.view();
        return path.starts_with(removed) && (path.size() == removed.size() || path[removed.size()] == '/');
    });
}

void FtpFolderMemo::clear()
{
    std::lock_guard guard(lock_);
    folders_.clear();
}

std::shared_ptr<FtpFolderMemo> findFtpFolderMemo(const FtpLogin& login)
{
    const std::shared_ptr<FtpSessionManager> manager = globalFtpSessionManager.get();
    if (!manager)
        return nullptr;
    return std::shared_ptr<FtpFolderMemo>(manager, &manager->getIdleSessions(FtpSessionId(login)).folderMemo);
}
}
