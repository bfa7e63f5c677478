#include "afs/sftp/ssh_socket_io.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

using namespace mrq;

namespace
{
// Our end non-blocking, as libssh2 keeps it; the peer reads and writes without waiting.
struct SocketPair
{
    int ours = -1;
    int peer = -1;
    SocketPair()
    {
        int fds[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
            throw std::runtime_error("socketpair");
        ours = fds[0];
        peer = fds[1];
        ::fcntl(ours, F_SETFL, ::fcntl(ours, F_GETFL) | O_NONBLOCK);
    }
    ~SocketPair()
    {
        ::close(ours);
        if (peer >= 0)
            ::close(peer);
    }
    std::string peerReads()
    {
        std::string all;
        char buf[65536];
        for (ssize_t n; (n = ::recv(peer, buf, sizeof(buf), MSG_DONTWAIT)) > 0;)
            all.append(buf, static_cast<size_t>(n));
        return all;
    }
};

// As libssh2 hands a packet over: again from the first byte not taken, after a wait when blocked.
void sendWhole(SshSocketIo& io, SocketPair& sockets, const std::string& packet, std::string& peerGot)
{
    for (size_t taken = 0; taken < packet.size();)
    {
        const ssize_t rc = io.send(packet.data() + taken, packet.size() - taken, MSG_NOSIGNAL);
        if (rc == -EAGAIN)
        {
            peerGot += sockets.peerReads(); // the server drains: the socket becomes writable
            continue;
        }
        ASSERT_GT(rc, 0);
        taken += static_cast<size_t>(rc);
    }
}
}

TEST(SshSocketIo, packetsOfAStepLeaveTogetherAtTheWaitAndInOrder)
{
    struct Case
    {
        const char* what;
        std::vector<size_t> packetSizes;
        bool allHeldUntilTheWait;
    };
    const Case cases[] = {
        {"small requests of one train", {160, 128, 80}, true},
        {"a large packet behind waiting ones", {160, 100'000, 80}, false},
        {"more than the buffer holds", {20'000, 20'000, 20'000, 20'000, 300}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SocketPair sockets;
        SshSocketIo io(sockets.ours, 10);
        std::string expected, peerGot;
        {
            const SshSocketIo::Step step(&io);
            for (size_t i = 0; i < c.packetSizes.size(); ++i)
            {
                const std::string packet(c.packetSizes[i], static_cast<char>('a' + i));
                expected += packet;
                sendWhole(io, sockets, packet, peerGot);
            }
        }
        if (c.allHeldUntilTheWait)
        {
            EXPECT_EQ(sockets.peerReads(), "");
        }
        while (io.flushBeforeWait())
            peerGot += sockets.peerReads();
        peerGot += sockets.peerReads();
        EXPECT_EQ(peerGot.size(), expected.size());
        EXPECT_TRUE(peerGot == expected);
    }
}

TEST(SshSocketIo, aDrainedSocketIsAskedAgainOnlyAfterAWaitOrOutsideSteps)
{
    SocketPair sockets;
    SshSocketIo io(sockets.ours, 10);
    char buf[100] = {};
    ASSERT_EQ(::send(sockets.peer, "ab", 2, 0), 2);
    {
        const SshSocketIo::Step step(&io);
        EXPECT_EQ(io.recv(buf, sizeof(buf), 0), 2);
        ASSERT_EQ(::send(sockets.peer, "cd", 2, 0), 2);
        EXPECT_EQ(io.recv(buf, sizeof(buf), 0), -EAGAIN); // the socket emptied a moment ago
    }
    EXPECT_FALSE(io.flushBeforeWait());
    {
        const SshSocketIo::Step step(&io);
        ASSERT_EQ(io.recv(buf, sizeof(buf), 0), 2);
        EXPECT_EQ(std::string(buf, 2), "cd");
        EXPECT_EQ(io.recv(buf, sizeof(buf), 0), -EAGAIN);
    }
    // libssh2 waiting on its own: every receive asks the socket.
    ASSERT_EQ(::send(sockets.peer, "ef", 2, 0), 2);
    ASSERT_EQ(io.recv(buf, sizeof(buf), 0), 2);
    EXPECT_EQ(std::string(buf, 2), "ef");
    EXPECT_EQ(io.recv(buf, sizeof(buf), 0), -EAGAIN);
    // A full read says nothing about what is left.
    ASSERT_EQ(::send(sockets.peer, "ghij", 4, 0), 4);
    {
        const SshSocketIo::Step step(&io);
        EXPECT_EQ(io.recv(buf, 2, 0), 2);
        EXPECT_EQ(io.recv(buf, 2, 0), 2);
        EXPECT_EQ(std::string(buf, 2), "ij");
    }
}

// Sent on request, what a step left waiting leaves without a wait; a socket found drained stays
// unasked until the wait all the same.
TEST(SshSocketIo, whatAStepLeftWaitingGoesOutOnRequestWithoutAWait)
{
    SocketPair sockets;
    SshSocketIo io(sockets.ours, 10);
    char buf[100] = {};
    std::string peerGot;
    {
        const SshSocketIo::Step step(&io);
        sendWhole(io, sockets, "rename", peerGot);
        EXPECT_EQ(io.recv(buf, sizeof(buf), 0), -EAGAIN);
    }
    EXPECT_EQ(sockets.peerReads(), "");
    io.sendWaiting();
    EXPECT_EQ(peerGot + sockets.peerReads(), "rename");
    ASSERT_EQ(::send(sockets.peer, "ok", 2, 0), 2);
    {
        const SshSocketIo::Step step(&io);
        EXPECT_EQ(io.recv(buf, sizeof(buf), 0), -EAGAIN); // no wait came since the socket drained
    }
    EXPECT_FALSE(io.flushBeforeWait());
    {
        const SshSocketIo::Step step(&io);
        ASSERT_EQ(io.recv(buf, sizeof(buf), 0), 2);
        EXPECT_EQ(std::string(buf, 2), "ok");
    }
}

TEST(SshSocketIo, whatWaitsGoesOutBeforeAReceiveOutsideSteps)
{
    SocketPair sockets;
    SshSocketIo io(sockets.ours, 10);
    {
        const SshSocketIo::Step step(&io);
        ASSERT_EQ(io.send("request", 7, MSG_NOSIGNAL), 7);
    }
    char buf[16];
    EXPECT_EQ(io.recv(buf, sizeof(buf), 0), -EAGAIN);
    EXPECT_EQ(sockets.peerReads(), "request");
}

TEST(SshSocketIo, aConnectionLostWhileFlushingFailsEveryLaterCall)
{
    SocketPair sockets;
    SshSocketIo io(sockets.ours, 10);
    {
        const SshSocketIo::Step step(&io);
        ASSERT_EQ(io.send("request", 7, MSG_NOSIGNAL), 7);
    }
    ::close(sockets.peer);
    sockets.peer = -1;
    EXPECT_FALSE(io.flushBeforeWait()); // nothing to wait for: the next call tells
    char buf[16];
    EXPECT_EQ(io.recv(buf, sizeof(buf), 0), -EPIPE);
    const SshSocketIo::Step step(&io);
    EXPECT_EQ(io.send("more", 4, MSG_NOSIGNAL), -EPIPE);
}

// A server gone within a step: each receive tells the end of the connection (a "would block" instead
// kept libssh2 freeing the channel of an SFTP channel opening in a loop that never ended).
TEST(SshSocketIo, theEndOfTheConnectionIsToldToEveryReceive)
{
    SocketPair sockets;
    SshSocketIo io(sockets.ours, 10);
    ::close(sockets.peer);
    sockets.peer = -1;
    char buf[16];
    const SshSocketIo::Step step(&io);
    EXPECT_EQ(io.recv(buf, sizeof(buf), 0), 0);
    EXPECT_EQ(io.recv(buf, sizeof(buf), 0), 0);
}
