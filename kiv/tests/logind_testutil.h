// A logind stand-in for tests: serves org.freedesktop.login1.Manager at /org/freedesktop/login1 and
// records every call. A client reaches it over a direct connection of its own (openClient) or over a
// private dbus-daemon on which the fake holds logind's name (startPrivateBus). Inhibit hands out one
// end of a pipe and keeps the other, so a test sees when the lock is released.
#pragma once

#include "kiv/child_watchdog.h"

#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <vector>

namespace kiv::test
{
class FakeLogind
{
public:
    // Without flag methods: the manager of a logind older than PowerOffWithFlags and SuspendWithFlags.
    explicit FakeLogind(bool withFlagMethods = true);
    ~FakeLogind();
    FakeLogind(const FakeLogind&) = delete;
    FakeLogind& operator=(const FakeLogind&) = delete;

    // An error every power call is answered with; set before the first call.
    void failWith(std::string name, std::string message);
    // The error Inhibit is answered with; set before the first call.
    void failInhibitWith(std::string name, std::string message);

    // The client end of a new direct connection; throws SysError.
    sd_bus* openClient();

    // False where no dbus-daemon can be started here; busAddress() then is empty.
    bool startPrivateBus();
    const std::string& busAddress() const { return busAddress_; }
    pid_t daemonPid() const { return daemon_; } // 0 without a private bus

    // "PowerOffWithFlags(t 1)", "Suspend(b false)"; Inhibit calls are listed in locks() instead.
    std::vector<std::string> calls();

    struct Lock
    {
        std::string what, who, why, mode;
        int readEnd;
    };
    std::vector<Lock> locks();
    // Waits a few seconds at most for every copy of the handed-out end to be closed.
    static bool released(const Lock& lock);

private:
    static int onInhibit(sd_bus_message* message, void* self, sd_bus_error* error);
    static int onPowerCall(sd_bus_message* message, void* self, sd_bus_error* error);
    void serve(sd_bus* server);
    const sd_bus_vtable* vtable() const { return withFlagMethods_ ? vtableWithFlags : vtableClassic; }

    static const sd_bus_vtable vtableWithFlags[];
    static const sd_bus_vtable vtableClassic[];

    const bool withFlagMethods_;
    std::string errorName_;
    std::string errorMessage_;
    std::string inhibitErrorName_;
    std::string inhibitErrorMessage_;
    pid_t daemon_ = 0;
    std::optional<ChildWatchdog> daemonTie_; // the daemon ends with a test process that is killed
    std::string busAddress_;
    std::mutex lock_;
    std::vector<std::string> calls_;
    std::vector<Lock> locks_;
    std::vector<std::thread> servers_;
};
}
