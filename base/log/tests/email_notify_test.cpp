#include "base/log/email_notify.h"
#include "base/log/tests/log_testutil.h"

#include "afs/native/native.h"
#include "kiv/file_error.h"
#include "kiv/json.h"
#include "kiv/url_encoding.h"
#include "kiv/utf.h"
#include "libcurl/tests/https_server_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using kiv::MessageType;

namespace
{
class EmailNotifyTest : public kiv::test::HttpsServerTest
{
protected:
    static void SetUpTestSuite()
    {
        HttpsServerTest::SetUpTestSuite();
        kiv::test::disableEnvironmentProxies();
    }

    // A service that answers every notification with the reply.
    static EmailService service(const std::string& reply, uint32_t machineNumber = 4242)
    {
        return {server().httpsUrl("/reply/" + kiv::percentEncodePath(reply)), kiv::PathString(server().caFile().c_str()),
                [machineNumber] { return machineNumber; }};
    }

    static std::vector<kiv::JsonValue> captured()
    {
        return kiv::parseJson(kiv::test::plainHttpGet(server().httpUrl("/captured"))).items;
    }

    static AbstractPath logPath() { return AbstractPath(kiv::makeSharedRef<NativeFileSystem>("/logs"), AfsPath("run 1.html")); }

    // The details of the FileError of a send, "<no error>" when it succeeds.
    static std::string sendError(const std::string& address, const EmailService& svc, const std::vector<kiv::LogEntry>& log = {})
    {
        try
        {
            sendLogAsEmailImpl(address, test::makeSummary(), log, logPath(), nullptr, svc);
        }
        catch (const kiv::FileError& e)
        {
            return kiv::utfConvert<std::string>(e.toString());
        }
        return "<no error>";
    }
};
}

TEST_F(EmailNotifyTest, sendsOneGzippedCompactJsonPostWithTheMembersInOrder)
{
    std::vector<kiv::LogEntry> log = test::makeEntries(280, MessageType::info, "info");
    const auto warnings = test::makeEntries(15, MessageType::warning, "warn");
    const auto errors = test::makeEntries(5, MessageType::error, "err");
    log.insert(log.end(), warnings.begin(), warnings.end());
    log.insert(log.end(), errors.begin(), errors.end());

    std::vector<std::wstring> status;
    const size_t before = captured().size();
    sendLogAsEmailImpl("anna@example.com", test::makeSummary(), log, logPath(), [&](const std::wstring& msg) { status.push_back(msg); },
                       service("status=ok"));

    const std::vector<kiv::JsonValue> requests = captured();
    ASSERT_EQ(requests.size(), before + 1);
    const kiv::JsonValue& request = requests.back();
    EXPECT_EQ(request.getChildText("method"), "POST");
    EXPECT_EQ(request.getChildText("user_agent"), "MWR-Email-Notify");
    EXPECT_EQ(request.getChildText("content_type"), "application/octet-stream");
    EXPECT_EQ(request.getChildText("gzip"), "true");

    const std::string body = *request.getChildText("body");
    EXPECT_EQ(body.find('\n'), std::string::npos);
    EXPECT_TRUE(body.starts_with("{\"email_address\":\"anna@example.com\",\"email_subject\":\"[Mirrorwright] A + B \xE2\x9A\xA0\xEF\xB8\x8F\","))
        << body.substr(0, 100);
    const kiv::JsonValue json = kiv::parseJson(body);
    std::vector<std::string> names;
    for (const auto& [name, value] : json.members)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"email_address", "email_subject", "email_txt", "email_html", "email_short_txt",
                                               "email_short_html", "sync_result", "processed_items", "processed_bytes", "total_items",
                                               "total_bytes", "total_time", "log_info_total", "log_warning_total", "log_error_total",
                                               "mwr_version", "hw"}));
    EXPECT_TRUE(body.ends_with(",\"log_info_total\":280,\"log_warning_total\":15,\"log_error_total\":5,\"mwr_version\":\"" +
                               std::string(MW_VERSION) + "\",\"hw\":\"4242\"}"));
    EXPECT_NE(body.find("\"sync_result\":\"warning\",\"processed_items\":12,\"processed_bytes\":3000,\"total_items\":15,"
                        "\"total_bytes\":5000,\"total_time\":59,"),
              std::string::npos);

    const std::string txt = *json.getChildText("email_txt");
    EXPECT_NE(txt.find("  [...]  Showing 250 of 300 items\n"), std::string::npos);
    EXPECT_EQ(txt.find("of 20 items"), std::string::npos); // all 20 errors and warnings are listed
    EXPECT_EQ(txt.find("info 250"), std::string::npos);
    EXPECT_NE(txt.find("info 249"), std::string::npos);
    EXPECT_TRUE(txt.ends_with("Log file: /logs/run 1.html\n"));
    const std::string shortTxt = *json.getChildText("email_short_txt");
    EXPECT_NE(shortTxt.find("  [...]  Showing 5 of 20 items\n"), std::string::npos);
    EXPECT_NE(shortTxt.find("  [...]  Showing 0 of 300 items\n"), std::string::npos);
    EXPECT_NE(json.getChildText("email_html")->find("Showing 250 of 300 items"), std::string::npos);
    EXPECT_NE(json.getChildText("email_short_html")->find("Showing 0 of 300 items"), std::string::npos);

    ASSERT_FALSE(status.empty());
    EXPECT_TRUE(status.front().starts_with(L"Sending email notification to anna@example.com (")) << kiv::utfConvert<std::string>(status.front());
}

