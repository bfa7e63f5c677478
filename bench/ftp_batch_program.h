// The installed program on a batch job, as cron runs it: one process per run, timed from its launch
// to its exit, in a user environment of the benchmark's own (home, XDG and temporary folders, no
// display) whose settings stay from one run to the next. The installations are copies in the run's
// folder: this build laid out by `cmake --install`, or a folder given (another build, installed
// elsewhere), each with the server's certificate authority as its bundle for FTPS.
// Errors: std::runtime_error naming what failed (an install, a start, a run that did not succeed).
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace mwbench
{
struct ProgramRun
{
    double seconds = 0;
    timespec launched{}; // the system clock, to set beside the server's log and the files' times
    timespec ended{};
    std::string logFile; // the run's log, as its summary names it
    int work = 0;        // the items its comparison found to do (the summary's total)
};

class BatchProgram
{
public:
    // installFolder: a folder holding the launcher Mirrorwright (<prefix>/lib/mirrorwright); it is
    // copied into copyFolder (a new one), where the program's user environment is made too.
    BatchProgram(const std::string& installFolder, const std::string& copyFolder, const std::string& caFile);

    const std::string& name() const { return name_; }

    // A "Mirror" of the local folder onto the FTP path phrase, with parallelOps operations at a time
    // on the server, deleting for good: the job's file, written once per count.
    std::string writeMirrorJob(const std::string& source, const std::string& targetPhrase, int parallelOps) const;
    ProgramRun run(const std::string& jobFile) const;

private:
    std::string name_;
    std::string folder_; // the copy's installation folder
    std::string runFolder_;
    std::vector<std::string> environment_;
};

// This build's program, launchers and resources laid out below prefix; the installation folder.
std::string installThisBuild(const std::string& prefix);
}
