#include "base/log/log_text.h"
#include "base/log/tests/log_testutil.h"

#include "kiv/tests/environment_testutil.h"

#include "kiv/i18n.h"
#include "kiv/string_tools.h"

#include <gtest/gtest.h>

using namespace mrq;
using kiv::MessageType;

namespace
{
const SystemDescription testSystem{L"Debian GNU/Linux 12 (bookworm)", L"anna", L"build01", {L"X1", L"Lenovo"}};

kiv::LogEntry entry(MessageType type, const std::string& message, int64_t time = test::localTime(2026, 12, 17, 14, 3, 7))
{
    return {time, type, kiv::Utf8String(message.c_str())};
}

class LogTextTest : public testing::Test
{
    kiv::test::ScopedTimeZone tz_{"UTC"};
};
}

TEST_F(LogTextTest, wholeTextLogMatchesTheLayout)
{
    const std::vector<kiv::LogEntry> log{entry(MessageType::info, "Comparing content..."),
                                         entry(MessageType::error, "Cannot read file \"/a\".\n\n\nEACCES [open]"),
                                         entry(MessageType::warning, "  Folder is missing.\n")};
    const std::string expected = "A + B 12/17/26 [13:45:12]\n"
                                 "__________________________________\n"
                                 "|\n"
                                 "|    Completed with warnings\n"
                                 "|\n"
                                 "|    Errors: 1\n"
                                 "|    Warnings: 1\n"
                                 "|    Items processed: 12 (2.93 KB)\n"
                                 "|    Items remaining: 3 (1.95 KB)\n"
                                 "|    Total time: 00:00:59\n"
                                 "|_________________________________\n"
                                 "\n"
                                 "\n"
                                 "Errors and warnings:\n"
                                 "________________________________________\n"
                                 "[14:03:07]  Error:  Cannot read file \"/a\".\n"
                                 "                    EACCES [open]\n"
                                 "[14:03:07]  Warning:  Folder is missing.\n"
                                 "________________________________________\n"
                                 "\n"
                                 "\n"
                                 "[14:03:07]  Info:  Comparing content...\n"
                                 "[14:03:07]  Error:  Cannot read file \"/a\".\n"
                                 "                    EACCES [open]\n"
                                 "[14:03:07]  Warning:  Folder is missing.\n"
                                 "________________________________________\n"
                                 "Debian GNU/Linux 12 (bookworm) - anna @ build01 - X1 (Lenovo)\n";
    EXPECT_EQ(generateLogTxt(test::makeSummary(), log, LOG_LIST_MAX_FILE, LOG_BODY_MAX_UNLIMITED, L"", testSystem), expected);
}

