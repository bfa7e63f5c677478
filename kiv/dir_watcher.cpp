#include "kiv/dir_watcher.h"

#include "kiv/fd_guard.h"
#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/mount_table.h"
#include "kiv/sys_error.h"
#include "kiv/thread.h"
#include "kiv/utf.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv
{
namespace impl
{
DirWatcherHooks dirWatcherHooks;
}

namespace
{
constexpr uint32_t CHANGE_EVENTS = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB;
constexpr uint32_t SELF_EVENTS = IN_DELETE_SELF | IN_MOVE_SELF; // IN_UNMOUNT and IN_IGNORED come unasked
constexpr uint32_t SUBFOLDER_MASK = CHANGE_EVENTS | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;
// The watched folder itself may be a link to a folder: it is what the user chose.
constexpr uint32_t ROOT_MASK = CHANGE_EVENTS | SELF_EVENTS | IN_ONLYDIR | IN_EXCL_UNLINK;
constexpr size_t READ_BUFFER_SIZE = 65'536;

std::wstring cannotMonitor(const PathString& folderPath)
{
    return formatFileMessage(L"Cannot monitor directory %x.", folderPath);
}

int addWatch(int inotifyFd, const PathString& path, uint32_t mask)
{
    if (impl::dirWatcherHooks.addWatch)
        return impl::dirWatcherHooks.addWatch(inotifyFd, path.c_str(), mask);
    return ::inotify_add_watch(inotifyFd, path.c_str(), mask);
}

struct SharedData
{
    std::mutex lock;
    std::vector<DirWatcher::Change> changes;
    std::optional<std::wstring> error; // the first one; kept until the watcher ends
    bool rootUnavailable = false;     // never reset
};

// The tree's watches and the names they stand for. Used by the constructor, then by the reader only.
class WatchTree
{
public:
    WatchTree(const PathString& rootPath, int inotifyFd) : rootPath_(rootPath), inotifyFd_(inotifyFd) {}

    // The root is watched first, so nothing created during the scan of the tree is missed.
    void watchRoot() // throw SysError
    {
        const int wd = addWatch(inotifyFd_, rootPath_, ROOT_MASK);
        if (wd < 0)
            KIV_THROW_LAST_SYS_ERROR("inotify_add_watch");
        rootWd_ = wd;
        relPaths_[wd] = PathString();
        scanFolders({wd}, nullptr);
    }

    int rootWd() const { return rootWd_; }

    // Null for a watch already removed.
    const PathString* relPathOf(int wd) const
    {
        const auto it = relPaths_.find(wd);
        return it == relPaths_.end() ? nullptr : &it->second;
    }

    PathString fullPath(const PathString& relPath) const { return relPath.empty() ? rootPath_ : appendPath(rootPath_, relPath); }

    // A new folder named in its parent's watch: watched, then its entries listed; each entry found is
    // a change of its own.
    void addFolder(int parentWd, const PathString& name, std::vector<DirWatcher::Change>& changes) // throw SysError
    {
        if (const std::optional<int> wd = watchChild(parentWd, name))
            scanFolders({*wd}, &changes);
    }

    // The work put off because a folder had been moved before its events were read: done once its
    // move has given it its new name; dropped when it left the tree.
    void retryDeferred(std::vector<DirWatcher::Change>& changes) // throw SysError
    {
        std::vector<Deferred> deferred;
        deferred.swap(deferred_);
        std::vector<int> toScan;
        for (Deferred& item : deferred)
        {
            const PathString* relPath = relPathOf(item.wd);
            if (!relPath)
                continue;
            if (*relPath == item.relPathThen)
                deferred_.push_back(std::move(item));
            else if (item.childName.empty())
                toScan.push_back(item.wd);
            else if (const std::optional<int> wd = watchChild(item.wd, item.childName))
                toScan.push_back(*wd);
        }
        scanFolders(std::move(toScan), &changes);
    }

    // A folder moved within the tree keeps its watches; only the names change. False when the folder
    // had no watch: it was moved before its creation was read.
    bool renameFolder(const PathString& oldRelPath, const PathString& newRelPath)
    {
        bool watched = false;
        for (auto& [wd, relPath] : relPaths_)
            if (wd != rootWd_)
                if (const std::optional<PathString> rest = stripFolderPrefix(relPath, oldRelPath))
                {
                    watched = watched || rest->empty();
                    relPath = rest->empty() ? newRelPath : appendPath(newRelPath, *rest);
                }
        return watched;
    }

    // A folder moved out of the tree: the kernel would go on reporting its changes under the old names.
    void removeFolder(const PathString& relPath)
    {
        for (auto it = relPaths_.begin(); it != relPaths_.end();)
            if (it->first != rootWd_ && stripFolderPrefix(it->second, relPath))
            {
                ::inotify_rm_watch(inotifyFd_, it->first); // fails only for a watch the kernel dropped already
                it = relPaths_.erase(it);
            }
            else
                ++it;
    }

    void forget(int wd) { relPaths_.erase(wd); }

    // A volume mounted or unmounted at the folder: its watches stand for what is no longer there. It
    // is watched afresh through its parent's watch, without reporting its entries; nothing happens
    // while its parent has no watch yet (the parent's scan will come to it).
    void rewatchFolder(const PathString& relPath) // throw SysError
    {
        removeFolder(relPath);
        const std::string_view path = relPath.view();
        const size_t separator = path.rfind(FILE_NAME_SEPARATOR);
        const PathString parentRel = separator == std::string_view::npos ? PathString() : PathString(path.substr(0, separator));
        const PathString name = separator == std::string_view::npos ? relPath : PathString(path.substr(separator + 1));
        for (const auto& [wd, folderRel] : relPaths_)
            if (folderRel == parentRel)
            {
                if (const std::optional<int> childWd = watchChild(wd, name))
                    scanFolders({*childWd}, nullptr);
                return;
            }
    }

private:
    static std::optional<PathString> stripFolderPrefix(const PathString& relPath, const PathString& folder)
    {
        const std::string_view path = relPath.view();
        const std::string_view prefix = folder.view();
        if (path == prefix)
            return PathString();
        if (path.size() > prefix.size() && path.substr(0, prefix.size()) == prefix && path[prefix.size()] == '/')
            return PathString(path.substr(prefix.size() + 1));
        return std::nullopt;
    }

    struct Deferred
    {
        int wd;               // the folder to scan, or the parent of the folder to watch
        PathString childName; // empty: scan the folder itself
        PathString relPathThen;
    };

    // True when the name still leads to the watched folder (adding a watch to a watched folder gives
    // its descriptor again). A folder moved away under the reader is not there.
    bool isStillAt(int wd)
    {
        const int found = addWatch(inotifyFd_, fullPath(relPaths_.at(wd)), wd == rootWd_ ? ROOT_MASK : SUBFOLDER_MASK);
        if (found >= 0 && !relPaths_.contains(found))
            ::inotify_rm_watch(inotifyFd_, found); // another folder has taken the name
        return found == wd;
    }

    // The child's watch; none when the child is gone, or (deferred) when its parent is no longer
    // where the reader thinks.
    std::optional<int> watchChild(int parentWd, const PathString& name) // throw SysError
    {
        const PathString& parentRel = relPaths_.at(parentWd);
        const PathString childRel = parentRel.empty() ? name : appendPath(parentRel, name);
        const int wd = addWatch(inotifyFd_, fullPath(childRel), SUBFOLDER_MASK);
        if (wd >= 0)
        {
            relPaths_[wd] = childRel;
            return wd;
        }
        if (errno != ENOENT && errno != ENOTDIR)
            KIV_THROW_LAST_SYS_ERROR("inotify_add_watch");
        if (!isStillAt(parentWd))
            deferred_.push_back({parentWd, name, parentRel});
        return std::nullopt;
    }

    // Iterative, so a deep tree needs no deep stack. changes null: the initial tree, reported to nobody.
    void scanFolders(std::vector<int> pending, std::vector<DirWatcher::Change>* changes) // throw SysError
    {
        while (!pending.empty())
        {
            const int wd = pending.back();
            pending.pop_back();
            const PathString relPath = relPaths_.at(wd);
            const PathString folderPath = fullPath(relPath);

            DIR* folder = ::opendir(folderPath.c_str());
            if (!folder)
            {
                if (errno != ENOENT && errno != ENOTDIR)
                    KIV_THROW_LAST_SYS_ERROR("opendir(" + toStdString(folderPath) + ")");
                if (!isStillAt(wd))
                    deferred_.push_back({wd, PathString(), relPath});
                continue;
            }
            const std::unique_ptr<DIR, int (*)(DIR*)> folderGuard(folder, ::closedir);
            std::vector<PathString> subfolders;
            for (;;)
            {
                errno = 0;
                const dirent* entry = ::readdir(folder);
                if (!entry)
                {
                    if (errno != 0)
                        KIV_THROW_LAST_SYS_ERROR("readdir(" + toStdString(folderPath) + ")");
                    break;
                }
                const std::string_view name(entry->d_name);
                if (name == "." || name == "..")
                    continue;
                if (changes)
                    changes->push_back({DirWatcher::Action::created, appendPath(folderPath, PathString(name))});

                bool isFolder = entry->d_type == DT_DIR;
                if (entry->d_type == DT_UNKNOWN)
                {
                    struct stat info;
                    isFolder = ::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
                }
                if (isFolder)
                    subfolders.emplace_back(name);
            }

            for (const PathString& name : subfolders)
                if (const std::optional<int> childWd = watchChild(wd, name))
                    pending.push_back(*childWd);
        }
    }

    const PathString rootPath_;
    const int inotifyFd_;
    int rootWd_ = -1;
    std::unordered_map<int, PathString> relPaths_;
    std::vector<Deferred> deferred_;
};

// The mounts at and below the watched folder, as (mount id, mount point). A volume mounted or
// unmounted there changes the tree without a single inotify event for what it brings or takes away.
class TreeMounts
{
public:
    explicit TreeMounts(const PathString& rootPath)
    {
        char* resolved = ::realpath(rootPath.c_str(), nullptr); // the mount table holds paths without links
        realRoot_ = resolved ? std::string(resolved) : std::string(rootPath.view());
        std::free(resolved);
        prefix_ = realRoot_.ends_with('/') ? realRoot_ : realRoot_ + '/';
    }

    std::set<std::pair<uint64_t, std::string>> read() const // throw SysError
    {
        std::set<std::pair<uint64_t, std::string>> mounts;
        for (const MountTableEntry& entry : readMountTable())
        {
            const std::string_view mountPoint = entry.mountPoint.view();
            if (mountPoint == realRoot_ || mountPoint.starts_with(prefix_))
                mounts.emplace(entry.mountId, std::string(mountPoint));
        }
        return mounts;
    }

    bool isRoot(const std::string& mountPoint) const { return mountPoint == realRoot_; }
    // Of a mount point below the root.
    PathString relPathOf(const std::string& mountPoint) const { return PathString(std::string_view(mountPoint).substr(prefix_.size())); }

private:
    std::string realRoot_;
    std::string prefix_;
};

class ChangeReader
{
public:
    // mountInfoFd -1: mounts are not followed.
    ChangeReader(std::shared_ptr<SharedData> shared, std::unique_ptr<WatchTree> tree, int inotifyFd, int stopFd, int mountInfoFd,
                 std::optional<std::set<std::pair<uint64_t, std::string>>> mounts) :
        shared_(std::move(shared)), tree_(std::move(tree)), inotifyFd_(inotifyFd), stopFd_(stopFd), mountInfoFd_(mountInfoFd),
        treeMounts_(tree_->fullPath(PathString())), mounts_(std::move(mounts)) {}

    void run()
    {
        const PathString rootPath = tree_->fullPath(PathString());
        try
        {
            readLoop();
        }
        catch (const SysError& e)
        {
            std::lock_guard guard(shared_->lock);
            if (!shared_->error)
                shared_->error = cannotMonitor(rootPath) + L"\n\n" + e.toString();
        }
    }

private:
    void readLoop() // throw SysError
    {
        // 8-byte units: inotify_event's fields are aligned in it
        std::vector<uint64_t> storage(READ_BUFFER_SIZE / sizeof(uint64_t));
        char* const buffer = reinterpret_cast<char*>(storage.data());
        for (;;)
        {
            if (impl::dirWatcherHooks.beforeRead)
                impl::dirWatcherHooks.beforeRead();

            pollfd fds[3] = {{stopFd_, POLLIN, 0}, {inotifyFd_, POLLIN, 0}, {mountInfoFd_, POLLPRI, 0}};
            if (::poll(fds, mountInfoFd_ >= 0 ? 3 : 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                KIV_THROW_LAST_SYS_ERROR("poll");
            }
            if (fds[0].revents != 0)
                return;
            // The tree's own events first: an unmount's IN_IGNORED are queued before the table changes.
            // The poll has taken the table's flag: the change is handled in this pass whatever the read gives.
            if (fds[1].revents != 0)
            {
                const ssize_t bytesRead = ::read(inotifyFd_, buffer, READ_BUFFER_SIZE);
                if (bytesRead < 0 && errno != EINTR && errno != EAGAIN)
                    KIV_THROW_LAST_SYS_ERROR("read(inotify)");
                if (bytesRead >= 0 && !processBuffer(buffer, static_cast<size_t>(bytesRead)))
                    return;
            }
            if (fds[2].revents != 0 && !processMountChange())
                return;
        }
    }

    // Each folder where a volume was mounted or unmounted is reported as updated and watched afresh;
    // the root itself covered or uncovered is unavailable. False once the root is gone.
    bool processMountChange() // throw SysError
    {
        if (!mounts_)
            return true;
        std::set<std::pair<uint64_t, std::string>> mounts = treeMounts_.read();
        std::set<std::string> changedMountPoints;
        for (const auto& mount : mounts)
            if (!mounts_->contains(mount))
                changedMountPoints.insert(mount.second);
        for (const auto& mount : *mounts_)
            if (!mounts.contains(mount))
                changedMountPoints.insert(mount.second);
        mounts_ = std::move(mounts);

        std::vector<DirWatcher::Change> changes;
        std::vector<std::string> rewatched;
        bool rootGone = false;
        for (const std::string& mountPoint : changedMountPoints)
        {
            if (treeMounts_.isRoot(mountPoint))
            {
                rootGone = true;
                break;
            }
            if (std::any_of(rewatched.begin(), rewatched.end(), [&](const std::string& folder) { return mountPoint.starts_with(folder + '/'); }))
                continue; // watched afresh with the folder above it
            rewatched.push_back(mountPoint);
            const PathString relPath = treeMounts_.relPathOf(mountPoint);
            changes.push_back({DirWatcher::Action::updated, tree_->fullPath(relPath)});
            tree_->rewatchFolder(relPath);
        }

        std::lock_guard guard(shared_->lock);
        shared_->changes.insert(shared_->changes.end(), std::make_move_iterator(changes.begin()), std::make_move_iterator(changes.end()));
        if (rootGone)
            shared_->rootUnavailable = true;
        return !rootGone;
    }

    // False once the root is gone: nothing more is read.
    bool processBuffer(const char* buffer, size_t size) // throw SysError
    {
        // A folder move within the tree is a MOVED_FROM and a MOVED_TO with one cookie in one read.
        std::unordered_set<uint32_t> movedToCookies;
        std::vector<const inotify_event*> events;
        for (size_t offset = 0; offset < size;)
        {
            if (size - offset < sizeof(inotify_event))
                throw SysError(formatSystemErrorText("read(inotify)", L"", L"Corrupt data returned."));
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->len > size - offset - sizeof(inotify_event))
                throw SysError(formatSystemErrorText("read(inotify)", L"", L"Corrupt data returned."));
            if ((event->mask & (IN_MOVED_TO | IN_ISDIR)) == (IN_MOVED_TO | IN_ISDIR))
                movedToCookies.insert(event->cookie);
            events.push_back(event);
            offset += sizeof(inotify_event) + event->len;
        }

        std::vector<DirWatcher::Change> changes;
        std::unordered_map<uint32_t, PathString> movedFromFolders;
        bool rootGone = false;
        for (const inotify_event* event : events)
            if (!processEvent(*event, movedToCookies, movedFromFolders, changes))
            {
                rootGone = true;
                break;
            }
        if (!rootGone)
            tree_->retryDeferred(changes);

        std::lock_guard guard(shared_->lock);
        shared_->changes.insert(shared_->changes.end(), std::make_move_iterator(changes.begin()), std::make_move_iterator(changes.end()));
        if (rootGone)
            shared_->rootUnavailable = true;
        return !rootGone;
    }

    bool processEvent(const inotify_event& event, const std::unordered_set<uint32_t>& movedToCookies,
                      std::unordered_map<uint32_t, PathString>& movedFromFolders, std::vector<DirWatcher::Change>& changes)
    {
        if (event.mask & IN_Q_OVERFLOW)
        {
            changes.push_back({DirWatcher::Action::created, PathString(DIR_WATCHER_OVERFLOW_PATH)});
            return true;
        }
        if (event.wd == tree_->rootWd() && (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)))
            return false;
        if (event.mask & IN_IGNORED)
        {
            tree_->forget(event.wd);
            return true;
        }
        const PathString* folderRel = tree_->relPathOf(event.wd);
        if (!folderRel || event.len == 0) // a removed watch's late events; a folder's own events
            return true;

        const std::string_view name(event.name, ::strnlen(event.name, event.len)); // NUL-padded
        const PathString relPath = folderRel->empty() ? PathString(name) : appendPath(*folderRel, PathString(name));
        const bool isFolder = event.mask & IN_ISDIR;

        if (event.mask & (IN_CREATE | IN_MOVED_TO))
        {
            changes.push_back({DirWatcher::Action::created, tree_->fullPath(relPath)});
            if (isFolder)
            {
                const auto movedFrom = (event.mask & IN_MOVED_TO) ? movedFromFolders.find(event.cookie) : movedFromFolders.end();
                bool watched = false;
                if (movedFrom != movedFromFolders.end())
                {
                    watched = tree_->renameFolder(movedFrom->second, relPath);
                    movedFromFolders.erase(movedFrom);
                }
                if (!watched)
                    tree_->addFolder(event.wd, PathString(name), changes);
            }
        }
        else if (event.mask & (IN_DELETE | IN_MOVED_FROM))
        {
            changes.push_back({DirWatcher::Action::deleted, tree_->fullPath(relPath)});
            if (isFolder && (event.mask & IN_MOVED_FROM))
            {
                if (movedToCookies.contains(event.cookie))
                    movedFromFolders[event.cookie] = relPath;
                else
                    tree_->removeFolder(relPath);
            }
        }
        else if (event.mask & (IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB))
        {
            if (!isFolder)
                changes.push_back({DirWatcher::Action::updated, tree_->fullPath(relPath)});
        }
        return true;
    }

    const std::shared_ptr<SharedData> shared_;
    const std::unique_ptr<WatchTree> tree_;
    const int inotifyFd_;
    const int stopFd_;
    const int mountInfoFd_;
    const TreeMounts treeMounts_;
    std::optional<std::set<std::pair<uint64_t, std::string>>> mounts_; // none: not followed
};
}

