#include "afs/ftp/ftp_listing.h"

#include "afs/ftp/legacy_charset.h"
#include "afs/server_paths.h"
#include "afs/server_replies.h"
#include "kiv/string_tools.h"
#include "kiv/time.h"
#include "kiv/utf.h"

#include <array>
#include <cstring>

namespace mrq
{
namespace
{
using ItemType = AbstractFileSystem::ItemType;

// The reason of one failed line; the caller adds the line.
struct LineError
{
    std::wstring reason;
};

[[noreturn]] void fail(const wchar_t* reason) { throw LineError{reason}; }

[[noreturn]] void rethrowForLine(std::string_view line, const std::wstring& prefixExtra, const std::wstring& reason)
{
    throw kiv::SysError(L"Unexpected FTP response. (" + kiv::utfConvert<std::wstring>(line) + L") " + prefixExtra + reason);
}

// Runs parse; a failure of it, or of the name decoder, becomes the line's error.
template <class Parse>
auto parseLine(std::string_view line, const std::wstring& prefixExtra, Parse parse)
{
    try
    {
        return parse();
    }
    catch (const LineError& e)
    {
        rethrowForLine(line, prefixExtra, e.reason);
    }
    catch (const kiv::SysError& e)
    {
        rethrowForLine(line, prefixExtra, e.toString());
    }
}

int64_t toTimeTOrFail(const kiv::TimeComp& tc)
{
    const std::optional<time_t> t = kiv::utcToTimeT(tc);
    if (!t)
        fail(L"Modification time is invalid.");
    return *t;
}

// A cursor over the bytes of one line.
class LineReader
{
public:
    explicit LineReader(std::string_view line) : rest_(line) {}

    bool atEnd() const { return rest_.empty(); }
    std::string_view rest() const { return rest_; }

    // At least one character of the class, else "Expected char range not found.".
    template <class IsMember>
    std::string_view readRange(IsMember isMember)
    {
        size_t n = 0;
        while (n < rest_.size() && isMember(rest_[n]))
            ++n;
        if (n == 0)
            fail(L"Expected char range not found.");
        const std::string_view range = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return range;
    }
    void skipWhiteSpace() { readRange([](char ch) { return kiv::isWhiteSpace(ch); }); }
    // Exactly one white-space character, where what follows may itself begin with blanks.
    void skipOneWhiteSpace()
    {
        if (rest_.empty() || !kiv::isWhiteSpace(rest_.front()))
            fail(L"Expected char range not found.");
        rest_.remove_prefix(1);
    }
    std::string_view readDigits() { return readRange([](char ch) { return kiv::isDigit(ch); }); }
    std::string_view readToken() { return readRange([](char ch) { return !kiv::isWhiteSpace(ch); }); }

