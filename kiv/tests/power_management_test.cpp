#include "kiv/power_management.h"

#include "kiv/extra_log.h"
#include "kiv/file_error.h"
#include "kiv/power_system.h"
#include "kiv/sys_error.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/logind_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <linux/capability.h>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kiv;

namespace
{
std::string narrow(const std::wstring& text) { return utfConvert<std::string>(text); }

std::vector<std::string> takeExtraLog()
{
    std::vector<std::string> messages;
    for (const LogEntry& entry : impl::fetchExtraLogEntries())
        messages.emplace_back(entry.message.c_str());
    return messages;
}

// Records every call and keeps per-thread priorities; a call can be made to fail.
class FakePowerSystem : public impl::PowerSystem
{
public:
    std::vector<std::string> calls;
    std::map<pid_t, int> ioPriority;
    std::map<pid_t, int> nice;
    bool mayLowerNice = true;
    bool failInhibitor = false;
    std::optional<pid_t> failSetIoPriorityOf;
    bool failListing = false;

    int takeInhibitorLock(const std::string& what, const std::string& who, const std::string& why) override
    {
        calls.push_back("inhibit " + what + " | " + who + " | " + why);
        if (failInhibitor)
            throw SysError(L"ENOENT: No such file or directory [sd_bus_open_system]");
        return 42;
    }
    void releaseInhibitorLock(int fd) noexcept override { calls.push_back("release " + std::to_string(fd)); }

    std::vector<pid_t> listThreads() override
    {
        if (failListing)
            throw SysError(L"EMFILE [opendir(/proc/self/task)]");
        std::vector<pid_t> tids;
        for (const auto& [tid, prio] : ioPriority)
            tids.push_back(tid);
        return tids;
    }
    std::optional<int> getIoPriority(pid_t tid) override
    {
        const auto it = ioPriority.find(tid);
        return it == ioPriority.end() ? std::nullopt : std::optional<int>(it->second);
    }
    bool setIoPriority(pid_t tid, int prio) override
    {
        if (failSetIoPriorityOf == tid)
            throw SysError(L"EPERM: Operation not permitted [ioprio_set]");
        calls.push_back("ioprio " + std::to_string(tid) + " " + std::to_string(prio));
        ioPriority[tid] = prio;
        return true;
    }
    std::optional<int> getNiceValue(pid_t tid) override
    {
        const auto it = nice.find(tid);
        return it == nice.end() ? std::nullopt : std::optional<int>(it->second);
    }
    bool setNiceValue(pid_t tid, int value) override
    {
        calls.push_back("nice " + std::to_string(tid) + " " + std::to_string(value));
        nice[tid] = value;
        return true;
    }
    bool mayLowerNiceTo(int) override { return mayLowerNice; }
};

const int idle = impl::makeIoPriority(impl::IO_CLASS_IDLE, 0);
const int bestEffort4 = impl::makeIoPriority(impl::IO_CLASS_BEST_EFFORT, 4);

class ProcessPriorityScopeWithFake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        takeExtraLog();
        impl::setPowerSystemForTesting(&fake);
    }
    void TearDown() override { impl::setPowerSystemForTesting(nullptr); }

    FakePowerSystem fake;
    const pid_t self = ::gettid();
};
}

TEST_F(ProcessPriorityScopeWithFake, WithoutBackgroundOnlyTheSleepLockIsTakenAndReleased)
{
    fake.ioPriority = {{self, bestEffort4}};
    fake.nice = {{self, 0}};
    {
        ProcessPriorityScope scope(false);
        EXPECT_EQ(fake.calls, (std::vector<std::string>{"inhibit sleep | Mirrorwright | Comparison or synchronisation in progress"}));
    }
    EXPECT_EQ(fake.calls.back(), "release 42");
    EXPECT_EQ(fake.calls.size(), 2u);
    EXPECT_TRUE(takeExtraLog().empty());
}

