// Which standard error a start-up error reaches a reader through: a terminal, a pipe and a file are
// read; /dev/null (the desktop's start) and a socket (the journal's) are not, so the box comes too.
#include "kiv/stream_reader.h"

#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kiv;

TEST(StreamReader, OnlyAStreamNobodyReadsAsksForTheBox)
{
    const kiv::test::TempFolder tmp;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const int terminalSide = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminalSide, 0);

    const struct
    {
        const char* name;
        int fd;
        StreamKind kind;
        bool box;
    } cases[] = {
        {"terminal", terminalSide, StreamKind::terminal, false},
        {"pipe", pipeEnds[1], StreamKind::pipe, false},
        {"file", ::open((tmp / "err.txt").c_str(), O_WRONLY | O_CREAT, 0644), StreamKind::regularFile, false},
        {"/dev/null", ::open("/dev/null", O_WRONLY), StreamKind::other, true},
        {"socket", sockets[0], StreamKind::other, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.fd, 0);
        EXPECT_EQ(classifyStream(c.fd), c.kind);
        EXPECT_EQ(streamReachesNoOne(classifyStream(c.fd)), c.box);
        ::close(c.fd);
    }
    for (const int fd : {pipeEnds[0], sockets[1], terminal})
        ::close(fd);
}
