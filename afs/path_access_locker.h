// Process-wide per-path locks for the back ends whose devices cannot keep two writers apart
// themselves (portable devices, the cloud drive): one PathAccessLocker per path type. A fail-mode lock
// marks its path in use for its life, and every other lock of that path fails at once; wait-mode locks
// of one path take turns. Errors are kiv::SysError, which the operation asking for the lock wraps
// into its own kiv::FileError.
//
//   fail lock held,      fail or wait lock of the same path => "The item %x is currently in use."
//   wait lock held,      wait lock of the same path         => waits for its release
//   wait lock held,      fail lock of the same path         => waits, then marks the path in use
//   locker not there (before start-up, after program end)   => "PathAccessLocker::Lock() function call
//                                                               not allowed during init/shutdown."
//
// A path type opts in by specialising PathLockTraits with the order that decides which paths are one
// (e.g. without letter case) and the item name shown in the message.
#pragma once

#include "kiv/file_error.h"
#include "kiv/globals.h"
#include "kiv/i18n.h"
#include "kiv/path_string.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"

#include <compare>
#include <map>
#include <memory>
#include <mutex>

namespace mrq
{
enum class LockMode
{
    wait = 0, // holds the path's mutex for the lock's life
    fail = 1, // marks the path in use for the lock's life, without holding the mutex
};

template <class Path>
struct PathLockTraits; // static std::weak_ordering compare(const Path&, const Path&);
                       // static kiv::PathString getItemName(const Path&);

namespace impl
{
[[noreturn]] void throwPathInUse(const kiv::PathString& itemName);
[[noreturn]] void throwPathLockerUnavailable();
}

template <class Path>
class PathAccessLocker
{
    struct BlockInfo
    {
        std::mutex lock;
        bool blocked = false;
    };

public:
    PathAccessLocker() = default;
    PathAccessLocker(const PathAccessLocker&) = delete;
    PathAccessLocker& operator=(const PathAccessLocker&) = delete;

    // Filled at program start, emptied at program end.
    static kiv::Global<PathAccessLocker>& holder()
    {
        static_cast<void>(&holderFilled_); // instantiates the start-up filling
        return holder_;
    }

    class Lock
    {
    public:
        Lock(const Path& path, LockMode mode) : mode_(mode), blockInfo_(acquireBlockInfo(path))
        {
            std::unique_lock blockLock(blockInfo_->lock); // waits while a wait-mode lock of the path lives
            if (blockInfo_->blocked)
                impl::throwPathInUse(PathLockTraits<Path>::getItemName(path)); // blockInfo_ is dropped with us

            if (mode_ == LockMode::fail)
                blockInfo_->blocked = true;
            else
                blockLock.release(); // kept locked until our destruction
        }

        ~Lock()
        {
            if (mode_ == LockMode::fail)
            {
                std::lock_guard guard(blockInfo_->lock);
                blockInfo_->blocked = false;
            }
            else
                blockInfo_->lock.unlock();
        }

        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        const LockMode mode_;
        const std::shared_ptr<BlockInfo> blockInfo_;
    };

private:
    struct PathLess
    {
        bool operator()(const Path& lhs, const Path& rhs) const { return PathLockTraits<Path>::compare(lhs, rhs) < 0; }
    };

    static std::shared_ptr<BlockInfo> acquireBlockInfo(const Path& path)
    {
        const std::shared_ptr<PathAccessLocker> locker = holder().get();
        if (!locker)
            impl::throwPathLockerUnavailable();

        std::lock_guard guard(locker->lock_);
        std::erase_if(locker->blockInfos_, [](const auto& entry) { return entry.second.expired(); });

        std::weak_ptr<BlockInfo>& entry = locker->blockInfos_[path];
        if (std::shared_ptr<BlockInfo> existing = entry.lock())
            return existing;
        auto blockInfo = std::make_shared<BlockInfo>();
        entry = blockInfo;
        return blockInfo;
    }

    static bool fillHolder()
    {
        holder_.set(std::make_unique<PathAccessLocker>());
        return kiv::registerGlobalExit<holder_>();
    }

    std::mutex lock_;
    // Only paths with live locks plus those expired since the last sweep: the sweep stays cheap.
    std::map<Path, std::weak_ptr<BlockInfo>, PathLess> blockInfos_;

    static constinit inline kiv::Global<PathAccessLocker> holder_;
    static inline const bool holderFilled_ = fillHolder();
};
}
