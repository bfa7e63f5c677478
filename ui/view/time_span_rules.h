// The arithmetic of picking a span of whole days in local time: the span the calendars start with,
// and the seconds that two picked days stand for. Days are counted on the local calendar, not in
// fixed lengths of 86,400 s, so a span stays right across the 23- and 25-hour days of a clock change.
// Pure functions over time_t and the process's time zone (TZ); nothing fails: a day that time_t
// cannot hold, or one before 1970, gives invalidTime.
//
//   TZ=Europe/Berlin, both days 2026-03-29 (23 hours)  => 2026-03-29 00:00:00 .. 23:59:59 local time
//   getInitialTimeSpan(0, 0, now)                       => {the same time seven calendar days before now, now}
#pragma once

#include <ctime>

namespace mrq
{
// The caller's marks for a missing and for an unusable point in time.
constexpr time_t unsetTime = 0;
constexpr time_t invalidTime = -1;

struct LocalDay
{
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31

    bool operator==(const LocalDay&) const = default;
};

struct TimeSpan
{
    time_t from = unsetTime;
    time_t to = unsetTime;

    bool operator==(const TimeSpan&) const = default;
};

// to: the caller's, or now when unset; from: the caller's, or seven calendar days before to at the
// same time of day when unset (invalid when to is).
TimeSpan getInitialTimeSpan(time_t from, time_t to, time_t now);

// From the start of the first day to the last second of the second (the next local midnight minus
// one second).
TimeSpan getDaySpan(const LocalDay& first, const LocalDay& last);

// Which calendar day, in local time.
LocalDay toLocalDay(time_t time);

// Whether calendars begin the week with Sunday, for a first day of the week counted 0 Monday to
// 6 Sunday: any other first day (Saturday too) shows Monday first.
bool weekStartsOnSunday(int firstDayOfWeek);
}
