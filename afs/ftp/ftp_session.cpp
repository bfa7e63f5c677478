#include "afs/ftp/ftp_session.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <algorithm>
#include <array>
#include <sys/select.h>
#include <unistd.h>

namespace mrq
{
namespace
{
int compareServerNames(const PathString& lhs, const PathString& rhs)
{
    const size_t common = std::min(lhs.size(), rhs.size());
    if (const int rc = kiv::compareAsciiNoCase(lhs.c_str(), rhs.c_str(), common); rc != 0)
        return rc;
    return lhs.size() < rhs.size() ? -1 : lhs.size() > rhs.size() ? 1 : 0;
}

std::string_view lastNonEmptyLine(std::string_view text)
{
    const std::vector<std::string_view> lines = splitLines(text);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (const std::string_view line = kiv::trimCopy(*it); !line.empty())
            return line;
    return {};
}

// How long one wait for the connection may last; libcurl's timers (connect, reply and low-speed
// time-outs) end it sooner. A wait while libcurl names no socket is short.
constexpr int SOCKET_WAIT_MS = 1000;
constexpr int NO_SOCKET_WAIT_MS = 1;

size_t appendReplyBytes(const char* data, size_t size, size_t count, void* userData)
{
    static_cast<std::string*>(userData)->append(data, size * count);
    return size * count;
}
}

FtpSessionId::FtpSessionId(const FtpLogin& login)
    : server(login.server), port(login.port <= 0 ? 21 : static_cast<uint16_t>(login.port)), user(login.user)
{
}

std::weak_ordering FtpSessionId::operator<=>(const FtpSessionId& other) const
{
    if (const int rc = compareServerNames(server, other.server); rc != 0)
        return rc < 0 ? std::weak_ordering::less : std::weak_ordering::greater;
    if (port != other.port)
        return port <=> other.port;
    return user.view() <=> other.user.view();
}

std::vector<kiv::CurlOption> makeFtpSessionOptions(const FtpRequestStrings& strings, const FtpSessionCfg& cfg,
                                                   curl_ftpmethod fileMethod, int timeoutSec)
{
    std::vector<kiv::CurlOption> options{
        {CURLOPT_URL, strings.url.c_str()},
        {CURLOPT_FTP_FILEMETHOD, static_cast<long>(fileMethod)},
    };
    if (!cfg.id.user.empty())
    {
        options.emplace_back(CURLOPT_USERNAME, strings.user.c_str());
        options.emplace_back(CURLOPT_PASSWORD, strings.password.c_str());
    }
    options.emplace_back(CURLOPT_PORT, static_cast<long>(cfg.id.port));
    options.emplace_back(CURLOPT_NOSIGNAL, 1L);
    // A PASV reply naming another host is not followed: the data goes to the control connection's peer.
    options.emplace_back(CURLOPT_FTP_SKIP_PASV_IP, 1L);
    // libcurl would cache the control connection's address once per passive port (a new one for every
    // listing and transfer) and walk that growing cache on every request; the address it resolves
    // there is the control connection's, already numeric, so nothing is lost without the cache.
    options.emplace_back(CURLOPT_DNS_CACHE_TIMEOUT, 0L);

    options.emplace_back(CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeoutSec));
    options.emplace_back(CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeoutSec));
    options.emplace_back(CURLOPT_LOW_SPEED_LIMIT, 1L);
    options.emplace_back(CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(timeoutSec));
    options.emplace_back(CURLOPT_TCP_KEEPALIVE, 1L);

    options.emplace_back(CURLOPT_SSL_VERIFYPEER, 1L);
    options.emplace_back(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!strings.caCertFile.empty()) // else libcurl's default: the system's store
        options.emplace_back(CURLOPT_CAINFO, strings.caCertFile.c_str());
    if (cfg.useTls)
    {
        options.emplace_back(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        options.emplace_back(CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
    }
    options.emplace_back(CURLOPT_SSL_CIPHER_LIST, "DEFAULT:@SECLEVEL=1");
    return options;
}

FtpSession::FtpSession(const FtpSessionCfg& cfg, const PathString& caCertFile, const FtpClock& clock)
    : cfg_(cfg),
      caCertFile_(caCertFile.view()),
      clock_(clock),
      libCookie_(getLibsshCurlUnifiedInitCookie(globalFtpLibCounter)),
      lastSuccessfulUse_(clock())
{
}

FtpSession::~FtpSession() { dropHandle(); }

void FtpSession::leaveMultiHandle()
{
    if (inMultiHandle_)
        ::curl_multi_remove_handle(multiHandle_, easyHandle_);
    inMultiHandle_ = false;
}

void FtpSession::dropHandle()
{
    controlSocket_.reset();
    leaveMultiHandle();
    if (easyHandle_)
        ::curl_easy_cleanup(easyHandle_);
    if (multiHandle_)
        ::curl_multi_cleanup(multiHandle_); // closes the connection
    easyHandle_ = nullptr;
    multiHandle_ = nullptr;
}

void FtpSession::throwIfFailed(const char* functionName, CURLMcode rc)
{
    if (rc == CURLM_OK)
        return;
    const std::wstring message = kiv::formatSystemErrorText(functionName, L"CURLM code " + std::to_wstring(static_cast<int>(rc)),
                                                            kiv::utfConvert<std::wstring>(::curl_multi_strerror(rc)));
    dropHandle();
    throw kiv::SysError(message);
}

bool FtpSession::driveRequest(const std::function<bool()>& callerTurn)
{
    KIV_CHECK_CONTRACT(inMultiHandle_ && !result_);
    bool drivenOnAtOnce = false;
    for (;;)
    {
        int running = 0;
        throwIfFailed("curl_multi_perform", ::curl_multi_perform(multiHandle_, &running));
        int messagesLeft = 0;
        while (const CURLMsg* message = ::curl_multi_info_read(multiHandle_, &messagesLeft))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easyHandle_)
            {
                result_ = message->data.result;
                return true;
            }
        if (callerTurn && callerTurn())
            return false;

        // libcurl 7.88 waits on no socket at all after a PASV/EPSV reply, as though nothing could
        // happen before its next wake-up (a second later, in its own loop), while its next step, the
        // data connection, is due at once: it is driven on at once, and after a moment when it still
        // names no socket. Else the wait ends with the socket, or sooner with libcurl's own timers. (A
        // socket numbered beyond what select can name is not reported either: its waits are only short.)
        fd_set readSet, writeSet, errorSet;
        FD_ZERO(&readSet);
        FD_ZERO(&writeSet);
        FD_ZERO(&errorSet);
        int maxFd = -1;
        throwIfFailed("curl_multi_fdset", ::curl_multi_fdset(multiHandle_, &readSet, &writeSet, &errorSet, &maxFd));
        if (maxFd < 0 && !drivenOnAtOnce)
        {
            drivenOnAtOnce = true;
            continue;
        }
        drivenOnAtOnce = maxFd < 0;

        // Over TLS, libcurl starts the data connection's handshake before the server has answered the
        // command on the control connection, and then waits on the data connection alone until a timer
        // of its own ends 200 ms later; ProFTPD answers that handshake only once libcurl has read the
        // control connection. The control connection wakes the wait too, once per request: a reply
        // that libcurl leaves unread would wake it again and again.
        std::array<curl_waitfd, 2> extraWaits{};
        unsigned extraCount = 0;
        curl_waitfd* control = nullptr;
        if (!controlWoke_ && controlSocket_ && (*controlSocket_ >= FD_SETSIZE || !FD_ISSET(*controlSocket_, &readSet)))
        {
            control = &extraWaits[extraCount++];
            *control = {*controlSocket_, CURL_WAIT_POLLIN, 0};
        }
        curl_waitfd* cancel = nullptr;
        if (cancelHandle_)
        {
            cancel = &extraWaits[extraCount++];
            *cancel = {*cancelHandle_, CURL_WAIT_POLLIN, 0};
        }
        throwIfFailed("curl_multi_poll", ::curl_multi_poll(multiHandle_, extraCount ? extraWaits.data() : nullptr, extraCount,
                                                           maxFd < 0 ? NO_SOCKET_WAIT_MS : SOCKET_WAIT_MS, nullptr));
        if (control)
            controlWoke_ |= (control->revents & CURL_WAIT_POLLIN) != 0;
        if (cancel && (cancel->revents & CURL_WAIT_POLLIN) != 0)
        {
            dropHandle();
            throw kiv::SysError(kiv::formatSystemErrorText("FtpSession::driveRequest", L"", L"Cancelled."));
        }
    }
}

