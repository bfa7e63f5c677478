// ctest-labels: tsan net
#include "afs/gdrive_oauth.h"
#include "afs/tests/cloud_fake_testutil.h"
#include "kiv/url_encoding.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <fstream>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mrq::test
{
namespace
{
// Tests the Google Drive sign-in against a fake service, with a thread that plays the browser.
// browse() installs a URL opener; once gdriveAuthorizeAccess hands it the sign-in URL, the thread
// asks the fake for its redirect and runs the test's callback, which sends raw bytes to the
// loopback listener named by redirect_uri. The raw socket helpers let malformed requests go out as
// they stand. Callbacks write into locals of the test, so browser_ must be joined before these are
// read.
std::string queryValue(const std::string& url, const std::string& key)
{
    // Without a '?' find returns npos, and npos + 1 wraps to 0, so the whole string is decoded as
    // the query. The first match wins.
    for (const auto& [k, v] : kiv::xWwwFormUrlDecode(url.substr(url.find('?') + 1)))
        if (k == key)
            return v;
    return "<none>";
}

// The listener of a redirect URI "http://127.0.0.1:<port>" or "http://[::1]:<port>".
int connectLoopback(const std::string& redirectUri)
{
    const auto port = htons(static_cast<uint16_t>(std::stoi(redirectUri.substr(redirectUri.rfind(':') + 1))));
    const bool v6 = redirectUri.find("[::1]") != std::string::npos;
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = port;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in6 address6{};
    address6.sin6_family = AF_INET6;
    address6.sin6_port = port;
    address6.sin6_addr = in6addr_loopback;
    if ((v6 ? ::connect(fd, reinterpret_cast<sockaddr*>(&address6), sizeof(address6))
            : ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address))) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Collects bytes until the peer closes (recv gives 0) or the connection fails (-1), then closes
// fd, which the caller must not use again. It blocks while the peer stays silent.
std::string readAll(int fd)
{
    std::string reply;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0;)
        reply.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return reply;
}

// What a browser sends for a request line (the raw bytes), and the reply it gets.
std::string sendRaw(const std::string& redirectUri, const std::string& bytes, bool closeAfter)
{
    const int fd = connectLoopback(redirectUri);
    if (fd < 0)
        return "<refused>";
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // Ends only the sending half: the listener sees the end of input, and its reply can still be
    // read.
    if (closeAfter)
        ::shutdown(fd, SHUT_WR);
    return readAll(fd);
}

// Follows the sign-in page's redirect as a browser would: the Location of the fake's answer.
std::string signInRedirectTarget(const std::string& authUrl)
{
    std::string location;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, authUrl.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_CAINFO, CloudFakeTest::service().caFile().c_str());
    // The body is dropped, but the full count must be returned, or curl takes it for a write
    // error. The plus sign makes a plain function pointer, which a variadic call needs.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    curl_easy_perform(easy);
    // curl does not follow redirects by default but reports where it would have gone. The string
    // belongs to the handle, so it is copied before the cleanup; it stays null without a redirect.
    char* target = nullptr;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &target);
    if (target)
        location = target;
    curl_easy_cleanup(easy);
    return location;
}

class CloudOAuthTest : public CloudFakeTest
{
protected:
    void SetUp() override
    {
        CloudFakeTest::SetUp();
        const std::string file = service().folder() + "/gdrive-client.json";
        // The temporary ofstream closes at the end of the statement, so the file is complete
        // before its path is handed on.
        std::ofstream(file) << R"({"client_id": "test-client", "client_secret": "test-secret"})";
        setGdriveClientRegistrationFile(kiv::PathString(file));
    }
    void TearDown() override
    {
        // A std::thread destroyed while joinable ends the process, so a browser the test left
        // running is joined here.
        if (browser_.joinable())
            browser_.join();
        setGdriveUrlOpener(nullptr);
    }

    // The browser: on its own thread, sends the requests first, then follows the sign-in redirect.
    void browse(std::function<void(const std::string& redirectUri, const std::string& redirectPath)> requests)
    {
        setGdriveUrlOpener([this, requests](const std::string& url) {
            authUrl_ = url;
            browser_ = std::thread([url, requests] {
                const std::string redirectUri = queryValue(url, "redirect_uri");
                const std::string target = signInRedirectTarget(url);
                // The redirect is fetched before requests runs, so the callback gets a path with
                // the code and state, such as "/?code=c&state=s". std::min keeps substr from
                // throwing when there was no redirect.
                requests(redirectUri, target.substr(std::min(redirectUri.size(), target.size())));
            });
        });
    }

