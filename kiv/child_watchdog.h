// Ties a child process to this one: when this process ends, however it ends (a crash, SIGKILL, an
// exit that skips the destructors), the child gets SIGTERM, and SIGKILL if it is still there five
// seconds later. The tie is a watchdog process forked from this one that waits for the end of a
// pipe whose only writer is this process. Unlike PR_SET_PDEATHSIG it holds for a child that changes
// its user (a server started as root that drops to nobody) and for one started by a thread that ends.
// The constructor throws SysError; ending the tie (destructor) leaves the child running, for its
// owner to end as it always does.
#pragma once

#include <sys/types.h>

namespace kiv
{
class ChildWatchdog
{
public:
    explicit ChildWatchdog(pid_t child);
    ~ChildWatchdog();

    ChildWatchdog(const ChildWatchdog&) = delete;
    ChildWatchdog& operator=(const ChildWatchdog&) = delete;

    pid_t watchdogPid() const { return watchdog_; }

private:
    pid_t watchdog_ = -1;
    int lifeline_ = -1; // the pipe's writing end: closes with this process
};
}