    // One fixed-width character out of a set.
    char readChar(std::string_view allowed)
    {
        if (rest_.empty())
            fail(L"Unexpected end of line.");
        const char ch = rest_.front();
        if (allowed.find(ch) == std::string_view::npos)
            fail(L"Expected char type not found.");
        rest_.remove_prefix(1);
        return ch;
    }
    int readFixedDigits(size_t count)
    {
        int value = 0;
        for (size_t i = 0; i < count; ++i)
            value = value * 10 + (readChar("0123456789") - '0');
        return value;
    }

private:
    std::string_view rest_;
};

std::string_view afterFirstEq(std::string_view fact)
{
    const size_t pos = fact.find('=');
    return pos == std::string_view::npos ? std::string_view() : fact.substr(pos + 1);
}

kiv::TimeComp parseFactTime(std::string_view text)
{
    return kiv::parseTime("%Y%m%d%H%M%S", text.substr(0, text.find('.')));
}

bool isDotName(std::string_view name) { return name == "." || name == ".."; }
}

uint64_t getMlsdFilePrint(std::string_view uniqueFact)
{
    uint64_t hash = 14695981039346656037ULL;
    for (size_t pos = 0; pos < uniqueFact.size(); pos += 8)
    {
        uint64_t word = 0;
        const size_t count = std::min<size_t>(8, uniqueFact.size() - pos);
        for (size_t i = 0; i < count; ++i)
            word |= static_cast<uint64_t>(static_cast<unsigned char>(uniqueFact[pos + i])) << (8 * i);
        hash = (hash ^ word) * 1099511628211ULL;
    }
    return hash;
}

FtpItem parseMlstLine(std::string_view line, const FtpNameDecoder& decode)
{
    return parseLine(line, L"", [&]
    {
        std::string_view text = line;
        if (text.starts_with(' '))
            text.remove_prefix(1);
        const size_t blank = text.find(' ');
        if (blank == std::string_view::npos)
            fail(L"Item name not available.");
        const std::string_view facts = text.substr(0, blank);
        const std::string_view name = text.substr(blank + 1);

        std::string_view typeValue;
        std::optional<std::string_view> sizeText;
        int64_t modTime = 0;
        uint64_t filePrint = 0;
        kiv::split(facts, ';', [&](std::string_view fact)
        {
            if (kiv::startsWithAsciiNoCase(fact, "type="))
            {
                typeValue = afterFirstEq(fact);
                typeValue = typeValue.substr(0, typeValue.find(':'));
            }
            else if (kiv::startsWithAsciiNoCase(fact, "size="))
                sizeText = afterFirstEq(fact);
            else if (kiv::startsWithAsciiNoCase(fact, "modify="))
            {
                const kiv::TimeComp tc = parseFactTime(afterFirstEq(fact));
                if (!kiv::isValid(tc))
                    fail(L"Modification time is invalid.");
                modTime = toTimeTOrFail(tc);
            }
            else if (kiv::startsWithAsciiNoCase(fact, "unique="))
                filePrint = getMlsdFilePrint(afterFirstEq(fact));
        });

        FtpItem item;
        if (kiv::equalAsciiNoCase(typeValue, "cdir") || kiv::equalAsciiNoCase(typeValue, "pdir"))
        {
            item.type = ItemType::folder;
            item.itemName = kiv::equalAsciiNoCase(typeValue, "cdir") ? "." : "..";
            return item;
        }
        if (kiv::equalAsciiNoCase(typeValue, "dir"))
            item.type = ItemType::folder;
        else if (kiv::equalAsciiNoCase(typeValue, "OS.unix=slink") || kiv::equalAsciiNoCase(typeValue, "OS.unix=symlink"))
            item.type = ItemType::symlink;

        if (name.empty())
            fail(L"Item name not available.");
        if (item.type == ItemType::file)
        {
            if (!sizeText || sizeText->empty() || !kiv::isDigitString(*sizeText))
                fail(L"File size not available.");
            item.fileSize = kiv::stringTo<uint64_t>(*sizeText);
        }
        item.itemName = decode(name);
        item.modTime = modTime;
        item.filePrint = filePrint;
        return item;
    });
}

FtpItem parseUnixLine(std::string_view line, time_t now, int nowYearUtc, int ownerGroupCount, const FtpNameDecoder& decode)
{
    return parseLine(line, L"[ownerGroupCount: " + std::to_wstring(ownerGroupCount) + L"] ", [&]
    {
        if (line.empty())
            fail(L"Unexpected end of line.");
        LineReader reader(line);
        const char typeChar = reader.readChar("-dlbcps");
        if (line.size() < 10)
            fail(L"Unexpected end of line.");
        for (int i = 0; i < 9; ++i)
            reader.readChar("-rwxsStT");

        reader.skipWhiteSpace();
        reader.readDigits(); // link count
        reader.skipWhiteSpace();
        for (int i = 0; i < ownerGroupCount; ++i)
        {
            reader.readToken();
            reader.skipWhiteSpace();
        }
        const uint64_t fileSize = kiv::stringTo<uint64_t>(reader.readDigits());
        reader.skipWhiteSpace();

        const std::string_view monthName = reader.readToken();
        reader.skipWhiteSpace();
        static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        int month = 0;
        for (size_t i = 0; i < months.size(); ++i)
            if (kiv::equalAsciiNoCase(monthName, std::string_view(months[i])))
                month = static_cast<int>(i) + 1;
        if (month == 0)
            fail(L"Failed to parse month name.");

        const int day = kiv::stringTo<int>(reader.readDigits());
        reader.skipWhiteSpace();
        if (day < 1 || day > 31)
            fail(L"Failed to parse day of month.");

        const std::string_view yearOrTime = reader.readRange([](char ch) { return kiv::isDigit(ch) || ch == ':'; });
        // The listing right-aligns the columns before the name, never the name itself: blanks after the
        // first one belong to the name (" leading.txt").
        reader.skipOneWhiteSpace();

        kiv::TimeComp tc{0, month, day, 0, 0, 0};
        if (const size_t colon = yearOrTime.find(':'); colon == std::string_view::npos)
        {
            tc.year = kiv::stringTo<int>(yearOrTime);
            if (yearOrTime.size() != 4 || tc.year < 1600 || tc.year > 2999)
                fail(L"Failed to parse modification time.");
        }
        else
        {
            tc.hour = kiv::stringTo<int>(yearOrTime.substr(0, colon));
            tc.minute = kiv::stringTo<int>(yearOrTime.substr(colon + 1));
            if (tc.hour < 0 || tc.hour > 23 || tc.minute < 0 || tc.minute > 59)
                fail(L"Failed to parse modification time.");
            // Without a year the listing means the last twelve months; a day of clock skew is allowed.
            tc.year = nowYearUtc;
            if (toTimeTOrFail(tc) > static_cast<int64_t>(now) + 86400)
                --tc.year;
        }
        const int64_t modTime = toTimeTOrFail(tc);

        std::string_view name = reader.rest();
        if (name.empty())
            fail(L"Expected char range not found.");
        if (typeChar == 'l')
        {
            const size_t arrow = name.find(" -> ");
            if (arrow == std::string_view::npos)
                fail(L"Item name not available.");
            name = name.substr(0, arrow);
        }
        if (name.empty())
            fail(L"Item name not available.");

        FtpItem item;
        if (isDotName(name))
        {
            item.type = ItemType::folder;
            item.itemName = PathString(name);
            return item;
        }
        item.type = typeChar == 'd' ? ItemType::folder : typeChar == 'l' ? ItemType::symlink : ItemType::file;
        if (item.type == ItemType::file)
            item.fileSize = fileSize;
        if (item.type == ItemType::folder && name.ends_with('/'))
            name.remove_suffix(1);
        item.itemName = decode(name);
        item.modTime = modTime;
        return item;
    });
}

int probeUnixOwnerGroupCount(std::string_view line, time_t now, int nowYearUtc, const FtpNameDecoder& decode)
{
    std::optional<kiv::SysError> firstError;
    for (int count = 2; count >= 0; --count)
        try
        {
            parseUnixLine(line, now, nowYearUtc, count, decode);
            return count;
        }
        catch (const kiv::SysError& e)
        {
            if (!firstError)
                firstError = e;
        }
    throw *firstError;
}

namespace
{
int getUtcYearOrFail(time_t now)
{
    const kiv::TimeComp tc = kiv::getUtcTime(now);
    if (now == -1 || !kiv::isValid(tc))
        throw kiv::SysError(L"Failed to determine current time: " + std::to_wstring(std::time(nullptr)));
    return tc.year;
}
}

std::vector<FtpItem> parseUnixListing(std::string_view reply, time_t now, const FtpNameDecoder& decode)
{
    const int nowYear = getUtcYearOrFail(now);
    std::vector<std::string_view> lines = splitLines(reply);
    if (!lines.empty() && lines.front().size() >= 6 && lines.front().starts_with("total "))
        lines.erase(lines.begin());

    std::optional<int> countFolder, countLink, countOther;
    std::vector<FtpItem> items;
    for (const std::string_view line : lines)
    {
        std::optional<int>& count = line.front() == 'd' ? countFolder : line.front() == 'l' ? countLink : countOther;
        if (!count)
            count = probeUnixOwnerGroupCount(line, now, nowYear, decode);
        FtpItem item = parseUnixLine(line, now, nowYear, *count, decode);
        if (!isDotName(item.itemName.view()))
            items.push_back(std::move(item));
    }
    return items;
}

std::vector<FtpItem> parseDosListing(std::string_view reply, time_t now, const FtpNameDecoder& decode)
{
    const int nowYear = getUtcYearOrFail(now);
    std::vector<FtpItem> items;
    for (const std::string_view line : splitLines(reply))
        parseLine(line, L"", [&]
        {
            LineReader reader(line);
            kiv::TimeComp tc;
            tc.month = reader.readFixedDigits(2);
            reader.readChar("-/");
            tc.day = reader.readFixedDigits(2);
            reader.readChar("-/");
            const std::string_view yearText = reader.readDigits();
            reader.skipWhiteSpace();
            if (tc.month < 1 || tc.month > 12 || tc.day < 1 || tc.day > 31)
                fail(L"Failed to parse modification time.");
            tc.year = kiv::stringTo<int>(yearText);
            if (yearText.size() == 2)
            {
                tc.year += nowYear / 100 * 100;
                if (tc.year > nowYear + 1)
                    tc.year -= 100;
            }
            else if (yearText.size() != 4)
                fail(L"Failed to parse modification time.");

            tc.hour = reader.readFixedDigits(2);
            reader.readChar(":");
            tc.minute = reader.readFixedDigits(2);
            if (reader.atEnd() || !kiv::isWhiteSpace(reader.rest().front()))
            {
                if (reader.rest().size() < 2)
                    fail(L"Unexpected end of line.");
                const char first = reader.readChar("AMP");
                const char second = reader.readChar("AMP");
                if (first == 'P' && second == 'M')
                {
                    if (tc.hour < 12)
                        tc.hour += 12;
                }
                else if (tc.hour == 12)
                    tc.hour = 0;
            }
            reader.skipWhiteSpace();
            if (tc.hour < 0 || tc.hour > 23 || tc.minute < 0 || tc.minute > 59)
                fail(L"Failed to parse modification time.");
            const int64_t modTime = toTimeTOrFail(tc);

            FtpItem item;
            item.modTime = modTime;
            if (const std::string_view sizeOrDir = reader.readToken(); sizeOrDir == "<DIR>")
                item.type = ItemType::folder;
            else
            {
                std::string digits(sizeOrDir);
                std::erase(digits, ',');
                std::erase(digits, '.');
                if (digits.empty() || !kiv::isDigitString(digits))
                    fail(L"Failed to parse file size.");
                item.fileSize = kiv::stringTo<uint64_t>(digits);
            }
            reader.skipWhiteSpace();
            const std::string_view name = reader.rest();
            if (name.empty())
                fail(L"Expected char range not found.");
            if (isDotName(name))
                return 0;
            item.itemName = decode(name);
            items.push_back(std::move(item));
            return 0;
        });
    return items;
}

time_t parseMdtmResponse(std::string_view reply)
{
    for (const std::string_view line : splitLines(reply))
        if (line.starts_with("213 "))
        {
            const kiv::TimeComp tc = parseFactTime(line.substr(4));
            if (kiv::isValid(tc))
                if (const std::optional<time_t> t = kiv::utcToTimeT(tc))
                    return *t;
            break;
        }
    throw kiv::SysError(L"Unexpected FTP response. (" + kiv::utfConvert<std::wstring>(reply) + L")");
}
}
