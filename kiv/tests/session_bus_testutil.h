// A private session bus for the tests that need one, without a display.
#pragma once

#include "kiv/child_watchdog.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace kiv::test
{
// A dbus-daemon of the test's own, named by DBUS_SESSION_BUS_ADDRESS while it runs (the variable goes
// with it), and ended with the test process however that ends. Throws std::runtime_error when the daemon does not start.
class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const std::string& address() const { return address_; }
    pid_t daemonPid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::optional<ChildWatchdog> tie_;
    std::string address_;
};
}
