#include "kiv/tests/logind_testutil.h"

#include "kiv/sys_error.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kiv::test
{
namespace
{
const char* const managerPath = "/org/freedesktop/login1";
const char* const managerInterface = "org.freedesktop.login1.Manager";
}

FakeLogind::FakeLogind(bool withFlagMethods) : withFlagMethods_(withFlagMethods) {}

FakeLogind::~FakeLogind()
{
    // Every server ends when its peer goes away: a direct client after its call, the daemon here.
    if (daemon_ > 0)
    {
        ::kill(daemon_, SIGTERM);
        ::waitpid(daemon_, nullptr, 0);
        daemonTie_.reset();
    }
    for (std::thread& server : servers_)
        server.join();
    for (const Lock& lock : locks_)
        ::close(lock.readEnd);
}

void FakeLogind::failWith(std::string name, std::string message)
{
    errorName_ = std::move(name);
    errorMessage_ = std::move(message);
}

void FakeLogind::serve(sd_bus* server)
{
    servers_.emplace_back([server]
    {
        for (;;)
        {
            const int rv = sd_bus_process(server, nullptr);
            if (rv < 0)
                break;
            if (rv == 0 && sd_bus_wait(server, UINT64_MAX) < 0)
                break;
        }
        sd_bus_flush_close_unref(server);
    });
}

sd_bus* FakeLogind::openClient()
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        throw SysError(L"socketpair");

    sd_bus* server = nullptr;
    sd_id128_t id;
    if (sd_bus_new(&server) < 0 || sd_id128_randomize(&id) < 0 || sd_bus_set_fd(server, fds[0], fds[0]) < 0 ||
        sd_bus_set_server(server, 1, id) < 0 || sd_bus_negotiate_fds(server, 1) < 0 ||
        sd_bus_add_object_vtable(server, nullptr, managerPath, managerInterface, vtable(), this) < 0 ||
        sd_bus_start(server) < 0)
        throw SysError(L"fake logind server");
    serve(server);

    sd_bus* client = nullptr;
    if (sd_bus_new(&client) < 0 || sd_bus_set_fd(client, fds[1], fds[1]) < 0 || sd_bus_negotiate_fds(client, 1) < 0 || sd_bus_start(client) < 0)
        throw SysError(L"fake logind client");
    return client;
}

void FakeLogind::failInhibitWith(std::string name, std::string message)
{
    inhibitErrorName_ = std::move(name);
    inhibitErrorMessage_ = std::move(message);
}

bool FakeLogind::startPrivateBus()
{
    int addressPipe[2];
    if (::pipe2(addressPipe, O_CLOEXEC) != 0)
        return false;
    const std::string fdArg = "--print-address=" + std::to_string(addressPipe[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, addressPipe[1], addressPipe[1]); // clears O_CLOEXEC
    const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--nopidfile", fdArg.c_str(), nullptr};
    const int rv = ::posix_spawnp(&daemon_, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(addressPipe[1]);
    if (rv != 0)
    {
        daemon_ = 0;
        ::close(addressPipe[0]);
        return false;
    }
    daemonTie_.emplace(daemon_);
    std::string address;
    char buffer[512];
    for (ssize_t n; address.find('\n') == std::string::npos && (n = ::read(addressPipe[0], buffer, sizeof(buffer))) > 0;)
        address.append(buffer, static_cast<size_t>(n));
    ::close(addressPipe[0]);
    const size_t nl = address.find('\n');
    if (nl == std::string::npos)
        return false;
    address.resize(nl);

    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0)
        return false;
    if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_negotiate_fds(bus, 1) < 0 ||
        sd_bus_start(bus) < 0 ||
        sd_bus_add_object_vtable(bus, nullptr, managerPath, managerInterface, vtable(), this) < 0 ||
        sd_bus_request_name(bus, "org.freedesktop.login1", 0) < 0)
    {
        sd_bus_flush_close_unref(bus);
        return false;
    }
    serve(bus);
    busAddress_ = address;
    return true;
}

std::vector<std::string> FakeLogind::calls()
{
    std::lock_guard guard(lock_);
    return calls_;
}

std::vector<FakeLogind::Lock> FakeLogind::locks()
{
    std::lock_guard guard(lock_);
    return locks_;
}

bool FakeLogind::released(const Lock& lock)
{
    pollfd pfd{lock.readEnd, POLLIN, 0};
    return ::poll(&pfd, 1, 30'000) == 1 && (pfd.revents & POLLHUP); // generous: the bus daemon may hold a copy for a moment
}

int FakeLogind::onInhibit(sd_bus_message* message, void* self, sd_bus_error* error)
{
    auto& fake = *static_cast<FakeLogind*>(self);
    if (!fake.inhibitErrorName_.empty())
        return sd_bus_error_set(error, fake.inhibitErrorName_.c_str(), fake.inhibitErrorMessage_.c_str());
    const char *what, *who, *why, *mode;
    if (const int rv = sd_bus_message_read(message, "ssss", &what, &who, &why, &mode); rv < 0)
        return rv;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -errno;
    {
        std::lock_guard guard(fake.lock_);
        fake.locks_.push_back({what, who, why, mode, fds[0]});
    }
    const int rv = sd_bus_reply_method_return(message, "h", fds[1]);
    ::close(fds[1]);
    return rv;
}

int FakeLogind::onPowerCall(sd_bus_message* message, void* self, sd_bus_error* error)
{
    auto& fake = *static_cast<FakeLogind*>(self);
    std::string call = sd_bus_message_get_member(message);
    call += std::string("(") + sd_bus_message_get_signature(message, 1) + " ";
    if (sd_bus_message_has_signature(message, "t"))
    {
        uint64_t flags = 0;
        sd_bus_message_read(message, "t", &flags);
        call += std::to_string(flags) + ")";
    }
    else
    {
        int interactive = -1;
        sd_bus_message_read(message, "b", &interactive);
        call += interactive ? "true)" : "false)";
    }
    {
        std::lock_guard guard(fake.lock_);
        fake.calls_.push_back(call);
    }
    if (!fake.errorName_.empty())
        return sd_bus_error_set(error, fake.errorName_.c_str(), fake.errorMessage_.c_str());
    return sd_bus_reply_method_return(message, "");
}

const sd_bus_vtable FakeLogind::vtableWithFlags[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Inhibit", "ssss", "h", onInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("PowerOff", "b", "", onPowerCall, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Suspend", "b", "", onPowerCall, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("PowerOffWithFlags", "t", "", onPowerCall, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SuspendWithFlags", "t", "", onPowerCall, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};
const sd_bus_vtable FakeLogind::vtableClassic[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Inhibit", "ssss", "h", onInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("PowerOff", "b", "", onPowerCall, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Suspend", "b", "", onPowerCall, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};
}
