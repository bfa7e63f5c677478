#include "kiv/time.h"

#include <climits>
#include <cwchar>
#include <optional>

namespace kiv
{
namespace
{
int64_t floorDiv(int64_t numerator, int64_t denominator)
{
    const int64_t q = numerator / denominator;
    return (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? q - 1 : q;
}

// The fields of a time as the C library gives them (weekday and day of year too), with the full year
// beside them: the C library saw the time shifted into [0, one cycle), so that it only ever meets years
// from 1970 to 2370, and tm_year is of that time.
struct ShiftedFields
{
    std::tm fields;
    int32_t year;
};

// None when the conversion fails or the year leaves 32 bits.
template <class Convert>
std::optional<ShiftedFields> cycleShiftedFields(time_t t, Convert convert)
{
    // No product of cycles and cycle length: it would overflow near the ends of the time_t range.
    const int64_t cycles = floorDiv(t, SECONDS_PER_400_YEARS);
    int64_t remainder = t % SECONDS_PER_400_YEARS;
    if (remainder < 0)
        remainder += SECONDS_PER_400_YEARS;
    const time_t rest = static_cast<time_t>(remainder);

    std::tm fields{};
    if (!convert(&rest, &fields))
        return std::nullopt;

    const int64_t year = cycles * 400 + fields.tm_year + 1900;
    if (year < INT32_MIN || year > INT32_MAX)
        return std::nullopt;
    return ShiftedFields{fields, static_cast<int32_t>(year)};
}

template <class Convert>
TimeComp cycleShiftedTime(time_t t, Convert convert)
{
    const std::optional<ShiftedFields> shifted = cycleShiftedFields(t, convert);
    if (!shifted)
        return TimeComp();
    const std::tm& fields = shifted->fields;
    return {shifted->year, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec};
}

bool toLocalTm(const time_t* t, std::tm* fields)
{
    return ::localtime_r(t, fields) != nullptr;
}

// The calendar structure of tc with its year moved into 1971 to 2370 by whole cycles; cycles receives
// the number of cycles taken off.
std::tm toShiftedTm(const TimeComp& tc, int64_t& cycles)
{
    cycles = floorDiv(static_cast<int64_t>(tc.year) - 1971, 400);
    std::tm fields{};
    fields.tm_sec = tc.second;
    fields.tm_min = tc.minute;
    fields.tm_hour = tc.hour;
    fields.tm_mday = tc.day;
    fields.tm_mon = tc.month - 1;
    fields.tm_year = static_cast<int>(tc.year - cycles * 400 - 1900);
    fields.tm_isdst = -1; // let the C library decide
    return fields;
}

template <class Convert>
std::optional<time_t> cycleShiftedTimeT(const TimeComp& tc, Convert convert)
{
    if (!isValid(tc))
        return std::nullopt;
    int64_t cycles = 0;
    std::tm fields = toShiftedTm(tc, cycles);
    const time_t t = convert(&fields);
    if (t == -1)
        return std::nullopt;
    return static_cast<time_t>(cycles * SECONDS_PER_400_YEARS + t);
}

// The calendar structure of a local time with weekday and day of year filled in and the fields
// normalised. A cycle shift keeps both right for any year: weekdays repeat every 400 years too.
std::tm toNormalisedTm(const TimeComp& tc)
{
    int64_t cycles = 0;
    std::tm fields = toShiftedTm(tc, cycles);
    std::mktime(&fields);
    fields.tm_year = static_cast<int>(fields.tm_year + cycles * 400);
    return fields;
}

constexpr size_t formatBufferSize = 256;
}

TimeComp getLocalTime(time_t utc)
{
    return cycleShiftedTime(utc, toLocalTm);
}

TimeComp getLocalTime()
{
    const time_t now = std::time(nullptr);
    if (now == -1)
        return TimeComp();
    return getLocalTime(now);
}

TimeComp getUtcTime(time_t utc)
{
    return cycleShiftedTime(utc, [](const time_t* t, std::tm* fields) { return ::gmtime_r(t, fields) != nullptr; });
}

std::optional<time_t> localToTimeT(const TimeComp& localTime)
{
    return cycleShiftedTimeT(localTime, [](std::tm* fields) { return std::mktime(fields); });
}

std::optional<time_t> utcToTimeT(const TimeComp& utcTime)
{
    return cycleShiftedTimeT(utcTime, [](std::tm* fields) { return ::timegm(fields); });
}

std::wstring formatTime(const wchar_t* format, const TimeComp& tc)
{
    if (!isValid(tc))
        return std::wstring();
    const std::tm fields = toNormalisedTm(tc);
    wchar_t buffer[formatBufferSize];
    const size_t length = std::wcsftime(buffer, formatBufferSize, format, &fields);
    return std::wstring(buffer, length);
}

bool formatLocalTime(const wchar_t* format, time_t utc, std::wstring& text)
{
    text.clear();
    const std::optional<ShiftedFields> shifted = cycleShiftedFields(utc, toLocalTm);
    if (!shifted)
        return false;
    // The C library's fields are normalised already: formatTime's normalisation through mktime, which
    // reads the time zone again on every call, would give the same.
    std::tm fields = shifted->fields;
    fields.tm_year = static_cast<int>(int64_t{shifted->year} - 1900);
    wchar_t buffer[formatBufferSize];
    text.assign(buffer, std::wcsftime(buffer, formatBufferSize, format, &fields));
    return true;
}

std::string formatTime(const char* format, const TimeComp& tc)
{
    if (!isValid(tc))
        return std::string();
    const std::tm fields = toNormalisedTm(tc);
    char buffer[formatBufferSize];
    const size_t length = std::strftime(buffer, formatBufferSize, format, &fields);
    return std::string(buffer, length);
}

time_t fileTimeToTimeT(uint64_t fileTime)
{
    return static_cast<time_t>(fileTime / 10'000'000) - 11'644'473'600;
}
}
