// ctest-labels: tsan
#include "kiv/shutdown.h"

#include "kiv/file_error.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/logind_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace kiv;

namespace
{
// Installed for the whole test program, so that no test can ever reach the system's logind.
class RefusingLogind final : public impl::LogindManager
{
public:
    // The argument reaches the error text, so a test that forgot its own manager shows which
    // method it tried to call.
    void callWithFlags(const std::string& method, uint64_t) override { throw SysError(L"test refuses " + utfConvert<std::wstring>(method)); }
    void callWithInteractive(const std::string& method, bool) override { throw SysError(L"test refuses " + utfConvert<std::wstring>(method)); }
};
RefusingLogind refusingLogind;
// The comma expression calls the setter while globals are initialized, before main starts any
// test. It must stay below refusingLogind, because globals of one file are constructed in the
// order of their definitions.
[[maybe_unused]] const bool refusingLogindInstalled = (impl::setLogindManagerForTesting(&refusingLogind), true);

// Swaps in a manager for one scope. The destructor puts refusingLogind back, not whatever was
// installed before, so nested scopes would not restore the outer manager. Declare the manager
// before the scope: locals are destroyed in reverse order, and the installed pointer then never
// outlives its object.
class ScopedLogind
{
public:
    explicit ScopedLogind(impl::LogindManager& manager) { impl::setLogindManagerForTesting(&manager); }
    ~ScopedLogind() { impl::setLogindManagerForTesting(&refusingLogind); }
    // A copy would put refusingLogind back at its own end, while the first scope still counts on
    // its manager.
    ScopedLogind(const ScopedLogind&) = delete;
    ScopedLogind& operator=(const ScopedLogind&) = delete;
};

// The registry is process-wide and gone after one run: every case runs in a child of its own and
// prints what happened.
std::string runInChild(const std::function<std::string()>& body)
{
    // The child shares no memory with the test, so the string built by body comes back as the
    // child's standard output. Expectations on it belong in the parent, after this returns.
    const auto child = test::runInChild([&]
    {
        const std::string events = body();
        std::fwrite(events.data(), 1, events.size(), stdout);
        return 0;
    });
    // Not fatal: the output is still returned, so the caller's comparison also shows how far the
    // child got.
    EXPECT_EQ(child.exitCode, 0);
    return child.output;
}

// Records the calls in a log that the callbacks write to as well, so the order shows.
class RecordingLogind final : public impl::LogindManager
{
public:
    // Keeps a reference, so the log string has to be declared before the recorder.
    explicit RecordingLogind(std::string& events) : events_(events) {}

    void callWithFlags(const std::string& method, uint64_t flags) override
    {
        // Logged before either throw, so a refused attempt also leaves its entry.
        events_ += method + "(flags=" + std::to_string(flags) + ") ";
        // Checked before failure and only in this method: with the flag set, the older interactive
        // call can still succeed.
        if (olderThanFlagMethods)
            throw impl::LogindMethodUnknown(L"org.freedesktop.DBus.Error.UnknownMethod");
        if (!failure.empty())
            throw SysError(failure);
    }
    void callWithInteractive(const std::string& method, bool interactive) override
    {
        events_ += method + "(interactive=" + (interactive ? "true" : "false") + ") ";
        if (!failure.empty())
            throw SysError(failure);
    }

    bool olderThanFlagMethods = false;
    std::wstring failure;

private:
    std::string& events_;
};

// The caller has to keep the returned pointer. A callback whose last owner is gone gets skipped,
// which is why tests hold an otherwise unread "save".
std::shared_ptr<std::function<void()>> registerCallback(std::function<void()> function)
{
    auto callback = std::make_shared<std::function<void()>>(std::move(function));
    onSystemShutdownRegister(callback);
    return callback;
}
}

TEST(ShutdownCallbacks, runOnceInOrderSkippingReleasedAndFailingOnes)
{
    const std::string events = runInChild([]
    {
        std::string log;
        const auto a = registerCallback([&] { log += "a "; });
        auto released = registerCallback([&] { log += "released "; });
        const auto throwing = registerCallback([&] { log += "throwing "; throw std::runtime_error("callback failed"); });
        // The pointer is valid but the function in it is empty; calling it would throw
        // std::bad_function_call. It must neither leave a trace nor stop b.
        const auto empty = registerCallback(std::function<void()>());
        const auto b = registerCallback([&] { log += "b "; });
        // Released after registration and before the run, so the registry itself must not keep the
        // callback alive.
        released.reset();

        runShutdownCallbacks();
        log += "| ";
        const auto late = registerCallback([&] { log += "late "; }); // ignored: the registry is gone
        runShutdownCallbacks();
        return log;
    });
    // "throwing" appears because that callback logs before it throws, and b still runs after it.
    // Nothing follows the bar: the second run repeats no callback and does not reach the late one.
    EXPECT_EQ(events, "a throwing b | ");
}

TEST(Shutdown, runsTheCallbacksFirstThenAsksLogindPolitely)
{
    const std::string events = runInChild([]
    {
        std::string log;
        RecordingLogind logind(log);
        const ScopedLogind scope(logind);
        const auto save = registerCallback([&] { log += "save "; });
        shutdownSystem();
        return log;
    });
    // Not forced: block inhibitors count for root too, and no password prompt is asked for.
    EXPECT_EQ(events, "save PowerOffWithFlags(flags=1) ");
}

