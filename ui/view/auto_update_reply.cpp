/*
 * Collects the reply's indexed keys into one entry per file, checks them and returns the list, or
 * throws. An entry is put together from three keys that may come in any order, so completeness is
 * judged only after the whole reply has been read, and one bad entry rejects all of it. The
 * progress functions at the end stand apart and only turn byte counts into a text and a gauge
 * position.
 */
#include "ui/view/auto_update_reply.h"

#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/url_encoding.h"
#include "kiv/utf.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace mrq
{
namespace
{
[[noreturn]] void throwInvalidKey(std::string_view keyName)
{
    throw kiv::SysError(L"Invalid key name: " + kiv::utfConvert<std::wstring>(keyName));
}

// Digits only, and a value that fits into 64 bits.
std::optional<int64_t> parsePlainSize(std::string_view text)
{
    // Nineteen digits stay below 2^64, so the loop cannot wrap; the test after it refuses
    // 9999999999999999999, which is above INT64_MAX. Longer texts fail here, even with leading
    // zeros.
    if (text.empty() || text.size() > 19 || !kiv::isDigitString(text))
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text)
        value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > static_cast<uint64_t>(INT64_MAX))
        return std::nullopt;
    return static_cast<int64_t>(value);
}
}

int32_t parseKeyIndex(std::string_view keyName)
{
    const size_t open = keyName.find('[');
    if (open == std::string_view::npos || open + 1 >= keyName.size() || keyName.back() != ']')
        throwInvalidKey(keyName);
    const std::string_view inner = keyName.substr(open + 1, keyName.size() - open - 2);
    size_t pos = 0;
    while (pos < inner.size() && kiv::isWhiteSpace(inner[pos]))
        ++pos;
    bool negative = false;
    if (pos < inner.size() && (inner[pos] == '+' || inner[pos] == '-'))
        negative = inner[pos++] == '-';
    int64_t value = 0;
    // Stops at the first other character without complaint: "[ 7b]" gives 7 and "[]" gives 0, so
    // differently spelled keys can share an entry.
    for (; pos < inner.size() && kiv::isDigit(inner[pos]); ++pos)
    {
        value = value * 10 + (inner[pos] - '0');
        // Tested after each digit, so value cannot overflow. The limit is 2147483648, one above
        // INT32_MAX, to let -2147483648 through; the positive one fails at the range test below.
        if (value > INT32_MAX + int64_t{1})
            throwInvalidKey(keyName);
    }
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN)
        throwInvalidKey(keyName);
    return static_cast<int32_t>(value);
}

bool isPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative, and so as
    // control characters, where char is signed.
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool isPlainVersionText(std::string_view version)
{
    return !version.empty() && version.find_first_not_of("0123456789.") == std::string_view::npos && version.front() != '.' &&
           version.back() != '.' && version.find("..") == std::string_view::npos;
}

AutoUpdateList parseAutoUpdateReply(const std::string& body)
{
    struct Entry
    {
        AutoUpdateFile file;
        bool sizeReadable = true;
    };
    std::map<int32_t, Entry> entries;
    AutoUpdateList list;
    for (const auto& [name, value] : kiv::xWwwFormUrlDecode(body))
    {
        if (name.size() > 13 && name.starts_with("download_urls["))
            entries[parseKeyIndex(name)].file.url = value;
        else if (name.size() >= 11 && name.starts_with("file_names["))
            entries[parseKeyIndex(name)].file.fileName = kiv::PathString(value);
        else if (name.starts_with("file_sizes["))
        {
            Entry& entry = entries[parseKeyIndex(name)];
            const std::optional<int64_t> size = parsePlainSize(value);
            entry.file.fileSize = size.value_or(-1);
            entry.sizeReadable = size.has_value();
        }
        else if (name == "command_line")
            list.commandLine = kiv::utfConvert<std::wstring>(value);
        else if (name == "error")
            throw kiv::SysError(kiv::utfConvert<std::wstring>(value));
    }
    // The map yields ascending indexes and gaps close: entries 5 and 2 become elements 1 and 0.
    for (const auto& [index, entry] : entries)
        list.files.push_back(entry.file);

    const auto complete = [](const Entry& entry) {
        return kiv::startsWithAsciiNoCase(entry.file.url, std::string_view("https://")) && isPlainFileName(entry.file.fileName.view()) &&
               kiv::isValidUtf8(entry.file.fileName.view()) && entry.sizeReadable && entry.file.fileSize >= 0;
    };
    // all_of is true for an empty range, so a reply without files needs its own test.
    if (entries.empty() || !std::all_of(entries.begin(), entries.end(), [&](const auto& item) { return complete(item.second); }))
        throw kiv::SysError(L"Received incomplete data from Mirrorwright update server.\n[" + kiv::utfConvert<std::wstring>(body) + L"]");
    return list;
}

std::wstring downloadHeaderText(int64_t bytesReceived, int64_t bytesTotal)
{
    const double fraction = bytesTotal == 0 ? 0.0 : static_cast<double>(bytesReceived) / static_cast<double>(bytesTotal);
    return kiv::translate(L"Downloading update...") + L" " + kiv::formatPercent(fraction, 0) + L" (" + kiv::formatFileSize(bytesReceived) + L")";
}

int downloadGaugeValue(int64_t bytesReceived, int64_t bytesTotal, int gaugeRange)
{
    const double fraction = bytesTotal == 0 ? 0.0 : static_cast<double>(bytesReceived) / static_cast<double>(bytesTotal);
    // Rounded down and clamped: with a range of 100, 999 of 1000 bytes give 99, and 1200 of 1000
    // give 100.
    return static_cast<int>(std::floor(gaugeRange * std::clamp(fraction, 0.0, 1.0)));
}
}