struct DirWatcher::Impl
{
    // Declared first so that they are closed last, after the reader has ended.
    std::optional<FdGuard> inotifyFd;
    std::optional<FdGuard> stopFd;
    std::optional<FdGuard> mountInfoFd;
    std::shared_ptr<SharedData> shared = std::make_shared<SharedData>();
    // Its body turns an allocation failure into the program's out-of-memory exit.
    InterruptibleThread reader;

    ~Impl()
    {
        if (reader.joinable())
        {
            const uint64_t one = 1;
            // An eventfd write fails only when the counter would overflow, which one write cannot.
            while (::write(stopFd->get(), &one, sizeof(one)) < 0 && errno == EINTR)
                ;
            reader.join();
        }
    }
};

DirWatcher::DirWatcher(const PathString& folderPath) : folderPath_(folderPath), impl_(std::make_unique<Impl>())
{
    try
    {
        const int inotifyFd = impl_->inotifyFd.emplace(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)).get();
        if (inotifyFd < 0)
            KIV_THROW_LAST_SYS_ERROR("inotify_init1");
        const int stopFd = impl_->stopFd.emplace(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)).get();
        if (stopFd < 0)
            KIV_THROW_LAST_SYS_ERROR("eventfd");

        // Opened before the table is read: a change after the reading is flagged at the first poll.
        const int mountInfoFd = impl_->mountInfoFd.emplace(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC)).get();
        std::optional<std::set<std::pair<uint64_t, std::string>>> mounts;
        if (mountInfoFd >= 0)
            try
            {
                mounts = TreeMounts(folderPath).read();
            }
            catch (const SysError&) {} // a system without the file: mounts are not followed

        auto tree = std::make_unique<WatchTree>(folderPath, inotifyFd);
        tree->watchRoot();

        auto reader = std::make_shared<ChangeReader>(impl_->shared, std::move(tree), inotifyFd, stopFd, mounts ? mountInfoFd : -1, std::move(mounts));
        impl_->reader = InterruptibleThread([reader] {
            setCurrentThreadName("DirWatcher");
            reader->run();
        });
    }
    catch (const SysError& e)
    {
        throw FileError(cannotMonitor(folderPath), e.toString());
    }
    catch (const std::system_error& e)
    {
        throw FileError(cannotMonitor(folderPath), formatSystemErrorText("std::thread", L"", utfConvert<std::wstring>(std::string(e.what()))));
    }
}

DirWatcher::~DirWatcher() = default;

std::vector<DirWatcher::Change> DirWatcher::takeChanges(const std::function<void()>& /*onTick*/, std::chrono::milliseconds /*callbackInterval*/)
{
    std::vector<Change> changes;
    {
        std::lock_guard guard(impl_->shared->lock);
        if (impl_->shared->error)
            throw FileError(*impl_->shared->error);
        changes.swap(impl_->shared->changes);
        if (impl_->shared->rootUnavailable)
            changes.push_back({Action::folderUnavailable, folderPath_});
    }
    return changes;
}
}
