#include "kiv/socket.h"

#include "kiv/file_access.h"
#include "kiv/sys_error.h"
#include "kiv/tests/child_process_testutil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kiv;

namespace
{
// A socket on 127.0.0.1 and a port the system picks, listening unless it has no backlog; bound but
// not listening, it refuses connections and keeps the port from other processes.
struct Listener
{
    explicit Listener(std::optional<int> backlog = 16)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        if (backlog)
        {
            EXPECT_EQ(::listen(fd, *backlog), 0);
        }
        EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd); }
    std::wstring service() const { return std::to_wstring(port); }

    int fd = -1;
    int port = 0;
};

// For a child process: a mount namespace of its own in which each named file of /etc holds the given
// text, so that name look-ups stay on this machine. False where mount namespaces are not permitted.
bool replaceEtcFiles(const std::vector<std::pair<std::string, std::string>>& files)
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    for (const auto& [target, content] : files)
    {
        std::string tempPath = std::string(kiv::getTempFolderPath().c_str()) + "/mw-etc-XXXXXX";
        const int fd = ::mkstemp(tempPath.data());
        const bool written = fd >= 0 && ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        if (fd >= 0)
            ::close(fd);
        const bool mounted = written && ::mount(tempPath.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
        ::unlink(tempPath.c_str());
        if (!mounted)
            return false;
    }
    return true;
}

constexpr int noNamespace = 77; // the child's exit code where replaceEtcFiles is not permitted

std::wstring connectError(const std::wstring& server, const std::wstring& service, int timeoutSec)
{
    try
    {
        Socket socket(server, service, timeoutSec);
    }
    catch (const SysError& e)
    {
        return e.toString();
    }
    return L"<connected>";
}

// Fills the listener's accept queue with connections nobody accepts; the kernel then drops further
// connection attempts without an answer, so they look like a silent host.
std::vector<int> fillAcceptQueue(const Listener& listener)
{
    std::vector<int> fillers;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(listener.port));
    for (int i = 0; i < 16; ++i)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        pollfd entry{fd, POLLOUT, 0};
        // A loopback answer comes at once; the wait only allows for a heavily loaded machine.
        if (::poll(&entry, 1, 3000) == 0)
        {
            ::close(fd); // this one got no answer: the queue is full
            return fillers;
        }
        fillers.push_back(fd);
    }
    ADD_FAILURE() << "the accept queue did not fill";
    return fillers;
}
}

TEST(Socket, BlankServerNameIsRefusedBeforeLookUp)
{
    EXPECT_EQ(connectError(L"  \t", L"22", 1), L"Server name must not be empty.");
}

TEST(Socket, RefusedConnectionNamesTheError)
{
    const Listener refusing(std::nullopt);
    const std::wstring error = connectError(L"127.0.0.1", refusing.service(), 5);
    EXPECT_TRUE(error.starts_with(L"ECONNREFUSED: ")) << error;
    EXPECT_TRUE(error.ends_with(L" [connect, SO_ERROR]") || error.ends_with(L" [connect]")) << error;
}

TEST(Socket, UnknownHostFailsInTheLookUp)
{
    // Host names come from the hosts file alone: the failing look-up sends nothing to a name server.
    const test::ChildResult result = test::runInChild([] {
        if (!replaceEtcFiles({{"/etc/nsswitch.conf", "hosts: files\n"}, {"/etc/hosts", "127.0.0.1 localhost\n"}}))
            return noNamespace;
        std::printf("%ls", connectError(L"no-such-host.invalid", L"22", 1).c_str());
        return 0;
    });
    if (result.exitedNormally && result.exitCode == noNamespace)
        GTEST_SKIP() << "no mount namespace here: the look-up would ask a name server";
    ASSERT_TRUE(result.exitedNormally && result.exitCode == 0) << result.output;
    EXPECT_TRUE(result.output.starts_with("EAI_NONAME: ")) << result.output;
    EXPECT_TRUE(result.output.ends_with(" [getaddrinfo]")) << result.output;
}