TEST_F(EmailNotifyTest, serviceRepliesDecideSuccess)
{
    const std::string prefix = "Cannot send notification email to \"anna@example.com\".\n\n";
    const std::pair<std::string, std::string> cases[] = {
        {"status=ok", "<no error>"},
        {"status=ok&error=Quota+exceeded", prefix + "Quota exceeded"},
        {"error=Quota&status=ok", prefix + "Quota"},
        {"", prefix + "Server returned unexpected response: "},
        {"status=busy", prefix + "Server returned unexpected response: status=busy"},
        {"status=busy&status=ok", "<no error>"},
        {"status=ok&status=OK", prefix + "Server returned unexpected response: status=ok&status=OK"},
    };
    for (const auto& [reply, expected] : cases)
        EXPECT_EQ(sendError("anna@example.com", service(reply)), expected) << reply;

    const std::string longReply = "status=" + std::string(3000, 'x');
    EXPECT_EQ(sendError("anna@example.com", service(longReply)),
              prefix + "Server returned unexpected response: " + longReply.substr(0, 1000) + " [...]");
}

TEST_F(EmailNotifyTest, nothingIsSentForABadAddressAnUntrustedServerOrAnUnknownMachine)
{
    const size_t before = captured().size();
    EXPECT_EQ(sendError("no-at-sign", service("status=ok")),
              "Cannot send notification email to \"no-at-sign\".\n\nPlease enter a valid email address.");

    EmailService untrusted = service("status=ok");
    untrusted.caCertFilePath = kiv::PathString(server().otherCaFile().c_str());
    EXPECT_TRUE(sendError("anna@example.com", untrusted).starts_with("Cannot send notification email to \"anna@example.com\".\n\n"));

    EmailService noMachine = service("status=ok");
    noMachine.getMachineNumber = []() -> uint32_t {
        throw kiv::FileError(L"Cannot read file attributes of \"/etc/machine-id\".", L"ENOENT: No such file or directory [open]");
    };
    EXPECT_EQ(sendError("anna@example.com", noMachine),
              "Cannot send notification email to \"anna@example.com\".\n\n"
              "Cannot read file attributes of \"/etc/machine-id\".\nENOENT: No such file or directory [open]");
    EXPECT_EQ(captured().size(), before);
}

TEST_F(EmailNotifyTest, textsAreEscapedInJsonAndSecretsNeverLeave)
{
    const std::vector<kiv::LogEntry> log{{0, MessageType::error, "quote \" tab \t caf\xC3\xA9 sftp://bob:hunter2@host|pass64=c2VjcmV0"}};
    ProcessSummary summary = test::makeSummary({L"J"}, SyncResult::aborted);
    sendLogAsEmailImpl("anna@example.com", summary, log, logPath(), nullptr, service("status=ok"));
    const std::string body = *captured().back().getChildText("body");
    EXPECT_NE(body.find("quote \\\" tab \\t caf\xC3\xA9 sftp://bob:***@host|pass64=***"), std::string::npos);
    EXPECT_EQ(body.find("hunter2"), std::string::npos);
    EXPECT_EQ(body.find("c2VjcmV0"), std::string::npos);
    EXPECT_NE(body.find("\"sync_result\":\"aborted\""), std::string::npos);
    EXPECT_NE(body.find("\"email_subject\":\"[Mirrorwright] J \xE2\x9D\x8C\xEF\xB8\x8F\""), std::string::npos);
}
