#include "kiv/shutdown.h"

#include "kiv/file_error.h"
#include "kiv/globals.h"
#include "kiv/i18n.h"
#include "kiv/power_management.h"
#include "kiv/sd_bus_call.h"
#include "kiv/thread.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace kiv
{
namespace
{
struct ShutdownCallbacks
{
    std::mutex lock; // registrations may come from any thread
    std::vector<std::weak_ptr<std::function<void()>>> entries;
};

constinit Global<ShutdownCallbacks> globalShutdownCallbacks;
[[maybe_unused]] const bool shutdownCallbacksReady = []
{
    globalShutdownCallbacks.set(std::make_unique<ShutdownCallbacks>());
    return registerGlobalExit<globalShutdownCallbacks>();
}();

class SdBusLogindManager final : public impl::LogindManager
{
public:
    explicit SdBusLogindManager(std::function<sd_bus*()> openBus) : openBus_(std::move(openBus)) {}

    void callWithFlags(const std::string& method, uint64_t flags) override { call(method, "t", flags); }
    void callWithInteractive(const std::string& method, bool interactive) override { call(method, "b", static_cast<int>(interactive)); }

private:
    template <class Argument>
    void call(const std::string& method, const char* signature, Argument argument)
    {
        const impl::SdBusPtr bus(openBus_());
        try
        {
            impl::callSdBusMethod(bus.get(), "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                  method.c_str(), "sd_bus_call_method(org.freedesktop.login1.Manager." + method + ")", signature, argument);
        }
        catch (const impl::SdBusCallError& e)
        {
            if (e.busErrorName() == SD_BUS_ERROR_UNKNOWN_METHOD)
                throw impl::LogindMethodUnknown(e.toString());
            throw;
        }
    }

    std::function<sd_bus*()> openBus_;
};

std::atomic<impl::LogindManager*> testLogindManager{nullptr};

// Not forced: block inhibitors are honoured for root too, and logind never prompts for a password
// (an unattended batch run would wait forever). A logind older than the flag methods gets the
// classic call, non-interactive as well.
void requestPowerAction(const std::string& method)
{
    impl::LogindManager& logind = impl::getLogindManager();
    try
    {
        logind.callWithFlags(method + "WithFlags", impl::LOGIND_ROOT_CHECK_INHIBITORS);
    }
    catch (const impl::LogindMethodUnknown&)
    {
        logind.callWithInteractive(method, false);
    }
}
}

namespace impl
{
std::unique_ptr<LogindManager> makeLogindManager(std::function<sd_bus*()> openBus)
{
    return std::make_unique<SdBusLogindManager>(std::move(openBus));
}

LogindManager& getLogindManager()
{
    LogindManager* const replacement = testLogindManager.load();
    if (replacement)
        return *replacement;
    static LogindManager* const systemManager = new SdBusLogindManager(openSystemBus); // usable during exit
    return *systemManager;
}

void setLogindManagerForTesting(LogindManager* replacement)
{
    testLogindManager = replacement;
}
}

void onSystemShutdownRegister(const std::shared_ptr<std::function<void()>>& callback)
{
    if (const std::shared_ptr<ShutdownCallbacks> callbacks = globalShutdownCallbacks.get())
    {
        std::lock_guard guard(callbacks->lock);
        callbacks->entries.push_back(callback);
    }
}

void runShutdownCallbacks()
{
    if (const std::shared_ptr<ShutdownCallbacks> callbacks = globalShutdownCallbacks.get())
    {
        std::vector<std::weak_ptr<std::function<void()>>> entries;
        {
            std::lock_guard guard(callbacks->lock);
            entries = callbacks->entries;
        }
        for (const std::weak_ptr<std::function<void()>>& entry : entries)
            if (const std::shared_ptr<std::function<void()>> callback = entry.lock())
                try
                {
                    (*callback)();
                }
                catch (...) // an empty function object too
                {
                }
    }
    globalShutdownCallbacks.set(nullptr);
}

void shutdownSystem()
{
    if (runningOnMainThread())
        runShutdownCallbacks();
    try
    {
        activatePrivilege(L"SeShutdownPrivilege");
        requestPowerAction("PowerOff");
    }
    catch (const SysError& e)
    {
        throw FileError(translate(L"Unable to shut down the system."), e.toString());
    }
}

void suspendSystem()
{
    try
    {
        activatePrivilege(L"SeShutdownPrivilege");
        requestPowerAction("Suspend");
    }
    catch (const SysError& e)
    {
        throw FileError(translate(L"Unable to shut down the system."), e.toString());
    }
}
}
