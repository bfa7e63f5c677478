/*
 * Pins down the conversions between time_t, calendar fields and text with tables of inputs and
 * expected results. Tests that depend on a zone first put a ScopedTimeZone on the stack, and the
 * enclosing block bounds how long that zone holds. The UTC and local tables run in both
 * directions, so getUtcTime and utcToTimeT, like getLocalTime and localToTimeT, have to undo each
 * other. Failures are expected as values: the invalid record, nullopt, empty text or false.
 */
#include "kiv/time.h"

#include "kiv/tests/environment_testutil.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace kiv;

namespace
{
using test::ScopedTimeZone;

// Central European time with its summer time rule, as a POSIX TZ string: no time-zone data needed.
constexpr const char* berlin = "CET-1CEST,M3.5.0,M10.5.0/3";
// Eastern North America: a negative offset.
constexpr const char* newYork = "EST5EDT,M3.2.0,M11.1.0";

// Prints the fields without padding, so {2026, 1, 2, 3, 4, 5} reads 2026-1-2 3:4:5. Comparing
// these texts instead of the records makes a failed expectation show readable dates.
std::string str(const TimeComp& tc)
{
    return std::to_string(tc.year) + "-" + std::to_string(tc.month) + "-" + std::to_string(tc.day) + " " +
           std::to_string(tc.hour) + ":" + std::to_string(tc.minute) + ":" + std::to_string(tc.second);
}
}

