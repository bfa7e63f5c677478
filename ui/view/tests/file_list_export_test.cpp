// ctest-labels: tsan
// The CSV file list: golden bytes under a decimal-comma and a decimal-point locale, quoting and
// formula protection of cells (also against a plain reference at every length and position), the
// exported columns, the file name, and writing through a temporary file that never stays behind,
// also when a row or a block write fails.
#include "ui/view/file_list_export.h"

#include "kiv/file_error.h"
#include "kiv/guid.h"
#include "kiv/utf.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>

using namespace mrq;

namespace
{
std::vector<CsvColumn> sampleColumns()
{
    return {
        {CsvGrid::left, 0, L"Name", CsvCellKind::nameOrPath},
        {CsvGrid::left, 1, L"Size", CsvCellKind::plain},
        {CsvGrid::center, 2, L"Action", CsvCellKind::plain},
        {CsvGrid::right, 0, L"Name", CsvCellKind::nameOrPath},
    };
}

std::string sampleFile(char separator)
{
    std::string out = getCsvHead(separator, L"Folder Pairs", {{L"/data/a;b", L"sftp://host/x"}}, sampleColumns());
    const std::vector<std::vector<std::wstring>> rows = {{L"file.txt", L"1,234", L"->", L"file.txt"}, {L"=x", L"", L"", L""}};
    for (const std::vector<std::wstring>& row : rows)
    {
        size_t cell = 0;
        appendCsvRow(out, separator, sampleColumns(), [&](CsvGrid, int32_t) { return row[cell++]; });
    }
    return out;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
}

TEST(FileListExport, goldenBytesFollowTheLocale)
{
    const std::string localeFolder = kiv::test::testLocaleFolder();
    ASSERT_FALSE(localeFolder.empty()) << "localedef could not compile the test locales";
    const kiv::test::ScopedEnv locales("LOCPATH", localeFolder);

    const struct
    {
        const char* locale;
        char separator;
        const char* bytes;
    } cases[] = {
        {"de_DE.UTF-8", ';',
         "\xEF\xBB\xBF" "Folder Pairs\r\n"
         "\"/data/a;b\";sftp://host/x\r\n"
         "\r\n"
         "Name;Size;Action;Name\r\n"
         "file.txt;1,234;->;file.txt;\r\n"
         "'=x;;;;\r\n"},
        {"C.UTF-8", ',',
         "\xEF\xBB\xBF" "Folder Pairs\r\n"
         "/data/a;b,sftp://host/x\r\n"
         "\r\n"
         "Name,Size,Action,Name\r\n"
         "file.txt,\"1,234\",->,file.txt,\r\n"
         "'=x,,,,\r\n"},
    };
    for (const auto& c : cases)
    {
        ASSERT_NE(std::setlocale(LC_NUMERIC, c.locale), nullptr) << c.locale;
        const char separator = getCsvSeparatorOfLocale();
        std::setlocale(LC_NUMERIC, "C");
        EXPECT_EQ(separator, c.separator) << c.locale;
        EXPECT_EQ(sampleFile(separator), c.bytes) << c.locale;
    }
    EXPECT_EQ(getCsvSeparator(","), ';');
    EXPECT_EQ(getCsvSeparator("."), ',');
    EXPECT_EQ(getCsvSeparator(",,"), ','); // only exactly one comma
}

TEST(FileListExport, cellsAreQuotedAndProtected)
{
    const struct
    {
        std::wstring text;
        CsvCellKind kind;
        std::string cell;
    } cases[] = {
        {L"plain", CsvCellKind::plain, "plain"},
        {L"a,b", CsvCellKind::plain, "\"a,b\""},
        {L"say \"hi\"", CsvCellKind::plain, "\"say \"\"hi\"\"\""},
        {L"a\"b,c", CsvCellKind::plain, "\"a\"\"b,c\""},
        {L"two\nlines", CsvCellKind::nameOrPath, "\"two\nlines\""},
        {L"cr\rhere", CsvCellKind::nameOrPath, "\"cr\rhere\""},
        {L"=SUM(A1)", CsvCellKind::nameOrPath, "'=SUM(A1)"},
        {L"+1", CsvCellKind::nameOrPath, "'+1"},
        {L"-rf", CsvCellKind::nameOrPath, "'-rf"},
        {L"@cmd", CsvCellKind::nameOrPath, "'@cmd"},
        {L"\tx", CsvCellKind::nameOrPath, "'\tx"},
        {L"=a,b", CsvCellKind::nameOrPath, "\"'=a,b\""},
        {L"-1,5 KB", CsvCellKind::plain, "\"-1,5 KB\""}, // program texts stay as they are
        {L"a=b", CsvCellKind::nameOrPath, "a=b"},
        {L"gr\u00FC\u00DF", CsvCellKind::plain, "gr\xC3\xBC\xC3\x9F"},
        {L"\u00FC\"\u00FC,\U0001F600", CsvCellKind::nameOrPath, "\"\xC3\xBC\"\"\xC3\xBC,\xF0\x9F\x98\x80\""},
        {L"", CsvCellKind::nameOrPath, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatCsvValue(',', c.text, c.kind), c.cell);
}

// The quick path for plain cells works on blocks of units; an odd unit at any place of any length
// must give what the plain rules give: quotes for the separator, a quote, CR or LF (inner quotes
// doubled), UTF-8 for the rest, U+FFFD for a lone surrogate or a unit beyond U+10FFFF.
TEST(FileListExport, cellsOfEveryLengthMatchTheirPlainForm)
{
    const auto reference = [](char separator, const std::wstring& text, CsvCellKind kind)
    {
        const bool quoted = text.find_first_of(std::wstring{static_cast<wchar_t>(separator), L'"', L'\r', L'\n'}) != std::wstring::npos;
        const bool guarded = kind == CsvCellKind::nameOrPath && !text.empty() && std::wstring_view(L"=+-@\t").find(text[0]) != std::wstring::npos;
        std::string cell = std::string(quoted ? "\"" : "") + (guarded ? "'" : "");
        for (const char byte : kiv::utfConvert<std::string>(text))
            cell += quoted && byte == '"' ? std::string("\"\"") : std::string(1, byte);
        return cell + (quoted ? "\"" : "");
    };
    const wchar_t oddUnits[] = {L',', L';', L'"', L'\r', L'\n', L'\t', L'\0', L'=', L'\x7F', L'\x80', L'\xFF', L'\u0100',
                                L'\u0122' /* '"' + 0x100 */, L'\u012C' /* ',' + 0x100 */, L'\u00FC', L'\u20AC', L'\U0001F600',
                                static_cast<wchar_t>(0xD83D) /* lone surrogate */, static_cast<wchar_t>(0x110000), static_cast<wchar_t>(-1)};
    for (const size_t length : {1, 2, 3, 4, 5, 7, 8, 15, 16, 17, 19, 31, 32, 33, 47})
        for (size_t at = 0; at < length; ++at)
            for (const wchar_t odd : oddUnits)
                for (const char separator : {',', ';'})
                    for (const CsvCellKind kind : {CsvCellKind::plain, CsvCellKind::nameOrPath})
                    {
                        std::wstring text;
                        for (size_t i = 0; i < length; ++i)
                            text += static_cast<wchar_t>(L' ' + (i * 7) % 95) == L'"' ? L'x' : static_cast<wchar_t>(L' ' + (i * 7) % 95);
                        for (wchar_t& unit : text)
                            if (unit == static_cast<wchar_t>(separator) || unit == L'=' || unit == L'+' || unit == L'-' || unit == L'@')
                                unit = L'x';
                        const std::wstring plainText = text;
                        text[at] = odd;
                        ASSERT_EQ(formatCsvValue(separator, text, kind), reference(separator, text, kind))
                            << "length " << length << ", unit " << static_cast<uint32_t>(odd) << " at " << at;
                        ASSERT_EQ(formatCsvValue(separator, plainText, kind), kiv::utfConvert<std::string>(plainText)) << length;
                    }

    // known bytes where the converter has its own rule
    EXPECT_EQ(formatCsvValue(',', std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b'}), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(formatCsvValue(',', std::wstring(20, L'a') + static_cast<wchar_t>(0x110000)), std::string(20, 'a') + "\xEF\xBF\xBD");
    EXPECT_EQ(formatCsvValue(',', L"\"" + std::wstring(17, L'b') + L"\""), "\"\"\"" + std::string(17, 'b') + "\"\"\"");
    EXPECT_EQ(formatCsvValue(',', std::wstring(16, L'c') + L"\r\n"), "\"" + std::string(16, 'c') + "\r\n\"");
    EXPECT_EQ(formatCsvValue(';', L"\U0001F600 " + std::wstring(15, L'd') + L";"), "\"\xF0\x9F\x98\x80 " + std::string(15, 'd') + ";\"");
}

// A cell given as UTF-8 is the cell of the text it converts to: plain bytes copied in blocks, any
// other byte at any place of any length (a broken sequence too) written as the wide text is.
TEST(FileListExport, aCellGivenAsUtf8IsTheCellOfItsWideText)
{
    const std::string oddSequences[] = {",", ";", "\"", "\r", "\n", "\t", std::string(1, '\0'), "=", "\x7F", "\xC3\xBC", "\xE2\x82\xAC",
                                        "\xF0\x9F\x98\x80", "\xC3" /* broken */, "\xFF", "\x80"};
    const std::vector<CsvColumn> columns = {{CsvGrid::left, 0, L"Name", CsvCellKind::plain}, {CsvGrid::right, 0, L"Name", CsvCellKind::nameOrPath}};
    for (const size_t length : {0, 1, 3, 15, 16, 17, 31, 33})
        for (size_t at = 0; at <= length; ++at)
            for (const std::string& odd : oddSequences)
                for (const char separator : {',', ';'})
                {
                    std::string plain;
                    for (size_t i = 0; i < length; ++i)
                        plain += static_cast<char>('a' + i % 26);
                    const std::string text = plain.substr(0, at) + odd + plain.substr(at);
                    for (const std::string& bytes : {text, plain})
                    {
                        std::string fromUtf8;
                        appendCsvRow(fromUtf8, separator, columns, [&](CsvGrid, int32_t) { return CsvCellValue(std::string_view(bytes)); });
                        std::string fromWide;
                        appendCsvRow(fromWide, separator, columns, [&](CsvGrid, int32_t) { return CsvCellValue(kiv::utfConvert<std::wstring>(bytes)); });
                        ASSERT_EQ(fromUtf8, fromWide) << "length " << length << ", " << testing::PrintToString(odd) << " at " << at;
                    }
                }
}

TEST(FileListExport, columnsAndLabelLine)
{
    const auto column = [](int32_t type, bool visible) { return kiv::ColumnAttribute{static_cast<kiv::ColumnType>(type), 0, 0, visible}; };
    EXPECT_EQ(getExportedColumns({column(0, true), column(1, false), column(3, true)}, false), (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(getExportedColumns({column(0, true), column(1, true), column(2, false)}, true), (std::vector<int32_t>{1})); // never the check box
    EXPECT_EQ(getExportedColumns({column(0, true)}, false), (std::vector<int32_t>{0}));

    // every right column hidden: the label line ends with a separator; no folder pairs, no rows
    const std::vector<CsvColumn> noRight = {{CsvGrid::left, 0, L"Name"}, {CsvGrid::center, 1, L"Difference"}};
    EXPECT_EQ(getCsvHead(',', L"Folder Pairs", {}, noRight), "\xEF\xBB\xBF" "Folder Pairs\r\n\r\nName,Difference,\r\n");
}

TEST(FileListExport, fileName)
{
    EXPECT_EQ(getExportFileName({L"A", L"B"}, "3f0c"), PathString("A + B~3f0c.csv"));
    EXPECT_EQ(getExportFileName({}, "00a1"), PathString("Mirrorwright~00a1.csv"));
    EXPECT_EQ(getExportFileName({L"Last session"}, "ffff"), PathString("Last session~ffff.csv"));
    EXPECT_EQ(kiv::getCrc16("123456789"), 0xBB3D);
}

TEST(FileListExport, writesThroughATemporaryFile)
{
    const kiv::test::TempFolder tmp;
    const std::string target = tmp / "A~0001.csv";
    std::ofstream(target) << "older";

    const size_t rows = 300000; // beyond several blocks
    writeFileList(PathString(target), "head\r\n", rows, [](size_t row, std::string& out) { out += std::to_string(row) + "\r\n"; });
    const std::string content = readFile(target);
    EXPECT_TRUE(content.starts_with("head\r\n0\r\n1\r\n"));
    EXPECT_TRUE(content.ends_with("\r\n299999\r\n"));
    std::string expected = "head\r\n";
    for (size_t row = 0; row < rows; ++row)
        expected += std::to_string(row) + "\r\n";
    EXPECT_TRUE(content == expected) << content.size() << " bytes instead of " << expected.size();
    EXPECT_EQ(folderEntries(tmp.path()), (std::vector<std::string>{"A~0001.csv"}));
}

TEST(FileListExport, nothingStaysBehindAFailedRename)
{
    const kiv::test::TempFolder tmp;
    const std::string target = tmp / "B~0002.csv";
    std::filesystem::create_directories(target + "/inside"); // a folder in the way: the rename fails

    EXPECT_THROW(writeFileList(PathString(target), "head\r\n", 3, [](size_t, std::string& out) { out += "x\r\n"; }), kiv::FileError);
    EXPECT_EQ(folderEntries(tmp.path()), (std::vector<std::string>{"B~0002.csv"}));
    EXPECT_TRUE(std::filesystem::is_directory(target + "/inside"));

    // a row that cannot be built, at once or after blocks went to the file: the unfinished temporary file goes too
    for (const size_t failingRow : {size_t{0}, size_t{250'000}})
    {
        EXPECT_THROW(writeFileList(PathString(tmp / "C.csv"), "h", 300'000, [&](size_t row, std::string& out)
        {
            if (row == failingRow)
                throw kiv::FileError(L"no row");
            out += "some cell text,\r\n";
        }), kiv::FileError) << failingRow;
        EXPECT_EQ(folderEntries(tmp.path()), (std::vector<std::string>{"B~0002.csv"})) << failingRow;
    }
}

TEST(FileListExport, aFailedWriteReachesTheCallerAndLeavesNothing)
{
    const kiv::test::TempFolder tmp;
    const std::string folder = tmp.path();
    const kiv::test::ChildResult child = kiv::test::runInChild([&]
    {
        // no file may grow beyond 1 MiB: a later block fails with EFBIG instead of a signal
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024 * 1024, 1024 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 10;
        try
        {
            writeFileList(PathString(folder + "/D.csv"), "h", 1'000'000, [](size_t, std::string& out) { out += "some cell text,\r\n"; });
            return 11;
        }
        catch (const kiv::FileError& e)
        {
            std::printf("%s", kiv::utfConvert<std::string>(e.toString()).c_str());
        }
        return 0;
    });
    ASSERT_TRUE(child.exitedNormally);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("D.csv"), std::string::npos) << child.output;
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{});
}

// The C library's newlocale keeps its copy of LOCPATH when LOCPATH is set (a few bytes per call); the
// test sets LOCPATH, the program never does.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:__argz_add_sep\n";
}
