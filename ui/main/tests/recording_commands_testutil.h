// Programs on PATH for the window tests that start other programs: a fake "xdg-open" (what
// kiv::openWithDefaultApp and kiv::showInExplorer start without a session bus) and "record-args", a
// command for command lines, both writing their arguments byte for byte into one record in the test's
// temporary folder, one call after the other. "fail-with" prints its arguments and ends with exit code 1.
// PATH is put back when the object ends. Failures are test failures; nothing throws.
#pragma once

#include "kiv/tests/environment_testutil.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace mrq::test
{
class RecordingCommands
{
public:
    RecordingCommands();

    using Call = std::vector<std::string>; // the program's name ("xdg-open", "record-args"), then its arguments

    // The calls recorded so far, after waiting until there are at least count of them (or a few seconds).
    std::vector<Call> waitForCalls(size_t count) const;
    std::vector<Call> calls() const;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path record_;
    kiv::test::ScopedEnv env_;
};
}
