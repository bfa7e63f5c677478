// Process fixtures of the launcher tests: a temporary installation layout holding a copy of a
// launcher beside Bin/ with copies of the stand-in build, a process run with an exact argument
// vector, environment and working folder (no shell in between), and the stand-in's JSON report.
#pragma once

#include "kiv/json.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace mrq::test
{
struct Layout
{
    kiv::test::TempFolder tmp;
    std::string launcher; // <tmp>/<program name>

    std::string bin(const std::string& name) const { return tmp / ("Bin/" + name); }
};

// builds: file names in Bin/ that get a copy of the stand-in build ("Mirrorwright_x64", ...).
void placeLayout(Layout& layout, const std::string& launcherSource, const std::string& programName,
                 const std::vector<std::string>& builds);

struct RunResult
{
    int pid = -1;
    int waitStatus = 0;  // as waitpid reports it
    std::string errors;  // standard error
    std::string output;  // standard output

    bool exited(int code) const;
};

// argv[0] is the program path; env replaces the whole environment; cwd empty keeps the caller's.
RunResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd = {});

// The same process while it runs, for a test that answers its windows: a step that fails and returns
// ends it at once (SIGKILL with the object). Throws std::runtime_error when it cannot start.
class StartedProcess
{
public:
    StartedProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd = {});

    bool running() { return child_.running(); }
    // Its result once it has ended; none while it still runs after the time given.
    std::optional<RunResult> waitForEnd(std::chrono::milliseconds timeout);
    RunResult waitForEnd();

private:
    RunResult resultOf(int waitStatus) const;

    kiv::test::TempFolder streams_;
    pid_t pid_ = -1;
    kiv::test::ChildGuard child_;
};

// The environment a stand-in run needs: its report file, the way it ends, and nothing else.
std::vector<std::string> fakeEnvironment(const std::string& reportPath, const std::optional<std::string>& end = std::nullopt);

// The stand-in's report; a null value when it wrote none.
kiv::JsonValue readReport(const std::string& reportPath);
std::vector<std::string> reportStrings(const kiv::JsonValue& report, const char* name);
}
