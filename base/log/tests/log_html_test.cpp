#include "base/log/log_html.h"
#include "base/log/tests/log_testutil.h"

#include "kiv/tests/environment_testutil.h"
#include "kiv/string_tools.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using kiv::MessageType;

namespace
{
const SystemDescription testSystem{L"Debian GNU/Linux 12 (bookworm)", L"anna", L"build01", {L"X1", L"Lenovo"}};
const std::string IMG = MW_LOG_IMAGES_URL;

kiv::LogEntry entry(MessageType type, const std::string& message)
{
    return {test::localTime(2026, 12, 17, 14, 3, 7), type, kiv::Utf8String(message.c_str())};
}

class LogHtmlTest : public testing::Test
{
    kiv::test::ScopedTimeZone tz_{"UTC"};
};

size_t countOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
        ++count;
    return count;
}
}

TEST_F(LogHtmlTest, wholeDocumentMatchesTheGoldenFile)
{
    const std::vector<kiv::LogEntry> log{entry(MessageType::info, "Comparing content..."),
                                         entry(MessageType::error, "Cannot read file \"/a<b>\".\n\n   EACCES & more"),
                                         entry(MessageType::warning, "Folder is missing.")};
    const std::string html = generateLogHtml(test::makeSummary({L"A", L"B & C"}), log, LOG_LIST_MAX_FILE, LOG_BODY_MAX_EMAIL,
                                             L"/logs/A + B 2026-12-17 134512.045 [Warning].html", testSystem);
    std::string golden = kiv::test::readFile(std::string(MW_SOURCE_DIR) + "/base/log/tests/golden/run_log.html");
    kiv::replace(golden, "@IMG@", IMG);
    EXPECT_EQ(html, golden);
    if (html != golden)
        kiv::test::writeFile(std::string(MW_BINARY_DIR) + "/run_log.actual.html", html);
}

TEST_F(LogHtmlTest, htmlTextEscapesTrimsAndFoldsLines)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a<b> & \"c\" 'd'", "a&lt;b&gt; &amp; &quot;c&quot; 'd'"},
        {"  single line \t", "single line"},
        {"first\n   second", "first<br>\n&nbsp;&nbsp;&nbsp;second"},
        {"first\n\n\n\tsecond\n", "first<br>\n\tsecond"},
        {"a\n \n b", "a<br>\n&nbsp;<br>\n&nbsp;b"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(htmlTxt(std::string_view(text)), expected) << text;
}

TEST_F(LogHtmlTest, listLimitsAndNotices)
{
    std::vector<kiv::LogEntry> log = test::makeEntries(30, MessageType::error, "e");
    std::string header = generateLogHeaderHtml(test::makeSummary(), log, 25);
    EXPECT_EQ(countOf(header, "msg-error.png\" width=\"16\""), 25u);
    EXPECT_NE(header.find("[&hellip;]</span>Showing 25 of 30 items</div>"), std::string::npos);

    log.resize(25);
    header = generateLogHeaderHtml(test::makeSummary(), log, 25);
    EXPECT_EQ(header.find("[&hellip;]"), std::string::npos);

    // a short e-mail body: the entry table stays empty and the notice says 0 of them were shown
    const std::string shortBody = generateLogHtml(test::makeSummary(), log, LOG_LIST_MAX_SHORT, 0, L"x", testSystem);
    EXPECT_NE(shortBody.find("border-spacing:0;\">\n\t</table>\n\t<div><span style=\"font-weight:600; padding:0 10px;\">[&hellip;]</span>Showing 0 of 25 items</div>\n"),
              std::string::npos);
    EXPECT_EQ(countOf(shortBody, "msg-error.png\" width=\"16\""), 5u);
}

TEST_F(LogHtmlTest, noErrorsNoListAndResultIcons)
{
    const std::string header = generateLogHeaderHtml(test::makeSummary({}, SyncResult::aborted), {}, 25);
    EXPECT_EQ(header.find("Errors and warnings:"), std::string::npos);
    EXPECT_TRUE(header.ends_with("</span></td>\n            </tr>\n        </table>\n    </div>\n\n    <table class=\"log-items\" style=\"line-height:1em; border-spacing:0;\">\n"));
    EXPECT_NE(header.find("<title>[Mirrorwright] \u274C\uFE0F</title>"), std::string::npos);
    EXPECT_NE(header.find("<div><span style=\"font-weight:600; color:gray;\"></span> &nbsp;"), std::string::npos);

    const std::pair<SyncResult, std::string> icons[] = {{SyncResult::finishedSuccess, "result-succes.png"},
                                                        {SyncResult::finishedWarning, "result-warning.png"},
                                                        {SyncResult::finishedError, "result-error.png"},
                                                        {SyncResult::aborted, "result-error.png"},
                                                        {static_cast<SyncResult>(5), ""}};
    for (const auto& [result, icon] : icons)
        EXPECT_NE(generateLogHeaderHtml(test::makeSummary({}, result), {}, 25)
                      .find("<img src=\"" + IMG + icon + "\" width=\"32\""),
                  std::string::npos)
            << icon;

    const std::string footer = generateLogFooterHtml(L"", 0, 0, {L"Linux", L"anna", L"anna", {}});
    EXPECT_EQ(footer, "\t</table>\n\n    <div style=\"border-bottom:1px solid #AAA; margin:5px 0;\"></div>\n    <div style=\"font-size:smaller;\">\n        <img src=\"" +
                          IMG + "os-linux.png\" width=\"24\" height=\"24\" alt=\"\" style=\"vertical-align:middle;\">\n        <span style=\"vertical-align:middle;\">Linux &ndash; anna</span>\n    </div>\n</body>\n</html>\n");
}
