/*
 * Maps a file on a volume to its path inside a snapshot of that volume, creating the snapshot when
 * there is none yet. A request looks in finished_, then in inProgress_, and if both lack the
 * volume it registers a future there and becomes the creator. The provider creates the snapshot
 * without lock_ held, so requests for other volumes go on meanwhile. Creator and waiters then
 * leave through the same pending future, which gives them the same root or the same failure.
 */
#include "base/sync/shadow_copy.h"

#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/thread.h"

#include <chrono>

namespace mrq
{
namespace
{
class UnavailableSnapshots : public SnapshotProvider
{
public:
    std::pair<PathString, PathString> splitVolumePath(const PathString& /*itemPath*/) const override
    {
        throw kiv::SysError(kiv::translate(L"Shadow copies are not available on Linux."));
    }
    PathString createSnapshot(const PathString& /*volumePath*/, const std::function<void()>& /*onWait*/) const override
    {
        throw kiv::SysError(kiv::translate(L"Shadow copies are not available on Linux."));
    }
};

// The provider's failure as it travels to every waiter of one creation.
struct SnapshotFailure
{
    std::wstring details;
};
}

std::unique_ptr<SnapshotProvider> makeSystemSnapshotProvider()
{
    return std::make_unique<UnavailableSnapshots>();
}

PathString ShadowCopy::makeShadowCopy(const PathString& itemPath, const std::function<void(const PathString& volumePath)>& notifyCreating)
{
    const auto fail = [&](const std::wstring& details) -> kiv::FileError
    {
        return kiv::FileError(kiv::formatFileMessage(L"The Volume Shadow Copy Service could not create a snapshot of %x.", itemPath), details);
    };

    std::pair<PathString, PathString> volumeAndRel;
    try
    {
        volumeAndRel = provider_->splitVolumePath(itemPath);
    }
    catch (const kiv::SysError& e)
    {
        throw fail(e.toString());
    }
    const auto& [volumePath, relPath] = volumeAndRel;
    const auto inSnapshot = [&relPath](const PathString& root)
    {
        PathString path = root;
        path += PathString(std::string(1, kiv::FILE_NAME_SEPARATOR));
        path += relPath;
        return path;
    };

    std::shared_future<PathString> pending;
    std::optional<std::promise<PathString>> creation;
    {
        // One lock covers both lookups and the registration, so two requests cannot both become
        // the creator for a volume. notifyCreating runs under this lock here and must not call
        // back into the same ShadowCopy.
        std::lock_guard lock(lock_);
        if (auto it = finished_.find(volumePath); it != finished_.end())
            return inSnapshot(it->second);
        if (notifyCreating)
            notifyCreating(volumePath);
        if (auto it = inProgress_.find(volumePath); it != inProgress_.end())
            pending = it->second;
        else
        {
            creation.emplace();
            pending = creation->get_future().share();
            inProgress_.emplace(volumePath, pending);
        }
    }

    if (creation) // this request makes the snapshot; others wait for it
    {
        try
        {
            const PathString root = provider_->createSnapshot(volumePath, [&] { if (notifyCreating) notifyCreating(volumePath); });
            // The root is recorded, the entry removed and the promise fulfilled under one lock: a
            // later request finds the volume in one of the maps, and a waiter cannot miss the
            // notification between testing its future and going to sleep.
            std::lock_guard lock(lock_);
            finished_.emplace(volumePath, root);
            inProgress_.erase(volumePath);
            creation->set_value(root);
        }
        catch (const kiv::SysError& e)
        {
            std::lock_guard lock(lock_);
            inProgress_.erase(volumePath); // not remembered: the next request tries again
            creation->set_exception(std::make_exception_ptr(SnapshotFailure{e.toString()}));
        }
        catch (...)
        {
            {
                std::lock_guard lock(lock_);
                inProgress_.erase(volumePath);
                creation->set_exception(std::current_exception());
            }
            creationEnded_.notify_all();
            throw;
        }
        creationEnded_.notify_all();
    }
    else // a worker asked to stop must not sit out another thread's creation
    {
        // Waits on the condition variable because a plain pending.get() would not react to a stop
        // request. The waiter's own copy of the future stays valid after the map entry is erased.
        std::unique_lock lock(lock_);
        kiv::interruptibleWait(creationEnded_, lock, [&] { return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    }

    try
    {
        return inSnapshot(pending.get());
    }
    catch (const SnapshotFailure& e)
    {
        throw fail(e.details);
    }
}
}
