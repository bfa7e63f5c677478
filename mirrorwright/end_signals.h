// The signals that tell the process to end (SIGINT, SIGTERM, SIGHUP), blocked in every thread and
// taken by one watcher thread through a signalfd, so no handler interrupts a system call and no
// thread dies of them. The first one is a user's cancel: the running job stops at its next progress
// report and still writes its log and summary. A second one runs the shutdown callbacks and ends the
// process at once with exit code 3. SIGPIPE is ignored: a closed pipe is a failed write, reported
// where it happens. Failures to set the signals up are SysErrors naming the call.
#pragma once

#include "kiv/fd_guard.h"
#include "mirrorwright/application.h"

#include <atomic>
#include <thread>

namespace mrq
{
// Call first in main(), before any thread starts: threads inherit the blocked set.
void blockEndSignals(); // throw SysError

class EndSignalWatcher : public EndRequests
{
public:
    EndSignalWatcher(); // throw SysError
    ~EndSignalWatcher() override;
    EndSignalWatcher(const EndSignalWatcher&) = delete;
    EndSignalWatcher& operator=(const EndSignalWatcher&) = delete;

    bool endRequested() const override { return signalCount_ > 0; }
    // Also true while the second signal still waits to be read: the watcher may be slower than the
    // run's next output.
    bool endsAtOnce() const override;

private:
    void watch();

    kiv::FdGuard signalFd_;
    kiv::FdGuard stopFd_; // an eventfd that ends the watcher
    std::atomic<int> signalCount_{0};
    std::thread watcher_;
};
}
