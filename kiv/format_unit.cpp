#include "kiv/format_unit.h"

#include "kiv/globals.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/time.h"
#include "kiv/utf.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <span>
#include <stdexcept>

namespace kiv
{
namespace impl
{
namespace
{
// POSIX grouping bytes: each a group size from the right; CHAR_MAX ends grouping, 0 or the end of the
// text repeats the previous size.
//   "\3"      => {3}, repeating      "\3\2" => {3, 2}, repeating      "\177" or "" => no grouping
std::vector<int> parseGrouping(const char* grouping, bool& lastRepeats)
{
    std::vector<int> sizes;
    lastRepeats = true;
    for (const char* it = grouping; *it != 0; ++it)
    {
        const int size = static_cast<signed char>(*it);
        if (size == CHAR_MAX || size < 0)
        {
            lastRepeats = false;
            break;
        }
        sizes.push_back(size);
    }
    return sizes;
}

// The separator text is in the locale's own character set, nearly always UTF-8; decoding UTF-8
// directly also serves LC_NUMERIC=fr_FR.UTF-8 with the C locale's LC_CTYPE.
std::wstring decodeLocaleText(const char* text, locale_t locale)
{
    if (isValidUtf8(text))
        return utfConvert<std::wstring>(text);

    const locale_t previous = ::uselocale(locale);
    std::mbstate_t state{};
    const char* source = text;
    std::wstring result(std::strlen(text), L'\0');
    const size_t length = std::mbsrtowcs(result.data(), &source, result.size(), &state);
    ::uselocale(previous);

    if (length == static_cast<size_t>(-1))
        return {};
    result.resize(length);
    return result;
}
}

std::unique_ptr<const IntegerFormat> readIntegerFormat(const char* localeName)
{
    const int savedErrno = errno;
    const locale_t locale = ::newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, localeName, static_cast<locale_t>(nullptr));
    errno = savedErrno;
    if (locale == static_cast<locale_t>(nullptr))
        return nullptr;

    auto format = std::make_unique<IntegerFormat>();
    bool lastRepeats = true;
    format->grouping = parseGrouping(::nl_langinfo_l(GROUPING, locale), lastRepeats);
    if (!lastRepeats && !format->grouping.empty())
        format->grouping.push_back(INT_MAX); // the rest stays in one group
    format->thousandsSeparator = decodeLocaleText(::nl_langinfo_l(THOUSEP, locale), locale);
    ::freelocale(locale);
    return format;
}

void formatIntegerInto(int64_t number, const IntegerFormat& format, std::wstring& text)
{
    // Sizes fill every cell of a file list: the text is sized once and filled from the right, the
    // digits cut into groups in place.
    wchar_t digits[20]; // least significant first
    size_t digitCount = 0;
    uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
    do
    {
        digits[digitCount++] = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);

    const std::wstring_view separator = format.grouping.empty() ? std::wstring_view() : std::wstring_view(format.thousandsSeparator);
    const auto sizeOfGroup = [&](size_t group, size_t digitsLeft)
    {
        const int size = separator.empty() ? 0 : format.grouping[std::min(group, format.grouping.size() - 1)];
        return size <= 0 ? digitsLeft : std::min(digitsLeft, static_cast<size_t>(size));
    };
    size_t groupCount = 0;
    for (size_t taken = 0; taken < digitCount; ++groupCount)
        taken += sizeOfGroup(groupCount, digitCount - taken);

    // Resized, not filled: a string that held a number before mostly keeps its length.
    text.resize((number < 0 ? 1 : 0) + digitCount + (groupCount - 1) * separator.size());
    if (number < 0)
        text[0] = L'-';
    auto out = text.end();
    size_t taken = 0;
    for (size_t group = 0; group < groupCount; ++group)
    {
        if (group != 0)
            out = std::copy_backward(separator.begin(), separator.end(), out);
        for (const size_t end = taken + sizeOfGroup(group, digitCount - taken); taken < end; ++taken)
            *--out = digits[taken];
    }
}

std::wstring formatInteger(int64_t number, const IntegerFormat& format)
{
    std::wstring text;
    formatIntegerInto(number, format, text);
    return text;
}
}

namespace
{
constinit Global<const impl::IntegerFormat> globalIntegerFormat;
[[maybe_unused]] const bool integerFormatExitRegistered = registerGlobalExit<globalIntegerFormat>();
constinit std::atomic<bool> integerFormatFailed{false};

std::shared_ptr<const impl::IntegerFormat> getIntegerFormat()
{
    if (integerFormatFailed.load())
        return nullptr;
    return globalIntegerFormat.getOrCreate([]
    {
        // A locale named by the environment but not installed falls back to plain digits, as the C
        // library does for setlocale.
        std::unique_ptr<const impl::IntegerFormat> format = impl::readIntegerFormat("");
        if (!format)
            format = impl::readIntegerFormat("C");
        if (!format)
            integerFormatFailed = true;
        return format;
    });
}
}

std::wstring formatNumber(int64_t number)
{
    std::wstring text;
    NumberFormatter().format(number, text);
    return text;
}

