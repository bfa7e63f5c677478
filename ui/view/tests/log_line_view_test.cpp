// The log grid's rows and texts: a row per non-empty line, time and type on an entry's first line only,
// the filter by type, and the copy text byte for byte; control characters shown as their symbols.
#include "ui/view/log_line_view.h"
#include "ui/view/visible_control_chars.h"

#include "kiv/tests/environment_testutil.h"
#include "kiv/time.h"

#include <gtest/gtest.h>

using namespace mrq;
using kiv::MessageType;

namespace
{
std::vector<kiv::LogEntry> makeLog(std::initializer_list<std::pair<MessageType, const char*>> entries)
{
    std::vector<kiv::LogEntry> log;
    int64_t time = 1'700'000'000;
    for (const auto& [type, message] : entries)
        log.push_back({time++, type, kiv::Utf8String(message)});
    return log;
}

struct RowText
{
    std::string text;
    bool firstLine;
    bool operator==(const RowText&) const = default;
};

std::vector<RowText> rowsOf(const LogLineView& view)
{
    std::vector<RowText> rows;
    for (size_t row = 0; row < view.rowCount(); ++row)
    {
        const auto line = view.getLine(row);
        rows.push_back({std::string(line->text), line->firstLine});
    }
    return rows;
}

void PrintTo(const RowText& r, std::ostream* os) { *os << '"' << r.text << '"' << (r.firstLine ? " first" : ""); }

constexpr int allTypes = 7;
}

TEST(LogLineView, OneRowPerNonEmptyLine)
{
    struct Case
    {
        const char* message;
        std::vector<RowText> rows;
    };
    const Case cases[] = {
        {"a\n\nb", {{"a", true}, {"b", false}}},
        {"\nb", {{"b", false}}},
        {"", {}},
        {"a\n", {{"a", true}}},
        {"\n\n", {}},
        {"one line", {{"one line", true}}},
    };
    for (const Case& c : cases)
    {
        const auto log = makeLog({{MessageType::error, c.message}});
        LogLineView view;
        view.refill(log, allTypes);
        EXPECT_EQ(rowsOf(view), c.rows) << c.message;
        EXPECT_FALSE(view.getLine(view.rowCount()));
    }
}

TEST(LogLineView, FilterKeepsLogOrderOfTheAdmittedTypes)
{
    const auto log = makeLog({{MessageType::info, "i1"}, {MessageType::error, "e1"}, {MessageType::warning, "w1"}, {MessageType::error, "e2"}});
    struct Case
    {
        int mask;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {messageTypeBit(MessageType::error), {"e1", "e2"}},
        {messageTypeBit(MessageType::error) | messageTypeBit(MessageType::warning), {"e1", "w1", "e2"}},
        {messageTypeBit(MessageType::info), {"i1"}},
        {allTypes, {"i1", "e1", "w1", "e2"}},
        {0, {}},
    };
    for (const Case& c : cases)
    {
        LogLineView view;
        view.refill(log, c.mask);
        std::vector<std::string> texts;
        for (const RowText& row : rowsOf(view))
            texts.push_back(row.text);
        EXPECT_EQ(texts, c.texts) << c.mask;
    }
}

TEST(LogLineView, CopyGivesTimeAndTypeBeforeTheFirstLineOnly)
{
    kiv::test::ScopedTimeZone tz("UTC");
    const auto log = makeLog({{MessageType::error, "a\n\nb"}, {MessageType::info, "c"}});
    LogLineView view;
    view.refill(log, allTypes);
    ASSERT_EQ(view.rowCount(), 3u);

    const std::vector<kiv::ColumnType> columns{kiv::ColumnType(ColumnTypeMsg::time), kiv::ColumnType(ColumnTypeMsg::category),
                                               kiv::ColumnType(ColumnTypeMsg::text)};
    const auto cellText = [&](size_t row, kiv::ColumnType column) {
        return getLogCellText(*view.getLine(row), static_cast<ColumnTypeMsg>(column));
    };
    const std::wstring time0 = kiv::formatTime(L"%X", kiv::getLocalTime(log[0].time));
    const std::wstring time1 = kiv::formatTime(L"%X", kiv::getLocalTime(log[1].time));
    ASSERT_FALSE(time0.empty());

    EXPECT_EQ(makeCopyText({0, 1}, columns, cellText), time0 + L"\tError\ta\n\t\tb\n");
    EXPECT_EQ(makeCopyText({0, 1, 2}, columns, cellText), time0 + L"\tError\ta\n\t\tb\n" + time1 + L"\tInfo\tc\n");
    EXPECT_EQ(makeCopyText({1}, {kiv::ColumnType(ColumnTypeMsg::text)}, cellText), L"b\n");
    EXPECT_EQ(makeCopyText({}, columns, cellText), L"");
}

TEST(VisibleControlChars, ControlCharactersBecomeTheirSymbols)
{
    struct Case
    {
        std::wstring in, out;
    };
    const Case cases[] = {
        {L"plain name", L"plain name"},
        {L"a\nb", L"a\u240Ab"},
        {L"\x01\x1F", L"\u2401\u241F"},
        {L"tab\there", L"tab\u2409here"},
        {L"del\x7F", L"del\u2421"},
        {L" \x80\u00E9", L" \x80\u00E9"},
        {L"\u2400 ~", L"\u2400 ~"}, // NUL's own symbol and printable text stay
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(showControlChars(c.in), c.out);
}

TEST(VisibleControlChars, aTextOfLinesKeepsItsLineBreaksAndShowsTheOtherControlCharacters)
{
    struct Case
    {
        std::wstring in, out;
    };
    const Case cases[] = {
        {L"Left side is newer\n\"a.txt\"", L"Left side is newer\n\"a.txt\""},
        {L"Both\n\"a\tb\" <-\n\"c\rd\" ->", L"Both\n\"a\u2409b\" <-\n\"c\u240Dd\" ->"},
        {L"\n\n\x7F", L"\n\n\u2421"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(showControlCharsInLines(c.in), c.out);
}

// The grid and its copy show a message as the log files do: an address without its password.
TEST(LogLineView, TextCellsShowNoPassword)
{
    const auto log = makeLog({{MessageType::error, "Command \"curl ftp://bob:pa/ss w@127.0.0.1:1/x\" failed.\n\nsftp://kim:p@ss@h/ refused"}});
    LogLineView view;
    view.refill(log, allTypes);
    ASSERT_EQ(view.rowCount(), 2u);
    const auto text = [&](size_t row) { return getLogCellText(*view.getLine(row), ColumnTypeMsg::text); };
    EXPECT_EQ(text(0), L"Command \"curl ftp://bob:***@127.0.0.1:1/x\" failed.");
    EXPECT_EQ(text(1), L"sftp://kim:***@h/ refused");
}
