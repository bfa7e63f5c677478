// Starting the build's real programs from benchmarks. A temporary installed copy of a built program:
// a new folder in the temporary folder holding install/Bin/<program> (a copy of the build folder's
// Bin/<program>, with the window libraries beside it), install/Resources linked to the build folder's and the Uninstall marker, so the
// program takes its configuration from XDG_CONFIG_HOME and never writes the build tree. The build
// folder is this benchmark's own unless another is given. The rest of the folder is the benchmark's
// scratch space; all of it goes with the object. The constructor throws std::runtime_error naming
// the file it could not make, or the program when it is not built.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace mwbench
{
class TempInstallation
{
public:
    explicit TempInstallation(const std::string& programName, const std::filesystem::path& buildFolder = MW_BENCH_BUILD_DIR);
    ~TempInstallation();
    TempInstallation(const TempInstallation&) = delete;
    TempInstallation& operator=(const TempInstallation&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    const std::filesystem::path& program() const { return program_; }

    // The environment of a user who never ran anything: home, XDG and temporary folders made new below
    // runFolder, no display, and no session or system bus (nothing is started on demand, the machine's
    // services are not reached).
    static std::vector<std::string> freshUserEnvironment(const std::filesystem::path& runFolder);

private:
    std::filesystem::path folder_;
    std::filesystem::path program_;
};

// A program started with exactly the given environment in the working folder: input from /dev/null,
// standard output and standard error into one file, no signal blocked. Throws std::runtime_error
// when it cannot start.
struct ProgramLaunch
{
    std::vector<std::string> argv; // argv[0]: the program's path
    std::vector<std::string> environment; // "NAME=value", the whole environment of the child
    std::string workingFolder;
    std::string outputFile;
};
pid_t startProgram(const ProgramLaunch& launch);

// The last 2,000 bytes of a file (a started program's output for an error message); empty when unreadable.
std::string tailOfFile(const std::filesystem::path& filePath);
}
