#include "kiv/logind_inhibitor.h"

#include "kiv/fd_guard.h"
#include "kiv/sd_bus_call.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kiv::impl
{
namespace
{
constexpr std::string_view inhibitCallName = "org.freedesktop.login1.Manager.Inhibit";
constexpr std::chrono::seconds callTimeout{25}; // as long as sd-bus waits for a reply
constexpr uint32_t helloSerial = 1;
constexpr uint32_t inhibitSerial = 2;

enum MessageType : uint8_t
{
    methodCall = 1,
    methodReturn = 2,
    errorReply = 3,
};
enum HeaderField : uint8_t
{
    fieldPath = 1,
    fieldInterface = 2,
    fieldMember = 3,
    fieldErrorName = 4,
    fieldReplySerial = 5,
    fieldDestination = 6,
    fieldSignature = 8,
    fieldUnixFds = 9,
};

[[noreturn]] void throwProtocolError(const std::string& what)
{
    throw SysError(formatSystemErrorText(inhibitCallName, L"", utfConvert<std::wstring>(std::string_view("D-Bus: " + what))));
}

// A message in the byte order of this machine, built field by field with the wire format's alignment.
class MessageWriter
{
public:
    void align(size_t alignment) { bytes_.resize((bytes_.size() + alignment - 1) / alignment * alignment, '\0'); }
    void byte(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void uint32(uint32_t value)
    {
        align(4);
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof(value));
    }
    void string(std::string_view text) // also an object path
    {
        uint32(static_cast<uint32_t>(text.size()));
        bytes_.append(text);
        byte(0);
    }
    void signature(std::string_view text)
    {
        byte(static_cast<uint8_t>(text.size()));
        bytes_.append(text);
        byte(0);
    }
    std::string& bytes() { return bytes_; }

private:
    std::string bytes_;
};

std::string makeMethodCall(uint32_t serial, std::string_view destination, std::string_view path, std::string_view interface,
                           std::string_view member, const std::vector<std::string>& stringArguments)
{
    MessageWriter body;
    for (const std::string& argument : stringArguments)
        body.string(argument);

    MessageWriter m;
    m.byte(std::endian::native == std::endian::little ? 'l' : 'B');
    m.byte(methodCall);
    m.byte(0); // flags: a reply is wanted
    m.byte(1); // protocol version
    m.uint32(static_cast<uint32_t>(body.bytes().size()));
    m.uint32(serial);
    m.uint32(0); // the fields' length, set below
    const size_t fieldsStart = m.bytes().size();
    const auto field = [&](HeaderField code, char type, std::string_view value)
    {
        m.align(8);
        m.byte(code);
        m.signature(std::string_view(&type, 1));
        type == 'g' ? m.signature(value) : m.string(value);
    };
    field(fieldPath, 'o', path);
    field(fieldInterface, 's', interface);
    field(fieldMember, 's', member);
    field(fieldDestination, 's', destination);
    if (!stringArguments.empty())
        field(fieldSignature, 'g', std::string(stringArguments.size(), 's'));
    const uint32_t fieldsLength = static_cast<uint32_t>(m.bytes().size() - fieldsStart);
    std::memcpy(m.bytes().data() + fieldsStart - sizeof(fieldsLength), &fieldsLength, sizeof(fieldsLength));
    m.align(8);
    return m.bytes() + body.bytes();
}

// Reads a received message in the byte order its first byte names; a read past the end throws.
class MessageReader
{
public:
    MessageReader(std::string_view bytes, bool bigEndian) : bytes_(bytes), swap_(bigEndian != (std::endian::native == std::endian::big)) {}

    void align(size_t alignment) { at((pos_ + alignment - 1) / alignment * alignment - pos_); }
    uint8_t byte() { return static_cast<uint8_t>(*at(1)); }
    uint32_t uint32()
    {
        align(4);
        uint32_t value = 0;
        std::memcpy(&value, at(4), 4);
        return swap_ ? __builtin_bswap32(value) : value;
    }
    std::string_view string()
    {
        const uint32_t length = uint32();
        const std::string_view text(at(length), length);
        at(1);
        return text;
    }
    std::string_view signature()
    {
        const uint8_t length = byte();
        const std::string_view text(at(length), length);
        at(1);
        return text;
    }
    size_t position() const { return pos_; }

private:
    const char* at(size_t count)
    {
        if (count > bytes_.size() - pos_)
            throwProtocolError("truncated message");
        const char* const start = bytes_.data() + pos_;
        pos_ += count;
        return start;
    }

    const std::string_view bytes_;
    const bool swap_;
    size_t pos_ = 0;
};

struct Message
{
    uint8_t type = 0;
    std::optional<uint32_t> replySerial;
    std::string errorName;
    std::string signature;
    uint32_t unixFds = 0;
    std::string body;
    bool bigEndian = false;
};

// The whole message's size once its first 16 bytes are there.
size_t messageSize(std::string_view start)
{
    MessageReader r(start, start[0] == 'B');
    r.uint32();
    const uint32_t bodyLength = r.uint32();
    r.uint32();
    const uint32_t fieldsLength = r.uint32();
    constexpr uint32_t maxMessage = 128 * 1024 * 1024; // the protocol's limit
    if ((start[0] != 'l' && start[0] != 'B') || bodyLength > maxMessage || fieldsLength > maxMessage)
        throwProtocolError("malformed message");
    return 16 + (size_t{fieldsLength} + 7) / 8 * 8 + bodyLength;
}

Message parseMessage(std::string_view bytes)
{
    Message message;
    message.bigEndian = bytes[0] == 'B';
    MessageReader r(bytes, message.bigEndian);
    r.byte();
    message.type = r.byte();
    r.byte();
    r.byte();
    const uint32_t bodyLength = r.uint32();
    r.uint32();
    const uint32_t fieldsLength = r.uint32();
    const size_t fieldsEnd = r.position() + fieldsLength;
    while (r.position() < fieldsEnd)
    {
        r.align(8);
        const uint8_t code = r.byte();
        const std::string_view type = r.signature();
        if (type == "u")
        {
            const uint32_t value = r.uint32();
            if (code == fieldReplySerial)
                message.replySerial = value;
            else if (code == fieldUnixFds)
                message.unixFds = value;
        }
        else if (type == "s" || type == "o")
        {
            const std::string_view value = r.string();
            if (code == fieldErrorName)
                message.errorName = value;
        }
        else if (type == "g")
        {
            const std::string_view value = r.signature();
            if (code == fieldSignature)
                message.signature = value;
        }
        else
            throwProtocolError("unexpected header field type " + std::string(type));
    }
    r.align(8);
    message.body = bytes.substr(bytes.size() - bodyLength);
    return message;
}

// The first unix:path= or unix:abstract= address of the list that accepts a connection; the last
// failure otherwise. Values may be %-escaped.
int connectToBus(std::string_view addresses)
{
    const auto unescape = [](std::string_view value)
    {
        std::string text;
        for (size_t i = 0; i < value.size(); ++i)
            if (value[i] == '%' && i + 2 < value.size())
            {
                text += static_cast<char>(std::strtol(std::string(value.substr(i + 1, 2)).c_str(), nullptr, 16));
                i += 2;
            }
            else
                text += value[i];
        return text;
    };
    std::optional<SysError> lastError;
    while (!addresses.empty())
    {
        const size_t end = std::min(addresses.find(';'), addresses.size());
        std::string_view address = addresses.substr(0, end);
        addresses.remove_prefix(std::min(end + 1, addresses.size()));
        if (!address.starts_with("unix:"))
            continue;
        address.remove_prefix(5);
        for (std::string_view rest = address; !rest.empty();)
        {
            const size_t comma = std::min(rest.find(','), rest.size());
            const std::string_view pair = rest.substr(0, comma);
            rest.remove_prefix(std::min(comma + 1, rest.size()));
            const bool abstract = pair.starts_with("abstract=");
            if (!abstract && !pair.starts_with("path="))
                continue;
            const std::string path = unescape(pair.substr(pair.find('=') + 1));
            sockaddr_un peer{};
            peer.sun_family = AF_UNIX;
            if (path.size() + 1 > sizeof(peer.sun_path))
            {
                lastError.emplace(describeSystemError("connect(" + path + ")", ENAMETOOLONG));
                continue;
            }
            std::memcpy(peer.sun_path + (abstract ? 1 : 0), path.data(), path.size());
            const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + path.size() + (abstract ? 0 : 1));
            FdGuard socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
            if (socket.get() < 0)
                KIV_THROW_LAST_SYS_ERROR("socket(AF_UNIX)");
            if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&peer), length) == 0)
                return socket.release();
            lastError.emplace(describeSystemError("connect(" + std::string(abstract ? "@" : "") + path + ")", errno));
        }
    }
    if (lastError)
        throw *lastError;
    throw SysError(formatSystemErrorText(inhibitCallName, L"", L"No unix:path= or unix:abstract= address for the system bus"));
}

