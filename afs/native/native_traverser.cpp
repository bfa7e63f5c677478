#include "afs/native/native_traverser.h"

#include "afs/listed_name.h"
#include "afs/traverser_scheduler.h"
#include "kiv/dir_traverser.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <dirent.h>
#include <exception>
#include <string_view>
#include <unordered_set>
#include <fcntl.h>
#include <sys/stat.h>

namespace mrq
{
namespace
{
using ItemType = AFS::ItemType;
using TraverserCallback = AFS::TraverserCallback;

// A folder being read and the folders above it up to the base folder: a link's target that is one of
// them would repeat the tree below it for ever.
struct FolderIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    std::shared_ptr<const FolderIdentity> parent;
};
using Ancestry = std::shared_ptr<const FolderIdentity>;

bool isInAncestry(const Ancestry& folder, const struct stat& target)
{
    for (const FolderIdentity* it = folder.get(); it; it = it->parent.get())
        if (it->device == target.st_dev && it->inode == target.st_ino)
            return true;
    return false;
}

struct NativeFolderEntry
{
    PathString itemName;
    int64_t modTime = 0;   // 0 for folders
    uint64_t fileSize = 0; // 0 for folders and links
    AFS::FingerPrint filePrint = 0; // the inode of a file; 0 for folders and links
    ItemType type = ItemType::file;
    bool queryFailed = false; // listed, but its attributes could not be read: asked again as an item task
    Ancestry folder;           // a followed link's target folder, with the folders above the link
};

struct NativeFolderListing
{
    std::vector<NativeFolderEntry> entries;
    Ancestry self; // the folder listed, with the folders above it

    // Set when the reading task has reported the entries itself: only the subfolders that the callback
    // asked for are left to schedule, or the exception of a callback to pass on.
    bool reported = false;
    std::vector<std::pair<PathString, std::shared_ptr<TraverserCallback>>> subfolders;
    std::exception_ptr callbackFailure;
};

NativeFolderEntry makeEntry(const PathString& itemName, const struct stat& info)
{
    NativeFolderEntry entry{itemName};
    if (S_ISLNK(info.st_mode))
    {
        entry.type = ItemType::symlink;
        entry.modTime = info.st_mtim.tv_sec;
    }
    else if (S_ISDIR(info.st_mode))
        entry.type = ItemType::folder;
    else
    {
        entry.type = ItemType::file;
        entry.modTime = info.st_mtim.tv_sec;
        entry.fileSize = static_cast<uint64_t>(info.st_size);
        entry.filePrint = info.st_ino;
    }
    return entry;
}

void reportOnReadingTask(const PathString& folderPath, NativeFolderListing& listing, TraverserCallback& callback);

// Lists one folder: the listing's own type spares folders a query.
struct GetDirContent
{
    PathString folderPath;
    Ancestry ancestors; // of the folder, not the folder itself