TEST(CalendarTime, UtcConversionThroughCycleShift)
{
    ScopedTimeZone tz(berlin); // UTC conversions must not depend on it
    // 12622780800 seconds are 146097 days, the length of 400 Gregorian years, so adding or
    // subtracting them moves 1970-01-01 to 2370 or 1570 with month, day and time unchanged. The
    // instants one second before a boundary show whether a negative remainder is borrowed from the
    // day: -1 has to give 23:59:59 of the day before. Year 0 exists and has 366 days.
    const struct { time_t t; TimeComp utc; } cases[] = {
        {0, {1970, 1, 1, 0, 0, 0}},
        {-1, {1969, 12, 31, 23, 59, 59}},
        {951782400, {2000, 2, 29, 0, 0, 0}},
        {12622780800, {2370, 1, 1, 0, 0, 0}},
        {12622780799, {2369, 12, 31, 23, 59, 59}},
        {253402300800, {10000, 1, 1, 0, 0, 0}},
        {-12622780800, {1570, 1, 1, 0, 0, 0}},
        {-62135596800, {1, 1, 1, 0, 0, 0}},
        {-62167219200, {0, 1, 1, 0, 0, 0}},
        {-62167219201, {-1, 12, 31, 23, 59, 59}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(str(getUtcTime(c.t)), str(c.utc)) << c.t;
        EXPECT_EQ(utcToTimeT(c.utc), std::optional<time_t>(c.t)) << c.t;
    }
}

TEST(CalendarTime, YearsBeyond32BitsGiveTheInvalidRecord)
{
    EXPECT_FALSE(isValid(getUtcTime(INT64_MAX)));
    EXPECT_FALSE(isValid(getUtcTime(INT64_MIN)));
    EXPECT_FALSE(isValid(getLocalTime(INT64_MAX)));

    const TimeComp lastYear{INT32_MAX, 12, 31, 23, 59, 59};
    // The last instant whose year fits 32 bits has to survive the round trip; the next second lies
    // in year 2147483648 and has to be refused, not wrapped to a negative year.
    const std::optional<time_t> t = utcToTimeT(lastYear);
    ASSERT_TRUE(t);
    EXPECT_EQ(getUtcTime(*t), lastYear);
    EXPECT_FALSE(isValid(getUtcTime(*t + 1)));
}

TEST(CalendarTime, LocalConversionFollowsTheTimeZone)
{
    // A POSIX TZ offset counts westwards: CET-1 is one hour ahead of UTC, EST5 five hours behind.
    // At 12:00 UTC on 1 July 2026 summer time adds one more, giving 14:00 and 8:00. No instant
    // here falls into an hour that the clock repeats, where the way back would be ambiguous.
    const struct { const char* tz; time_t t; TimeComp local; } cases[] = {
        {berlin, 0, {1970, 1, 1, 1, 0, 0}},
        {berlin, -1, {1970, 1, 1, 0, 59, 59}},
        {berlin, 1782907200, {2026, 7, 1, 14, 0, 0}},             // 12:00 UTC in summer time
        {berlin, 253418068800, {10000, 7, 1, 14, 0, 0}},          // far dates keep the summer rule
        {berlin, -12622780800 + 3600, {1570, 1, 1, 2, 0, 0}},
        {newYork, 0, {1969, 12, 31, 19, 0, 0}},
        {newYork, 1782907200, {2026, 7, 1, 8, 0, 0}},
        {"UTC0", 253402300800, {10000, 1, 1, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        ScopedTimeZone tz(c.tz);
        EXPECT_EQ(str(getLocalTime(c.t)), str(c.local)) << c.tz << " " << c.t;
        EXPECT_EQ(localToTimeT(c.local), std::optional<time_t>(c.t)) << c.tz << " " << c.t;
    }
}

TEST(CalendarTime, LocalToTimeTNormalisesAndRejectsTheInvalidRecord)
{
    ScopedTimeZone tz("UTC0");
    EXPECT_EQ(localToTimeT(TimeComp()), std::nullopt);
    // Fields beyond their range carry into the next unit. Two nullopts would compare equal in this
    // line and the next, so the last check pins an absolute value.
    EXPECT_EQ(localToTimeT({2026, 1, 32, 0, 0, 0}), localToTimeT({2026, 2, 1, 0, 0, 0}));
    EXPECT_EQ(localToTimeT({2026, 13, 1, 0, 0, 0}), localToTimeT({2027, 1, 1, 0, 0, 0}));
    EXPECT_EQ(localToTimeT({1970, 1, 1, 0, 0, 0}), std::optional<time_t>(0));
}

TEST(CalendarTime, CurrentLocalTimeIsNow)
{
    ScopedTimeZone tz(berlin);
    // The second may change between the calls, so the converted time only has to lie within the
    // two clock readings.
    const time_t before = std::time(nullptr);
    const std::optional<time_t> now = localToTimeT(getLocalTime());
    const time_t after = std::time(nullptr);
    ASSERT_TRUE(now);
    EXPECT_LE(before, *now);
    EXPECT_LE(*now, after);
}

TEST(CalendarTime, FormatTime)
{
    ScopedTimeZone tz(berlin);
    const TimeComp december{2026, 12, 17, 17, 52, 0};
    // At most 255 characters fit, counted after expansion: 252 and a four-digit %Y make 256 and
    // give empty text. Day 32 of January at hour 25 carries to 1 February, then to 2 February
    // 01:00. %j counts from 1, so 17 December is 334 + 17 = 351.
    const struct { std::wstring format; TimeComp tc; std::wstring expected; } cases[] = {
        {L"%Y-%m-%d %H%M%S", december, L"2026-12-17 175200"},
        {L"%Y-%m-%d %H:%M:%S", {2026, 1, 32, 25, 0, 0}, L"2026-02-02 01:00:00"}, // normalised
        {L"%a %b %d %j", december, L"Thu Dec 17 351"},
        {L"%a %Y-%m-%d %j %Z", {10000, 7, 1, 12, 0, 0}, L"Sat 10000-07-01 183 CEST"}, // weekday of a far year
        {L"%a %Y", {1600, 1, 1, 0, 0, 0}, L"Sat 1600"}, // 2000-01-01 less one cycle
        {L"%V %w", december, L"51 4"},
        {L"%Y", TimeComp(), L""}, // the invalid record
        {L"", december, L""},
        {std::wstring(255, L'x'), december, std::wstring(255, L'x')},
        {std::wstring(256, L'x'), december, L""}, // does not fit
        {std::wstring(252, L'x') + L"%Y", december, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatTime(c.format.c_str(), c.tc), c.expected) << c.format;

    EXPECT_EQ(formatTime("%Y-%m-%d %H%M%S", december), "2026-12-17 175200");
    EXPECT_EQ(formatTime("%Y", TimeComp()), "");
}

// The local time of an instant formatted straight from the C library's fields reads as formatTime of
// getLocalTime: weekdays and days of the year of far years too, around the summer time switches, and
// into a string that held a longer text before. Only the zone name of the hour that the end of summer
// time repeats differs: the instant knows which of the two it is, its calendar fields do not.
TEST(CalendarTime, FormatLocalTimeReadsAsFormatTimeOfTheLocalTime)
{
    // 1774746000 and 1792890000 are the instants at which Berlin's summer time begins and ends in
    // 2026, each paired with the second before it. Adding 3599 gives the last second of the
    // repeated hour.
    const time_t times[] = {0, -1, 1782907200, 253418068800, -12622780800 + 3600, 1774746000 - 1, 1774746000, 1792890000 - 1,
                            1792890000, 1792890000 + 3599, 951782400, -62135596800, 4102444800};
    const std::wstring formats[] = {L"%x  %X", L"%a %Y-%m-%d %j %H:%M:%S %V %w", L"", std::wstring(256, L'x')};
    for (const char* zone : {berlin, newYork, "UTC0"})
    {
        ScopedTimeZone tz(zone);
        for (const time_t t : times)
            for (const std::wstring& format : formats)
            {
                std::wstring text = L"a longer text than any of the formats gives, held before";
                // True even where the text comes out empty, as for the empty format and the 256
                // characters that do not fit: an empty text is not reported as a failure.
                EXPECT_TRUE(formatLocalTime(format.c_str(), t, text));
                EXPECT_EQ(text, formatTime(format.c_str(), getLocalTime(t))) << zone << " " << t << " " << format.size();
            }
    }
    {
        ScopedTimeZone tz(berlin);
        std::wstring text;
        for (const auto& [t, expected] : {std::pair<time_t, const wchar_t*>{1792890000 - 1, L"02:59:59 CEST"}, {1792890000, L"02:00:00 CET"},
                                          {253418068800, L"10000-07-01 14:00:00 CEST"}})
        {
            EXPECT_TRUE(formatLocalTime(t > 1792890000 ? L"%Y-%m-%d %H:%M:%S %Z" : L"%H:%M:%S %Z", t, text));
            EXPECT_EQ(text, expected) << t;
        }
    }
    ScopedTimeZone tz("XXX-14"); // the local year would not fit 32 bits
    // In UTC this hour still belongs to year 2147483647; fourteen hours further east it is already
    // 13:00 on 1 January of the next.
    const std::optional<time_t> lastHour = utcToTimeT({INT32_MAX, 12, 31, 23, 0, 0});
    ASSERT_TRUE(lastHour);
    std::wstring text = L"held before";
    EXPECT_FALSE(formatLocalTime(L"%Y", *lastHour, text));
    EXPECT_EQ(text, L"");
}

TEST(CalendarTime, ParseTime)
{
    // Number fields have a fixed width and take digits only, so "1-" fails for %m and "+026" for
    // %Y. The text must be used up, hence the trailing Z fails. Fields that the format does not
    // name stay 0, as the year does for "17.12.09".
    const struct { const char* format; const char* text; TimeComp expected; } cases[] = {
        {"%Y%m%d%H%M%S", "20261217175200", {2026, 12, 17, 17, 52, 0}},
        {"%Y%m%d%H%M%S", "20261217175200Z", {}},
        {"%Y%m%d%H%M%S", "2026121717520", {}},
        {"%Y%m%d%H%M%S", "2026121717520x", {}},
        {"%Y-%m-%d %H:%M:%S", "2026-12-17 17:52:01", {2026, 12, 17, 17, 52, 1}},
        {"%Y-%m-%d %H:%M:%S", "2026-12-1717:52:01", {2026, 12, 17, 17, 52, 1}}, // white space: none is fine
        {"%Y-%m-%d %H:%M:%S", "2026-12-17 \t\r\n 17:52:01", {2026, 12, 17, 17, 52, 1}},
        {"%Y-%m-%d", "2026-13-45", {2026, 13, 45, 0, 0, 0}}, // no range check
        {"%Y-%m-%d", "2026-1-17", {}},
        {"%Y", "+026", {}},
        {"%b %d %Y", "DEC 17 2026", {2026, 12, 17, 0, 0, 0}},
        {"%b %d %Y", "sEp 01 2026", {2026, 9, 1, 0, 0, 0}},
        {"%b %d %Y", "Dez 17 2026", {}},
        {"%b", "De", {}},
        {"%d.%m. %H", "17.12.09", {0, 12, 17, 9, 0, 0}},
        {"%y", "26", {}},  // unsupported conversion
        {"%Y%", "2026", {}}, // "%" at the end
        {"%%", "%", {}},
        {"", "", {}},
        {"", "x", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(parseTime(c.format, c.text)), str(c.expected)) << c.format << " | " << c.text;

    EXPECT_EQ(parseTime(L"%Y-%m-%d %H:%M:%S", std::wstring(L"2026-12-17 17:52:00")), (TimeComp{2026, 12, 17, 17, 52, 0}));
}

TEST(CalendarTime, FileTimeToTimeT)
{
    // File times count steps of 100 ns, ten million to the second. The division has to round down:
    // one step before 1970 gives -1, not 0. UINT64_MAX would turn into -1 if it were made signed
    // before dividing.
    const struct { uint64_t fileTime; time_t t; } cases[] = {
        {116444736000000000ULL, 0},
        {116444736000000000ULL + 9999999, 0},
        {116444736000000000ULL - 1, -1},
        {0, -11644473600},
        {UINT64_MAX, 1844674407370 - 11644473600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileTimeToTimeT(c.fileTime), c.t) << c.fileTime;
}

TEST(UtcToTimeT, calendarTimesThroughTheCycle)
{
    EXPECT_EQ(utcToTimeT({1970, 1, 1, 0, 0, 0}), 0);
    EXPECT_EQ(utcToTimeT({2400, 1, 1, 0, 0, 0}), 13569465600);
    EXPECT_EQ(utcToTimeT({1570, 1, 1, 0, 0, 0}), -12622780800); // through the 400-year cycle
    EXPECT_EQ(utcToTimeT({0, 0, 0, 0, 0, 0}), std::nullopt);
}