class BusConnection
{
public:
    explicit BusConnection(int fd) : fd_(fd), deadline_(std::chrono::steady_clock::now() + callTimeout) {}
    ~BusConnection()
    {
        for (const int fd : receivedFds_)
            ::close(fd);
    }
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    void send(std::string_view bytes)
    {
        while (!bytes.empty())
        {
            const ssize_t sent = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent < 0)
                KIV_THROW_LAST_SYS_ERROR("send");
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
    }

    // One line of the authentication, without its "\r\n".
    std::string readLine()
    {
        size_t end;
        while ((end = input_.find("\r\n")) == std::string::npos)
        {
            if (input_.size() > 16 * 1024)
                throwProtocolError("authentication line too long");
            receive();
        }
        std::string line = input_.substr(0, end);
        input_.erase(0, end + 2);
        return line;
    }

    Message readMessage()
    {
        while (input_.size() < 16)
            receive();
        const size_t size = messageSize(input_);
        while (input_.size() < size)
            receive();
        Message message = parseMessage(std::string_view(input_).substr(0, size));
        input_.erase(0, size);
        return message;
    }

    // The message's descriptors, in order: the caller owns them.
    std::vector<int> takeFds(uint32_t count)
    {
        if (count > receivedFds_.size())
            throwProtocolError("descriptors missing");
        std::vector<int> fds(receivedFds_.begin(), receivedFds_.begin() + count);
        receivedFds_.erase(receivedFds_.begin(), receivedFds_.begin() + count);
        return fds;
    }

private:
    void receive()
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
        pollfd pfd{fd_.get(), POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            return;
        if (ready < 0)
            KIV_THROW_LAST_SYS_ERROR("poll");
        if (ready == 0)
            throw SysErrorTimeOut(describeSystemError(inhibitCallName, ETIMEDOUT));

        char buffer[4096];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)];
        iovec io{buffer, sizeof(buffer)};
        msghdr header{};
        header.msg_iov = &io;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof(control);
        const ssize_t received = ::recvmsg(fd_.get(), &header, MSG_CMSG_CLOEXEC);
        if (received < 0 && errno == EINTR)
            return;
        if (received < 0)
            KIV_THROW_LAST_SYS_ERROR("recvmsg");
        for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
                for (size_t i = 0; i < (c->cmsg_len - CMSG_LEN(0)) / sizeof(int); ++i)
                {
                    int fd;
                    std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
                    receivedFds_.push_back(fd);
                }
        if (received == 0)
            throw SysErrorUnexpectedEos(formatSystemErrorText(inhibitCallName, L"", L"The system bus closed the connection."));
        input_.append(buffer, static_cast<size_t>(received));
    }

    const FdGuard fd_;
    const std::chrono::steady_clock::time_point deadline_;
    std::string input_;
    std::deque<int> receivedFds_;
};