TEST_F(LogTextTest, headerListsAtMost25ErrorsAndWarningsWithANoticeForTheRest)
{
    struct Case
    {
        size_t errors, warnings, listMax;
        const char* notice; // empty: none
    };
    const Case cases[] = {
        {20, 10, 25, "  [...]  Showing 25 of 30 items\n"},
        {25, 1, 25, "  [...]  Showing 25 of 26 items\n"},
        {20, 5, 25, ""},
        {3, 0, 0, "  [...]  Showing 0 of 3 items\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.errors) + "+" + std::to_string(c.warnings));
        std::vector<kiv::LogEntry> log = test::makeEntries(c.errors, MessageType::error, "e");
        const auto warnings = test::makeEntries(c.warnings, MessageType::warning, "w");
        log.insert(log.begin() + 1, warnings.begin(), warnings.end()); // listed in log order
        log.push_back(entry(MessageType::info, "i"));
        const std::string header = generateLogHeaderTxt(test::makeSummary(), log, c.listMax);

        const std::string rule(40, '_');
        const size_t listStart = header.find("Errors and warnings:\n" + rule + "\n");
        ASSERT_NE(listStart, std::string::npos);
        const std::string list = header.substr(listStart);
        EXPECT_EQ(std::count(list.begin(), list.end(), '['), static_cast<long>(std::min(c.listMax, c.errors + c.warnings)) * 1 +
                                                                 (c.notice[0] ? 1 : 0));
        EXPECT_TRUE(list.ends_with(std::string(c.notice) + rule + "\n\n\n")) << list;
        if (c.warnings > 0 && c.listMax > 1)
        {
            EXPECT_LT(list.find("e 0"), list.find("w 0"));
        }
        EXPECT_EQ(list.find("i\n"), std::string::npos); // infos are not listed
    }
}

TEST_F(LogTextTest, summaryBoxEdgeCases)
{
    ProcessSummary summary = test::makeSummary({}, static_cast<SyncResult>(9));
    summary.statsTotal = {-1, -1};
    const std::string noTotals = generateLogHeaderTxt(summary, {}, 25);
    EXPECT_TRUE(noTotals.starts_with("12/17/26 [13:45:12]\n")); // no job names: the date first
    EXPECT_NE(noTotals.find("\n|    \n|\n"), std::string::npos);  // an unknown result is an indented empty line
    EXPECT_EQ(noTotals.find("Items remaining:"), std::string::npos);
    EXPECT_TRUE(noTotals.ends_with("|    Total time: 00:00:59\n|" + std::string(33, '_') + "\n\n")); // no list

    summary.statsTotal = summary.statsProcessed;
    EXPECT_EQ(generateLogHeaderTxt(summary, {}, 25).find("Items remaining:"), std::string::npos);
    summary.statsTotal = {12, -1};
    EXPECT_NE(generateLogHeaderTxt(summary, {}, 25).find("Items remaining: 0 ("), std::string::npos);
}

namespace
{
// Labels with letters outside ASCII, so that widths in bytes and in characters differ.
class UmlautTranslator : public kiv::TranslationHandler
{
public:
    std::wstring translatePlural(const std::wstring& singular, const std::wstring& plural, int64_t count) const override
    {
        return kiv::replaceCopy(count == 1 ? singular : plural, L"%x", std::to_wstring(count));
    }
    std::wstring translate(const std::wstring& text) const override
    {
        return text == L"Completed with warnings" ? L"Mit Warnungen abgeschlossen \u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC" : text;
    }
    bool layoutIsRtl() const override { return false; }
};
}

TEST_F(LogTextTest, boxWidthCountsCharactersNotBytes)
{
    kiv::setTranslator(std::make_unique<UmlautTranslator>());
    const std::string header = generateLogHeaderTxt(test::makeSummary({L"J\u00F6b"}), {}, 25);
    kiv::setTranslator(nullptr);
    // "    " + 28 + 10 umlauts = 42 characters (52 bytes)
    EXPECT_NE(header.find("\n" + std::string(43, '_') + "\n"), std::string::npos) << header;
    EXPECT_NE(header.find("\n|" + std::string(42, '_') + "\n\n"), std::string::npos);
    EXPECT_TRUE(header.starts_with("J\xC3\xB6" "b 12/17/26"));
}

TEST_F(LogTextTest, messageBlocksAreTrimmedFoldedAndRedacted)
{
    EXPECT_EQ(formatMessageTxt(entry(MessageType::error, "first\n\n\nsecond")), "[14:03:07]  Error:  first\n" + std::string(20, ' ') + "second\n");
    EXPECT_EQ(formatMessageTxt(entry(MessageType::info, " \t lead and trail \n")), "[14:03:07]  Info:  lead and trail\n");
    EXPECT_EQ(formatMessageTxt(entry(static_cast<MessageType>(3), "x")), "[14:03:07]  :  x\n");
    EXPECT_EQ(formatMessageTxt(entry(MessageType::info, "Connecting to ftp://bob:hunter2@host|pass64=c2VjcmV0")),
              "[14:03:07]  Info:  Connecting to ftp://bob:***@host|pass64=***\n");
}

TEST(LogTexts, oneLineOfAnEntryKeepsEveryLineOfItsMessage)
{
    const struct
    {
        MessageType type;
        const char* message;
        const char* line;
    } cases[] = {
        {MessageType::warning, "The following folders do not yet exist:\n\n/srv/backup\n\nThe folders are created automatically when needed.",
         "Warning: The following folders do not yet exist: /srv/backup The folders are created automatically when needed."},
        {MessageType::error, "Cannot find the following folders:\n\n/a\n___________________________________________\n\nCannot read \"/a\".\n",
         "Error: Cannot find the following folders: /a Cannot read \"/a\"."},
        {MessageType::error, " \t padded \r\n\n  lines  ", "Error: padded lines"},
        {MessageType::info, "Connecting to sftp://bob:hunter2@host/dir", "Info: Connecting to sftp://bob:***@host/dir"},
        {MessageType::error, "", "Error:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatMessageLine(entry(c.type, c.message)), c.line) << c.message;
}

TEST_F(LogTextTest, footerNoticeSystemLineAndLogPath)
{
    EXPECT_EQ(generateLogFooterTxt(L"/logs/x.log", 300, 250, testSystem),
              "  [...]  Showing 250 of 300 items\n" + std::string(40, '_') +
                  "\nDebian GNU/Linux 12 (bookworm) - anna @ build01 - X1 (Lenovo)\nLog file: /logs/x.log\n");
    const SystemDescription plain{L"Linux", L"anna", L"ANNA-laptop", {}};
    EXPECT_EQ(generateLogFooterTxt(L"", 3, 3, plain), std::string(40, '_') + "\nLinux - anna\n");
}

TEST(LogTexts, userAtComputerModelAndTitle)
{
    EXPECT_EQ(getUserAtComputer(L"anna", L"ANNA-PC"), L"anna");
    EXPECT_EQ(getUserAtComputer(L"j\u00FCrgen", L"J\u00DCRGEN-BOX"), L"j\u00FCrgen");
    EXPECT_EQ(getUserAtComputer(L"anna", L"build01"), L"anna @ build01");
    EXPECT_EQ(getComputerModelText({L"X1", L"Lenovo"}), L"X1 (Lenovo)");
    EXPECT_EQ(getComputerModelText({L"", L"Lenovo"}), L"(Lenovo)");
    EXPECT_EQ(getComputerModelText({L"X1", L""}), L"X1");
    EXPECT_EQ(getComputerModelText({}), L"");

    EXPECT_EQ(generateLogTitle(test::makeSummary({L"A", L"B"}, SyncResult::finishedSuccess)), L"[Mirrorwright] A + B \u2714\uFE0F");
    EXPECT_EQ(generateLogTitle(test::makeSummary({}, SyncResult::finishedWarning)), L"[Mirrorwright] \u26A0\uFE0F");
    EXPECT_EQ(generateLogTitle(test::makeSummary({L"A"}, SyncResult::aborted)), L"[Mirrorwright] A \u274C\uFE0F");
    EXPECT_EQ(generateLogTitle(test::makeSummary({L"A"}, static_cast<SyncResult>(7))), L"[Mirrorwright] A ");
}