NumberFormatter::NumberFormatter() : format_(getIntegerFormat()) {}

void NumberFormatter::format(int64_t number, std::wstring& text) const
{
    if (format_)
        impl::formatIntegerInto(number, *format_, text);
    else
        text = numberTo<std::wstring>(number) + L" (Error)";
}

std::wstring NumberFormatter::getCharacters() const
{
    const std::wstring digitsAndSign = L"0123456789-";
    return digitsAndSign + (format_ ? format_->thousandsSeparator : L" (Error)");
}
}

namespace kiv
{
namespace
{
// Doubles that reach integer arithmetic: NaN counts as 0, and the range stops short of int64's ends,
// so no conversion or product below overflows.
int64_t roundToInt64(double value)
{
    constexpr double limit = 9.0e18;
    if (std::isnan(value))
        return 0;
    return static_cast<int64_t>(std::round(std::clamp(value, -limit, limit)));
}

int64_t floorToInt64(double value)
{
    return roundToInt64(std::floor(value));
}

std::wstring fillIn(const std::wstring& text, const std::wstring& number)
{
    return replaceCopy(text, L"%x", number);
}

constexpr double stepsSecondsMinutes[] = {1, 2, 5, 10, 15, 20, 30, 60};
constexpr double stepsHours[] = {1, 2, 3, 4, 6, 8, 12, 24};
constexpr double stepsDays[] = {1, 2, 5, 10};

// The step nearest to value; on a tie the larger one; beyond the table its last step.
double nearestStep(double value, std::span<const double> steps)
{
    const auto it = std::find_if(steps.begin(), steps.end(), [&](double step) { return step >= value; });
    if (it == steps.end())
        return steps.back();
    if (it == steps.begin())
        return *it;
    const double previous = *(it - 1);
    return value - previous < *it - value ? previous : *it;
}

// value in unit, subUnitsPerUnit sub-units in one unit: rounded to a block of about a tenth of value;
// the sub-unit shows only while that block is finer than one unit.
std::wstring formatUnitAndSubUnit(double value, impl::TimeUnit unit, std::span<const double> unitSteps, impl::TimeUnit subUnit,
                                  std::span<const double> subUnitSteps, int64_t subUnitsPerUnit)
{
    const double perUnit = static_cast<double>(subUnitsPerUnit);
    const int64_t block = value * 0.1 < 1 ? roundToInt64(nearestStep(value * perUnit * 0.1, subUnitSteps))
                                          : roundToInt64(nearestStep(value * 0.1, unitSteps)) * subUnitsPerUnit;
    const int64_t total = block * roundToInt64(value * perUnit / static_cast<double>(block));

    std::wstring text = impl::formatTimeUnit(total / subUnitsPerUnit, unit);
    if (block < subUnitsPerUnit)
        text += L" " + impl::formatTimeUnit(total % subUnitsPerUnit, subUnit);
    return text;
}

// Days since 1970-01-01 to the proleptic Gregorian date.
TimeComp civilFromDays(int64_t days)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    TimeComp tc;
    tc.year = static_cast<int32_t>(year);
    tc.month = static_cast<int32_t>(month);
    tc.day = static_cast<int32_t>(day);
    return tc;
}

// 0 Monday to 6 Sunday.
int weekdayFromDays(int64_t daysSince1970)
{
    const int64_t thursdayBased = ((daysSince1970 % 7) + 7) % 7; // 1970-01-01 was a Thursday
    return static_cast<int>((thursdayBased + 3) % 7);
}

int64_t daysFromCivil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}
}

namespace impl
{
std::wstring formatTimeUnit(int64_t count, TimeUnit unit)
{
    switch (unit)
    {
        case TimeUnit::seconds: return translatePlural(L"1 sec", L"%x sec", count);
        case TimeUnit::minutes: return translatePlural(L"1 min", L"%x min", count);
        case TimeUnit::hours: return translatePlural(L"1 hour", L"%x hours", count);
        case TimeUnit::days: return translatePlural(L"1 day", L"%x days", count);
    }
    return translate(L"Error");
}

std::optional<int> readFirstDayOfWeek(const char* localeName)
{
    const int savedErrno = errno;
    const locale_t locale = ::newlocale(LC_TIME_MASK, localeName, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return std::nullopt; // errno tells why
    // The week starts first_weekday - 1 days after the weekday of the reference date week-1stday
    // (a number such as 19971130, handed out in the pointer's bits).
    const auto referenceDate = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(::nl_langinfo_l(_NL_TIME_WEEK_1STDAY, locale)));
    const int firstWeekday = static_cast<unsigned char>(::nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, locale)[0]);
    ::freelocale(locale);
    errno = savedErrno;

    const int64_t referenceDays = daysFromCivil(referenceDate / 10000, referenceDate / 100 % 100, referenceDate % 100);
    return (weekdayFromDays(referenceDays) + std::max(firstWeekday, 1) - 1) % 7;
}
}

