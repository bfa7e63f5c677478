/*
 * Checks the conversion between calendar days and time stamps, the default time span, and the
 * choice of a week's first day. The expected values are fixed numbers of seconds, so each test
 * sets its time zone or locale before calling the rules. Berlin's two clock changes are used
 * because code that counts 86,400 seconds per day gives wrong results there.
 */
#include "ui/view/time_span_rules.h"

#include "kiv/format_unit.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/environment_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using kiv::test::ScopedTimeZone;

namespace
{
constexpr const char* berlin = "Europe/Berlin";

// Local midnights in Berlin, 2026.
constexpr time_t march29 = 1774738800;   // the 23-hour day
// 82,800 seconds after the previous midnight, which is 23 hours. The October pair lies 90,000
// seconds apart, which is 25 hours.
constexpr time_t march30 = 1774821600;
constexpr time_t october25 = 1792879200; // the 25-hour day
constexpr time_t october26 = 1792969200;

// The end is the midnight after the last day minus one second, so both days are included. The two
// ends are judged separately: a span from 1969 into 1970 has an invalid start but a valid end.
TEST(TimeSpanRules, aSpanOfDaysEndsAtTheNextLocalMidnight)
{
    const struct
    {
        const char* zone;
        LocalDay first;
        LocalDay last;
        TimeSpan expected;
    } cases[] = {
        {berlin, {2026, 3, 29}, {2026, 3, 29}, {march29, march30 - 1}},
        {berlin, {2026, 10, 25}, {2026, 10, 25}, {october25, october26 - 1}},
        {berlin, {2026, 3, 29}, {2026, 10, 25}, {march29, october26 - 1}},
        {"UTC", {2026, 2, 28}, {2026, 2, 28}, {1772236800, 1772323200 - 1}}, // the month turns over
        {"UTC", {1970, 1, 1}, {1970, 1, 1}, {0, 86399}},
        {"UTC", {1969, 12, 31}, {1970, 1, 2}, {invalidTime, 2 * 86400 - 1}},
        {berlin, {1970, 1, 1}, {1970, 1, 1}, {invalidTime, 86400 - 3600 - 1}}, // Berlin's first midnight is before 1970
        {"UTC", {1969, 12, 30}, {1969, 12, 30}, {invalidTime, invalidTime}},
    };
    for (const auto& c : cases)
    {
        // The zone must be in place before getDaySpan runs, since the same date starts at a
        // different second in each zone.
        const ScopedTimeZone zone(c.zone);
        const TimeSpan span = getDaySpan(c.first, c.last);
        EXPECT_EQ(span.from, c.expected.from) << c.zone << " " << c.first.year << "-" << c.first.month << "-" << c.first.day;
        EXPECT_EQ(span.to, c.expected.to) << c.zone << " " << c.last.year << "-" << c.last.month << "-" << c.last.day;
    }
}

TEST(TimeSpanRules, theDefaultFromIsSevenCalendarDaysBack)
{
    const ScopedTimeZone zone(berlin);
    // Seven days are 604,800 seconds. The March span is an hour shorter and the October span an
    // hour longer, yet both must keep noon as the local time.
    constexpr time_t noonMarch29 = 1774778400, noonMarch22 = 1774177200;     // 601,200 s apart
    constexpr time_t noonOctober25 = 1792926000, noonOctober18 = 1792317600; // 608,400 s apart
    const struct
    {
        // An unset start counts back from the end, not from now: with the end given, a now of 5
        // has no influence. An unset value is replaced, while an invalid one is kept and passes on
        // to a start derived from it.
        time_t from, to, now;
        TimeSpan expected;
    } cases[] = {
        {unsetTime, unsetTime, noonMarch29, {noonMarch22, noonMarch29}},
        {unsetTime, noonOctober25, 5, {noonOctober18, noonOctober25}},
        {1000, unsetTime, noonMarch29, {1000, noonMarch29}}, // the caller's values stay as they are
        {1000, 2000, noonMarch29, {1000, 2000}},
        {unsetTime, invalidTime, noonMarch29, {invalidTime, invalidTime}},
        {invalidTime, unsetTime, noonMarch29, {invalidTime, noonMarch29}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getInitialTimeSpan(c.from, c.to, c.now), c.expected) << c.from << " " << c.to;
}

// The second before midnight still belongs to the old day. Time 0 is one o'clock in Berlin, hence
// already January 1.
TEST(TimeSpanRules, localDaysFollowTheZone)
{
    const ScopedTimeZone zone(berlin);
    EXPECT_EQ(toLocalDay(march30 - 1), (LocalDay{2026, 3, 29}));
    EXPECT_EQ(toLocalDay(march30), (LocalDay{2026, 3, 30}));
    EXPECT_EQ(toLocalDay(0), (LocalDay{1970, 1, 1}));
}

TEST(TimeSpanRules, onlySundayBeginsTheWeekWithSunday)
{
    // Days count from Monday as 0 to Sunday as 6.
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(weekStartsOnSunday(day), day == 6) << day; // 5, Saturday, shows Monday first

    const std::string localeFolder = kiv::test::testLocaleFolder();
    ASSERT_FALSE(localeFolder.empty()) << "localedef could not compile the test locales";
    // Must stay alive through the loop, because the locales are looked up by way of LOCPATH.
    const kiv::test::ScopedEnv locales("LOCPATH", localeFolder);
    const struct
    {
        const char* locale;
        int firstDay;
        bool sundayFirst;
    } cases[] = {{"en_US.UTF-8", 6, true}, {"de_DE.UTF-8", 0, false}, {"ar_EG.UTF-8", 5, false}};
    for (const auto& c : cases)
    {
        const std::optional<int> firstDay = kiv::impl::readFirstDayOfWeek(c.locale);
        // An empty optional never equals a number, so this assertion also protects the dereference
        // below.
        ASSERT_EQ(firstDay, c.firstDay) << c.locale;
        EXPECT_EQ(weekStartsOnSunday(*firstDay), c.sundayFirst) << c.locale;
    }
}
}

// The C library's newlocale keeps its copy of LOCPATH when LOCPATH is set (a few bytes per call); the
// test sets LOCPATH, the program never does.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this hook by its C name, so it has to stay outside the unnamed
    // namespace. Leaks with this function in their call stack are then not reported.
    return "leak:__argz_add_sep\n";
}
