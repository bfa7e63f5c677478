#include "afs/sftp/ssh_socket_io.h"

#include <libssh2.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>

namespace mrq
{
namespace
{
SshSocketIo& ioOf(void** abstract) { return *static_cast<SshSocketIo*>(*abstract); }

LIBSSH2_SEND_FUNC(sendThroughIo) { return ioOf(abstract).send(buffer, length, flags); }

LIBSSH2_RECV_FUNC(recvThroughIo) { return ioOf(abstract).recv(buffer, length, flags); }

bool isWouldBlock(int ec) { return ec == EAGAIN || ec == EWOULDBLOCK; }
}

void SshSocketIo::attachTo(LIBSSH2_SESSION* session)
{
    *::libssh2_session_abstract(session) = this;
    ::libssh2_session_callback_set(session, LIBSSH2_CALLBACK_SEND, reinterpret_cast<void*>(&sendThroughIo));
    ::libssh2_session_callback_set(session, LIBSSH2_CALLBACK_RECV, reinterpret_cast<void*>(&recvThroughIo));
}

bool SshSocketIo::flushBeforeWait()
{
    drained_ = false;
    return !flushWaiting(MSG_NOSIGNAL) && failedErrno_ == 0;
}

void SshSocketIo::sendWaiting() { flushWaiting(MSG_NOSIGNAL); }

ssize_t SshSocketIo::send(const void* buffer, size_t length, int flags)
{
    if (failedErrno_ != 0)
        return -failedErrno_;
    if (inStep_ && length <= copiedPacketMax && waiting_.size() + length <= bufferMax)
    {
        const auto* bytes = static_cast<const char*>(buffer);
        waiting_.insert(waiting_.end(), bytes, bytes + length);
        return static_cast<ssize_t>(length);
    }
    // The waiting bytes first, the packet behind them, in one call.
    iovec parts[2] = {{waiting_.data(), waiting_.size()}, {const_cast<void*>(buffer), length}};
    msghdr message{};
    message.msg_iov = waiting_.empty() ? parts + 1 : parts;
    message.msg_iovlen = waiting_.empty() ? 1 : 2;
    const ssize_t sent = ::sendmsg(socket_, &message, flags);
    if (sent < 0)
    {
        const int ec = errno;
        if (isWouldBlock(ec))
            return -EAGAIN;
        if (!waiting_.empty()) // part of the stream is lost: nothing may follow it
            failedErrno_ = ec;
        return -ec;
    }
    const size_t ofWaiting = std::min(static_cast<size_t>(sent), waiting_.size());
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<ptrdiff_t>(ofWaiting));
    const size_t ofPacket = static_cast<size_t>(sent) - ofWaiting;
    // libssh2 passes the packet again (from the first byte not taken) once the socket is writable.
    return ofPacket > 0 ? static_cast<ssize_t>(ofPacket) : -EAGAIN;
}

ssize_t SshSocketIo::recv(void* buffer, size_t length, int flags)
{
    if (failedErrno_ != 0)
        return -failedErrno_;
    if (inStep_)
    {
        if (drained_)
            return -EAGAIN;
    }
    else if (!flushWaitingBlocking()) // libssh2 is about to wait on its own, for the answer to what waits
        return failedErrno_ != 0 ? -failedErrno_ : -EAGAIN;

    const ssize_t got = ::recv(socket_, buffer, length, flags);
    if (got < 0)
    {
        const int ec = errno;
        drained_ = inStep_ && isWouldBlock(ec);
        return isWouldBlock(ec) ? -EAGAIN : -ec;
    }
    // The end of the connection is no drained socket: every later receive must see it too, or libssh2,
    // which frees a channel in a loop for as long as it hears "would block", never comes back.
    drained_ = inStep_ && got > 0 && static_cast<size_t>(got) < length;
    return got;
}

// True once nothing waits (also after a failure, which failedErrno_ then holds).
bool SshSocketIo::flushWaiting(int flags)
{
    while (!waiting_.empty() && failedErrno_ == 0)
    {
        const ssize_t sent = ::send(socket_, waiting_.data(), waiting_.size(), flags);
        if (sent < 0)
        {
            const int ec = errno;
            if (ec == EINTR)
                continue;
            if (isWouldBlock(ec))
                return false;
            failedErrno_ = ec;
            waiting_.clear();
            break;
        }
        waiting_.erase(waiting_.begin(), waiting_.begin() + sent);
    }
    return true;
}

bool SshSocketIo::flushWaitingBlocking()
{
    while (!flushWaiting(MSG_NOSIGNAL))
    {
        pollfd writable{socket_, POLLOUT, 0};
        const int rc = ::poll(&writable, 1, timeoutMs_);
        if (rc == 0)
            return false; // libssh2's own wait then runs into its time-out
        if (rc < 0 && errno != EINTR)
        {
            failedErrno_ = errno;
            return false;
        }
    }
    return failedErrno_ == 0;
}
}