    NativeFolderListing operator()(const TravContext& context) const
    {
        std::optional<kiv::FolderReader> reader;
        try
        {
            reader.emplace(folderPath);
        }
        catch (const kiv::SysError& e)
        {
            throw kiv::FileError(kiv::formatFileMessage(L"Cannot open directory %x.", folderPath), e.toString());
        }

        NativeFolderListing listing;
        std::vector<NativeFolderEntry>& entries = listing.entries;
        struct stat self{};
        if (::fstat(reader->fd(), &self) != 0)
            throw kiv::FileError(kiv::formatFileMessage(L"Cannot read directory %x.", folderPath), kiv::describeSystemError("fstat", errno));
        listing.self = std::make_shared<const FolderIdentity>(FolderIdentity{self.st_dev, self.st_ino, ancestors});
        for (;;)
        {
            std::optional<kiv::FolderReader::Entry> item;
            try
            {
                item = reader->next();
            }
            catch (const kiv::SysError& e)
            {
                throw kiv::FileError(kiv::formatFileMessage(L"Cannot read directory %x.", folderPath), e.toString());
            }
            if (!item)
                break;

            if (item->type == DT_DIR)
            {
                entries.push_back({PathString(item->name), 0, 0, 0, ItemType::folder});
                continue;
            }
            struct stat info;
            if (::fstatat(reader->fd(), item->name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            {
                if (errno == ENOENT) // deleted since it was listed
                    continue;
                NativeFolderEntry failed{PathString(item->name)};
                failed.queryFailed = true;
                entries.push_back(std::move(failed));
                continue;
            }
            // Not an exact buffer: the comparison tree would share it instead of copying it, and the
            // tree's names would then hold on to the pages of this worker's allocation arena.
            entries.push_back(makeEntry(PathString(item->name), info));
        }
        if (context.callback->callableFromReadingTask())
            reportOnReadingTask(folderPath, listing, *context.callback);
        return listing;
    }
};

// One item of a listed folder: a link's target (followLink), or an item whose query failed in the
// listing. Failures are item errors of the folder (the context names the item).
struct GetItemDetails
{
    PathString folderPath;
    PathString itemName;
    bool followLink = false;
    Ancestry folder; // the listed folder, with the folders above it

    std::optional<NativeFolderEntry> operator()(const TravContext&) const
    {
        const PathString itemPath = kiv::appendPath(folderPath, itemName);
        struct stat info;
        if (::fstatat(AT_FDCWD, itemPath.c_str(), &info, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        {
            const int ec = errno;
            if (!followLink && ec == ENOENT)
                return std::nullopt; // deleted meanwhile
            throw kiv::FileError(kiv::formatFileMessage(followLink ? L"Cannot resolve symbolic link %x." : L"Cannot read file attributes of %x.",
                                                        itemPath),
                                 kiv::describeSystemError(followLink ? "stat" : "lstat", ec));
        }
        NativeFolderEntry entry = makeEntry(itemName, info);
        if (followLink && entry.type == ItemType::folder)
        {
            if (isInAncestry(folder, info))
                throw kiv::FileError(kiv::formatFileMessage(L"Cannot read directory %x.", itemPath), L"Endless recursion.");
            entry.folder = folder;
        }
        return entry;
    }
};

using NativeScheduler = TaskScheduler<TravContext, GetDirContent, GetItemDetails>;

// The check of every listed name; the folder's display path is made only for a refused one.
class ListedNameCheck
{
public:
    explicit ListedNameCheck(const PathString& folderPath) : folderPath_(folderPath) {}

    bool accept(TraverserCallback& callback, const PathString& itemName)
    {
        if (isValidListedName(itemName.view()))
            return true;
        if (!folderDisplayPath_)
            folderDisplayPath_ = kiv::utfConvert<std::wstring>(folderPath_);
        return acceptListedName(callback, itemName, *folderDisplayPath_);
    }

private:
    const PathString& folderPath_;
    std::optional<std::wstring> folderDisplayPath_;
};

// One entry with its attributes to the callback. Both ways of reporting share it: a subfolder
// (name, followed link) and a link to follow (name) go to handlers that schedule them or do them in place.
template <class OnSubfolder, class OnLinkToFollow>
void reportEntry(TraverserCallback& callback, const NativeFolderEntry& entry, OnSubfolder&& onSubfolder, OnLinkToFollow&& onLinkToFollow)
{
    switch (entry.type)
    {
        case ItemType::file:
            callback.onFile({entry.itemName, entry.fileSize, entry.modTime, entry.filePrint, false});
            break;
        case ItemType::folder:
            onSubfolder(entry.itemName, false);
            break;
        case ItemType::symlink:
            if (callback.onSymlink({entry.itemName, entry.modTime}) == TraverserCallback::HandleLink::follow)
                onLinkToFollow(entry.itemName);
            break;
    }
}

template <class OnSubfolder>
void reportLinkTarget(TraverserCallback& callback, const NativeFolderEntry& target, OnSubfolder&& onSubfolder)
{
    if (target.type == ItemType::folder)
        onSubfolder(target.itemName, true);
    else
        callback.onFile({target.itemName, target.fileSize, target.modTime, target.filePrint, true});
}

// The item task's work done in place, with its retries counted and answered as the scheduler would.
std::optional<NativeFolderEntry> queryItem(const GetItemDetails& task, TraverserCallback& callback)
{
    for (size_t retryNumber = 0;; ++retryNumber)
        try
        {
            return task(TravContext{});
        }
        catch (const kiv::FileError& e)
        {
            if (reportTaskError(callback, task.itemName, e.toString(), std::chrono::steady_clock::now(), retryNumber) ==
                TraverserCallback::HandleError::ignore)
                return std::nullopt;
        }
}

// What the result handlers below do for a listing, on the worker that read it: every call into the
// callback stays inside this one task, so the calls of one folder never overlap. An item's query and
// a followed link are asked right here instead of as tasks of their own.
void reportOnReadingTask(const PathString& folderPath, NativeFolderListing& listing, TraverserCallback& callback)
{
    listing.reported = true;
    try
    {
        ListedNameCheck nameCheck(folderPath);
        // A listing that changes while it is read may repeat a name: two tasks must never fill one folder.
        std::unordered_set<std::string_view> folderNames;
        const auto onSubfolder = [&](const PathString& itemName, bool isFollowedSymlink)
        {
            if (!folderNames.insert(itemName.view()).second)
                return;
            if (std::shared_ptr<TraverserCallback> sub = callback.onFolder({itemName, isFollowedSymlink}))
                listing.subfolders.emplace_back(kiv::appendPath(folderPath, itemName), std::move(sub));
        };
        const auto onLinkToFollow = [&](const PathString& itemName)
        {
            if (const std::optional<NativeFolderEntry> target = queryItem(GetItemDetails{folderPath, itemName, true, listing.self}, callback))
                // the listing's name: the set of folder names refers to the listing's entries
                reportLinkTarget(callback, *target, [&](const PathString&, bool followed) { onSubfolder(itemName, followed); });
        };

        for (NativeFolderEntry& entry : listing.entries)
        {
            if (!nameCheck.accept(callback, entry.itemName))
                continue;
            if (entry.queryFailed)
            {
                std::optional<NativeFolderEntry> details = queryItem(GetItemDetails{folderPath, entry.itemName, false, listing.self}, callback);
                if (!details)
                    continue;
                entry = std::move(*details);
            }
            reportEntry(callback, entry, onSubfolder, onLinkToFollow);
        }
        callback.onListingReported();
    }
    catch (...) // a callback's own exception ends the traversal; it must not pass for a failure of the listing
    {
        listing.callbackFailure = std::current_exception();
    }
    listing.entries = {}; // freed by the thread that allocated them, not by the one scheduling the subfolders
}

struct NativeResultHandlers
{
    // Defined first: the handlers below use its deduced type.
    static auto scheduleSubfolder(NativeScheduler& scheduler, const PathString& folderPath, const Ancestry& folder, const TravContext& context)
    {
        return [&scheduler, &folderPath, &folder, &context](const PathString& itemName, bool isFollowedSymlink)
        {
            if (std::shared_ptr<TraverserCallback> sub = context.callback->onFolder({itemName, isFollowedSymlink}))
                scheduler.run(GetDirContent{kiv::appendPath(folderPath, itemName), folder}, TravContext{{}, 0, std::move(sub)}, false);
        };
    }

    void onResult(NativeScheduler& scheduler, GetDirContent&& task, TravContext&& context, NativeFolderListing&& listing)
    {
        if (listing.reported)
        {
            if (listing.callbackFailure)
                std::rethrow_exception(listing.callbackFailure);
            for (auto& [subfolderPath, sub] : listing.subfolders)
                scheduler.run(GetDirContent{std::move(subfolderPath), listing.self}, TravContext{{}, 0, std::move(sub)}, false);
            return;
        }
        ListedNameCheck nameCheck(task.folderPath);
        for (NativeFolderEntry& entry : listing.entries)
        {
            if (!nameCheck.accept(*context.callback, entry.itemName))
                continue;
            if (entry.queryFailed)
                scheduler.run(GetItemDetails{task.folderPath, entry.itemName, false, listing.self}, TravContext{entry.itemName, 0, context.callback},
                              false);
            else
                dispatch(scheduler, task.folderPath, listing.self, context, entry);
        }
    }

    void onResult(NativeScheduler& scheduler, GetItemDetails&& task, TravContext&& context, std::optional<NativeFolderEntry>&& entry)
    {
        if (!entry)
            return;
        if (!task.followLink)
            return dispatch(scheduler, task.folderPath, task.folder, context, *entry);
        reportLinkTarget(*context.callback, *entry, scheduleSubfolder(scheduler, task.folderPath, entry->folder, context));
    }

    static void dispatch(NativeScheduler& scheduler, const PathString& folderPath, const Ancestry& folder, const TravContext& context,
                         const NativeFolderEntry& entry)
    {
        reportEntry(*context.callback, entry, scheduleSubfolder(scheduler, folderPath, folder, context), [&](const PathString& itemName)
        {
            scheduler.run(GetItemDetails{folderPath, itemName, true, folder}, TravContext{itemName, 0, context.callback}, false);
        });
    }
};
}

void traverseNativeFolders(const std::vector<std::pair<PathString, std::shared_ptr<AFS::TraverserCallback>>>& folders, size_t parallelOps)
{
    std::vector<std::pair<NativeScheduler::AnyTask, TravContext>> initialTasks;
    for (const auto& [folderPath, callback] : folders)
        initialTasks.emplace_back(GetDirContent{folderPath, nullptr}, TravContext{{}, 0, callback});

    NativeResultHandlers handlers;
    NativeScheduler scheduler(std::move(initialTasks), std::max<size_t>(parallelOps, 1), "Native Traverser", handlers);
}
}