void FtpSession::resumeTransfer()
{
    if (const CURLcode rc = ::curl_easy_pause(easyHandle_, CURLPAUSE_CONT); rc != CURLE_OK)
    {
        const std::wstring message = kiv::formatSystemErrorText("curl_easy_pause", kiv::getCurlCodeName(rc),
                                                                kiv::utfConvert<std::wstring>(::curl_easy_strerror(rc)));
        dropHandle();
        throw kiv::SysError(message);
    }
}

int FtpSession::closeSocket(void* session, curl_socket_t socket)
{
    FtpSession& self = *static_cast<FtpSession*>(session);
    if (self.utf8RequestSocket_ == socket)
        self.utf8RequestSocket_.reset();
    if (self.binaryModeSocket_ == socket)
        self.binaryModeSocket_.reset();
    if (self.controlSocket_ == socket)
        self.controlSocket_.reset();
    return ::close(socket);
}

std::string FtpSession::getServerPathBytes(const AfsPath& afsPath)
{
    const PathString serverPath = toServerPath(afsPath);
    if (serverPath.view().find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"Invalid item name %x."), L"%x",
                                             L"\"" + kiv::utfConvert<std::wstring>(serverPath) + L"\""));
    if (afsPath.value.empty())
        return "/";
    return encodeServerText(serverPath.view());
}

