// Formatting of numbers for the user: integers with the digit grouping of the user's locale (the
// environment's LC_ALL / LC_NUMERIC / LANG, read once per process), file sizes, percentages,
// remaining times and points in time. Unit texts pass through translation before "%x" is filled in,
// so a translation may reorder number and unit. Nothing here fails, except getFirstDayOfWeek: without
// locale settings (after the process has begun to exit) the plain digits are followed by " (Error)".
//
//   formatNumber(1234567)  => L"1,234,567"    (en_US)      L"1.234.567" (de_DE)
//   formatNumber(12345678) => L"1,23,45,678"  (grouping 3;2, as en_IN)
//   formatNumber(-1234)    => L"-1,234"       formatNumber(0) => L"0"
//
// Fractions take the decimal point of the process's C locale (LC_NUMERIC as set by setlocale, "." until
// the program sets one); grouped integers take the user's locale.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiv
{
std::wstring formatNumber(int64_t number);

// Units of 1024 with decimal thresholds: below 1,000 bytes in bytes, then the first of KB, MB, GB, TB
// under 999.5 units, else PB however large.
//   999 => 999 bytes      1,000 => 0.98 KB      1,023,487 => 999 KB      1,048,576 => 1.00 MB
std::wstring formatFileSize(int64_t byteCount);

// About three significant digits; from 100 on an integer, rounded half away from zero and grouped.
//   9.994 => 9.99      9.995 => 10.0      99.95 => 100      1234.5 => 1,235      -5.5 => -5.50
std::wstring formatThreeDigitPrecision(double value);

// fraction 1.0 is 100 %; rounded down, never up, so an unfinished task never shows 100 %.
//   (0.5, 0) => 50%      (0.123456, 2) => 12.34%      (0.999999, 0) => 99%      (-0.0001, 0) => -1%
std::wstring formatPercent(double fraction, int decimals);

// One or two units, rounded to a step of about a tenth of the value.
//   47 => 45 sec      150 => 2 min 30 sec      570 => 10 min      90,000 => 1 day 0 hours
std::wstring formatRemainingTime(double seconds);

// The locale's date, two spaces and the locale's time, in the local time zone (TZ); a time the
// calendar cannot express comes out in UTC, else as the raw number.
//   0 (TZ=UTC, C locale) => 01/01/70  00:00:00
//   (local conversion fails) => 2024-03-01  17:05:09 GMT      (both fail) => time_t = <number>
std::wstring utcToLocalTimeString(time_t utc);
// The same text written into text, which keeps its capacity: for a caller that formats many in a row.
void utcToLocalTimeString(time_t utc, std::wstring& text);

// An automation date (days since 1899-12-30 00:00 local time; the fraction, taken without its sign, is
// the time of day) to seconds since 1970 UTC; none outside the years 100 to 9999.
//   25569.0 (TZ=UTC) => 0      -1.25 => 1899-12-29 06:00 local time
std::optional<time_t> localVariantTimeToTimeT(double variantTime);

// The first day of the week of the user's locale (LC_TIME), 0 Monday to 6 Sunday; read once per
// process. Throws std::runtime_error when the locale cannot be read.
int getFirstDayOfWeek();

namespace impl
{
// The locale's settings for integers.
struct IntegerFormat
{
    // Digits per group from the right; the last size repeats. Empty: no grouping.
    std::vector<int> grouping;
    std::wstring thousandsSeparator;
};

// Reads the settings of the named locale ("" for the user's); null when the locale is not available.
std::unique_ptr<const IntegerFormat> readIntegerFormat(const char* localeName);

std::wstring formatInteger(int64_t number, const IntegerFormat& format);
// The same text written into `text`, which keeps its capacity.
void formatIntegerInto(int64_t number, const IntegerFormat& format, std::wstring& text);

enum class TimeUnit
{
    seconds,
    minutes,
    hours,
    days,
};

// "1 sec", "%x min", ... through translatePlural; a unit outside the four gives "Error".
std::wstring formatTimeUnit(int64_t count, TimeUnit unit);

// The first day of the week of the named locale ("" for the user's), 0 Monday to 6 Sunday; none (with
// errno set) when the locale is not available.
std::optional<int> readFirstDayOfWeek(const char* localeName);
}

// formatNumber for a caller that formats many numbers in a row (the cells of a grid): the locale's
// settings are taken once, when the formatter is made, and each text is written into the caller's
// string, so that a string kept from number to number allocates nothing.
class NumberFormatter
{
public:
    NumberFormatter();
    // formatNumber(number), in place of text's earlier content.
    void format(int64_t number, std::wstring& text) const;
    // Every character that format may write, for a reader that asks whether a text can be in a number.
    std::wstring getCharacters() const;

private:
    std::shared_ptr<const impl::IntegerFormat> format_; // none: the locale could not be read
};
}
