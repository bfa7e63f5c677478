// Test helpers: running a function in a forked child that ends through std::exit (so its
// static destructors and exit functions run), a child that cannot outlive the step that waits for it,
// and the locales that number formatting is tested with.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <sys/types.h>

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

// One owner of a child process: the destructor kills one still running (SIGKILL) and reaps it, so a
// test step that fails and returns ends the child at once instead of waiting for an answer no one
// will give.
class ChildGuard
{
public:
    explicit ChildGuard(pid_t pid = -1) : pid_(pid) {}
    ~ChildGuard();
    ChildGuard(ChildGuard&& other) noexcept;
    ChildGuard& operator=(ChildGuard&& other) noexcept;

    pid_t pid() const { return pid_; } // -1 once reaped
    bool running();                    // reaps a child that ended

    // The wait status once the child has ended; none when it still runs after the time given.
    std::optional<int> waitForEnd(std::chrono::milliseconds timeout);
    int waitForEnd(); // without a limit

private:
    void end();

    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Forks; the child runs body and ends with std::exit(body's result), 98 if it threw.
ChildGuard startInChild(const std::function<int()>& body);

// A folder for LOCPATH holding en_US.UTF-8, de_DE.UTF-8, en_IN.UTF-8, hi_IN.UTF-8, fr_FR.UTF-8 and ar_EG.UTF-8, compiled with
// localedef on first use (kept in the build folder, so later test runs reuse it); empty on failure.
std::string testLocaleFolder();
}
