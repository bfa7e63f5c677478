#include "libcurl/curl_wrap.h"

#include "kiv/sys_error.h"
#include "libcurl/tests/https_server_testutil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

using namespace kiv;

namespace
{
class HttpSessionTest : public test::HttpsServerTest
{
protected:
    static PathString caFile() { return PathString(server().caFile()); }

    // A GET of path through the session; returns status and body.
    static std::pair<int, std::string> get(HttpSession& session, const std::string& path, int timeoutSec = 10)
    {
        std::string body;
        const HttpSession::Result result = session.perform(
            path, {}, {}, [&](std::span<const char> bytes) { body.append(bytes.data(), bytes.size()); }, nullptr,
            nullptr, timeoutSec);
        return {result.statusCode, body};
    }
};
}

TEST_F(HttpSessionTest, GetReturnsBodyAndStatusCodesAreNoErrors)
{
    HttpSession session(server().httpsServerName(), caFile());
    EXPECT_EQ(get(session, "/hello"), std::make_pair(200, std::string("hello world")));
    EXPECT_EQ(get(session, "/missing").first, 404);
    EXPECT_EQ(get(session, "/status/204"), std::make_pair(204, std::string()));
}

TEST_F(HttpSessionTest, CompressedBodiesAreDecodedBeforeTheCallback)
{
    HttpSession session(server().httpsServerName(), caFile());
    std::string expectedGzip;
    std::string expectedDeflate;
    for (int i = 0; i < 100; ++i)
    {
        expectedGzip += "gzip body ";
        expectedDeflate += "deflate body ";
    }
    EXPECT_EQ(get(session, "/gzip").second, expectedGzip);
    EXPECT_EQ(get(session, "/deflate").second, expectedDeflate);
}

TEST_F(HttpSessionTest, EasyHandleAndConnectionAreReused)
{
    HttpSession session(server().httpsServerName(), caFile());
    const int before = std::stoi(get(session, "/connections").second);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(get(session, "/hello").first, 200);
    EXPECT_EQ(std::stoi(get(session, "/connections").second), before); // no new connection

    // A failed request does not spoil the session.
    EXPECT_THROW(session.perform("/hello", {}, {{CURLOPT_URL, static_cast<const void*>("https://127.0.0.1:1/")}},
                                 nullptr, nullptr, nullptr, 5),
                 SysError);
    EXPECT_EQ(get(session, "/hello").first, 200);
}

TEST_F(HttpSessionTest, UploadWithReadCallbackAndHeaders)
{
    HttpSession session(server().httpsServerName(), caFile());
    const std::string payload = "name=value&x=1";

    for (const bool asPost : {false, true})
    {
        size_t offset = 0;
        std::string body;
        std::vector<std::string> headers;
        std::vector<CurlOption> options;
        if (asPost)
        {
            options.emplace_back(CURLOPT_POST, 1);
            options.emplace_back(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(payload.size()));
        }
        else
            options.emplace_back(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(payload.size()));

        const HttpSession::Result result = session.perform(
            "/echo", {"Content-Type: text/x-test"}, options,
            [&](std::span<const char> bytes) { body.append(bytes.data(), bytes.size()); },
            [&](std::span<char> buffer) {
                const size_t n = std::min(buffer.size(), payload.size() - offset);
                std::copy_n(payload.data() + offset, n, buffer.data());
                offset += n;
                return n;
            },
            [&](std::string_view line) { headers.emplace_back(line); }, 10);

        EXPECT_EQ(result.statusCode, 200);
        EXPECT_EQ(body, (asPost ? "METHOD:POST\n" : "METHOD:PUT\n") + payload); // CURLOPT_POST: no upload switch
        EXPECT_NE(std::find(headers.begin(), headers.end(), "X-Request-Content-Type: text/x-test\r\n"), headers.end());
    }
}

TEST_F(HttpSessionTest, CallbackExceptionReachesTheCaller)
{
    HttpSession session(server().httpsServerName(), caFile());
    EXPECT_THROW(session.perform(
                     "/hello", {}, {}, [](std::span<const char>) { throw std::runtime_error("stop"); }, nullptr,
                     nullptr, 10),
                 std::runtime_error);
    EXPECT_THROW(session.perform(
                     "/hello", {}, {}, nullptr, nullptr, [](std::string_view) { throw std::runtime_error("stop"); },
                     10),
                 std::runtime_error);
    EXPECT_THROW(session.perform(
                     "/echo", {}, {}, nullptr, [](std::span<char>) -> size_t { throw std::runtime_error("stop"); },
                     nullptr, 10),
                 std::runtime_error);
    EXPECT_EQ(get(session, "/hello").first, 200);
}

TEST_F(HttpSessionTest, StalledTransferIsAbortedAfterTheTimeOut)
{
    HttpSession session(server().httpsServerName(), caFile());
    const auto start = std::chrono::steady_clock::now();
    const std::wstring error = test::sysErrorText([&] { get(session, "/stall", 2); });
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_TRUE(error.starts_with(L"CURLE_OPERATION_TIMEDOUT: ")) << error;
    EXPECT_TRUE(error.ends_with(L"[curl_easy_perform]")) << error;
    EXPECT_NE(error.find(L"HTTP status 200"), std::wstring::npos) << error; // the status had arrived
    EXPECT_GE(elapsed, std::chrono::seconds(2));
    EXPECT_LT(elapsed, std::chrono::seconds(30));
}