TEST(Shutdown, fromAWorkerThreadLeavesTheCallbacksAlone)
{
    const std::string events = runInChild([]
    {
        std::string log;
        RecordingLogind logind(log);
        const ScopedLogind scope(logind);
        const auto save = registerCallback([&] { log += "save "; });
        // The same call on the child's main thread would log "save" first, as the previous case
        // shows.
        std::thread worker([] { shutdownSystem(); });
        worker.join();
        log += "| ";
        runShutdownCallbacks(); // still registered
        return log;
    });
    // "save" after the bar proves that the worker neither ran the callback nor used up the
    // registry.
    EXPECT_EQ(events, "PowerOffWithFlags(flags=1) | save ");
}

TEST(Shutdown, sleepRunsNoCallbacks)
{
    const std::string events = runInChild([]
    {
        std::string log;
        RecordingLogind logind(log);
        const ScopedLogind scope(logind);
        const auto save = registerCallback([&] { log += "save "; });
        suspendSystem();
        return log;
    });
    EXPECT_EQ(events, "SuspendWithFlags(flags=1) ");
}

TEST(Shutdown, olderLogindGetsTheNonInteractiveCall)
{
    // No child is needed here, since suspending does not touch the process-wide registry.
    std::string log;
    RecordingLogind logind(log);
    logind.olderThanFlagMethods = true;
    const ScopedLogind scope(logind);
    suspendSystem();
    // The first entry is the attempt that threw LogindMethodUnknown; the second is the fallback to
    // the method without flags, with interactive false so that no password prompt appears.
    EXPECT_EQ(log, "SuspendWithFlags(flags=1) Suspend(interactive=false) ");
}

TEST(Shutdown, failuresAreReportedAsUnableToShutDown)
{
    const std::string texts = runInChild([]
    {
        std::string log;
        RecordingLogind logind(log);
        logind.failure = L"org.freedesktop.login1.BlockedByInhibitorLock: Operation inhibited [sd_bus_call_method]";
        const ScopedLogind scope(logind);
        std::string texts;
        // Both actions run in one child, and the bar after each result keeps the two texts apart.
        for (const auto& endAction : {suspendSystem, shutdownSystem})
            try
            {
                endAction();
                texts += "no error|";
            }
            catch (const FileError& e)
            {
                texts += utfConvert<std::string>(e.toString()) + "|";
            }
        return texts;
    });
    const std::string expected = "Unable to shut down the system.\n\n"
                                 "org.freedesktop.login1.BlockedByInhibitorLock: Operation inhibited [sd_bus_call_method]|";
    // The same text twice: a failed suspend is also reported as being unable to shut down.
    EXPECT_EQ(texts, expected + expected);
}

TEST(LogindOverSdBus, methodsAndArgumentsReachLogind)
{
    // True makes the peer know the methods with flags; the case with false below gets
    // LogindMethodUnknown for them.
    test::FakeLogind peer(true);
    const std::unique_ptr<impl::LogindManager> logind = impl::makeLogindManager([&] { return peer.openClient(); });
    logind->callWithFlags("PowerOffWithFlags", impl::LOGIND_ROOT_CHECK_INHIBITORS);
    logind->callWithInteractive("Suspend", false);
    // The letters are D-Bus type codes: t is an unsigned 64-bit integer, b a boolean. A wrong type
    // would show here even if the value were right.
    EXPECT_EQ(peer.calls(), (std::vector<std::string>{"PowerOffWithFlags(t 1)", "Suspend(b false)"}));
}

TEST(LogindOverSdBus, errorRepliesCarryTheBusErrorAndTheCall)
{
    test::FakeLogind peer(true);
    peer.failWith("org.freedesktop.login1.BlockedByInhibitorLock", "Operation inhibited by \"apt\"");
    const std::unique_ptr<impl::LogindManager> logind = impl::makeLogindManager([&] { return peer.openClient(); });
    try
    {
        logind->callWithFlags("PowerOffWithFlags", 1);
        ADD_FAILURE() << "no error";
    }
    catch (const impl::LogindMethodUnknown&)
    {
        // LogindMethodUnknown is what sends suspendSystem to the older method, so a refusal by an
        // inhibitor must not arrive as that type.
        ADD_FAILURE() << "not an unknown method";
    }
    catch (const SysError& e)
    {
        EXPECT_EQ(e.toString(), L"org.freedesktop.login1.BlockedByInhibitorLock: Operation inhibited by \"apt\" "
                                L"[sd_bus_call_method(org.freedesktop.login1.Manager.PowerOffWithFlags)]");
    }

    // The opener throws, yet making the manager must succeed: the bus is opened only when a call
    // needs it. The explicit return type is required, as a body that only throws would be deduced
    // as void.
    const std::unique_ptr<impl::LogindManager> noBus = impl::makeLogindManager([]() -> sd_bus* { throw SysError(L"no system bus"); });
    EXPECT_THROW(noBus->callWithFlags("PowerOffWithFlags", 1), SysError);
}

TEST(LogindOverSdBus, olderLogindIsAskedTheClassicWay)
{
    test::FakeLogind peer(false);
    const std::unique_ptr<impl::LogindManager> logind = impl::makeLogindManager([&] { return peer.openClient(); });
    EXPECT_THROW(logind->callWithFlags("SuspendWithFlags", 1), impl::LogindMethodUnknown);

    const ScopedLogind scope(*logind);
    suspendSystem();
    // Neither attempt with SuspendWithFlags is listed, neither the direct one above nor the one
    // suspendSystem makes first. Only the fallback counts as a call.
    EXPECT_EQ(peer.calls(), (std::vector<std::string>{"Suspend(b false)"}));
}
