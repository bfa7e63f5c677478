/*
 * Checks takeLogindInhibitorLock against a fake logind on a private bus instead of the system's
 * own. Each test names the bus through DBUS_SYSTEM_BUS_ADDRESS, asks for a lock, and then looks at
 * what the fake recorded or at the error. The returned descriptor is the lock itself: closing it
 * is what releases it.
 */
#include "kiv/logind_inhibitor.h"

#include "kiv/sd_bus_call.h"
#include "kiv/sys_error.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/logind_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace kiv;

namespace
{
// Gives the error text of an attempt that should fail. If a lock is granted after all, it is
// released at once and "no error" makes the caller's comparison fail.
std::string takeLockError()
{
    try
    {
        ::close(impl::takeLogindInhibitorLock("sleep", "Mirrorwright", "testing"));
        return "no error";
    }
    catch (const SysError& e)
    {
        return utfConvert<std::string>(e.toString());
    }
}
}

// The address list is tried in turn: a missing socket and another transport are passed over.
TEST(LogindInhibitor, TakesTheLockOverTheFirstReachableUnixAddressAndHoldsItWhileItsDescriptorIsOpen)
{
    test::FakeLogind logind;
    ASSERT_TRUE(logind.startPrivateBus()) << "cannot start a private dbus-daemon";
    // Semicolons separate the addresses. The usable one stands last, so a lock recorded by the
    // fake proves that both others were passed over.
    const test::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/mirrorwright-test-bus;tcp:host=127.0.0.1,port=1;" + logind.busAddress());

    const int fd = impl::takeLogindInhibitorLock("sleep:shutdown", "Mirrorwright", "Synchronising \"docs\"");
    ASSERT_GE(fd, 0);
    // Without the close-on-exec flag, a program started in the meantime would inherit the
    // descriptor and keep the lock after it is closed here.
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    const std::vector<test::FakeLogind::Lock> locks = logind.locks();
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].what, "sleep:shutdown");
    EXPECT_EQ(locks[0].who, "Mirrorwright");
    EXPECT_EQ(locks[0].why, "Synchronising \"docs\"");
    EXPECT_EQ(locks[0].mode, "block");
    ::close(fd);
    // No call to logind goes with the release, so this check has to come after the close.
    EXPECT_TRUE(test::FakeLogind::released(locks[0]));
}

TEST(LogindInhibitor, ARefusalCarriesLogindsErrorNameAndMessage)
{
    test::FakeLogind logind;
    ASSERT_TRUE(logind.startPrivateBus()) << "cannot start a private dbus-daemon";
    logind.failInhibitWith("org.freedesktop.DBus.Error.AccessDenied", "Permission denied by policy");
    const test::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", logind.busAddress());
    try
    {
        ::close(impl::takeLogindInhibitorLock("sleep", "Mirrorwright", "testing"));
        ADD_FAILURE() << "the lock was refused";
    }
    catch (const impl::SdBusCallError& e)
    {
        // The bus error's name can be read on its own, without taking the message apart. The full
        // text joins name, message and the called method in brackets.
        EXPECT_EQ(e.busErrorName(), "org.freedesktop.DBus.Error.AccessDenied");
        EXPECT_EQ(utfConvert<std::string>(e.toString()),
                  "org.freedesktop.DBus.Error.AccessDenied: Permission denied by policy [org.freedesktop.login1.Manager.Inhibit]");
    }
    EXPECT_TRUE(logind.locks().empty());
}

TEST(LogindInhibitor, WithoutAUsableAddressItSaysWhy)
{
    // A unix address that was tried reports the failed connect with its decoded path: %20 becomes
    // a blank, %2c a comma, and the guid after the plain comma is not part of it. A list with only
    // a tcp address leaves nothing to connect to and gets a message of its own.
    const struct
    {
        const char* address;
        const char* error;
    } cases[] = {
        {"unix:path=/nonexistent/mirrorwright-test-bus", "ENOENT: No such file or directory [connect(/nonexistent/mirrorwright-test-bus)]"},
        {"unix:path=/nonexistent/mirrorwright%20test%2cbus,guid=0123", "ENOENT: No such file or directory [connect(/nonexistent/mirrorwright test,bus)]"},
        {"tcp:host=127.0.0.1,port=1", "No unix:path= or unix:abstract= address for the system bus [org.freedesktop.login1.Manager.Inhibit]"},
        {"", "No unix:path= or unix:abstract= address for the system bus [org.freedesktop.login1.Manager.Inhibit]"},
    };
    for (const auto& [address, error] : cases)
    {
        const test::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", address);
        EXPECT_EQ(takeLockError(), error) << address;
    }
}
