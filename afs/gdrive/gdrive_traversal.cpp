/*
 * Lists folder trees of one account in parallel and reports files, folders and links to callbacks.
 * Two kinds of task feed a scheduler: one reads a folder, the other looks up a shortcut's target.
 * The matching onResult overload reports what a task found and queues further tasks for subfolders
 * and followed shortcuts. Both tasks look in the account's cached tree first, send a request
 * without holding the account's lock when it lacks the answer, and then store the answer there for
 * later lookups.
 */
#include "afs/gdrive/gdrive_traversal.h"

#include "afs/gdrive/gdrive_session_store.h"
#include "afs/listed_name.h"
#include "afs/traverser_scheduler.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

namespace mrq
{
namespace
{
using TraverserCallback = AbstractFileSystem::TraverserCallback;

std::wstring formatMessage(const wchar_t* text, const GdrivePath& path)
{
    return kiv::replaceCopy(kiv::translate(text), L"%x", kiv::quotePath(getGdriveDisplayPath(path)));
}

std::wstring quoted(const PathString& name) { return L"\"" + kiv::utfConvert<std::wstring>(name) + L"\""; }

struct GetDirDetails
{
    GdrivePath folderPath;

    struct Result
    {
        std::vector<GdriveItem> content;
    };

    Result operator()(const TravContext&) const
    {
        try
        {
            std::string folderId;
            std::optional<std::vector<GdriveItem>> cached;
            const AsyncAccessInfo info = accessGdriveFileState(folderPath.login, [&](GdriveFileStateAtLocation& location) {
                // Following the last part matters for followed shortcuts: their folder tasks carry
                // the shortcut's own path, and the id and content wanted are those of its target.
                const GdriveItem folder = location.itemAtPath(folderPath.itemPath.value, true /*followLeafShortcut*/);
                if (folder.details.type != GdriveItemType::folder)
                    throw kiv::SysError(quoted(getAfsItemName(folderPath.itemPath)) + L" is not a directory.");
                folderId = folder.itemId;
                const auto& knownFolders = location.fileState.getKnownFolders();
                // An incomplete listing would silently drop children, so such a folder is read
                // anew.
                if (const auto entry = knownFolders.find(folderId); entry != knownFolders.end() && entry->second.listingComplete)
                {
                    // Set even when the folder has no children: a complete but empty folder gives
                    // an engaged, empty vector and needs no request. The items are copied, as the
                    // tree may change once the lock is released.
                    cached.emplace();
                    for (const std::string& childId : entry->second.childItems)
                        cached->push_back({childId, location.fileState.getKnownItems().at(childId)});
                }
            });
            Result result;
            if (cached)
                result.content = std::move(*cached);
            else
            {
                result.content = readFolderContent(folderId, info.access);
                accessGdriveFileState(folderPath.login, [&](GdriveFileStateAtLocation& location) {
                    // Stores the listing with the watch from the first lookup, as the tree may
                    // have changed while the request ran unlocked.
                    location.fileState.applyFolderListing(*info.changeWatch, folderId, result.content);
                });
            }
            // An item without a name cannot be addressed by a path, so it fails the whole folder
            // instead of being passed over.
            for (const GdriveItem& item : result.content)
                if (item.details.itemName.empty())
                    throw kiv::SysError(L"Folder contains an item without name.");
            return result;
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatMessage(L"Cannot read directory %x.", folderPath), e.toString());
        }
    }
};

struct GetShortcutTargetDetails
{
    GdrivePath shortcutPath;
    GdriveItemDetails shortcutDetails;

