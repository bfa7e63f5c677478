#include "afs/path_macros.h"

#include "kiv/file_path.h"
#include "kiv/folder_macros.h"
#include "kiv/format_unit.h"
#include "kiv/string_tools.h"

#include <string>

namespace mrq
{
namespace impl
{
namespace
{
struct TimeMacro
{
    const char* name;
    const char* format;
};

// In the order they are tried; WeekDay is computed after them.
constexpr TimeMacro timeMacros[] = {
    {"Date", "%Y-%m-%d"},
    {"Time", "%H%M%S"},
    {"TimeStamp", "%Y-%m-%d %H%M%S"},
    {"Year", "%Y"},
    {"Month", "%m"},
    {"MonthName", "%b"},
    {"Day", "%d"},
    {"Hour", "%H"},
    {"Min", "%M"},
    {"Sec", "%S"},
    {"WeekDayName", "%a"},
    {"Week", "%V"},
};

PathString toPathString(const std::string& str) { return PathString(str.data(), str.size()); }

// getenv would take "A=B" as the variable A with a value starting "B=", and stop a name at a NUL.
bool isEnvironmentName(const PathString& name)
{
    return !name.empty() && name.find('=') == PathString::npos && name.find('\0') == PathString::npos;
}
}

int getWeekDayNumber(int weekDay, int firstDayOfWeek)
{
    return ((weekDay + 6) % 7 - firstDayOfWeek + 7) % 7 + 1;
}

const MacroClock& systemMacroClock()
{
    static const MacroClock clock{[] { return kiv::getLocalTime(); }, [] { return kiv::getFirstDayOfWeek(); }};
    return clock;
}

std::optional<PathString> resolveMacro(const PathString& name, const MacroClock& clock)
{
    for (const TimeMacro& macro : timeMacros)
        if (kiv::equalAsciiNoCase(name, macro.name))
            return toPathString(kiv::formatTime(macro.format, clock.getLocalTime()));

    if (kiv::equalAsciiNoCase(name, "WeekDay"))
    {
        const std::string weekDay = kiv::formatTime("%w", clock.getLocalTime());
        if (weekDay.empty()) // no clock: empty, like the other time macros
            return PathString();
        return kiv::numberTo<PathString>(getWeekDayNumber(kiv::stringTo<int>(weekDay), clock.getFirstDayOfWeek()));
    }

    if (isEnvironmentName(name))
        if (std::optional<kiv::Utf8String> value = kiv::getEnvironmentVar(name.c_str()))
            return *value;

    if (const std::shared_ptr<const kiv::CsidlFolderMap> folders = kiv::getCsidlFolderPaths())
        if (const auto it = folders->find(name); it != folders->end())
            return it->second;

    return std::nullopt;
}

PathString expandMacros(const PathString& phrase, const MacroClock& clock)
{
    const PathString::View text = phrase.view();
    if (text.find('%') == text.npos)
        return phrase;

    // Left to right without recursion, so a phrase of many percent signs cannot exhaust the stack.
    // The closing sign of a name that is no macro opens the next candidate: %x%%Date% keeps %x%.
    PathString output;
    size_t pos = 0;
    for (;;)
    {
        const size_t open = text.find('%', pos);
        const size_t close = open == text.npos ? text.npos : text.find('%', open + 1);
        if (close == text.npos)
        {
            output.append(text.substr(pos));
            return output;
        }
        if (std::optional<PathString> value = resolveMacro(PathString(text.substr(open + 1, close - open - 1)), clock))
        {
            output.append(text.substr(pos, open - pos));
            output += *value;
            pos = close + 1;
        }
        else
        {
            output.append(text.substr(pos, close - pos));
            pos = close;
        }
    }
}
}

std::optional<PathString> resolveMacro(const PathString& name)
{
    return impl::resolveMacro(name, impl::systemMacroClock());
}

PathString expandMacros(const PathString& phrase)
{
    return impl::expandMacros(phrase, impl::systemMacroClock());
}
}