TEST(Socket, AcceptedConnectionIsBlockingWithNoDelayAndExchangesBytes)
{
    const Listener listener;
    Socket socket(L"127.0.0.1", listener.service(), 5);
    const int peer = ::accept(listener.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    EXPECT_EQ(::fcntl(socket.get(), F_GETFL) & O_NONBLOCK, 0);
    int noDelay = 0;
    socklen_t length = sizeof(noDelay);
    ASSERT_EQ(::getsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
    EXPECT_NE(noDelay, 0);

    EXPECT_EQ(sendSocket(socket.get(), "ping", 4), 4u);
    char buffer[16] = {};
    EXPECT_EQ(::recv(peer, buffer, sizeof(buffer), 0), 4);
    EXPECT_EQ(std::string(buffer, 4), "ping");

    EXPECT_EQ(::send(peer, "pong", 4, 0), 4);
    EXPECT_EQ(recvSocket(socket.get(), buffer, sizeof(buffer)), 4u);
    EXPECT_EQ(std::string(buffer, 4), "pong");

    ::close(peer);
    EXPECT_EQ(recvSocket(socket.get(), buffer, sizeof(buffer)), 0u); // the peer closed its side

    // Sending to a closed peer ends in an error, never in SIGPIPE.
    EXPECT_THROW(
        {
            for (int i = 0; i < 100; ++i)
                sendSocket(socket.get(), buffer, sizeof(buffer));
        },
        SysError);
    EXPECT_THROW(sendSocket(socket.get(), buffer, 0), std::logic_error);
}

TEST(Socket, LaterAddressIsTriedWhenTheFirstRefuses)
{
    // In a mount namespace of its own, a child gives a name two addresses (::1 and 127.0.0.1) through a
    // hosts file of its own and listens only on the one that the resolver returns last.
    const test::ChildResult result = test::runInChild([] {
        if (!replaceEtcFiles({{"/etc/hosts", "::1 mw-two-addresses.test\n127.0.0.1 mw-two-addresses.test\n"}}))
            return noNamespace;

        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        if (::getaddrinfo("mw-two-addresses.test", "1", &hints, &list) != 0 || !list || !list->ai_next)
            return 3;
        const addrinfo* last = list;
        while (last->ai_next)
            last = last->ai_next;
        const int family = last->ai_family;
        const bool firstDiffers = list->ai_family != family;
        ::freeaddrinfo(list);
        if (!firstDiffers)
            return 4;

        const int listener = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_storage address{};
        socklen_t length = 0;
        if (family == AF_INET)
        {
            auto& v4 = reinterpret_cast<sockaddr_in&>(address);
            v4.sin_family = AF_INET;
            v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof(v4);
        }
        else
        {
            auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
            v6.sin6_family = AF_INET6;
            v6.sin6_addr = in6addr_loopback;
            const int v6Only = 1;
            ::setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &v6Only, sizeof(v6Only));
            length = sizeof(v6);
        }
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener, 4) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return 5;
        const int port = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in&>(address).sin_port
                                                 : reinterpret_cast<sockaddr_in6&>(address).sin6_port);
        try
        {
            Socket socket(L"mw-two-addresses.test", std::to_wstring(port), 5);
            return 0;
        }
        catch (const SysError& e)
        {
            std::printf("%ls", e.toString().c_str());
            return 1;
        }
    });
    if (result.exitedNormally && result.exitCode == noNamespace)
        GTEST_SKIP() << "no mount namespace here: cannot give a name two addresses";
    EXPECT_TRUE(result.exitedNormally);
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST(Socket, SilentEndpointTimesOut)
{
    const Listener listener(0);
    const std::vector<int> fillers = fillAcceptQueue(listener);

    const auto start = std::chrono::steady_clock::now();
    const std::wstring error = connectError(L"127.0.0.1", listener.service(), 1);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    for (const int fd : fillers)
        ::close(fd);

    EXPECT_TRUE(error.starts_with(L"ETIMEDOUT: ")) << error;
    EXPECT_TRUE(error.ends_with(L" [poll, 1 sec]")) << error;
    EXPECT_GE(elapsed, std::chrono::milliseconds(900));
    EXPECT_LT(elapsed, std::chrono::seconds(20));
}