    GdriveItemDetails operator()(const TravContext&) const
    {
        try
        {
            const std::string& targetId = shortcutDetails.targetId;
            std::optional<GdriveItemDetails> target;
            const AsyncAccessInfo info = accessGdriveFileState(shortcutPath.login, [&](GdriveFileStateAtLocation& location) {
                const auto& knownItems = location.fileState.getKnownItems();
                if (const auto it = knownItems.find(targetId); it != knownItems.end())
                    target = it->second;
                // A folder on the way down to the shortcut would be listed again below it, without end.
                std::optional<AfsPath> ancestor = getParentAfsPath(shortcutPath.itemPath);
                // Walks up the path as it was traversed, following shortcuts. For a shortcut
                // /a/b/s whose target is the folder /a, the loop compares the ids of /a/b and then
                // /a, and throws at /a. Without a match it ends when getParentAfsPath has no
                // parent left to give.
                for (; ancestor; ancestor = getParentAfsPath(*ancestor))
                    if (location.requireItemId(ancestor->value, true /*followLeafShortcut*/) == targetId)
                        throw kiv::SysError(L"Google Drive Shortcut points to one of its parent folders.");
            });
            if (!target)
            {
                target = getItemDetails(targetId, info.access);
                accessGdriveFileState(shortcutPath.login, [&](GdriveFileStateAtLocation& location) {
                    location.fileState.applyItemDetails(*info.changeWatch, targetId, *target);
                });
            }
            // Checked for cached and fetched targets alike; onResult therefore has just files and
            // folders to tell apart.
            if (target->type == GdriveItemType::shortcut)
                throw kiv::SysError(L"Google Drive Shortcut points to another Shortcut.");
            return *target;
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(formatMessage(L"Cannot resolve symbolic link %x.", shortcutPath), e.toString());
        }
    }
};

using GdriveScheduler = TaskScheduler<TravContext, GetDirDetails, GetShortcutTargetDetails>;

struct GdriveResultHandlers
{
    void onResult(GdriveScheduler& scheduler, GetDirDetails&& task, TravContext&& context, GetDirDetails::Result&& result)
    {
        TraverserCallback& callback = *context.callback;
        // Built at the first invalid name and reused for others in the same folder; a folder
        // without one skips the work.
        std::optional<std::wstring> folderDisplayPath;
        for (GdriveItem& item : result.content)
        {
            const GdriveItemDetails& details = item.details;
            if (!isValidListedName(details.itemName.view()))
            {
                if (!folderDisplayPath)
                    folderDisplayPath = getGdriveDisplayPath(task.folderPath);
                if (!acceptListedName(callback, details.itemName, *folderDisplayPath))
                    continue;
            }
            const GdrivePath itemPath{task.folderPath.login, appendAfsPath(task.folderPath.itemPath, details.itemName)};
            switch (details.type)
            {
                case GdriveItemType::file:
                    callback.onFile({details.itemName, static_cast<uint64_t>(details.fileSize), details.modTime,
                                     getGdriveFilePrint(item.itemId), false});
                    break;
                case GdriveItemType::folder:
                    // A null callback means that the folder is reported but not entered.
                    if (std::shared_ptr<TraverserCallback> sub = callback.onFolder({details.itemName, false}))
                        scheduler.run(GetDirDetails{itemPath}, TravContext{{}, 0, std::move(sub)}, false);
                    break;
                case GdriveItemType::shortcut:
                    // Unfollowed links end here. A followed one keeps this folder's callback,
                    // because its target is reported as an item of this folder.
                    if (callback.onSymlink({details.itemName, details.modTime}) == TraverserCallback::HandleLink::follow)
                        scheduler.run(GetShortcutTargetDetails{itemPath, details}, TravContext{details.itemName, 0, context.callback}, false);
                    break;
            }
        }
    }

    void onResult(GdriveScheduler& scheduler, GetShortcutTargetDetails&& task, TravContext&& context, GdriveItemDetails&& target)
    {
        TraverserCallback& callback = *context.callback;
        const PathString& name = task.shortcutDetails.itemName;
        // The item keeps the shortcut's name, while size, time and file print come from the
        // target.
        if (target.type == GdriveItemType::folder)
        {
            // The folder task gets the shortcut's path, not the target's, so paths below it
            // continue from the shortcut; GetDirDetails follows the shortcut when it resolves that
            // path.
            if (std::shared_ptr<TraverserCallback> sub = callback.onFolder({name, true /*isFollowedSymlink*/}))
                scheduler.run(GetDirDetails{task.shortcutPath}, TravContext{{}, 0, std::move(sub)}, false);
        }
        else
            callback.onFile({name, static_cast<uint64_t>(target.fileSize), target.modTime, getGdriveFilePrint(task.shortcutDetails.targetId),
                             true /*isFollowedSymlink*/});
    }
};
}

void runGdriveTraversal(const GdriveLogin& login, const AbstractFileSystem::TraverserWorkload& workload, size_t parallelOps)
{
    KIV_CHECK_CONTRACT(parallelOps >= 1);
    if (workload.empty())
        return;
    std::vector<std::pair<GdriveScheduler::AnyTask, TravContext>> initialTasks;
    // One starting task per requested folder, each with the callback given for it; deeper folders
    // are added by the handlers.
    for (const auto& [folderPath, callback] : workload)
        initialTasks.emplace_back(GetDirDetails{{login, folderPath}}, TravContext{{}, 0, callback});
    GdriveResultHandlers handlers;
    GdriveScheduler(std::move(initialTasks), parallelOps, "Gdrive Traverser", handlers);
}
}