TEST_F(HttpSessionTest, PeerVerificationStaysOn)
{
    HttpSession wrongCa(server().httpsServerName(), PathString(server().otherCaFile()));
    EXPECT_TRUE(test::sysErrorText([&] { get(wrongCa, "/hello"); }).starts_with(L"CURLE_PEER_FAILED_VERIFICATION: "));

    HttpSession systemStore(server().httpsServerName(), PathString());
    EXPECT_TRUE(test::sysErrorText([&] { get(systemStore, "/hello"); }).starts_with(L"CURLE_PEER_FAILED_VERIFICATION: "));

    // The certificate names 127.0.0.1 and localhost, not this host name.
    const std::string port = std::to_string(server().httpsPort());
    curl_slist* resolve = curl_slist_append(nullptr, ("wrong-name.test:" + port + ":127.0.0.1").c_str());
    HttpSession wrongName(L"wrong-name.test:" + std::to_wstring(server().httpsPort()), caFile());
    const std::wstring error = test::sysErrorText([&] {
        wrongName.perform("/hello", {}, {{CURLOPT_RESOLVE, static_cast<const void*>(resolve)}}, nullptr, nullptr,
                          nullptr, 10);
    });
    curl_slist_free_all(resolve);
    EXPECT_TRUE(error.starts_with(L"CURLE_PEER_FAILED_VERIFICATION: ")) << error;
}

TEST_F(HttpSessionTest, UnreachableServerNamesTheCurlError)
{
    const test::RefusingPort refusing;
    HttpSession session(L"127.0.0.1:" + std::to_wstring(refusing.port()), caFile());
    const std::wstring error = test::sysErrorText([&] { get(session, "/"); });
    EXPECT_TRUE(error.starts_with(L"CURLE_COULDNT_CONNECT: ")) << error;
    EXPECT_TRUE(error.ends_with(L" [curl_easy_perform]")) << error;
}

TEST_F(HttpSessionTest, OptionErrorNamesTheOption)
{
    CURL* easy = curl_easy_init();
    const std::wstring error = test::sysErrorText([&] { setCurlOption(easy, {static_cast<CURLoption>(9999), 1}); });
    curl_easy_cleanup(easy);
    EXPECT_TRUE(error.starts_with(L"CURLE_UNKNOWN_OPTION: ")) << error;
    EXPECT_TRUE(error.ends_with(L"[curl_easy_setopt(9999)]")) << error;
}

TEST(CurlCodeName, NamesAndUnknownCodes)
{
    EXPECT_EQ(getCurlCodeName(CURLE_OK), L"CURLE_OK");
    EXPECT_EQ(getCurlCodeName(static_cast<CURLcode>(28)), L"CURLE_OPERATION_TIMEDOUT");
    EXPECT_EQ(getCurlCodeName(static_cast<CURLcode>(20)), L"CURLE_OBSOLETE20");
    EXPECT_EQ(getCurlCodeName(static_cast<CURLcode>(99)), L"CURLE_UNRECOVERABLE_POLL");
    EXPECT_EQ(getCurlCodeName(static_cast<CURLcode>(100)), L"CURLE_TOO_LARGE");
    EXPECT_EQ(getCurlCodeName(static_cast<CURLcode>(101)), L"CURLE_ECH_REQUIRED");
    EXPECT_EQ(getCurlCodeName(static_cast<CURLcode>(102)), L"CURL_LAST");
    EXPECT_EQ(getCurlCodeName(static_cast<CURLcode>(500)), L"Curl status 500");
    EXPECT_EQ(getCurlCodeName(static_cast<CURLcode>(-1)), L"Curl status -1");
}

TEST_F(HttpSessionTest, ProxyFromTheEnvironmentTunnelsAndItsAnswerIsHidden)
{
    const auto tunnels = [] { return std::stoi(test::plainHttpGet(server().httpUrl("/tunnels"))); };
    const int tunnelsBefore = tunnels();

    ::setenv("https_proxy", ("http://127.0.0.1:" + std::to_string(server().httpPort())).c_str(), 1);
    ::unsetenv("no_proxy");
    HttpSession session(server().httpsServerName(), caFile());
    EXPECT_TRUE(session.usesProxy());

    std::vector<std::string> headers;
    std::string body;
    const HttpSession::Result result = session.perform(
        "/hello", {}, {}, [&](std::span<const char> bytes) { body.append(bytes.data(), bytes.size()); }, nullptr,
        [&](std::string_view line) { headers.emplace_back(line); }, 10);
    test::disableEnvironmentProxies();

    EXPECT_EQ(result.statusCode, 200);
    EXPECT_EQ(body, "hello world");
    ASSERT_FALSE(headers.empty());
    EXPECT_TRUE(headers.front().starts_with("HTTP/1.1 200 OK")) << headers.front(); // not the proxy's answer
    for (const std::string& line : headers)
        EXPECT_EQ(line.find("Connection established"), std::string::npos);
    EXPECT_EQ(tunnels(), tunnelsBefore + 1);
}
