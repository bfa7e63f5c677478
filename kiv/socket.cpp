#include "kiv/socket.h"

#include "kiv/fd_guard.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <chrono>
#include <optional>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kiv
{
namespace
{
std::wstring getAddrInfoErrorName(int rc)
{
    switch (rc)
    {
        case EAI_ADDRFAMILY: return L"EAI_ADDRFAMILY";
        case EAI_AGAIN: return L"EAI_AGAIN";
        case EAI_BADFLAGS: return L"EAI_BADFLAGS";
        case EAI_FAIL: return L"EAI_FAIL";
        case EAI_FAMILY: return L"EAI_FAMILY";
        case EAI_MEMORY: return L"EAI_MEMORY";
        case EAI_NODATA: return L"EAI_NODATA";
        case EAI_NONAME: return L"EAI_NONAME";
        case EAI_SERVICE: return L"EAI_SERVICE";
        case EAI_SOCKTYPE: return L"EAI_SOCKTYPE";
        default: return replaceCopy(translate(L"Error code %x"), L"%x", numberTo<std::wstring>(rc));
    }
}
}

void setNonBlocking(SocketHandle socket, bool enable)
{
    const char* const functionName = enable ? "fcntl(O_NONBLOCK, true)" : "fcntl(O_NONBLOCK, false)";
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0)
        KIV_THROW_LAST_SYS_ERROR(functionName);
    if (::fcntl(socket, F_SETFL, enable ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) != 0)
        KIV_THROW_LAST_SYS_ERROR(functionName);
}

SocketHandle connectWithTimeout(int timeoutSec, const addrinfo& address)
{
    const SocketHandle socket = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol);
    if (socket < 0)
        KIV_THROW_LAST_SYS_ERROR("socket");
    FdGuard closer(socket);

    setNonBlocking(socket, true);

    if (::connect(socket, address.ai_addr, address.ai_addrlen) != 0)
    {
        if (errno != EINPROGRESS)
            KIV_THROW_LAST_SYS_ERROR("connect");

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSec);
        for (;;)
        {
            const auto remaining =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry{socket, POLLOUT, 0};
            const int rc = ::poll(&entry, 1, static_cast<int>(std::max<int64_t>(remaining.count(), 0)));
            if (rc < 0)
            {
                if (errno == EINTR)
                    continue;
                KIV_THROW_LAST_SYS_ERROR("poll");
            }
            if (rc == 0)
                throw SysError(describeSystemError(
                    "poll, " + utfConvert<std::string>(translatePlural(L"1 sec", L"%x sec", timeoutSec)), ETIMEDOUT));
            break;
        }

        int error = 0;
        socklen_t length = sizeof(error);
        if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            KIV_THROW_LAST_SYS_ERROR("getsockopt(SO_ERROR)");
        if (error != 0)
            throw SysError(describeSystemError("connect, SO_ERROR", error));
    }

    setNonBlocking(socket, false);
    return closer.release();
}

Socket::Socket(const std::wstring& server, const std::wstring& service, int timeoutSec)
{
    if (trimCopy(server).empty())
        throw SysError(translate(L"Server name must not be empty."));

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const std::string serverUtf8 = utfConvert<std::string>(server);
    const std::string serviceUtf8 = utfConvert<std::string>(service);
    const int rc = ::getaddrinfo(serverUtf8.c_str(), serviceUtf8.c_str(), &hints, &list);
    if (rc != 0)
    {
        if (rc == EAI_SYSTEM)
            KIV_THROW_LAST_SYS_ERROR("getaddrinfo");
        throw SysError(formatSystemErrorText("getaddrinfo", getAddrInfoErrorName(rc),
                                             utfConvert<std::wstring>(gai_strerror(rc))));
    }
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> listGuard(list, ::freeaddrinfo);
    if (!list)
        throw SysError(formatSystemErrorText("getaddrinfo", L"", L"Empty server info."));

    std::optional<SysError> firstError;
    for (const addrinfo* entry = list; entry; entry = entry->ai_next)
        try
        {
            socket_ = connectWithTimeout(timeoutSec, *entry);
            break;
        }
        catch (const SysError& e)
        {
            if (!firstError)
                firstError = e;
        }
    if (socket_ < 0)
        throw *firstError;

    const int noDelay = 1;
    if (::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay)) != 0)
    {
        const int lastError = errno;
        ::close(socket_);
        throw SysError(describeSystemError("setsockopt(TCP_NODELAY)", lastError));
    }
}

Socket::~Socket()
{
    if (socket_ >= 0)
        ::close(socket_);
}

size_t sendSocket(SocketHandle socket, const void* buffer, size_t bytesToWrite)
{
    KIV_CHECK_CONTRACT(bytesToWrite > 0);
    ssize_t bytesWritten;
    do // MSG_NOSIGNAL: a closed peer is an EPIPE error, not a signal that ends the process
        bytesWritten = ::send(socket, buffer, bytesToWrite, MSG_NOSIGNAL);
    while (bytesWritten < 0 && errno == EINTR);

    if (bytesWritten < 0)
        KIV_THROW_LAST_SYS_ERROR("send");
    if (bytesWritten == 0)
        throw SysError(formatSystemErrorText("send", L"", L"Zero bytes processed."));
    if (static_cast<size_t>(bytesWritten) > bytesToWrite)
        throw SysError(L"Assertion failed: \"makeUnsigned(bytesWritten) <= bytesToWrite\"");
    return static_cast<size_t>(bytesWritten);
}

size_t recvSocket(SocketHandle socket, void* buffer, size_t bytesToRead)
{
    ssize_t bytesReceived;
    do
        bytesReceived = ::recv(socket, buffer, bytesToRead, 0);
    while (bytesReceived < 0 && errno == EINTR);

    if (bytesReceived < 0)
        KIV_THROW_LAST_SYS_ERROR("recv");
    if (static_cast<size_t>(bytesReceived) > bytesToRead)
        throw SysError(L"Assertion failed: \"makeUnsigned(bytesReceived) <= bytesToRead\"");
    return static_cast<size_t>(bytesReceived);
}
}
