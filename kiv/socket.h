// A connected TCP socket for protocols that do their own framing over it (SSH sessions, the sign-in
// loopback listener). Connecting tries every address the name resolves to, each within its own
// time-out, and reports the first failure when all fail. Every failure throws SysError with the
// failed call's name and error, e.g. "ETIMEDOUT: Connection timed out [poll, 10 sec]".
#pragma once

#include <cstddef>
#include <string>

struct addrinfo;

namespace kiv
{
using SocketHandle = int;

// Holds a connected socket in blocking mode with TCP_NODELAY on; closes it when destroyed.
class Socket
{
public:
    // server: host name or address; service: port number or service name; timeoutSec: per address.
    Socket(const std::wstring& server, const std::wstring& service, int timeoutSec);
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    SocketHandle get() const { return socket_; }

private:
    SocketHandle socket_ = -1;
};

// A connected, blocking socket for one resolved address.
SocketHandle connectWithTimeout(int timeoutSec, const addrinfo& address);

void setNonBlocking(SocketHandle socket, bool enable);

// At least 1 byte is sent (maybe fewer than asked: the caller loops); bytesToWrite must not be 0.
size_t sendSocket(SocketHandle socket, const void* buffer, size_t bytesToWrite);

// 0 when the peer has closed its side.
size_t recvSocket(SocketHandle socket, void* buffer, size_t bytesToRead);
}
