// Reading a locked local file from a snapshot of its volume: one snapshot per volume for the whole
// run, made on the first request and shared by every later one; concurrent requests for a volume
// being snapshotted wait for that one creation. A failure is not remembered (the next request tries
// again); every waiter gets it as a kiv::FileError naming its own file, with the cause as details.
// The system's snapshots come from a SnapshotProvider; Linux has none, so its provider reports them
// unavailable.
//
//   two requests on one volume          => one snapshot, two paths inside it
//   a waiter's thread asked to stop     => ThreadStopRequest at once; the creation goes on
//   provider fails                      => FileError "The Volume Shadow Copy Service could not create a
//                                          snapshot of "<file>"." / the provider's text
#pragma once

#include "kiv/path_string.h"
#include "kiv/sys_error.h"

#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace mrq
{
using kiv::PathString;

class SnapshotProvider
{
public:
    virtual ~SnapshotProvider() = default;
    // (volume path, the item's path below it); throw SysError
    virtual std::pair<PathString, PathString> splitVolumePath(const PathString& itemPath) const = 0;
    // The root of a new snapshot of the volume; onWait is called between the waits; throw SysError
    virtual PathString createSnapshot(const PathString& volumePath, const std::function<void()>& onWait) const = 0;
};

// Linux: every request fails with "Shadow copies are not available on Linux."
std::unique_ptr<SnapshotProvider> makeSystemSnapshotProvider();

class ShadowCopy
{
public:
    explicit ShadowCopy(std::unique_ptr<SnapshotProvider> provider) : provider_(std::move(provider)) {}

    // The item's path inside the snapshot; notifyCreating (may be empty) gets the volume path whenever
    // the request has to wait for a snapshot. A request waiting for another thread's creation ends with
    // ThreadStopRequest as soon as its thread is asked to stop. throw FileError, ThreadStopRequest
    PathString makeShadowCopy(const PathString& itemPath, const std::function<void(const PathString& volumePath)>& notifyCreating);

private:
    const std::unique_ptr<SnapshotProvider> provider_;
    std::mutex lock_;
    std::map<PathString, PathString> finished_;                        // volume => snapshot root
    std::map<PathString, std::shared_future<PathString>> inProgress_; // volume => the creation under way
    std::condition_variable_any creationEnded_; // its future is ready, under lock_
};
}
