// The background work behind the configuration history's upkeep: which history files have gone
// (checked in parallel, answered within a bound, a check that does not finish in time counting as
// present), the notes stored in a configuration file, and applying read notes to the history's view.
// The checks and reads run on detached threads of a bounded pool and never report errors: a check
// that fails for any reason means "missing", a file whose notes cannot be read has none.
//
//   /jobs/a.mwr_gui present, /jobs/gone.mwr_gui deleted       => missing: /jobs/gone.mwr_gui
//   a check still blocking 2 s after the checks started       => counted as present
//   notes read for an entry the user removed in the meantime  => dropped
#pragma once

#include "kiv/thread.h"
#include "ui/view/config_view.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace mrq
{
// Existence checks wait on storage and cost no processor time: enough threads to overlap slow
// storage, without one per file for a history of a thousand entries.
inline constexpr size_t historyUpkeepThreadsMax = 32;
// Reading notes parses XML: a few threads leave the GUI thread its processor while a large history is
// read (a file that blocks holds up one of them).
inline constexpr size_t historyNotesThreadsMax = 4;
inline constexpr std::chrono::seconds historyCheckBound{2};

// Runs work(path) for every path, in list order, on at most threadsMax detached threads; each result
// arrives through its own future, and takeFutures gets all of them before the first thread starts (so
// that what the caller does with them does not compete with the workers for memory and processor).
// A path waits until a thread is free: a blocking path holds up only its thread. Results nobody waits
// for any more are dropped when they arrive.
template <class Result, class TakeFutures>
void runPerPath(const std::vector<PathString>& filePaths, std::function<Result(const PathString&)> work, size_t threadsMax,
                TakeFutures&& takeFutures)
{
    struct Jobs
    {
        std::vector<PathString> paths;
        std::vector<std::promise<Result>> results;
        std::function<Result(const PathString&)> work;
        std::atomic<size_t> next{0};
    };
    auto jobs = std::make_shared<Jobs>();
    jobs->paths = filePaths;
    jobs->results.resize(filePaths.size());
    jobs->work = std::move(work);

    std::vector<std::future<Result>> futures;
    futures.reserve(filePaths.size());
    for (std::promise<Result>& result : jobs->results)
        futures.push_back(result.get_future());
    takeFutures(std::move(futures));

    const auto workOnJobs = [jobs] {
        for (size_t pos = jobs->next++; pos < jobs->paths.size(); pos = jobs->next++)
            jobs->results[pos].set_value(jobs->work(jobs->paths[pos]));
    };
    // The caller (the GUI thread) starts one thread; that one starts the others, and when the system
    // refuses more threads it does the work with those it has.
    if (!filePaths.empty())
        kiv::InterruptibleThread([workOnJobs, helpers = std::min(threadsMax, filePaths.size()) - 1] {
            try
            {
                for (size_t i = 0; i < helpers; ++i)
                    kiv::InterruptibleThread(workOnJobs).detach();
            }
            catch (const std::system_error&)
            {
            }
            workOnJobs();
        }).detach();
}

// The time the checks are bounded by: the steady clock, or a test's.
class CheckClock
{
public:
    virtual ~CheckClock() = default;
    virtual std::chrono::steady_clock::time_point now() const = 0;
    // Until the result is there (true) or the deadline has passed (false).
    virtual bool waitUntil(const std::future<bool>& result, std::chrono::steady_clock::time_point deadline) const = 0;
};
const CheckClock& steadyCheckClock();

// kiv::getItemType succeeds: the file (or whatever is there) can be reached.
bool isItemAvailable(const PathString& itemPath);

// The paths whose check finished with "not available", in list order. Waits for the checks one after
// the other until the bound after their start has passed; from the first check still running then on,
// only those already finished count.
std::vector<PathString> findMissingFiles(const std::vector<PathString>& filePaths,
                                         const std::function<bool(const PathString&)>& isAvailable = isItemAvailable,
                                         const CheckClock& clock = steadyCheckClock());

// The notes of a .mwr_gui or .mwr_batch file; empty when it cannot be read.
std::wstring readConfigNotes(const PathString& filePath);

// True when the entry is there and its notes changed, so that the grid must be repainted.
bool applyReadNotes(ConfigView& view, const PathString& filePath, const std::wstring& notes);
}
