// ctest-labels: tsan net
#include "afs/ftp/ftp_session_pool.h"

#include "afs/ftp/ftp_backend.h"
#include "afs/tests/free_port_testutil.h"
#include "afs/ftp/tests/ftp_server_testutil.h"
#include "kiv/tests/polling_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <thread>

using namespace mrq;

namespace
{
std::string text(const std::wstring& w) { return kiv::utfConvert<std::string>(w); }

template <class Error = kiv::SysError>
std::string errorOf(const std::function<void()>& fun)
{
    try
    {
        fun();
    }
    catch (const Error& e)
    {
        return text(e.toString());
    }
    return "(no error)";
}

class FtpSessionLive : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::havePyftpdlib())
            FAIL() << "/usr/bin/python3 lacks pyftpdlib (Debian package python3-pyftpdlib)";
        kiv::test::writeFile(root_ / "a.txt", "abc");
        server_.emplace(root_.path());
        globalFtpSessionManager.set(std::make_unique<FtpSessionManager>());
    }
    void TearDown() override { globalFtpSessionManager.set(nullptr); }

    FtpLogin login(const char* user, const char* password = "pw") const
    {
        FtpLogin l;
        l.server = "127.0.0.1";
        l.port = server_->port();
        l.user = user;
        l.password = PathString(password);
        l.timeoutSec = 5;
        return l;
    }

    kiv::test::TempFolder root_;
    std::optional<test::ScriptedFtpServer> server_;
};
}

TEST(FtpSession, OptionsOfARequest)
{
    FtpLogin l;
    l.server = "host";
    l.port = 2121;
    l.user = "me";
    l.useTls = true;
    const FtpSessionCfg cfg{FtpSessionId(l), PathString("pw"), true};
    const FtpRequestStrings strings{"ftp://host//a", "me", "pw", "/ca.pem"};
    std::vector<std::pair<CURLoption, long>> seen;
    for (const kiv::CurlOption& o : makeFtpSessionOptions(strings, cfg, CURLFTPMETHOD_NOCWD, 7))
        seen.emplace_back(o.option, o.value.index() == 0 ? std::get<0>(o.value) : -1);
    const std::vector<std::pair<CURLoption, long>> expected{
        {CURLOPT_URL, -1}, {CURLOPT_FTP_FILEMETHOD, 2}, {CURLOPT_USERNAME, -1}, {CURLOPT_PASSWORD, -1},
        {CURLOPT_PORT, 2121}, {CURLOPT_NOSIGNAL, 1}, {CURLOPT_FTP_SKIP_PASV_IP, 1}, {CURLOPT_DNS_CACHE_TIMEOUT, 0},
        {CURLOPT_CONNECTTIMEOUT, 7}, {CURLOPT_LOW_SPEED_TIME, 7}, {CURLOPT_LOW_SPEED_LIMIT, 1},
        {CURLOPT_SERVER_RESPONSE_TIMEOUT, 7}, {CURLOPT_TCP_KEEPALIVE, 1},
        {CURLOPT_SSL_VERIFYPEER, 1}, {CURLOPT_SSL_VERIFYHOST, 2}, {CURLOPT_CAINFO, -1},
        {CURLOPT_USE_SSL, 3}, {CURLOPT_FTPSSLAUTH, 2}, {CURLOPT_SSL_CIPHER_LIST, -1},
    };
    EXPECT_EQ(seen, expected);

    // Anonymous, no TLS, the system's certificate store: no user, password, CA file or TLS options.
    FtpLogin anon;
    anon.server = "host";
    const FtpSessionCfg plain{FtpSessionId(anon), PathString(), false};
    size_t count = 0;
    for (const kiv::CurlOption& o : makeFtpSessionOptions({"u", "", "", ""}, plain, CURLFTPMETHOD_SINGLECWD, 10))
    {
        ++count;
        EXPECT_TRUE(o.option != CURLOPT_USERNAME && o.option != CURLOPT_CAINFO && o.option != CURLOPT_USE_SSL) << o.option;
        if (o.option == CURLOPT_PORT)
        {
            EXPECT_EQ(std::get<0>(o.value), 21);
        }
    }
    EXPECT_EQ(count, 14u);
}

