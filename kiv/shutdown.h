// The end actions of a run, shutting the computer down and putting it to sleep through
// systemd-logind, and the callbacks that let long-lived objects save their state before the process
// is ended. Both end actions ask politely: logind lets programs that hold delay locks save their
// work, refuses while a program blocks it (also when we run as root), and is never asked to prompt
// for a password. Failures throw FileError "Unable to shut down the system." with logind's answer as
// details.
#pragma once

#include "kiv/sys_error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct sd_bus;

namespace kiv
{
// Runs the shutdown callbacks first when called on the main thread.
void shutdownSystem();
// Shutdown callbacks are not run for sleep.
void suspendSystem();

// Only a weak reference is kept: releasing the shared pointer unregisters the callback. Ignored after
// the callbacks have run.
void onSystemShutdownRegister(const std::shared_ptr<std::function<void()>>& callback);

// Calls every live callback once, in registration order, swallowing their exceptions (a callback
// cannot stop a shutdown); afterwards the registry is gone: later registrations are ignored and a
// second run calls nothing.
void runShutdownCallbacks();

namespace impl
{
// The methods of logind's manager object (org.freedesktop.login1.Manager at /org/freedesktop/login1
// on the system bus) that the end actions call. Failures throw SysError with the call and the bus
// error's name and message.
class LogindManager
{
public:
    virtual ~LogindManager() = default;

    // method(t flags), such as PowerOffWithFlags; LogindMethodUnknown from a logind older than 248.
    virtual void callWithFlags(const std::string& method, uint64_t flags) = 0;
    // method(b interactive), such as PowerOff.
    virtual void callWithInteractive(const std::string& method, bool interactive) = 0;
};

class LogindMethodUnknown : public SysError
{
public:
    using SysError::SysError;
};

// Makes block inhibitors count for root too; without it root's calls override them.
inline constexpr uint64_t LOGIND_ROOT_CHECK_INHIBITORS = 1;

// A manager reached over the bus that openBus returns (owned by the manager for one call).
std::unique_ptr<LogindManager> makeLogindManager(std::function<sd_bus*()> openBus);

// The system bus's logind, or the one a test installed.
LogindManager& getLogindManager();
// Installs a replacement (null restores the system's); the caller keeps it alive while installed.
void setLogindManagerForTesting(LogindManager* replacement);
}
}
