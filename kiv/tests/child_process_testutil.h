// Test helpers: running a function in a forked child that ends through std::exit (so its
// static destructors and exit functions run), and the locales that number formatting is tested with.
#pragma once

#include <functional>
#include <string>

namespace kiv::test
{
struct ChildResult
{
    bool exitedNormally = false; // false: ended by a signal
    int exitCode = -1;           // or the signal number
    std::string output;          // everything the child wrote to its standard output
};

// Forks; the child runs body and ends with std::exit(body's result). Anything the child writes to
// standard output (also from static destructors) comes back in output.
ChildResult runInChild(const std::function<int()>& body);

// A folder for LOCPATH holding en_US.UTF-8, de_DE.UTF-8, en_IN.UTF-8, hi_IN.UTF-8, fr_FR.UTF-8 and ar_EG.UTF-8, compiled with
// localedef on first use (kept in the build folder, so later test runs reuse it); empty on failure.
std::string testLocaleFolder();
}
