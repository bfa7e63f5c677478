#include "libcurl/http_client.h"

#include "kiv/sys_error.h"
#include "kiv/utf.h"
#include "libcurl/curl_wrap.h"
#include "libcurl/tests/https_server_testutil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

using namespace kiv;

namespace
{
class HttpClientTest : public test::HttpsServerTest
{
protected:
    static std::string get(const std::string& url)
    {
        return httpGetRequest(url, L"Mirrorwright", PathString(server().caFile())).readAll(nullptr);
    }

    static std::wstring getError(const std::string& url)
    {
        return test::sysErrorText([&] { get(url); });
    }

    static int connections() { return std::stoi(get(server().httpsUrl("/connections"))); }

    static HttpInputStream getStream(const std::string& path)
    {
        return httpGetRequest(server().httpsUrl(path), L"Mirrorwright", PathString(server().caFile()));
    }

    // "<state> <bytes sent>" of the server's /big transfer with this tag.
    static std::pair<std::string, int64_t> transfer(const std::string& tag)
    {
        const std::string answer = get(server().httpsUrl("/transfer?tag=" + tag));
        const size_t blank = answer.find(' ');
        return {answer.substr(0, blank), std::stoll(answer.substr(blank + 1))};
    }
};

// What /big sends: byte i is i % 256.
std::string pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 256);
    return bytes;
}

// Reads to the end in blocks of blockSize; what was read before an exception is in received.
void readInBlocks(HttpInputStream& stream, size_t blockSize, std::string& received)
{
    std::string block(blockSize, '\0');
    while (const size_t bytes = stream.read(block.data(), block.size()))
        received.append(block.data(), bytes);
}
}