std::wstring formatThreeDigitPrecision(double value)
{
    if (std::abs(value) < 9.995)
        return printNumber<std::wstring>(L"%.2f", value);
    if (std::abs(value) < 99.95)
        return printNumber<std::wstring>(L"%.1f", value);
    if (!std::isfinite(value))
        return printNumber<std::wstring>(L"%.0f", value);
    return formatNumber(roundToInt64(value));
}

std::wstring formatFileSize(int64_t byteCount)
{
    if (byteCount >= -999 && byteCount <= 999)
        return translatePlural(L"1 byte", L"%x bytes", byteCount);

    double size = static_cast<double>(byteCount) / 1024;
    for (const wchar_t* unitText : {L"%x KB", L"%x MB", L"%x GB", L"%x TB"})
    {
        if (std::abs(size) < 999.5)
            return fillIn(translate(unitText), formatThreeDigitPrecision(size));
        size /= 1024;
    }
    return fillIn(translate(L"%x PB"), formatThreeDigitPrecision(size));
}

std::wstring formatPercent(double fraction, int decimals)
{
    if (decimals == 0)
        return numberTo<std::wstring>(floorToInt64(fraction * 100)) + L"%";

    const double scale = decimals == 2 ? 100 : std::pow(10.0, decimals);
    const double value = std::floor(fraction * 100 * scale) / scale;
    const wchar_t format[] = {L'%', L'.', static_cast<wchar_t>(L'0' + std::clamp(decimals, 0, 9)), L'f', L'%', L'%', 0};
    return printNumber<std::wstring>(format, value);
}

std::wstring formatRemainingTime(double seconds)
{
    // About 31,700 years: the day counts below stay far from integer overflow.
    const double t = std::isnan(seconds) ? 0 : std::min(seconds, 1.0e12);
    if (t <= 60)
        return formatUnitAndSubUnit(t, impl::TimeUnit::seconds, stepsSecondsMinutes, impl::TimeUnit::seconds, stepsSecondsMinutes, 1);
    const double minutes = t / 60;
    if (minutes <= 60)
        return formatUnitAndSubUnit(minutes, impl::TimeUnit::minutes, stepsSecondsMinutes, impl::TimeUnit::seconds, stepsSecondsMinutes, 60);
    const double hours = minutes / 60;
    if (hours <= 24)
        return formatUnitAndSubUnit(hours, impl::TimeUnit::hours, stepsHours, impl::TimeUnit::minutes, stepsSecondsMinutes, 60);
    return formatUnitAndSubUnit(hours / 24, impl::TimeUnit::days, stepsDays, impl::TimeUnit::hours, stepsHours, 24);
}

std::wstring utcToLocalTimeString(time_t utc)
{
    std::wstring text;
    utcToLocalTimeString(utc, text);
    return text;
}

void utcToLocalTimeString(time_t utc, std::wstring& text)
{
    if (formatLocalTime(L"%x  %X", utc, text) && !text.empty())
        return;

    const TimeComp tc = getUtcTime(utc);
    if (isValid(tc))
    {
        constexpr size_t bufferSize = 128;
        wchar_t buffer[bufferSize] = {};
        const int length = impl::printInto(buffer, bufferSize, L"%d-%02d-%02d  %02d:%02d:%02d GMT", tc.year, tc.month,
                                           tc.day, tc.hour, tc.minute, tc.second);
        if (length > 0 && static_cast<size_t>(length) < bufferSize)
        {
            text.assign(buffer, static_cast<size_t>(length));
            return;
        }
    }
    text = L"time_t = " + numberTo<std::wstring>(static_cast<int64_t>(utc));
}

std::optional<time_t> localVariantTimeToTimeT(double variantTime)
{
    // 0100-01-01 up to the end of 9999-12-31; also rejects NaN.
    if (!(variantTime >= -657434.0 && variantTime < 2958466.0))
        return std::nullopt;

    const double wholeDays = std::trunc(variantTime);
    const int64_t secondOfDay = roundToInt64(std::abs(variantTime - wholeDays) * 86400);
    constexpr int64_t variantEpochDays = -25569; // 1899-12-30, counted from 1970-01-01
    TimeComp local = civilFromDays(variantEpochDays + static_cast<int64_t>(wholeDays));
    // A fraction that rounds up to the next midnight: localToTimeT normalises second 86400.
    local.second = static_cast<int32_t>(secondOfDay);
    return localToTimeT(local);
}

int getFirstDayOfWeek()
{
    static std::mutex lock;
    static std::optional<int> firstDay;

    std::lock_guard guard(lock);
    if (!firstDay)
    {
        // A locale that is named but not installed counts as the C locale, as for setlocale.
        firstDay = impl::readFirstDayOfWeek("");
        if (!firstDay)
            firstDay = impl::readFirstDayOfWeek("C");
        if (!firstDay)
        {
            const int errorCode = getLastError();
            throw std::runtime_error(std::string(__FILE__) + "[" + numberTo<std::string>(__LINE__) + "] " +
                                     "Failed to get first day of the week.\n\n" +
                                     utfConvert<std::string>(describeSystemError("newlocale", errorCode)));
        }
    }
    return *firstDay;
}
}
