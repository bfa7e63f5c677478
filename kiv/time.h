// Calendar time: the TimeComp record and its conversions from and to time_t (64-bit seconds since
// 1970-01-01 00:00 UTC) in local time and UTC, strftime-style formatting and pattern parsing. The C
// library's calendar functions cover a limited span of years; times outside it are moved into it by
// whole 400-year Gregorian cycles, which repeat exactly, so any time whose year fits into 32 bits
// converts. Nothing here throws: failures give the invalid (all-zero) record, no value or empty text.
//
//   getUtcTime(-1)            => 1969-12-31 23:59:59
//   getUtcTime(253402300800)  => 10000-01-01 00:00:00
#pragma once

#include "kiv/string_tools.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace kiv
{
struct TimeComp
{
    int32_t year = 0;   // full year, e.g. 2026
    int32_t month = 0;  // 1 to 12
    int32_t day = 0;    // 1 to 31
    int32_t hour = 0;   // 0 to 23
    int32_t minute = 0; // 0 to 59
    int32_t second = 0; // 0 to 60

    bool operator==(const TimeComp&) const = default;
};

// All fields 0: what failed conversions and parses return, and "no time" for the functions below.
inline bool isValid(const TimeComp& tc) { return tc != TimeComp(); }

// One 400-year Gregorian cycle: 146,097 days.
inline constexpr int64_t SECONDS_PER_400_YEARS = 146097LL * 24 * 3600;

TimeComp getLocalTime(time_t utc);
TimeComp getLocalTime(); // the current time; the invalid record when it is unavailable
TimeComp getUtcTime(time_t utc);

// Fields outside their ranges are normalised (day 32 counts into the next month). Nothing for the
// invalid record or when the time cannot be expressed.
std::optional<time_t> localToTimeT(const TimeComp& localTime);
std::optional<time_t> utcToTimeT(const TimeComp& utcTime);

// strftime-style formatting of a local calendar time; empty for the invalid record or when the text
// does not fit into 255 characters.
//   formatTime(L"%Y-%m-%d %H%M%S", {2026, 12, 17, 17, 52, 0}) => L"2026-12-17 175200"
std::wstring formatTime(const wchar_t* format, const TimeComp& tc);
std::string formatTime(const char* format, const TimeComp& tc);
// formatTime of getLocalTime(utc), written into text (which keeps its capacity) without a normalisation
// of its own: for a caller that formats many times in a row. False, text empty, when there is no local
// time; true with text empty when the text does not fit.
bool formatLocalTime(const wchar_t* format, time_t utc, std::wstring& text);

// 100-nanosecond units since 1601-01-01 UTC; fractions of a second are cut off.
time_t fileTimeToTimeT(uint64_t fileTime);

// Walks format and text together:
//   white space in the format  any run of white space in the text, also none
//   %Y                         exactly 4 digits; %m %d %H %M %S exactly 2 digits
//   %b                         3 letters, an English month abbreviation in any ASCII case
//   any other %-sequence       no match
//   other characters           must equal the text's next character
// The text must end with the format. Values are not range-checked; unmentioned fields stay 0.
//   parseTime("%Y%m%d%H%M%S", "20261217175200")  => 2026-12-17 17:52:00
//   parseTime("%Y%m%d%H%M%S", "20261217175200Z") => invalid record
template <TextLike Format, TextLike Text>
TimeComp parseTime(const Format& format, const Text& text)
{
    const auto fmt = textView(format);
    const auto str = textView(text);
    auto fit = fmt.begin();
    auto it = str.begin();
    TimeComp tc;

    auto readNumber = [&](int32_t& field, int digitCount) {
        if (str.end() - it < digitCount)
            return false;
        int32_t value = 0;
        for (int i = 0; i < digitCount; ++i, ++it)
        {
            if (!isDigit(*it))
                return false;
            value = value * 10 + static_cast<int32_t>(*it - '0');
        }
        field = value;
        return true;
    };

    auto readMonthName = [&] {
        static constexpr const char* monthNames[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                     "jul", "aug", "sep", "oct", "nov", "dec"};
        if (str.end() - it < 3)
            return false;
        for (int32_t i = 0; i < 12; ++i)
            if (compareAsciiNoCase(&*it, monthNames[i], 3) == 0)
            {
                tc.month = i + 1;
                it += 3;
                return true;
            }
        return false;
    };

    for (; fit != fmt.end(); ++fit)
    {
        if (isWhiteSpace(*fit))
        {
            while (it != str.end() && isWhiteSpace(*it))
                ++it;
        }
        else if (*fit == '%')
        {
            if (++fit == fmt.end())
                return TimeComp();
            bool matched = false;
            switch (*fit)
            {
                case 'Y': matched = readNumber(tc.year, 4); break;
                case 'm': matched = readNumber(tc.month, 2); break;
                case 'd': matched = readNumber(tc.day, 2); break;
                case 'H': matched = readNumber(tc.hour, 2); break;
                case 'M': matched = readNumber(tc.minute, 2); break;
                case 'S': matched = readNumber(tc.second, 2); break;
                case 'b': matched = readMonthName(); break;
                default: break;
            }
            if (!matched)
                return TimeComp();
        }
        else
        {
            if (it == str.end() || static_cast<uint32_t>(*it) != static_cast<uint32_t>(*fit))
                return TimeComp();
            ++it;
        }
    }
    return it == str.end() ? tc : TimeComp();
}
}
