// Process fixtures of the launcher tests: a temporary installation layout holding a copy of a
// launcher beside Bin/ with copies of the stand-in build, a process run with an exact argument
// vector, environment and working folder (no shell in between), and the stand-in's JSON report.
#pragma once

#include "kiv/json.h"
#include "kiv/tests/sandbox_testutil.h"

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

// The environment a stand-in run needs: its report file, the way it ends, and nothing else.
std::vector<std::string> fakeEnvironment(const std::string& reportPath, const std::optional<std::string>& end = std::nullopt);

// The stand-in's report; a null value when it wrote none.
kiv::JsonValue readReport(const std::string& reportPath);
std::vector<std::string> reportStrings(const kiv::JsonValue& report, const char* name);
}
