// Environment changes that last as long as a test object: variables set or unset, and the time zone.
// The value a variable had before its first change comes back when the object ends, also when the
// test fails halfway.
//
//   ScopedEnv env("HOME", "/home/me");  env.set("TMPDIR", std::nullopt)  => TMPDIR unset until env ends
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kiv::test
{
class ScopedEnv
{
public:
    ScopedEnv() = default;
    // Without a value the variable is unset.
    ScopedEnv(const std::string& name, const std::optional<std::string>& value) { set(name, value); }
    ~ScopedEnv() { restore(); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const std::string& name, const std::optional<std::string>& value);
    // Puts back every variable changed so far; later changes are saved anew.
    void restore();

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// TZ for the object's lifetime, as a zone name or a POSIX rule; the C library's time conversions
// see the change at once.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const std::string& tz);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    ScopedEnv env_;
};
}