TEST(FtpSession, FeatReplies)
{
    struct Case
    {
        const char* reply;
        bool mlsd, mfmt, clnt, utf8;
    };
    const Case cases[] = {
        {"211-Features:\r\n MLST type*;size*;modify*;\r\n UTF8\r\n211 End\r\n", true, false, false, true},
        {"211-Features\r\n211-MLST type*;size*;\r\n211-MFMT\r\n211 End\r\n", true, true, false, false},
        {"211-x\r\n mlsd\r\n MLSDX\r\n CLNT text\r\n MFMT \r\n UTF8 ON\r\n211 End\r\n", true, false, false, true},
        {"211-x\r\n CLNT\r\n 211 end\r\n211 end\r\n UTF-8\r\n", false, false, true, false},
        {"211-x\r\n211 Endless\r\n UTF-8\r\n211 End of list\r\n MFMT\r\n", false, false, false, true},
        {"500 FEAT not understood\r\n", false, false, false, false},
        {"211 no features\r\n", false, false, false, false},
    };
    for (const Case& c : cases)
    {
        const FtpSession::Features f = parseFeatResponse(c.reply);
        EXPECT_EQ(std::vector<bool>({f.mlsd, f.mfmt, f.clnt, f.utf8}), std::vector<bool>({c.mlsd, c.mfmt, c.clnt, c.utf8})) << c.reply;
    }
}

TEST_F(FtpSessionLive, LoginErrorsAndConnectionTest)
{
    accessFtpSession(login("good"), [](FtpSession& s) { s.testConnection(); });
    accessFtpSession(login("nofeat"), [](FtpSession& s)
    {
        s.testConnection(); // 500: reachable all the same
        EXPECT_FALSE(s.getFeatureSupport(&FtpSession::Features::mlsd));
    });
    accessFtpSession(login("feat550"), [](FtpSession& s) { s.testConnection(); });
    const std::string unexpected = errorOf([&] { accessFtpSession(login("feat502"), [](FtpSession& s) { s.testConnection(); }); });
    EXPECT_TRUE(unexpected.starts_with("Unexpected FTP response. (")) << unexpected;
    EXPECT_NE(unexpected.find("502 No features here."), std::string::npos) << unexpected;

    // Features are kept per server name: another name for the same server asks again.
    FtpLogin prefixed = login("feat211");
    prefixed.server = "localhost";
    accessFtpSession(prefixed, [](FtpSession& s)
    {
        EXPECT_TRUE(s.getFeatureSupport(&FtpSession::Features::mlsd));
        EXPECT_TRUE(s.getFeatureSupport(&FtpSession::Features::mfmt));
    });

    // A key's first login decides its password; a fresh pool takes the wrong one.
    globalFtpSessionManager.set(std::make_unique<FtpSessionManager>());
    const std::string refused = errorOf<SysErrorPassword>([&] { accessFtpSession(login("good", "wrong"), [](FtpSession& s) { s.testConnection(); }); });
    EXPECT_TRUE(refused.starts_with("CURLE_LOGIN_DENIED: ")) << refused;
    EXPECT_TRUE(refused.ends_with("[curl_easy_perform]")) << refused;
    EXPECT_EQ(refused.find("wrong"), std::string::npos); // the password never reaches a text
    globalFtpSessionManager.set(std::make_unique<FtpSessionManager>());

    int code = 0;
    const std::string missing = errorOf([&]
    {
        accessFtpSession(login("good"), [&](FtpSession& s)
        {
            try
            {
                s.perform(AfsPath("missing.txt"), false, CURLFTPMETHOD_NOCWD, {{CURLOPT_NOBODY, 0L}}, false);
            }
            catch (const SysErrorFtpProtocol& e)
            {
                code = e.getCode();
                throw;
            }
        });
    });
    EXPECT_EQ(code, 550) << missing;

    FtpLogin nobody = login("good");
    nobody.port = test::pickFreePort();
    const std::string notListening = errorOf([&] { accessFtpSession(nobody, [](FtpSession& s) { s.testConnection(); }); });
    EXPECT_TRUE(notListening.starts_with("CURLE_COULDNT_CONNECT: ")) << notListening;

    const std::string crlf = errorOf([&] { accessFtpSession(login("good"), [](FtpSession& s) { s.getServerPathBytes(AfsPath("a\r\nDELE b")); }); });
    EXPECT_TRUE(crlf.starts_with("Invalid item name")) << crlf;
}

