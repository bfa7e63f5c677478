#include "kiv/socket.h"

#include "kiv/sys_error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kiv;

namespace
{
// A listening socket on 127.0.0.1 and a port the system picks.
struct Listener
{
    explicit Listener(int backlog = 16)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(fd, backlog), 0);
        EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd); }
    std::wstring service() const { return std::to_wstring(port); }

    int fd = -1;
    int port = 0;
};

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
        if (::poll(&entry, 1, 300) == 0)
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
    int port = 0;
    {
        const Listener closed;
        port = closed.port;
    }
    const std::wstring error = connectError(L"127.0.0.1", std::to_wstring(port), 5);
    EXPECT_TRUE(error.starts_with(L"ECONNREFUSED: ")) << error;
    EXPECT_TRUE(error.ends_with(L" [connect, SO_ERROR]") || error.ends_with(L" [connect]")) << error;
}

TEST(Socket, UnknownHostFailsInTheLookUp)
{
    const std::wstring error = connectError(L"no-such-host.invalid", L"22", 1);
    EXPECT_TRUE(error.starts_with(L"EAI_")) << error;
    EXPECT_TRUE(error.ends_with(L" [getaddrinfo]")) << error;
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
    // "localhost" often resolves to ::1 and 127.0.0.1; the listener is on the IPv4 address only.
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    ASSERT_EQ(::getaddrinfo("localhost", "1", &hints, &list), 0);
    const bool firstIsIpv6 = list->ai_family == AF_INET6 && list->ai_next && list->ai_next->ai_family == AF_INET;
    ::freeaddrinfo(list);
    if (!firstIsIpv6)
        GTEST_SKIP() << "localhost does not resolve to ::1 before 127.0.0.1 here";

    const Listener listener;
    Socket socket(L"localhost", listener.service(), 5);
    EXPECT_GE(socket.get(), 0);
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