    std::string authUrl_;
    std::thread browser_;
};

TEST_F(CloudOAuthTest, RequestLinesThatKeepTheWaitGoing)
{
    std::vector<std::pair<std::string, std::string>> replies; // request line => reply
    std::string finalReply;
    std::string silentReply;
    browse([&](const std::string& port, const std::string& redirectPath) {
        const int silent = connectLoopback(port); // says nothing: dropped after a while
        const std::string state = queryValue(redirectPath, "state");
        // An unrelated path, a wrong method, a fourth word, a double blank, a protocol without
        // version, a wrong state, no state and no line end: each must get a 400 and leave the
        // sign-in waiting.
        const std::vector<std::pair<std::string, bool>> lines{
            {"GET /favicon.ico HTTP/1.1\r\nHost: x\r\n\r\n", false},
            {"POST " + redirectPath + " HTTP/1.1\r\n\r\n", false},
            {"GET " + redirectPath + " HTTP/1.1 extra\r\n\r\n", false},
            {"GET  " + redirectPath + " HTTP/1.1\r\n\r\n", false},
            {"GET " + redirectPath + " HTTP\r\n\r\n", false},
            {"GET /?code=forged&state=wrong HTTP/1.1\r\n\r\n", false},
            {"GET /?code=forged HTTP/1.1\r\n\r\n", false},
            {"GET /?code", true}, // closed before a line end
        };
        for (const auto& [line, closeAfter] : lines)
            replies.emplace_back(line.substr(0, line.find("\r\n")), sendRaw(port, line, closeAfter));
        // Blocks until the listener drops the silent connection. The valid request is sent after
        // that, so the drop cannot be a side effect of the finished sign-in.
        silentReply = readAll(silent);
        finalReply = sendRaw(port, "GET " + redirectPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", false);
    });

    const GdriveAccessInfo info = gdriveAuthorizeAccess("", nullptr, 10);
    // The join makes the thread's writes to replies, silentReply and finalReply visible here.
    browser_.join();
    EXPECT_EQ(info.userInfo.email, "anna@example.com");
    EXPECT_EQ(info.userInfo.displayName, L"Anna Lee");
    EXPECT_FALSE(info.refreshToken.empty());
    EXPECT_NEAR(static_cast<double>(info.accessToken.validUntil), static_cast<double>(time(nullptr) + 3600), 5);

    for (const auto& [line, reply] : replies)
        EXPECT_EQ(reply, "HTTP/1.0 400 Bad Request\r\nContent-Type: text/plain; charset=utf-8\r\nX-Content-Type-Options: nosniff\r\n\r\n"
                         "400 Bad Request\n" + line);
    EXPECT_EQ(silentReply, "");
    EXPECT_TRUE(finalReply.starts_with("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: ")) << finalReply;
    EXPECT_NE(finalReply.find("Authentication completed."), std::string::npos);
    EXPECT_NE(finalReply.find("src=\"data:image/svg+xml;base64,"), std::string::npos);

    EXPECT_EQ(queryValue(authUrl_, "code_challenge_method"), "S256");
    EXPECT_EQ(queryValue(authUrl_, "login_hint"), "");
    EXPECT_EQ(queryValue(authUrl_, "state").size(), 44u);
    EXPECT_TRUE(authUrl_.starts_with("https://" + service().host() + "/o/oauth2/v2/auth?client_id=test-client&redirect_uri=http%3A%2F%2F"));
    // One exchange only, though a forged code came in first.
    size_t exchanges = 0;
    for (const kiv::JsonValue& entry : service().log().items)
        exchanges += entry.getChildText("path") == "/token";
    EXPECT_EQ(exchanges, 1u);
}

TEST_F(CloudOAuthTest, ErrorOfTheRedirectIsShownEscapedAndEndsTheSignIn)
{
    std::string reply;
    browse([&](const std::string& port, const std::string& redirectPath) {
        // %3C%26x decodes to "<&x". The state is the right one and a code is present too, yet the
        // error decides: no /token request may follow.
        reply = sendRaw(port, "GET /?error=%3C%26x&code=c&state=" + queryValue(redirectPath, "state") + " HTTP/1.1\r\n\r\n", false);
    });
    EXPECT_EQ(cloudErrorText([] { gdriveAuthorizeAccess("a@b.c", nullptr, 10); }), L"Error code \"<&x\"");
    browser_.join();
    EXPECT_NE(reply.find("Authentication failed."), std::string::npos);
    EXPECT_NE(reply.find("Error code &quot;&lt;&amp;x&quot;"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("<&"), std::string::npos);
    EXPECT_EQ(queryValue(authUrl_, "login_hint"), "a@b.c");
    for (const kiv::JsonValue& entry : service().log().items)
        EXPECT_NE(entry.getChildText("path"), "/token");
}

TEST_F(CloudOAuthTest, ThrowingUpdateGuiClosesThePort)
{
    struct Cancel
    {
    };
    std::string port; // the redirect URI
    setGdriveUrlOpener([&](const std::string& url) { port = queryValue(url, "redirect_uri"); });
    int calls = 0;
    // The first two calls pass and the third throws. Cancel has no std::exception base and must
    // still come through as thrown.
    EXPECT_THROW(gdriveAuthorizeAccess("", [&] { if (++calls == 3) throw Cancel(); }, 10), Cancel);
    EXPECT_EQ(sendRaw(port, "GET / HTTP/1.1\r\n\r\n", false), "<refused>");
}

TEST_F(CloudOAuthTest, NoTokenInAnyErrorText)
{
    // The fake answers with status 200 and an access token, but the call still fails; the error
    // text is the body with the token masked.
    service().fault(R"({"path": "/token", "status": 200, "body": "{\"access_token\": \"SECRET-A\", \"expires_in\": 3600}"})");
    const std::wstring exchange = cloudErrorText([] { gdriveExchangeAuthCode({"c", "http://127.0.0.1:1", "v"}, 10); });
    EXPECT_EQ(exchange, LR"({"access_token": "***", "expires_in": 3600})");

    service().fault(R"({"path": "/token", "status": 400, "body": "{\"error\": {\"x\": 1}, \"refresh_token\": \"SECRET-R\"}"})");
    const std::wstring refresh = cloudErrorText([] { gdriveRefreshAccess("SECRET-R", 10); });
    EXPECT_EQ(refresh.find(L"SECRET"), std::wstring::npos) << refresh;

    // A reused or unknown code, and an unknown refresh token, are the service's refusals.
    EXPECT_EQ(cloudErrorText([] { gdriveExchangeAuthCode({"code-unknown", "http://127.0.0.1:1", "v"}, 10); }), L"invalid_grant");
    EXPECT_EQ(cloudErrorText([] { gdriveRefreshAccess("ref-unknown", 10); }), L"invalid_grant");

    const std::wstring revoke = cloudErrorText([] { gdriveRevokeAccess({"SECRET-T", 10}); });
    EXPECT_EQ(revoke, L"invalid_request");
    const kiv::JsonValue last = service().log().items.back();
    EXPECT_EQ(last.getChildText("path"), "/revoke");
    EXPECT_EQ(last.getChildText("body"), "token=SECRET-T");

    // The escaped quote in a\"b does not end the value: a mask that stopped there would leave the
    // rest of the token in the text.
    EXPECT_EQ(maskTokenMembers(R"({"id_token":"a\"b","access_token" : "c"})"), R"({"id_token":"***","access_token" : "***"})");
}

TEST_F(CloudOAuthTest, RefreshAndRevoke)
{
    std::string refreshToken;
    // This callback touches no locals of the test, so the thread can be joined as late as
    // TearDown.
    browse([&](const std::string& port, const std::string& redirectPath) { sendRaw(port, "GET " + redirectPath + " HTTP/1.1\r\n\r\n", false); });
    const GdriveAccessInfo info = gdriveAuthorizeAccess("", nullptr, 10);
    const GdriveAccessToken renewed = gdriveRefreshAccess(info.refreshToken, 10);
    EXPECT_NE(renewed.value, info.accessToken.value);
    EXPECT_EQ(getGdriveUser({renewed.value, 10}).email, "anna@example.com");
    gdriveRevokeAccess({renewed.value, 10});
    EXPECT_EQ(cloudErrorText([&] { getGdriveUser({renewed.value, 10}); }), L"Invalid Credentials");
}

TEST_F(CloudOAuthTest, RegistrationAndChallenge)
{
    // Replaces the file from SetUp for this test; the next SetUp sets it again. No opener is
    // installed, as the missing file must end the sign-in first.
    setGdriveClientRegistrationFile(kiv::PathString(service().folder() + "/missing.json"));
    const std::wstring text = cloudErrorText([] { gdriveAuthorizeAccess("", nullptr, 10); });
    EXPECT_TRUE(text.starts_with(L"Google Drive sign-in is not configured: ")) << text;
    EXPECT_NE(text.find(L"missing.json"), std::wstring::npos);
    // The example of the PKCE standard.
    EXPECT_EQ(makeCodeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}
}
}
