// ctest-labels: tsan net
#include "afs/gdrive/gdrive_oauth.h"
#include "afs/gdrive/tests/cloud_fake_testutil.h"
#include "kiv/url_encoding.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <thread>

namespace mrq::test
{
namespace
{
// Runs the sign-in against the fake service, with a thread in the part of the browser. The
// callback given to browse() runs on that thread and may hold references to locals of the test
// body. Such a test has to join browser_ itself before it reads those locals or leaves the body,
// because TearDown comes only after they are gone.
class CloudOAuthTest : public CloudFakeTest
{
protected:
    void SetUp() override
    {
        CloudFakeTest::SetUp();
        registerTestClient(service());
    }
    void TearDown() override
    {
        // Joining a thread that never started, or was already joined by the test, would throw, so
        // joinable() is asked first.
        if (browser_.joinable())
            browser_.join();
        // The opener set by browse() captures this, so it must not outlive the fixture.
        setGdriveUrlOpener(nullptr);
    }

    // The browser: on its own thread, sends the requests first, then follows the sign-in redirect.
    void browse(std::function<void(const std::string& redirectUri, const std::string& redirectPath)> requests)
    {
        // The callback is copied into the opener and again into the thread, since browse() returns
        // before a sign-in calls the opener.
        setGdriveUrlOpener([this, requests](const std::string& url) {
            authUrl_ = url;
            // A separate thread lets the opener return while the sign-in goes on to wait for the
            // redirect. Assigning to a std::thread that is still joinable ends the program, so a
            // second sign-in in one test would need a join first.
            browser_ = std::thread([url, requests] {
                const std::string redirectUri = queryValue(url, "redirect_uri");
                const std::string target = signInRedirectTarget(url);
                // Cutting the redirect URI off the front of the target leaves the path and query
                // that the request lines are built from. The std::min keeps substr from throwing
                // when the target is shorter than the URI, for instance empty; the path is then
                // empty.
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
        // Opened before the other connections and read after them, so it is pending while the bad
        // requests get their replies.
        const int silent = connectLoopback(port); // says nothing: dropped after a while
        const std::string state = queryValue(redirectPath, "state");
        // The method, the number of fields, the spacing, the version, the state and the line end
        // are broken in turn. The flag tells whether the client closes its side after sending.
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
        // The key is the text up to the first line end, which the 400 reply is expected to echo.
        // "GET /?code" has no line end, so find() gives npos and substr keeps the whole text.
        for (const auto& [line, closeAfter] : lines)
            replies.emplace_back(line.substr(0, line.find("\r\n")), sendRaw(port, line, closeAfter));
        silentReply = readAll(silent);
        // The well-formed redirect has to come last, because it ends the wait.
        finalReply = sendRaw(port, "GET " + redirectPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", false);
    });

    const GdriveAccessInfo info = gdriveAuthorizeAccess("", nullptr, 10);
    // The thread writes replies, silentReply and finalReply, so they may be read only after the
    // join.
    browser_.join();
    EXPECT_EQ(info.userInfo.email, "anna@example.com");
    EXPECT_EQ(info.userInfo.displayName, L"Anna Lee");
    EXPECT_FALSE(info.refreshToken.empty());
    // validUntil is an absolute time: now plus the token's 3600 seconds, with 5 seconds of slack
    // for the run itself.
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
        // The query carries an error and a code together, and the error has to win. The state is
        // the real one, as a wrong state would only get a 400 and leave the sign-in waiting.
        reply = sendRaw(port, "GET /?error=%3C%26x&code=c&state=" + queryValue(redirectPath, "state") + " HTTP/1.1\r\n\r\n", false);
    });
    EXPECT_EQ(cloudErrorText([] { gdriveAuthorizeAccess("a@b.c", nullptr, 10); }), L"Error code \"<&x\"");
    // The sign-in can fail while the browser thread is still reading the page, so reply is
    // complete only after the join.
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
    // Not derived from std::exception, so it reaches the test only if the sign-in lets foreign
    // exceptions through unchanged.
    struct Cancel
    {
    };
    std::string port; // the redirect URI
    // Nobody follows the URL here; the wait lasts until the callback throws on its third call.
    setGdriveUrlOpener([&](const std::string& url) { port = queryValue(url, "redirect_uri"); });
    int calls = 0;
    EXPECT_THROW(gdriveAuthorizeAccess("", [&] { if (++calls == 3) throw Cancel(); }, 10), Cancel);
    // A refused connection shows that the listening socket was closed while the exception passed
    // through.
    EXPECT_EQ(sendRaw(port, "GET / HTTP/1.1\r\n\r\n", false), "<refused>");
}

TEST_F(CloudOAuthTest, NoTokenInAnyErrorText)
{
    // The status is 200 but there is no refresh token, so the exchange fails and quotes the reply.
    // The access token is masked in it, while expires_in stays readable.
    service().fault(R"({"path": "/token", "status": 200, "body": "{\"access_token\": \"SECRET-A\", \"expires_in\": 3600}"})");
    const std::wstring exchange = cloudErrorText([] { gdriveExchangeAuthCode({"c", "http://127.0.0.1:1", "v"}, 10); });
    EXPECT_EQ(exchange, LR"({"access_token": "***", "expires_in": 3600})");

    // Here error is an object instead of a plain code, and the reply repeats the refresh token
    // that was sent.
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
    // The token does travel in the request body; the masking concerns error texts.
    EXPECT_EQ(last.getChildText("body"), "token=SECRET-T");

    // The escaped quote belongs to the value: a mask that stopped there would leave the b behind.
    // Blanks around the colon are kept.
    EXPECT_EQ(maskTokenMembers(R"({"id_token":"a\"b","access_token" : "c"})"), R"({"id_token":"***","access_token" : "***"})");
}

TEST_F(CloudOAuthTest, RefreshAndRevoke)
{
    std::string refreshToken;
    // The callback touches no locals of the test, so the join in TearDown is enough.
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
    setGdriveClientRegistrationFile(kiv::PathString(service().folder() + "/missing.json"));
    const std::wstring text = cloudErrorText([] { gdriveAuthorizeAccess("", nullptr, 10); });
    EXPECT_TRUE(text.starts_with(L"Google Drive sign-in is not configured: ")) << text;
    EXPECT_NE(text.find(L"missing.json"), std::wstring::npos);
    // The example of the PKCE standard.
    EXPECT_EQ(makeCodeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}
}
}
