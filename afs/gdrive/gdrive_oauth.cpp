/*
 * Signs a user in to Google Drive through the browser and obtains, renews and revokes the OAuth
 * tokens. The sign-in binds a listener on a loopback address, opens the authorization page with
 * that address as redirect target, and waits for the browser to come back with a code. That code,
 * together with the verifier created at the start, is exchanged for tokens, after which the
 * account's name and email are fetched. The client registration file and the URL opener are
 * process-wide settings behind one mutex. Replies are checked for the members that are needed, and
 * token values are masked before a reply body becomes error text.
 */
#include "afs/gdrive/gdrive_oauth.h"

#include "afs/gdrive/gdrive_endpoints.h"
#include "afs/gdrive/gdrive_rest_read.h"
#include "kiv/file_error.h"
#include "kiv/file_io.h"
#include "kiv/guid.h"
#include "kiv/i18n.h"
#include "kiv/json.h"
#include "kiv/openssl_wrap.h"
#include "kiv/serialize.h"
#include "kiv/shell_execute.h"
#include "kiv/socket.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/url_encoding.h"
#include "kiv/utf.h"

#include <openssl/evp.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <utility>

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mrq
{
namespace
{
using kiv::JsonValue;

// A connection that sends no request line within this time is dropped, so it cannot hold the sign-in.
constexpr auto silentConnectionLimit = std::chrono::seconds(5);

// Guards the registration file path and the URL opener. All of these are function-local statics,
// so they are constructed on first use, whatever the initialisation order of other translation
// units.
std::mutex& settingsLock()
{
    static std::mutex lock;
    return lock;
}
kiv::PathString& registrationFile()
{
    static kiv::PathString path;
    return path;
}
GdriveUrlOpener& urlOpener()
{
    static GdriveUrlOpener opener;
    return opener;
}

// Sole owner of a file descriptor, with -1 meaning none. A move leaves -1 behind, so the
// descriptor is closed once; the declared move constructor also rules out copies. Because move
// assignment is deleted, an existing guard is filled by setting fd directly.
struct FdGuard
{
    int fd = -1;

    FdGuard() = default;
    explicit FdGuard(int ownedFd) : fd(ownedFd) {}
    FdGuard(FdGuard&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    FdGuard& operator=(FdGuard&&) = delete;
    ~FdGuard()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

[[noreturn]] void throwSocketError(const char* functionName, int errorCode)
{
    throw kiv::SysError(kiv::describeSystemError(functionName, errorCode));
}

// Returns the reply body whatever the HTTP status, so callers must recognise a failure by missing
// members. libcurl does not copy CURLOPT_POSTFIELDS; the form has to outlive the request, which it
// does because the call is synchronous.
std::string postForm(const std::string& path, const std::string& form, int timeoutSec)
{
    std::string body;
    googleHttpsRequest(getGdriveEndpoints().oauthHost, path, {},
                       {{CURLOPT_POSTFIELDS, static_cast<const void*>(form.c_str())},
                        {CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size())}},
                       [&](std::span<const char> bytes) { body.append(bytes.data(), bytes.size()); }, nullptr, nullptr, timeoutSec);
    return body;
}

// Masking comes first because formatGdriveErrorMsg can fall back to the whole body. A token reply
// that lacks "expires_in", for instance, would otherwise show its access token in the error
// message.
[[noreturn]] void throwReplyError(const std::string& body) { throw kiv::SysError(formatGdriveErrorMsg(maskTokenMembers(body))); }

// Accepts a missing member as null and answers false. Numbers and strings both pass, so
// "expires_in" may arrive as 3600 or as "3600"; callers read the text member in either case.
bool isPrimitive(const JsonValue* value)
{
    return value && value->kind != JsonValue::Type::array && value->kind != JsonValue::Type::object;
}

// Uses the system clock rather than the steady one because expiry times are absolute and have to
// keep their meaning after a restart of the program.
int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Letters, digits, '-', '.' and '_' only: a verifier and a state fit a URL unencoded.
std::string randomUrlToken()
{
    std::string text = kiv::encodeBase64(kiv::generateGuid() + kiv::generateGuid());
    // Replaces the three base64 characters that URL encoding would change: "a+b/c=" becomes
    // "a-b.c_". The text is never decoded, so this mapping may differ from the one in
    // makeCodeChallenge.
    for (char& c : text)
        c = c == '+' ? '-' : c == '/' ? '.' : c == '=' ? '_' : c;
    return text;
}

constexpr const char* pageTemplate = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1.0">
<title>TITLE_PLACEHOLDER</title>
<style>
* { font-family: -apple-system, 'Segoe UI', arial, Tahoma, Helvetica, sans-serif; text-align: center; background-color: #eee; }
h1 { font-size: 45px; font-weight: 300; margin: 80px 0 20px 0; }
.descr { font-size: 21px; font-weight: 200; }
</style>
</head>
<body>
<h1><img src="data:image/svg+xml;base64,LOGO_PLACEHOLDER" height="50" style="vertical-align: middle;" alt=""> TITLE_PLACEHOLDER</h1>
<div class="descr">MESSAGE_PLACEHOLDER</div>
</body>
</html>
)";

// Two facing half-circles of arrows: the program's mark, drawn inline so the page loads nothing.
constexpr const char* logoSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64"><circle cx="32" cy="32" r="30" fill="#2a7ab0"/><path d="M18 30a14 14 0 0 1 26-7l-5 3h12V14l-4 4A20 20 0 0 0 12 30z" fill="#fff"/><path d="M46 34a14 14 0 0 1-26 7l5-3H13v12l4-4a20 20 0 0 0 35-12z" fill="#fff"/></svg>)";

// Both texts are HTML-escaped because the message can carry text that came from the redirect or
// from the server's reply. The title is used in the page head and in the heading.
std::string buildPage(const std::wstring& title, const std::wstring& message)
{
    std::string page = pageTemplate;
    kiv::replace(page, "TITLE_PLACEHOLDER", kiv::htmlSpecialChars(kiv::utfConvert<std::string>(title)));
    kiv::replace(page, "MESSAGE_PLACEHOLDER", kiv::htmlSpecialChars(kiv::utfConvert<std::string>(message)));
    kiv::replace(page, "LOGO_PLACEHOLDER", kiv::encodeBase64(logoSvg));
    return page;
}

// One call may take only part of the bytes: if 4,000 of 10,000 are accepted, the next call starts
// at offset 4,000. Empty input sends nothing.
void sendAll(int fd, const std::string& bytes)
{
    for (size_t sent = 0; sent < bytes.size();)
        sent += kiv::sendSocket(fd, bytes.data() + sent, bytes.size() - sent);
}

// The request line of one connection: up to the first CRLF, or what came before the peer closed or
// before 100,000 bytes; nothing when the peer stays silent too long.
std::optional<std::string> readRequestLine(int fd, const std::function<void()>& updateGui)
{
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + silentConnectionLimit;
    for (;;)
    {
        if (updateGui)
            updateGui();
        // Waiting in slices of 100 ms keeps updateGui running while the peer is silent. An
        // exception from updateGui leaves this function, and the guard held by the caller closes
        // the connection.
        pollfd pfd{fd, POLLIN, 0};
        const int rc = ::poll(&pfd, 1, 100);
        if (rc < 0 && errno != EINTR)
            throwSocketError("poll", errno);
        // A poll interrupted by a signal is treated like one that timed out: the deadline is
        // checked and the wait goes on.
        if (rc <= 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return std::nullopt;
            continue;
        }
        char buffer[65'536];
        const size_t received = kiv::recvSocket(fd, buffer, sizeof(buffer));
        text.append(buffer, received);
        // The search covers all the text so far, not just the new bytes, so a CRLF split between
        // two reads is found as well.
        if (const size_t end = text.find("\r\n"); end != std::string::npos)
            return text.substr(0, end);
        // Zero bytes mean that the peer has closed. The size is tested after appending, so the
        // text can grow to 165,535 bytes: 99,999 already held plus a full buffer.
        if (received == 0 || text.size() >= 100'000)
            return text;
        // Silence is counted from the last bytes received, not from the start of the connection.
        deadline = std::chrono::steady_clock::now() + silentConnectionLimit;
    }
}

// The query parameters of the browser's return. An absent parameter is nullopt, while "code=" is
// present with an empty value.
struct Redirect
{
    std::optional<std::string> code;
    std::optional<std::string> error;
    std::optional<std::string> state;
};

std::optional<Redirect> parseRequestLine(const std::string& line)
{
    std::vector<std::string> parts;
    kiv::split(line, ' ', [&](std::string_view part) { parts.emplace_back(part); });
    // Expects exactly method, target and version, as in "GET /?state=s&code=c HTTP/1.1". Anything
    // else yields nullopt, which the sign-in loop answers with a refusal.
    if (parts.size() != 3 || parts[0] != "GET" || parts[2].size() < 5 || !parts[2].starts_with("HTTP/"))
        return std::nullopt;
    const size_t q = parts[1].find('?');
    Redirect redirect;
    // A target without a question mark is decoded as an empty query. Unknown keys are ignored, and
    // if a key occurs twice the later assignment stays.
    for (const auto& [key, value] : kiv::xWwwFormUrlDecode(q == std::string::npos ? "" : parts[1].substr(q + 1)))
        if (key == "code")
            redirect.code = value;
        else if (key == "error")
            redirect.error = value;
        else if (key == "state")
            redirect.state = value;
    // A request such as "GET /favicon.ico HTTP/1.1" carries neither member and ends here. Callers
    // may therefore rely on a code being present whenever error is absent.
    if (!redirect.code && !redirect.error)
        return std::nullopt;
    return redirect;
}
}

void setGdriveClientRegistrationFile(const kiv::PathString& filePath)
{
    std::lock_guard guard(settingsLock());
    registrationFile() = filePath;
}

// The path is copied under the lock and the file read after releasing it, so slow file access does
// not block the setters. The file is read again on each call, so an edited registration applies
// from the next token request on.
GdriveClientRegistration getGdriveClientRegistration()
{
    kiv::PathString filePath;
    {
        std::lock_guard guard(settingsLock());
        filePath = registrationFile();
    }
    const std::wstring notConfigured = L"Google Drive sign-in is not configured: ";
    if (filePath.empty())
        throw kiv::SysError(notConfigured + L"no client registration file is set.");
    std::string content;
    try
    {
        content = kiv::getFileContent(filePath, nullptr);
    }
    catch (const kiv::FileError& e)
    {
        throw kiv::SysError(notConfigured + e.toString());
    }
    // A parsing error is swallowed here because it leaves an empty field, and the check below then
    // reports it in the same way as a missing or empty member.
    GdriveClientRegistration registration;
    try
    {
        const JsonValue root = kiv::parseJson(content);
        registration.clientId = root.getChildText("client_id").value_or("");
        registration.clientSecret = root.getChildText("client_secret").value_or("");
    }
    catch (const kiv::JsonParsingError&)
    {
    }
    if (registration.clientId.empty() || registration.clientSecret.empty())
        throw kiv::SysError(notConfigured + L"\"" + kiv::utfConvert<std::wstring>(filePath) +
                            L"\" holds no \"client_id\" and \"client_secret\".");
    return registration;
}

void setGdriveUrlOpener(GdriveUrlOpener opener)
{
    std::lock_guard guard(settingsLock());
    urlOpener() = std::move(opener);
}

// Builds the S256 challenge of PKCE: the SHA-256 digest in the URL variant of base64 without
// padding. The 32 digest bytes encode to 44 characters, of which the last is "=", so 43 remain.
// The character mapping is fixed by the standard; the server repeats this computation on the
// verifier and compares.
std::string makeCodeChallenge(const std::string& codeVerifier)
{
    std::string text = kiv::encodeBase64(kiv::computeDigest(codeVerifier, EVP_sha256()));
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    for (char& c : text)
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    return text;
}

// Works on the raw text instead of parsed JSON, so a malformed or truncated reply is masked too.
// {"access_token": "abc"} becomes {"access_token": "***"}, with the member names left readable.
std::string maskTokenMembers(std::string body)
{
    // The replacement happens behind pos, so resuming the search at pos + 1 stays correct although
    // the body changes length.
    for (const char* name : {"\"access_token\"", "\"refresh_token\"", "\"id_token\""})
        for (size_t pos = body.find(name); pos != std::string::npos; pos = body.find(name, pos + 1))
        {
            size_t i = pos + std::string_view(name).size();
            while (i < body.size() && (kiv::isWhiteSpace(body[i]) || body[i] == ':'))
                ++i;
            // A value that is not a string, such as null, is left as it is.
            if (i >= body.size() || body[i] != '"')
                continue;
            size_t end = i + 1;
            // A backslash is skipped together with the character after it, so an escaped quote
            // does not end the value. If the body ends with a backslash, end lands one past its
            // size, which is why it is clamped below; an unterminated value is masked up to the
            // end.
            while (end < body.size() && body[end] != '"')
                end += body[end] == '\\' ? 2 : 1;
            body.replace(i + 1, std::min(end, body.size()) - i - 1, "***");
        }
    return body;
}

namespace
{
// The first loopback address that binds, on a port the system chooses.
FdGuard bindLoopbackListener()
{
    // Without AI_PASSIVE, a null host makes getaddrinfo return loopback addresses, so the listener
    // is not reachable from other machines. Service "0" leaves the choice of port to bind.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    if (const int rc = ::getaddrinfo(nullptr, "0", &hints, &addresses); rc != 0)
        throw kiv::SysError(kiv::formatSystemErrorText("getaddrinfo", kiv::utfConvert<std::wstring>(std::string(gai_strerror(rc))), L""));
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addressGuard(addresses, &::freeaddrinfo);
    if (!addresses)
        throw kiv::SysError(kiv::formatSystemErrorText("getaddrinfo", L"", L"No local IP address available"));

    FdGuard listener;
    std::optional<kiv::SysError> firstFailure;
    for (const addrinfo* ai = addresses; ai && listener.fd < 0; ai = ai->ai_next)
    {
        if (ai->ai_family != AF_INET && ai->ai_family != AF_INET6)
            continue;
        // SOCK_CLOEXEC keeps the listener from being inherited by programs this process starts,
        // such as the browser.
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0)
        {
            if (!firstFailure)
                firstFailure = kiv::SysError(kiv::describeSystemError("socket", errno));
            continue;
        }
        if (::bind(fd, ai->ai_addr, ai->ai_addrlen) != 0)
        {
            // The error is stored before close is called, since close may overwrite errno. Only
            // the first failure is kept, and it matters only if no address can be bound.
            if (!firstFailure)
                firstFailure = kiv::SysError(kiv::describeSystemError("bind", errno));
            ::close(fd);
            continue;
        }
        listener.fd = fd;
    }
    // No failure is recorded when the list held neither IPv4 nor IPv6 entries; that case gets a
    // text of its own.
    if (listener.fd < 0)
        throw firstFailure ? *firstFailure : kiv::SysError(kiv::formatSystemErrorText("getaddrinfo", L"", L"No local IPv4 or IPv6 address available"));
    return listener;
}

std::string getRedirectUrl(int listenerFd)
{
    sockaddr_storage bound{};
    socklen_t boundLength = sizeof(bound);
    if (::getsockname(listenerFd, reinterpret_cast<sockaddr*>(&bound), &boundLength) != 0)
        throwSocketError("getsockname", errno);
    if (bound.ss_family == AF_INET)
        return "http://127.0.0.1:" + std::to_string(ntohs(reinterpret_cast<const sockaddr_in&>(bound).sin_port));
    if (bound.ss_family == AF_INET6)
        return "http://[::1]:" + std::to_string(ntohs(reinterpret_cast<const sockaddr_in6&>(bound).sin6_port));
    throw kiv::SysError(kiv::formatSystemErrorText("getsockname", L"", L"Unexpected protocol family: " + std::to_wstring(bound.ss_family)));
}

// Only the challenge derived from the verifier appears in this URL. The verifier itself is sent
// later with the code, which ties the token exchange to the process that began the sign-in.
std::string makeAuthorizationUrl(const GdriveEndpoints& endpoints, const GdriveClientRegistration& registration, const std::string& redirectUrl,
                                 const std::string& codeVerifier, const std::string& state, const std::string& loginHint)
{
    return "https://" + endpoints.authHost + "/o/oauth2/v2/auth?" +
           kiv::xWwwFormUrlEncode({{"client_id", registration.clientId},
                                   {"redirect_uri", redirectUrl},
                                   {"response_type", "code"},
                                   {"scope", "https://" + endpoints.apiHost + "/auth/drive"},
                                   {"code_challenge", makeCodeChallenge(codeVerifier)},
                                   {"code_challenge_method", "S256"},
                                   {"state", state},
                                   {"login_hint", loginHint}});
}

void openInBrowser(const std::string& authUrl)
{
    // The opener is copied and then called without the lock, because an opener that itself used
    // one of the settings functions would otherwise deadlock on the mutex.
    GdriveUrlOpener opener;
    {
        std::lock_guard guard(settingsLock());
        opener = urlOpener();
    }
    if (opener)
        opener(authUrl);
    else
        try
        {
            kiv::openWithDefaultApp(kiv::PathString(authUrl));
        }
        catch (const kiv::FileError& e)
        {
            std::wstring text = e.toString();
            kiv::replace(text, L"\n\n", L"\n");
            throw kiv::SysError(text);
        }
}

// The next connection to the listener, none while it waits (updateGui called every 100 ms).
std::optional<FdGuard> waitForConnection(int listenerFd, const std::function<void()>& updateGui)
{
    if (updateGui)
        updateGui();
    pollfd pfd{listenerFd, POLLIN, 0};
    const int rc = ::poll(&pfd, 1, 100);
    if (rc < 0 && errno != EINTR)
        throwSocketError("poll", errno);
    // An interrupted poll also counts as no connection yet; the caller simply asks again.
    if (rc <= 0)
        return std::nullopt;

    FdGuard connection{::accept4(listenerFd, nullptr, nullptr, SOCK_CLOEXEC)};
    if (connection.fd < 0)
        throwSocketError("accept", errno);
    return connection;
}

// The browser's other requests (an icon, say) and forged redirects: the wait goes on.
void refuseRequest(int connectionFd, const std::string& requestLine)
{
    // The request line is echoed as plain text, and nosniff tells the browser not to interpret it
    // as HTML. There is no Content-Length, so the end of the reply is marked by shutting down the
    // sending side.
    sendAll(connectionFd, "HTTP/1.0 400 Bad Request\r\nContent-Type: text/plain; charset=utf-8\r\n"
                          "X-Content-Type-Options: nosniff\r\n\r\n400 Bad Request\n" + requestLine);
    ::shutdown(connectionFd, SHUT_WR);
}

// The browser is told the outcome before the caller is.
GdriveAccessInfo answerRedirect(int connectionFd, const Redirect& redirect, const std::string& redirectUrl, const std::string& codeVerifier,
                                int timeoutSec)
{
    std::optional<GdriveAccessInfo> accessInfo;
    std::optional<kiv::SysError> failure;
    try
    {
        // If both an error and a code are present, the error wins. Without an error the code is
        // set, as parseRequestLine guarantees, so it can be dereferenced below.
        if (redirect.error)
            throw kiv::SysError(kiv::replaceCopy(kiv::translate(L"Error code %x"), L"%x", L"\"" + kiv::utfConvert<std::wstring>(*redirect.error) + L"\""));
        accessInfo = gdriveExchangeAuthCode({*redirect.code, redirectUrl, codeVerifier}, timeoutSec);
    }
    catch (const kiv::SysError& e)
    {
        // The failure is held back until the page has been sent, and thrown afterwards. Exceptions
        // of other types pass straight through, and the browser then gets no page.
        failure = e;
    }
    const std::string page =
        failure ? buildPage(kiv::translate(L"Authentication failed."),
                            kiv::replaceCopy(kiv::translate(L"Unable to connect to %x."), L"%x", L"Google Drive") + L"\n\n" + failure->toString())
                : buildPage(kiv::translate(L"Authentication completed."), kiv::translate(L"You may close this page now and continue with Mirrorwright."));
    // Content-Length counts bytes, and page.size() is the length of the UTF-8 text in bytes, so
    // translated texts with non-ASCII letters are measured correctly.
    sendAll(connectionFd, "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(page.size()) + "\r\n\r\n" + page);
    if (::shutdown(connectionFd, SHUT_WR) != 0)
        throwSocketError("shutdown", errno);
    if (failure)
        throw *failure;
    return *accessInfo;
}
}

GdriveAccessInfo gdriveAuthorizeAccess(const std::string& loginHint, const std::function<void()>& updateGui, int timeoutSec)
{
    // Read first, so that a missing registration fails before a port is bound or the browser
    // opens. The value serves the authorization URL; the exchange reads the registration again.
    const GdriveClientRegistration registration = getGdriveClientRegistration();
    const GdriveEndpoints endpoints = getGdriveEndpoints();

    // The order matters: binding fixes the port, the port goes into the redirect URL, and
    // listening starts before the browser opens, so that a quick redirect does not meet a closed
    // port.
    const FdGuard listener = bindLoopbackListener();
    const std::string redirectUrl = getRedirectUrl(listener.fd);
    if (::listen(listener.fd, SOMAXCONN) != 0)
        throwSocketError("listen", errno);

    const std::string codeVerifier = randomUrlToken();
    const std::string state = randomUrlToken();
    openInBrowser(makeAuthorizationUrl(endpoints, registration, redirectUrl, codeVerifier, state, loginHint));

    // The wait has no time limit of its own: it ends with a matching redirect or an exception,
    // which updateGui may throw to cancel. timeoutSec applies only to the token and account
    // requests that follow. Connections are served one after another, and each is closed at the
    // end of its turn.
    for (;;)
    {
        const std::optional<FdGuard> connection = waitForConnection(listener.fd, updateGui);
        if (!connection)
            continue;
        const std::optional<std::string> requestLine = readRequestLine(connection->fd, updateGui);
        if (!requestLine)
            continue; // silent: dropped

        const std::optional<Redirect> redirect = parseRequestLine(*requestLine);
        // The random state ties the redirect to this sign-in. A redirect without a state compares
        // unequal as well, so it is refused and the wait continues.
        if (!redirect || redirect->state != state)
            refuseRequest(connection->fd, *requestLine);
        else
            return answerRedirect(connection->fd, *redirect, redirectUrl, codeVerifier, timeoutSec);
    }
}

GdriveAccessInfo gdriveExchangeAuthCode(const GdriveAuthCode& authCode, int timeoutSec)
{
    // The redirect URL and verifier must be the ones used for the authorization URL, since the
    // server compares them with that request.
    const GdriveClientRegistration registration = getGdriveClientRegistration();
    const std::string body = postForm("/token",
                                      kiv::xWwwFormUrlEncode({{"code", authCode.code},
                                                              {"client_id", registration.clientId},
                                                              {"client_secret", registration.clientSecret},
                                                              {"redirect_uri", authCode.redirectUrl},
                                                              {"grant_type", "authorization_code"},
                                                              {"code_verifier", authCode.codeVerifier}}),
                                      timeoutSec);
    const JsonValue reply = parseGdriveReply(body);
    if (!isPrimitive(reply.getChild("access_token")) || !isPrimitive(reply.getChild("refresh_token")) ||
        !isPrimitive(reply.getChild("expires_in")))
        throwReplyError(body);
    const std::string accessToken = reply.getChild("access_token")->text;
    // The new token is used at once to ask whose account it is. If that request fails, the whole
    // exchange fails and no tokens are returned.
    const GdriveUser user = getGdriveUser({accessToken, timeoutSec});
    return {{accessToken, nowSeconds() + kiv::stringTo<int64_t>(reply.getChild("expires_in")->text)},
            reply.getChild("refresh_token")->text,
            user};
}

// Returns just a new access token and its expiry; the refresh token is not part of the result, so
// the caller goes on using the one it has.
GdriveAccessToken gdriveRefreshAccess(const std::string& refreshToken, int timeoutSec)
{
    const GdriveClientRegistration registration = getGdriveClientRegistration();
    const std::string body = postForm("/token",
                                      kiv::xWwwFormUrlEncode({{"refresh_token", refreshToken},
                                                              {"client_id", registration.clientId},
                                                              {"client_secret", registration.clientSecret},
                                                              {"grant_type", "refresh_token"}}),
                                      timeoutSec);
    const JsonValue reply = parseGdriveReply(body);
    if (!isPrimitive(reply.getChild("access_token")) || !isPrimitive(reply.getChild("expires_in")))
        throwReplyError(body);
    // The server gives a lifetime in seconds, which is turned into an absolute time: at second
    // 1,000,000 a lifetime of 3,600 gives 1,003,600.
    return {reply.getChild("access_token")->text, nowSeconds() + kiv::stringTo<int64_t>(reply.getChild("expires_in")->text)};
}

void gdriveRevokeAccess(const GdriveAccess& access)
{
    // The token goes in the form body, never in a URL that proxies and server logs keep.
    const std::string form = kiv::xWwwFormUrlEncode({{"token", access.accessToken}});
    std::string body;
    const int statusCode = googleHttpsRequest(getGdriveEndpoints().oauthHost, "/revoke",
                                              {"Content-Type: application/x-www-form-urlencoded"},
                                              {{CURLOPT_POSTFIELDS, static_cast<const void*>(form.c_str())},
                                               {CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size())}},
                                              [&](std::span<const char> bytes) { body.append(bytes.data(), bytes.size()); },
                                              nullptr, nullptr, access.timeoutSec)
                               .statusCode;
    // Here the status decides, unlike in the token requests, because a successful revocation has
    // no member to check. The body is collected just for the error text.
    if (statusCode != 200)
        throwReplyError(body);
}

GdriveUser getGdriveUser(const GdriveAccess& access)
{
    const std::string body = gdriveGetBody("/drive/v3/about?" + kiv::xWwwFormUrlEncode({{"fields", "user/displayName,user/emailAddress"}}), access);
    const JsonValue reply = parseGdriveReply(body);
    const JsonValue* user = reply.getChild("user");
    // The kind of "user" is checked before its members are read, and a reply lacking either member
    // is reported with the server's own message where it has one.
    if (!user || user->kind != JsonValue::Type::object || !isPrimitive(user->getChild("displayName")) ||
        !isPrimitive(user->getChild("emailAddress")))
        throwReplyError(body);
    return {kiv::utfConvert<std::wstring>(user->getChild("displayName")->text), user->getChild("emailAddress")->text};
}
}
