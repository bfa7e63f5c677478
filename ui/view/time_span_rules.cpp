#include "ui/view/time_span_rules.h"

namespace mrq
{
namespace
{
// Local midnight at the start of the day, days later; mktime normalises a day beyond the month.
time_t localMidnight(const LocalDay& day, int daysLater)
{
    std::tm local{};
    local.tm_year = day.year - 1900;
    local.tm_mon = day.month - 1;
    local.tm_mday = day.day + daysLater;
    local.tm_isdst = -1; // whichever applies on that day
    const time_t time = std::mktime(&local);
    return time < 0 ? invalidTime : time; // before 1970, or not representable (mktime gives -1)
}
}

LocalDay toLocalDay(time_t time)
{
    std::tm local{};
    if (!::localtime_r(&time, &local))
        return {};
    return {.year = local.tm_year + 1900, .month = local.tm_mon + 1, .day = local.tm_mday};
}

TimeSpan getInitialTimeSpan(time_t from, time_t to, time_t now)
{
    TimeSpan span{.from = from, .to = to == unsetTime ? now : to};
    if (span.from == unsetTime)
    {
        std::tm local{};
        if (span.to == invalidTime || !::localtime_r(&span.to, &local))
            span.from = invalidTime;
        else
        {
            local.tm_mday -= 7;
            local.tm_isdst = -1;
            span.from = std::mktime(&local);
        }
    }
    return span;
}

TimeSpan getDaySpan(const LocalDay& first, const LocalDay& last)
{
    const time_t nextMidnight = localMidnight(last, 1);
    return {.from = localMidnight(first, 0), .to = nextMidnight == invalidTime ? invalidTime : nextMidnight - 1};
}

bool weekStartsOnSunday(int firstDayOfWeek)
{
    return firstDayOfWeek == 6;
}
}