TEST_F(HttpClientTest, GetAndPostForm)
{
    EXPECT_EQ(get(server().httpsUrl("/hello")), "hello world");
    EXPECT_EQ(get(server().httpUrl("/hello")), "hello world");
    EXPECT_EQ(get("HTTPS://127.0.0.1:" + std::to_string(server().httpsPort()) + "/hello"), "hello world");
    EXPECT_EQ(get(server().httpsUrl("/echo?c=1")), "METHOD:GET\n");

    int64_t uploaded = 0;
    HttpInputStream response = httpPostForm(server().httpsUrl("/echo"), {{"q", "a&b"}, {"empty", ""}},
                                            [&](int64_t delta) { uploaded += delta; }, L"Mirrorwright",
                                            PathString(server().caFile()));
    EXPECT_EQ(response.getStatusCode(), 200);
    EXPECT_EQ(response.getResponseHeaders().at("x-request-content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(response.readAll(nullptr), "METHOD:POST\nq=a%26b&empty=");
    EXPECT_EQ(uploaded, static_cast<int64_t>(std::string("q=a%26b&empty=").size()));
}

TEST_F(HttpClientTest, RedirectsUpToFiveAreFollowedWithTheBody)
{
    for (const char* kind : {"/redirect/", "/abs-redirect/"}) // relative and absolute Location
    {
        EXPECT_EQ(get(server().httpsUrl(kind + std::string("5"))), "METHOD:GET\n");
        const std::string body = httpRequest(server().httpsUrl(kind + std::string("5")), std::string("payload"),
                                             "text/plain", nullptr, L"Mirrorwright", PathString(server().caFile()))
                                     .readAll(nullptr);
        EXPECT_EQ(body, "METHOD:POST\npayload"); // a redirected POST is sent again with its body
        EXPECT_EQ(getError(server().httpsUrl(kind + std::string("6"))), L"Too many redirects.");
    }
    EXPECT_EQ(get(server().httpsUrl("/redirect-to?url=hello")), "hello world"); // relative to the folder
    EXPECT_EQ(get(server().httpsUrl("/redirect-to?url=//127.0.0.1:" + std::to_string(server().httpsPort()) + "/hello")),
              "hello world");
}

TEST_F(HttpClientTest, RedirectWithoutTargetFails)
{
    EXPECT_EQ(getError(server().httpsUrl("/redirect-nolocation")), L"Unresolvable redirect. No target Location.");
    EXPECT_EQ(getError(server().httpsUrl("/redirect-to?url=")), L"Unresolvable redirect. No target Location.");
    EXPECT_EQ(getError(server().httpsUrl("/status/304")), L"Unresolvable redirect. No target Location.");
}

TEST_F(HttpClientTest, RedirectFromHttpsToHttpIsRefused)
{
    const auto plainConnections = [] { return std::stoi(get(server().httpUrl("/connections"))); };
    const int plainBefore = plainConnections();
    const std::string plainTarget = server().httpUrl("/echo");
    const std::wstring error = test::sysErrorText([&] {
        httpRequest(server().httpsUrl("/redirect-to?url=" + plainTarget), std::string("secret"), "text/plain", nullptr,
                    L"Mirrorwright", PathString(server().caFile()));
    });
    EXPECT_TRUE(error.starts_with(L"Redirect from HTTPS to an unencrypted connection refused")) << error;
    EXPECT_EQ(plainConnections(), plainBefore + 1); // only the count itself: the body never went out in the clear

    // Plain HTTP to HTTPS is an upgrade and followed.
    EXPECT_EQ(get(server().httpUrl("/redirect-to?url=" + server().httpsUrl("/hello"))), "hello world");
}

TEST_F(HttpClientTest, OnlyStatus200IsSuccess)
{
    EXPECT_EQ(getError(server().httpsUrl("/status/204")), L"HTTP status 204");
    EXPECT_EQ(getError(server().httpsUrl("/status/206")), L"HTTP status 206");
    EXPECT_EQ(getError(server().httpsUrl("/missing")), L"HTTP status 404: Not found.");
    EXPECT_EQ(getError(server().httpsUrl("/status/499")), L"HTTP status 499");
}

TEST_F(HttpClientTest, BodiesAreDecodedAndReadInBlocks)
{
    std::string expected;
    for (int i = 0; i < 100; ++i)
        expected += "gzip body ";
    EXPECT_EQ(get(server().httpsUrl("/gzip")), expected);
    EXPECT_EQ(get(server().httpsUrl("/deflate")).substr(0, 13), "deflate body ");

    std::vector<int64_t> calls;
    HttpInputStream big = httpGetRequest(server().httpsUrl("/big?size=200000"), L"Mirrorwright", PathString(server().caFile()));
    const std::string body = big.readAll([&](int64_t n) { calls.push_back(n); });
    ASSERT_EQ(body.size(), 200000u);
    EXPECT_EQ(static_cast<unsigned char>(body[199999]), 199999 % 256);
    EXPECT_EQ(calls, (std::vector<int64_t>{65536, 65536, 65536, 3392, 0}));

    calls.clear();
    HttpInputStream empty = httpGetRequest(server().httpsUrl("/big?size=0"), L"Mirrorwright", PathString(server().caFile()));
    EXPECT_EQ(empty.readAll([&](int64_t n) { calls.push_back(n); }), "");
    EXPECT_EQ(calls, std::vector<int64_t>{0});

    char byte = 0;
    EXPECT_EQ(empty.read(&byte, 1), 0u);
}

TEST_F(HttpClientTest, HeadersAreCaseInsensitiveAndFirstWins)
{
    HttpInputStream response = httpGetRequest(server().httpsUrl("/headers"), L"Mirrorwright", PathString(server().caFile()));
    EXPECT_EQ(response.getResponseHeaders().at("x-dup"), "first");
}

TEST_F(HttpClientTest, UnexpectedProtocolAndUnknownCa)
{
    EXPECT_EQ(getError("ftp://127.0.0.1/x"), L"URL uses unexpected protocol.");
    EXPECT_EQ(getError("127.0.0.1/hello"), L"URL uses unexpected protocol.");

    // Without a certificate file the system's store is used, which does not know the test CA.
    const std::wstring error =
        test::sysErrorText([&] { httpGetRequest(server().httpsUrl("/hello"), L"Mirrorwright", PathString()); });
    EXPECT_TRUE(error.starts_with(L"CURLE_PEER_FAILED_VERIFICATION: ")) << error;
    const std::wstring otherCa = test::sysErrorText(
        [&] { httpGetRequest(server().httpsUrl("/hello"), L"Mirrorwright", PathString(server().otherCaFile())); });
    EXPECT_TRUE(otherCa.starts_with(L"CURLE_PEER_FAILED_VERIFICATION: ")) << otherCa;
}

TEST_F(HttpClientTest, UploadCallbackExceptionAbortsThePost)
{
    const std::string bigBody(1 << 20, 'x');
    EXPECT_THROW(httpRequest(server().httpsUrl("/echo"), bigBody, "text/plain",
                             [](int64_t) { throw std::runtime_error("cancelled"); }, L"Mirrorwright",
                             PathString(server().caFile())),
                 std::runtime_error);
}

TEST_F(HttpClientTest, ProbeReachability)
{
    EXPECT_TRUE(probeInternetReachable(server().httpUrl("/hello")));
    EXPECT_TRUE(probeInternetReachable(server().httpUrl("/redirect/1"))); // 3xx counts as reachable
    const test::RefusingPort refusing;
    EXPECT_FALSE(probeInternetReachable("http://127.0.0.1:" + std::to_string(refusing.port()) + "/"));
    EXPECT_FALSE(probeInternetReachable(server().httpsUrl("/hello"))); // unknown CA
}

TEST_F(HttpClientTest, ProxyFromTheEnvironmentIsUsed)
{
    const int tunnelsBefore = std::stoi(test::plainHttpGet(server().httpUrl("/tunnels")));
    ::setenv("https_proxy", ("127.0.0.1:" + std::to_string(server().httpPort())).c_str(), 1);
    ::unsetenv("no_proxy");
    std::string body;
    EXPECT_NO_THROW(body = get(server().httpsUrl("/hello")));
    test::disableEnvironmentProxies();
    EXPECT_EQ(body, "hello world");
    EXPECT_EQ(std::stoi(test::plainHttpGet(server().httpUrl("/tunnels"))), tunnelsBefore + 1);
}

TEST_F(HttpClientTest, BodiesFarLargerThanTheBufferArriveWholeAndExact)
{
    const size_t size = 12 * impl::BODY_BUFFER_SIZE + 12345;
    const std::string expected = pattern(size);
    const struct
    {
        const char* options;
        size_t blockSize;
    } cases[] = {
        {"", 100'003},                        // blocks that end anywhere in the buffer
        {"", 3 * impl::BODY_BUFFER_SIZE + 1}, // blocks larger than the buffer
        {"&gzip=1", 65'536},                  // one receive decodes to more than the buffer holds
    };
    for (const auto& c : cases)
    {
        HttpInputStream stream = getStream("/big?size=" + std::to_string(size) + c.options);
        std::string body;
        readInBlocks(stream, c.blockSize, body);
        EXPECT_EQ(body.size(), size) << c.options << " in blocks of " << c.blockSize;
        EXPECT_TRUE(body == expected) << c.options << " in blocks of " << c.blockSize;
        char byte = 0;
        EXPECT_EQ(stream.read(&byte, 1), 0u) << "the end stays the end";
    }
}

TEST_F(HttpClientTest, FailureInTheMiddleOfTheBodyIsTheReadersError)
{
    const size_t size = 8 * impl::BODY_BUFFER_SIZE;
    const std::string sizeOption = "/big?size=" + std::to_string(size);
    const struct
    {
        std::string path;
        std::wstring errorStart;
    } cases[] = {
        {sizeOption + "&cut=" + std::to_string(size / 2), L"CURLE_PARTIAL_FILE: "}, // the connection is lost
        {sizeOption + "&cut=100", L"CURLE_PARTIAL_FILE: "}, // lost before the stream was handed over
        {sizeOption + "&gzip=1&corrupt=3000", L"CURLE_BAD_CONTENT_ENCODING: "},
    };
    for (const auto& c : cases)
    {
        HttpInputStream stream = getStream(c.path);
        std::string received;
        const std::wstring error = test::sysErrorText([&] { readInBlocks(stream, 65'536, received); });
        EXPECT_TRUE(error.starts_with(c.errorStart)) << error;
        EXPECT_NE(error.find(utfConvert<std::wstring>(server().httpsUrl(c.path))), std::wstring::npos) << error;
        EXPECT_LT(received.size(), size) << c.path;
        EXPECT_TRUE(received == pattern(received.size())) << "what came before the failure is the body's start";
        EXPECT_EQ(test::sysErrorText([&] { readInBlocks(stream, 1, received); }), error) << "and it stays failed";
    }
}

TEST_F(HttpClientTest, ReaderThatStopsEarlyHoldsLittleAndReleasesTheConnection)
{
    const int64_t size = 512'000'000;
    {
        HttpInputStream stream = getStream("/big?tag=early&size=" + std::to_string(size));
        std::string block(65'536, '\0');
        ASSERT_EQ(stream.read(block.data(), block.size()), block.size());
        // The server gets rid of no more than the socket buffers and the stream's buffer take.
        const auto [state, sent] = transfer("early");
        EXPECT_EQ(state, "running");
        EXPECT_LT(sent, size / 4);
    }
    // Gone with the stream: the server's next write fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (transfer("early").first == "running" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(transfer("early").first, "aborted");
}
