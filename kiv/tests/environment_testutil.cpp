/*
 * Saves a variable's value just before its first change and writes the saved values back on
 * restore. The time zone object changes TZ through this and runs tzset after each change, so the C
 * library rereads it.
 */
#include "kiv/tests/environment_testutil.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace kiv::test
{
void ScopedEnv::set(const std::string& name, const std::optional<std::string>& value)
{
    // Later changes of the same name keep the first saved value: after HOME goes a, b, c, restore
    // gives a.
    if (std::none_of(saved_.begin(), saved_.end(), [&](const auto& entry) { return entry.first == name; }))
    {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

void ScopedEnv::restore()
{
    for (const auto& [name, value] : saved_)
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    saved_.clear();
}

ScopedTimeZone::ScopedTimeZone(const std::string& tz) : env_("TZ", tz)
{
    ::tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    // Restored here because env_ is destroyed only after this body, too late for the tzset below.
    env_.restore();
    ::tzset();
}
}