// A message's descriptors, closed but for the one taken out (set to -1 there).
struct ReceivedFds
{
    std::vector<int> fds;
    explicit ReceivedFds(std::vector<int> received) : fds(std::move(received)) {}
    ReceivedFds(const ReceivedFds&) = delete;
    ReceivedFds& operator=(const ReceivedFds&) = delete;
    ~ReceivedFds()
    {
        for (const int fd : fds)
            if (fd >= 0)
                ::close(fd);
    }
};

void authenticate(BusConnection& bus)
{
    std::string uid = std::to_string(::geteuid());
    std::string hexUid;
    for (const char c : uid)
        hexUid += "0123456789abcdef"[static_cast<unsigned char>(c) >> 4], hexUid += "0123456789abcdef"[c & 0xf];
    bus.send(std::string_view("\0AUTH EXTERNAL ", 15));
    bus.send(hexUid + "\r\n");
    if (const std::string reply = bus.readLine(); !reply.starts_with("OK "))
        throwProtocolError("authentication refused: " + reply);
    bus.send("NEGOTIATE_UNIX_FD\r\n");
    if (const std::string reply = bus.readLine(); reply != "AGREE_UNIX_FD")
        throwProtocolError("no descriptor passing: " + reply);
    bus.send("BEGIN\r\n");
}
}

int takeLogindInhibitorLock(const std::string& what, const std::string& who, const std::string& why)
{
    const char* const configured = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    BusConnection bus(connectToBus(configured ? configured : "unix:path=/run/dbus/system_bus_socket"));
    authenticate(bus);
    bus.send(makeMethodCall(helloSerial, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello", {}));
    bus.send(makeMethodCall(inhibitSerial, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit",
                            {what, who, why, "block"}));
    for (;;)
    {
        const Message message = bus.readMessage();
        ReceivedFds owned{bus.takeFds(message.unixFds)};
        if (message.replySerial != inhibitSerial || (message.type != methodReturn && message.type != errorReply))
        {
            if (message.type == errorReply && message.replySerial == helloSerial)
                throw SdBusCallError(formatSystemErrorText("org.freedesktop.DBus.Hello", utfConvert<std::wstring>(std::string_view(message.errorName)), L""),
                                     message.errorName);
            continue; // the Hello's reply, the bus's signals
        }
        if (message.type == errorReply)
        {
            std::wstring text;
            if (message.signature.starts_with('s'))
                text = utfConvert<std::wstring>(MessageReader(message.body, message.bigEndian).string());
            throw SdBusCallError(formatSystemErrorText(inhibitCallName, utfConvert<std::wstring>(std::string_view(message.errorName)), text),
                                 message.errorName);
        }
        if (message.signature != "h")
            throwProtocolError("unexpected reply signature " + message.signature);
        const uint32_t index = MessageReader(message.body, message.bigEndian).uint32();
        if (index >= owned.fds.size())
            throwProtocolError("descriptor missing");
        return std::exchange(owned.fds[index], -1);
    }
}
}
