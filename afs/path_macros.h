// Macros in folder path phrases and configured commands: every name between two percent signs that
// names a date or time field, an environment variable or a special folder (%csidl_Desktop%) is
// replaced by its value; every other text stays as it is. Nothing here fails on any phrase; only the
// week day asks the locale, whose failure (std::runtime_error) passes through.
//
//   /backup/%Year%-%Month%     => /backup/2025-03        (on 5 March 2025)
//   %x%%Date%                  => %x%2025-03-05          (a name that is no macro keeps its signs)
//   100%, a%b, %%              => unchanged
//   %HOME%/x  with HOME=/h%D%  => /h%D%/x                (values are never expanded again)
//
// Date, time and special-folder names match without the case of ASCII letters; environment names
// match as Linux does, case-sensitively. A date or time name hides an environment variable of the
// same name, which hides a special folder.
#pragma once

#include "kiv/path_string.h"
#include "kiv/time.h"

#include <functional>
#include <optional>

namespace mrq
{
using kiv::PathString;

PathString expandMacros(const PathString& phrase);

// One name without its percent signs => its value, or none when the name is no macro.
std::optional<PathString> resolveMacro(const PathString& name);

namespace impl
{
// Where the date and time macros come from: the clock is read anew for every macro.
struct MacroClock
{
    std::function<kiv::TimeComp()> getLocalTime;
    std::function<int()> getFirstDayOfWeek; // 0 Monday to 6 Sunday
};

const MacroClock& systemMacroClock();

std::optional<PathString> resolveMacro(const PathString& name, const MacroClock& clock);
PathString expandMacros(const PathString& phrase, const MacroClock& clock);

// 1 for the first day of the week, 7 for the day before it.
//   weekDay 0 (Sunday), firstDayOfWeek 0 (Monday) => 7;   firstDayOfWeek 6 (Sunday) => 1
int getWeekDayNumber(int weekDay, int firstDayOfWeek);
}
}
