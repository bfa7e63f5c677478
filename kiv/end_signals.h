// The signals that tell a process to end (SIGINT, SIGTERM, SIGHUP), blocked in every thread and
// taken by one watcher thread through a signalfd, so no handler interrupts a system call and no
// thread dies of them. What a signal does is the program's: a hook it sets is called on the watcher
// thread for each one (a window program posts to its event loop there). Without a hook, or where the
// hook leaves a signal to the watcher, the first one is a user's cancel that the running work reads
// from endRequested, and a second one runs the shutdown callbacks and ends the process at once with
// the exit code given to the watcher. SIGPIPE is ignored: a closed pipe is a failed write, reported
// where it happens. Failures to set the signals up are SysErrors naming the call.
#pragma once

#include "kiv/fd_guard.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace kiv
{
// Call first in main(), before any thread starts: threads inherit the blocked set.
void blockEndSignals(); // throw SysError

class EndSignalWatcher
{
public:
    // Called on the watcher thread with the number of signals so far; true when the hook took care
    // of this one, false to leave it to the watcher's own rule.
    using Hook = std::function<bool(int signalCount)>;

    explicit EndSignalWatcher(uint32_t exitCodeAtOnce); // throw SysError
    ~EndSignalWatcher();
    EndSignalWatcher(const EndSignalWatcher&) = delete;
    EndSignalWatcher& operator=(const EndSignalWatcher&) = delete;

    // Replaces the hook; an empty one removes it. Returns once no call of the old hook runs any more,
    // so what the old one reached may go away afterwards. Never from within the hook.
    void setHook(Hook hook);

    bool endRequested() const { return signalCount_ > 0; }
    // Also true while the second signal still waits to be read: the watcher may be slower than the
    // run's next output.
    bool endsAtOnce() const;

private:
    void watch();

    const uint32_t exitCodeAtOnce_;
    FdGuard signalFd_;
    FdGuard stopFd_; // an eventfd that ends the watcher
    std::atomic<int> signalCount_{0};
    std::mutex hookLock_;
    Hook hook_;
    std::thread watcher_;
};
}