TEST_F(FtpSessionLive, SessionIsReusedAndSendsNoSecondLogin)
{
    std::optional<curl_socket_t> first;
    accessFtpSession(login("good"), [&](FtpSession& s)
    {
        s.testConnection();
        first = s.getActiveSocket();
    });
    accessFtpSession(login("good"), [&](FtpSession& s)
    {
        EXPECT_EQ(s.getActiveSocket(), first); // the same connection, still open
        s.testConnection();
        EXPECT_EQ(s.getActiveSocket(), first);
    });
}

TEST_F(FtpSessionLive, EveryNewConnectionAsksForUtf8)
{
    accessFtpSession(login("good"), [&](FtpSession& s)
    {
        EXPECT_NE(s.runSingleFtpCommand("NOOP", true /*requestUtf8*/).find("utf8-here=1 "), std::string::npos);
        EXPECT_NE(s.runSingleFtpCommand("NOOP", true /*requestUtf8*/).find("utf8-here=1 "), std::string::npos);
        // A new connection, made by a request without UTF-8, most likely gets the socket number of the
        // one closed here.
        s.dropHandle();
        s.runSingleFtpCommand("NOOP", false /*requestUtf8*/);
        EXPECT_NE(s.runSingleFtpCommand("NOOP", true /*requestUtf8*/).find("utf8-here=1 "), std::string::npos);
    });
}

// The scripted server answers the login of every "held" connection but the first late. An operation
// that finds no idle session waits for its new connection alongside the sessions at work, and takes
// the first session given back: the server has answered one login only when it runs. The new
// connection joins the idle ones once logged in; one still waiting for its login when the pool ends
// is dropped, not waited for.
TEST_F(FtpSessionLive, AnOperationTakesASessionGivenBackBeforeALateLogin)
{
    const FtpLogin held = login("held");
    const auto noop = [](FtpSession& s) { return s.runSingleFtpCommand("NOOP", false /*requestUtf8*/); };
    const auto count = [](const std::string& reply, const std::string& name)
    {
        const size_t pos = reply.find(" " + name + "=");
        return pos == std::string::npos ? -1 : std::stoi(reply.substr(pos + name.size() + 2));
    };
    accessFtpSession(held, [&](FtpSession& s) { noop(s); }); // the one login answered at once

    // While the only session is lent, another operation asks for one; the lent one comes back once
    // the server has the new connection's login (its PASS).
    const auto whileOneWaits = [&](FtpSession& lent, int passesBefore, std::string& seenByWaiter)
    {
        std::thread waiter([&] { accessFtpSession(held, [&](FtpSession& s) { seenByWaiter = noop(s); }); });
        EXPECT_TRUE(kiv::test::eventually([&] { return count(noop(lent), "PASS") == passesBefore + 1; }));
        return waiter;
    };
    std::string seenByWaiter;
    std::thread waiter;
    accessFtpSession(held, [&](FtpSession& s) { waiter = whileOneWaits(s, 1, seenByWaiter); });
    waiter.join();
    EXPECT_EQ(count(seenByWaiter, "logins"), 1) << seenByWaiter;

    EXPECT_TRUE(kiv::test::eventually([&] { return globalFtpSessionManager.get()->getIdleSessionCount(FtpSessionId(held)) == 2; }));

    // Both sessions lent, a third operation opens a connection and takes one of them given back; the
    // pool then ends while that login is still held.
    accessFtpSession(held, [&](FtpSession&)
    {
        accessFtpSession(held, [&](FtpSession& s) { waiter = whileOneWaits(s, 2, seenByWaiter); });
    });
    waiter.join();
    EXPECT_EQ(count(seenByWaiter, "logins"), 2) << seenByWaiter;
    EXPECT_EQ(count(seenByWaiter, "held-dropped"), 0) << seenByWaiter;
    globalFtpSessionManager.set(std::make_unique<FtpSessionManager>());
    std::string afterTheEnd;
    EXPECT_TRUE(kiv::test::eventually([&]
    {
        accessFtpSession(login("good"), [&](FtpSession& s) { afterTheEnd = noop(s); });
        return count(afterTheEnd, "held-dropped") == 1;
    }, std::chrono::seconds(10))) << afterTheEnd;
    EXPECT_EQ(count(afterTheEnd, "logins"), 3) << afterTheEnd; // the late login was never answered
}