TEST_F(ProcessPriorityScopeWithFake, BackgroundModeChangesEveryThreadAndPutsBackWhatItChanged)
{
    const pid_t other = self + 100000;
    const pid_t startedLater = self + 100001;
    fake.ioPriority = {{self, bestEffort4}, {other, 0}};
    fake.nice = {{self, 0}, {other, 5}};
    {
        ProcessPriorityScope scope(true);
        EXPECT_EQ(fake.ioPriority[self], idle);
        EXPECT_EQ(fake.ioPriority[other], idle);
        EXPECT_EQ(fake.nice[self], 19);
        EXPECT_EQ(fake.nice[other], 19);

        fake.ioPriority[startedLater] = idle; // inherited from the scope's thread
        fake.nice[startedLater] = 19;
        fake.ioPriority[other] = impl::makeIoPriority(1, 0); // someone else changed it meanwhile
    }
    EXPECT_EQ(fake.ioPriority[self], bestEffort4);
    EXPECT_EQ(fake.nice[self], 0);
    EXPECT_EQ(fake.ioPriority[other], impl::makeIoPriority(1, 0)); // left alone
    EXPECT_EQ(fake.nice[other], 5);
    EXPECT_EQ(fake.ioPriority[startedLater], bestEffort4);
    EXPECT_EQ(fake.nice[startedLater], 0);
    EXPECT_EQ(fake.calls.back(), "release 42");
    EXPECT_TRUE(takeExtraLog().empty());
}

TEST_F(ProcessPriorityScopeWithFake, NiceValueStaysWhenItCouldNotBeLoweredAgain)
{
    fake.ioPriority = {{self, 0}};
    fake.nice = {{self, 0}};
    fake.mayLowerNice = false;
    {
        ProcessPriorityScope scope(true);
        EXPECT_EQ(fake.ioPriority[self], idle);
        EXPECT_EQ(fake.nice[self], 0);
    }
    EXPECT_EQ(fake.ioPriority[self], 0);
    for (const std::string& call : fake.calls)
        EXPECT_EQ(call.find("nice"), std::string::npos) << call;
}

TEST_F(ProcessPriorityScopeWithFake, MissingLogindIsLoggedAndNotFatal)
{
    fake.failInhibitor = true;
    fake.ioPriority = {{self, 0}};
    fake.nice = {{self, 0}};
    {
        ProcessPriorityScope scope(true);
        EXPECT_EQ(fake.ioPriority[self], idle);
    }
    EXPECT_EQ(fake.ioPriority[self], 0);
    for (const std::string& call : fake.calls)
        EXPECT_EQ(call.find("release"), std::string::npos) << call;
    EXPECT_EQ(takeExtraLog(), (std::vector<std::string>{
                                  "Unable to suspend system sleep mode.\n\nENOENT: No such file or directory [sd_bus_open_system]"}));
}

TEST_F(ProcessPriorityScopeWithFake, FailedBackgroundModeLeavesNothingChanged)
{
    const pid_t other = self + 100000; // listed after self
    fake.ioPriority = {{self, bestEffort4}, {other, 0}};
    fake.nice = {{self, 0}, {other, 0}};
    fake.failSetIoPriorityOf = other;
    try
    {
        ProcessPriorityScope scope(true);
        ADD_FAILURE() << "background mode cannot be entered";
    }
    catch (const FileError& e)
    {
        EXPECT_EQ(narrow(e.toString()), "Cannot change process I/O priorities.\n\nEPERM: Operation not permitted [ioprio_set]");
    }
    EXPECT_EQ(fake.ioPriority[self], bestEffort4);
    EXPECT_EQ(fake.nice[self], 0);
    EXPECT_EQ(fake.ioPriority[other], 0);
    EXPECT_EQ(fake.calls.back(), "release 42"); // the sleep lock is not kept either
}

TEST_F(ProcessPriorityScopeWithFake, FailedRestoreIsLoggedAndTheDestructorGoesOn)
{
    fake.ioPriority = {{self, 0}};
    fake.nice = {{self, 0}};
    {
        ProcessPriorityScope scope(true);
        fake.failListing = true;
        fake.failSetIoPriorityOf = self;
    }
    EXPECT_EQ(fake.nice[self], 0); // the changed thread is still put back where possible
    EXPECT_EQ(fake.calls.back(), "release 42");
    const std::vector<std::string> log = takeExtraLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].find("Cannot change process I/O priorities.\n\n"), 0u) << log[0];
}