std::string FtpSession::perform(const AfsPath& afsPath, bool isDirectory, curl_ftpmethod fileMethod,
                                const std::vector<kiv::CurlOption>& extraOptions, bool requestUtf8)
{
    beginRequest(afsPath, isDirectory, fileMethod, extraOptions, requestUtf8);
    driveRequest(nullptr);
    return endRequest();
}

void FtpSession::beginRequest(const AfsPath& afsPath, bool isDirectory, curl_ftpmethod fileMethod,
                              const std::vector<kiv::CurlOption>& extraOptions, bool requestUtf8)
{
    if (requestUtf8)
        this->requestUtf8();

    if (easyHandle_)
    {
        // A request left unfinished may still have a reply or data on its way: its connection goes.
        if (inMultiHandle_ && !result_)
            dropHandle();
        else
        {
            leaveMultiHandle();
            ::curl_easy_reset(easyHandle_);
        }
    }
    if (!easyHandle_)
    {
        multiHandle_ = ::curl_multi_init();
        easyHandle_ = ::curl_easy_init();
        if (!multiHandle_ || !easyHandle_)
        {
            const char* functionName = multiHandle_ ? "curl_easy_init" : "curl_multi_init";
            dropHandle();
            throw kiv::SysError(kiv::formatSystemErrorText(functionName, kiv::getCurlCodeName(CURLE_OUT_OF_MEMORY), L""));
        }
    }

    result_.reset();
    controlWoke_ = false;
    errorBuffer_.fill('\0');
    replies_.clear();
    kiv::setCurlOption(easyHandle_, {CURLOPT_ERRORBUFFER, errorBuffer_.data()});
    kiv::setCurlOption(easyHandle_, {CURLOPT_HEADERDATA, static_cast<const void*>(&replies_)});
    kiv::setCurlOption(easyHandle_, {CURLOPT_HEADERFUNCTION, appendReplyBytes});
    kiv::setCurlOption(easyHandle_, {CURLOPT_CLOSESOCKETFUNCTION, closeSocket});
    kiv::setCurlOption(easyHandle_, {CURLOPT_CLOSESOCKETDATA, static_cast<const void*>(this)});

    std::string urlPath;
    {
        const std::string pathBytes = getServerPathBytes(afsPath);
        kiv::split(pathBytes, '/', [&](std::string_view segment)
        {
            if (segment.empty())
                return;
            char* escaped = ::curl_easy_escape(easyHandle_, segment.data(), static_cast<int>(segment.size()));
            if (!escaped)
                throw kiv::SysError(kiv::formatSystemErrorText("curl_easy_escape(" + std::string(segment) + ")", L"",
                                                               L"Conversion failure"));
            urlPath += '/';
            urlPath += escaped;
            ::curl_free(escaped);
        });
    }

    if (kiv::trimCopy(cfg_.id.server.view()).empty())
        throw kiv::SysError(kiv::translate(L"Server name must not be empty."));

    FtpRequestStrings strings;
    // The double slash makes the path absolute: libcurl reads the text after the first slash as the path.
    strings.url = "ftp://" + std::string(cfg_.id.server.view()) + "/" + urlPath;
    if (urlPath.empty())
        strings.url += '/';
    if (isDirectory && !strings.url.ends_with('/'))
        strings.url += '/';
    strings.user = std::string(cfg_.id.user.view());
    strings.password = std::string(cfg_.password.view());
    strings.caCertFile = caCertFile_;

    const std::shared_ptr<const int> timeoutSec = timeoutSec_.lock();
    if (!timeoutSec)
        throw std::logic_error(std::string(__FILE__) + ":" + std::to_string(__LINE__) + " FtpSession: Timeout duration was not set.");

    for (const kiv::CurlOption& option : makeFtpSessionOptions(strings, cfg_, fileMethod, *timeoutSec))
        kiv::setCurlOption(easyHandle_, option);
    for (const kiv::CurlOption& option : extraOptions)
        kiv::setCurlOption(easyHandle_, option);

    throwIfFailed("curl_multi_add_handle", ::curl_multi_add_handle(multiHandle_, easyHandle_));
    inMultiHandle_ = true;
}

