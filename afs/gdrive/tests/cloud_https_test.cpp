// ctest-labels: tsan net
#include "afs/gdrive/gdrive_endpoints.h"
#include "afs/gdrive/gdrive_https.h"
#include "afs/gdrive/tests/cloud_fake_testutil.h"
#include "kiv/sys_error.h"
#include "libcurl/tests/https_server_testutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace mrq::test
{
namespace
{
using namespace std::chrono_literals;

// Adds a short GET through the process's pool, and a way to learn which connection the service saw
// last. The connection numbers in the log show whether the pool has reused a session.
class CloudHttpsTest : public CloudFakeTest
{
protected:
    static kiv::HttpSession::Result get(const std::string& server, const std::string& path, std::string* body = nullptr)
    {
        return googleHttpsRequest(server, path, {}, {}, [&](std::span<const char> bytes) {
            if (body)
                body->append(bytes.data(), bytes.size());
        }, nullptr, nullptr, 5);
    }
    // The log is in order of arrival, so its last entry belongs to the latest request. This holds
    // only while no other thread sends requests.
    static int lastConnection() { return std::stoi(service().log().items.back().getChildText("conn").value()); }
};

TEST_F(CloudHttpsTest, SequentialRequestsShareOneConnection)
{
    for (int i = 0; i < 20; ++i)
        gdriveHttpsRequest("/drive/v3/about?fields=storageQuota", {}, {}, [](std::span<const char>) {}, nullptr, nullptr, access());
    const kiv::JsonValue log = service().log();
    ASSERT_EQ(log.items.size(), 20u);
    std::set<std::string> connections;
    for (const kiv::JsonValue& entry : log.items)
    {
        connections.insert(*entry.getChildText("conn"));
        EXPECT_EQ(entry.getChildText("auth"), "Bearer tok-1");
        EXPECT_EQ(entry.getChildText("userAgent"), "Mirrorwright (gzip)");
    }
    // All 20 requests must carry the same connection number, so the pool has lent the same session
    // again each time.
    EXPECT_EQ(connections.size(), 1u);
}

TEST_F(CloudHttpsTest, SessionReturnedLastIsLentFirst)
{
    const std::shared_ptr<GdriveHttpsPool> pool = globalGdriveHttpsPool.get();
    std::vector<int> connections;
    // Sends one request and notes its connection, so connections[i] tells which session was lent
    // in the i-th call.
    auto use = [&](kiv::HttpSession& session) {
        session.perform("/drive/v3/about", {}, {}, [](std::span<const char>) {}, nullptr, nullptr, 5);
        connections.push_back(lastConnection());
    };
    // Nested: three sessions at once, given back in the order C, B, A.
    pool->access(service().host(), [&](kiv::HttpSession& a) {
        // While a is still lent out the pool cannot give it to the inner call and has to open
        // another session, and the same holds for b. That yields three connections.
        use(a);
        pool->access(service().host(), [&](kiv::HttpSession& b) {
            use(b);
            pool->access(service().host(), use);
        });
    });
    ASSERT_EQ(std::set<int>(connections.begin(), connections.end()).size(), 3u);
    EXPECT_EQ(pool->idleCount(service().host()), 3u);
    pool->access(service().host(), use);
    // A was borrowed first and so came back last, which puts it at the front for the next loan.
    // connections[0] is its number.
    EXPECT_EQ(connections.back(), connections[0]);
}

TEST_F(CloudHttpsTest, ServerNamesDifferingInCaseShareOneIdleList)
{
    // The substring starts at the colon, so port is of the form ":1234" and can be appended to a
    // host name.
    const std::string port = service().host().substr(service().host().find(':'));
    get("localhost" + port, "/drive/v3/about");
    get("LocalHost" + port, "/drive/v3/about");
    const kiv::JsonValue log = service().log();
    ASSERT_EQ(log.items.size(), 2u);
    EXPECT_EQ(log.items[0].getChildText("conn"), log.items[1].getChildText("conn"));
    EXPECT_EQ(globalGdriveHttpsPool.get()->idleCount("LOCALHOST" + port), 1u);
}

TEST_F(CloudHttpsTest, IdleSessionsAreClosed)
{
    // The pool's clock runs ahead of the sessions' own when the test says so; the cleaner passes often.
    std::atomic<int64_t> aheadMs{0};
    // A minute is far longer than the test runs, so a session can pass the limit only through the
    // shifted clock, not through a slow machine.
    const auto limit = std::chrono::milliseconds(60'000);
    service().installPool({.idleLimit = limit, .cleanerInterval = 10ms, .now = [&] {
        return std::chrono::steady_clock::now() + std::chrono::milliseconds(aheadMs.load());
    }});
    // Declared after aheadMs and therefore released before it. The pool's clock reads aheadMs by
    // reference, so the pool must not outlive it.
    const std::shared_ptr<GdriveHttpsPool> pool = globalGdriveHttpsPool.get();
    get(service().host(), "/drive/v3/about");
    EXPECT_EQ(pool->idleCount(service().host()), 1u);
    // within the limit: kept, and lent again
    get(service().host(), "/drive/v3/about");
    EXPECT_EQ(pool->idleCount(service().host()), 1u);

    // 61 000 ms ahead, one second over the limit.
    aheadMs = (limit + 1s).count();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The cleaner works in its own time, so the test polls for up to 10 seconds instead of relying
    // on a single pass of 10 ms.
    while (pool->idleCount(service().host()) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(pool->idleCount(service().host()), 0u) << "the cleaner closes a session over the limit";

    // One whose last success lies beyond the limit when it comes back is not kept either.
    aheadMs = 0;
    // The request succeeds at the unshifted time, and the clock jumps while the session is still
    // lent out. At its return the last success is thus 61 seconds old.
    pool->access(service().host(), [&](kiv::HttpSession& session) {
        session.perform("/drive/v3/about", {}, {}, nullptr, nullptr, nullptr, 5);
        aheadMs = (limit + 1s).count();
    });
    EXPECT_EQ(pool->idleCount(service().host()), 0u);
    globalGdriveHttpsPool.set(nullptr); // before the clock it reads goes
}

TEST_F(CloudHttpsTest, CallbackExceptionReachesCallerAndSessionIsKept)
{
    struct Stop
    {
    };
    // Stop has no base class, so it can arrive here only if the very exception thrown in the
    // callback is carried past libcurl to the caller.
    EXPECT_THROW(googleHttpsRequest(service().host(), "/drive/v3/about", {}, {}, [](std::span<const char>) { throw Stop(); },
                                    nullptr, nullptr, 5),
                 Stop);
    EXPECT_EQ(globalGdriveHttpsPool.get()->idleCount(service().host()), 1u);
}

TEST_F(CloudHttpsTest, FailuresNameTheLibcurlCallAndCode)
{
    // Lives until the end of the test, as the "refused" case needs its port.
    const kiv::test::RefusingPort refusing;
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        std::string server;
        std::wstring startsWith;
    };
    const std::vector<Case> cases{
        {"wrong CA", [] { service().installPool({}, service().otherCaFile()); }, service().host(),
         L"CURLE_PEER_FAILED_VERIFICATION: "},
        {"refused", [] {}, "127.0.0.1:" + std::to_string(refusing.port()), L"CURLE_COULDNT_CONNECT: "},
        {"dropped", [] { service().fault(R"({"path": "/drive/v3/about", "drop": true})"); }, service().host(),
         L"CURLE_GOT_NOTHING: "},
        {"stalled", [] { service().fault(R"({"path": "/drive/v3/about", "stall": true})"); }, service().host(),
         L"CURLE_OPERATION_TIMEDOUT: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case begins with a new pool, so no connection or CA of the previous case plays a
        // part. It must come before prepare, which in the first case replaces the pool once more.
        service().installPool();
        c.prepare();
        // The time-out of 1 second keeps the "stalled" case short.
        const std::wstring text = cloudErrorText([&] {
            googleHttpsRequest(c.server, "/drive/v3/about", {}, {}, nullptr, nullptr, nullptr, 1);
        });
        // Only the start and the end are compared, because the text between them comes from
        // libcurl and can differ between its versions.
        EXPECT_TRUE(text.starts_with(c.startsWith)) << text;
        EXPECT_TRUE(text.ends_with(L"[curl_easy_perform]")) << text;
    }
}

TEST_F(CloudHttpsTest, NoPoolNoRequest)
{
    globalGdriveHttpsPool.set(nullptr);
    EXPECT_EQ(cloudErrorText([] { get(service().host(), "/drive/v3/about"); }),
              L"Function call not allowed during init/shutdown. [googleHttpsRequest]");
    service().installPool();
    // log() does not go through the pool, and the empty log shows that the call was refused before
    // anything was sent.
    EXPECT_EQ(service().log().items.size(), 0u);
}

TEST(CloudErrorMessage, TextOfAFailedReply)
{
    // A plain string under "error" is taken as the text, and so is the message inside the "errors"
    // list, which wins over the outer one. An outer message alone, an empty list or an array at
    // the top level is not recognised: the body is then shown as it is, without the white space
    // around it.
    const std::vector<std::pair<std::string, std::wstring>> cases{
        {" \n\t ", L"<empty>"},
        {R"( {"error": "invalid_grant"} )", L"invalid_grant"},
        {R"({"error": {"message": "outer", "errors": [{"message": "inner"}]}})", L"inner"},
        {R"({"error": {"message": "outer"}})", LR"({"error": {"message": "outer"}})"},
        {R"({"error": {"errors": []}})", LR"({"error": {"errors": []}})"},
        {"  <html>Bad Gateway</html>\n", L"<html>Bad Gateway</html>"},
        {R"([{"error": "x"}])", LR"([{"error": "x"}])"},
    };
    for (const auto& [body, expected] : cases)
        EXPECT_EQ(formatGdriveErrorMsg(body), expected) << body;
}
}
}
