// The socket calls libssh2 makes for one logged-in session, packed to spare system calls. During a
// non-blocking step the packets libssh2 hands over wait in a buffer and leave together in one call
// when the session is about to wait for traffic (or the buffer is full), so that the requests of a
// train, and the ones sent while no answer was awaited, reach the server as one send. A receive that
// found the socket drained is not repeated within the steps before the next wait: it could only fail
// with EAGAIN. Outside the steps (libssh2 blocking on its own) what waits goes out first and every
// receive reaches the socket.
//
//   step's packets within the buffer        => nothing sent until flushBeforeWait (or the buffer fills)
//   socket full while flushing               => the rest waits; flushBeforeWait says to wait for writability
//   connection failed while flushing         => every later call fails with that error
//   server closed the connection             => every receive says so (0), within a step too
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <vector>

using LIBSSH2_SESSION = struct _LIBSSH2_SESSION;

namespace mrq
{
class SshSocketIo
{
public:
    SshSocketIo(int socket, int timeoutSec) : socket_(socket), timeoutMs_(timeoutSec * 1000) {}
    SshSocketIo(const SshSocketIo&) = delete;
    SshSocketIo& operator=(const SshSocketIo&) = delete;

    // From now on libssh2 sends and receives through this object (the session's abstract pointer).
    void attachTo(LIBSSH2_SESSION* session);

    // Brackets one non-blocking step of libssh2.
    class Step
    {
    public:
        explicit Step(SshSocketIo* io) : io_(io)
        {
            if (io_)
                io_->inStep_ = true;
        }
        ~Step()
        {
            if (io_)
                io_->inStep_ = false;
        }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        SshSocketIo* const io_;
    };

    // Before a wait on the socket: sends what waits, and lets the next receive ask the socket again.
    // True when bytes are still waiting: then the wait is for writability too.
    bool flushBeforeWait();
    // What waits goes out now, as far as the socket takes it without waiting; the rest leaves at the
    // next wait.
    void sendWaiting();

    ssize_t send(const void* buffer, size_t length, int flags);
    ssize_t recv(void* buffer, size_t length, int flags);

private:
    // Packets above this size are passed on without a copy (after the waiting bytes, in the same call).
    static constexpr size_t copiedPacketMax = 24 * 1024;
    static constexpr size_t bufferMax = 64 * 1024;

    bool flushWaiting(int flags);
    bool flushWaitingBlocking();

    const int socket_;
    const int timeoutMs_;
    std::vector<char> waiting_; // handed over by libssh2, not yet sent
    bool inStep_ = false;
    bool drained_ = false; // the last receive emptied the socket, and no wait came since
    int failedErrno_ = 0;
};
}