std::string FtpSession::endRequest()
{
    KIV_CHECK_CONTRACT(result_.has_value());
    const CURLcode rc = *result_;
    if (rc == CURLE_OK)
    {
        lastSuccessfulUse_ = clock_();
        succeeded_ = true;
        // libcurl names the connection only between requests: while one runs, it may be another.
        if (curl_socket_t socket = CURL_SOCKET_BAD; ::curl_easy_getinfo(easyHandle_, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK)
            controlSocket_ = socket == CURL_SOCKET_BAD ? std::nullopt : std::optional(socket);
        return std::move(replies_);
    }

    std::wstring details = kiv::utfConvert<std::wstring>(kiv::trimCopy(std::string_view(errorBuffer_.data())));
    if (const std::string_view lastLine = lastNonEmptyLine(replies_); !lastLine.empty())
    {
        if (!details.empty())
            details += L'\n';
        details += kiv::utfConvert<std::wstring>(lastLine);
    }
    const std::wstring message = kiv::formatSystemErrorText("curl_easy_perform", kiv::getCurlCodeName(rc), details);

    long responseCode = 0;
    ::curl_easy_getinfo(easyHandle_, CURLINFO_RESPONSE_CODE, &responseCode);
    // After a failed or aborted transfer a late reply may still be on its way: reused, the connection
    // would pair it with the next command. The next request connects anew instead.
    dropHandle();
    if (rc == CURLE_LOGIN_DENIED)
        throw SysErrorPassword(message);
    if (responseCode != 0)
        throw SysErrorFtpProtocol(message, static_cast<int32_t>(responseCode));
    throw kiv::SysError(message);
}

std::string FtpSession::runSingleFtpCommand(const std::string& command, bool requestUtf8)
{
    kiv::CurlHeaderList quote;
    quote.append(command);
    return perform(AfsPath(), true /*isDirectory*/, CURLFTPMETHOD_NOCWD,
                   {{CURLOPT_NOBODY, 1L}, {CURLOPT_QUOTE, static_cast<const void*>(quote.get())}}, requestUtf8);
}

void FtpSession::testConnection()
{
    const std::string reply = runSingleFtpCommand("*FEAT", false /*requestUtf8*/);
    for (const std::string_view line : splitLines(reply))
        if (line.starts_with("211 ") || line.starts_with("500 ") || line.starts_with("550 "))
            return;
    throw kiv::SysError(L"Unexpected FTP response. (" + kiv::utfConvert<std::wstring>(reply) + L")");
}

std::optional<curl_socket_t> FtpSession::getActiveSocket()
{
    if (!easyHandle_)
        return std::nullopt;
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (const CURLcode rc = ::curl_easy_getinfo(easyHandle_, CURLINFO_ACTIVESOCKET, &socket); rc != CURLE_OK)
        throw kiv::SysError(kiv::formatSystemErrorText("curl_easy_getinfo(CURLINFO_ACTIVESOCKET)", kiv::getCurlCodeName(rc),
                                                       kiv::utfConvert<std::wstring>(::curl_easy_strerror(rc))));
    if (socket == CURL_SOCKET_BAD)
        return std::nullopt;
    return socket;
}

std::optional<std::string> FtpSession::getEntryPath()
{
    if (!easyHandle_)
        return std::nullopt;
    const char* entryPath = nullptr;
    if (::curl_easy_getinfo(easyHandle_, CURLINFO_FTP_ENTRY_PATH, &entryPath) != CURLE_OK || !entryPath)
        return std::nullopt;
    return std::string(entryPath);
}

int getLastReplyCode(std::string_view reply)
{
    int code = 0;
    for (const std::string_view line : splitLines(reply))
        if (line.size() >= 4 && kiv::isDigit(line[0]) && kiv::isDigit(line[1]) && kiv::isDigit(line[2]) && line[3] == ' ')
            code = kiv::stringTo<int>(line);
    return code;
}
}