TEST(ProcessPriorityScope, RealBackgroundModeIsPutBackForOldAndNewThreads)
{
    impl::PowerSystem& sys = impl::getPowerSystem();
    const pid_t self = ::gettid();
    const std::optional<int> ioBefore = sys.getIoPriority(self);
    const std::optional<int> niceBefore = sys.getNiceValue(self);
    ASSERT_TRUE(ioBefore && niceBefore);
    const bool niceChangeable = sys.mayLowerNiceTo(*niceBefore);

    std::optional<int> ioInside;
    std::optional<int> niceInside;
    pid_t childTid = 0;
    std::mutex lock;
    std::condition_variable cv;
    bool release = false;
    std::thread child;
    {
        ProcessPriorityScope scope(true);
        ioInside = sys.getIoPriority(self);
        niceInside = sys.getNiceValue(self);
        std::atomic<bool> started = false;
        child = std::thread([&] {
            childTid = ::gettid();
            started = true;
            std::unique_lock guard(lock);
            cv.wait(guard, [&] { return release; });
        });
        while (!started)
            std::this_thread::yield();
        EXPECT_EQ(sys.getIoPriority(childTid), idle);
    }
    EXPECT_EQ(ioInside, idle);
    EXPECT_EQ(niceInside, niceChangeable ? 19 : *niceBefore);
    EXPECT_EQ(sys.getIoPriority(self), ioBefore);
    EXPECT_EQ(sys.getNiceValue(self), niceBefore);
    EXPECT_EQ(sys.getIoPriority(childTid), ioBefore); // started inside the scope, put back too
    {
        std::lock_guard guard(lock);
        release = true;
    }
    cv.notify_one();
    child.join();
    takeExtraLog(); // this machine may or may not have logind
}

TEST(ProcessPriorityScope, TakesAndReleasesASleepLockFromLogind)
{
    test::FakeLogind logind;
    if (!logind.startPrivateBus())
        GTEST_FAIL() << "cannot start a private dbus-daemon";
    const test::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", logind.busAddress());
    takeExtraLog();

    std::vector<test::FakeLogind::Lock> locks;
    {
        ProcessPriorityScope scope(false);
        locks = logind.locks();
        ASSERT_EQ(locks.size(), 1u);
        EXPECT_EQ(locks[0].what, "sleep");
        EXPECT_EQ(locks[0].who, "Mirrorwright");
        EXPECT_EQ(locks[0].mode, "block");
        pollfd pfd{locks[0].readEnd, POLLIN, 0};
        EXPECT_EQ(::poll(&pfd, 1, 0), 0); // still held
    }
    EXPECT_TRUE(test::FakeLogind::released(locks[0]));
    EXPECT_TRUE(takeExtraLog().empty());
}

TEST(ProcessPriorityScope, NoSystemBusIsLoggedAndNotFatal)
{
    const test::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/mirrorwright-test-bus");
    takeExtraLog();
    {
        ProcessPriorityScope scope(false);
    }
    const std::vector<LogEntry> log = impl::fetchExtraLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(std::string_view(log[0].message.c_str()).find("Unable to suspend system sleep mode.\n\n"), 0u) << log[0].message.c_str();
    EXPECT_EQ(log[0].type, MessageType::info) << "a run does not fail for it";
}

namespace
{
// Runs body in a forked child; the child's exit code is body's result.
int inChild(int (*body)())
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

std::string privilegeError(const wchar_t* name)
{
    try
    {
        activatePrivilege(name);
        return "";
    }
    catch (const SysError& e)
    {
        return narrow(e.toString());
    }
}
}

TEST(ActivatePrivilege, NamesAndMapping)
{
    const std::string misspelled = privilegeError(L"SeBackupPrivelege");
    EXPECT_NE(misspelled.find("EINVAL"), std::string::npos) << misspelled;
    EXPECT_NE(misspelled.find("[cap_from_name(SeBackupPrivelege)]"), std::string::npos) << misspelled;
    EXPECT_EQ(privilegeError(L"SeShutdownPrivilege"), ""); // logind decides
}

TEST(ActivatePrivilege, EnablesAPermittedCapability)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    EXPECT_EQ(inChild([] {
                  impl::CapabilitySets sets = impl::getThreadCapabilities();
                  sets.effective &= ~(uint64_t{1} << CAP_DAC_READ_SEARCH);
                  impl::setThreadCapabilities(sets, "capset");
                  activatePrivilege(L"SeBackupPrivilege");
                  activatePrivilege(L"SeBackupPrivilege"); // again: no change
                  return (impl::getThreadCapabilities().effective >> CAP_DAC_READ_SEARCH) & 1 ? 0 : 1;
              }),
              0);
}

TEST(ActivatePrivilege, CapabilityNotHeldIsAnError)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to drop to an unprivileged user";
    EXPECT_EQ(inChild([] {
                  if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
                      return 2;
                  const std::string text = privilegeError(L"SeBackupPrivilege");
                  if (text.find("EPERM") == std::string::npos || text.find("[capset(SeBackupPrivilege)]") == std::string::npos)
                      return 3;
                  if (!privilegeError(L"SeShutdownPrivilege").empty())
                      return 4;
                  return 0;
              }),
              0);
}
