/*
 * Prepares a private copy of an installed program and runs batch jobs with it as separate, timed
 * processes. The constructor copies the installation, puts the CA bundle into the copy, creates
 * the user environment and does one untimed warm-up run, so a constructed object has already
 * completed a run. After that, a caller writes a job file and passes its path to run(), which
 * waits for the process and reads the result from the end of its captured output. Runs of one
 * object share an output file and settings, so they must follow one another.
 */
#include "bench/ftp_batch_program.h"

#include "bench/bench_timing.h"
#include "bench/gui/bench_installation.h"
#include "kiv/xml.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <cerrno>
#include <sys/wait.h>

namespace mwbench
{
namespace
{
namespace fs = std::filesystem;

// The job a user makes for a nightly mirror: time and size, links left out, deletions for good, errors
// logged and passed over (a first run meets the target's folder missing; a run with an error fails the
// benchmark by its summary).
std::string mirrorJob(const std::string& left, const std::string& right, int rightParallelOps)
{
    // The leading space belongs to the attribute: 8 gives <Right Threads="8">, while 1 or less
    // gives a plain <Right>.
    const std::string threads = rightParallelOps > 1 ? " Threads=\"" + std::to_string(rightParallelOps) + "\"" : "";
    return R"(<?xml version="1.0" encoding="utf-8"?>
<Mirrorwright XmlType="BATCH" XmlFormat="23">
    <Notes/>
    <Compare>
        <Variant>TimeAndSize</Variant>
        <Symlinks>Exclude</Symlinks>
        <IgnoreTimeShift/>
    </Compare>
    <Synchronize>
        <Differences LeftOnly="right" LeftNewer="right" RightNewer="right" RightOnly="right"/>
        <DeletionPolicy>Permanent</DeletionPolicy>
        <VersioningFolder Style="Replace"/>
    </Synchronize>
    <Filter>
        <Include>
            <Item>*</Item>
        </Include>
        <Exclude/>
        <SizeMin Unit="None">0</SizeMin>
        <SizeMax Unit="None">0</SizeMax>
        <TimeSpan Type="None">0</TimeSpan>
    </Filter>
    <FolderPairs>
        <Pair>
            <Left>)" + kiv::xmlEscapeText(left) + R"(</Left>
            <Right)" + threads + ">" + kiv::xmlEscapeText(right) + R"(</Right>
        </Pair>
    </FolderPairs>
    <Errors Ignore="true" Retry="0" Delay="5"/>
    <PostSyncCommand Condition="Completion"/>
    <LogFolder/>
    <EmailNotification Condition="Always"/>
    <GridViewType>Action</GridViewType>
    <Batch>
        <ProgressDialog Minimized="false" AutoClose="true"/>
        <ErrorDialog>Cancel</ErrorDialog>
        <PostSyncAction>None</PostSyncAction>
    </Batch>
</Mirrorwright>
)";
}

// The value of a string member of the run's JSON summary; empty without it.
std::string summaryText(const std::string& output, const std::string& key)
{
    // The pattern includes the value's opening quote, so a member holding a number or null is not
    // matched and yields an empty string.
    const std::string start = "\"" + key + "\": \"";
    // Searches from the back, so the last match wins over similar text printed earlier in the
    // output.
    const size_t begin = output.rfind(start);
    if (begin == std::string::npos)
        return {};
    const size_t valueBegin = begin + start.size();
    const size_t end = output.find('"', valueBegin);
    return end == std::string::npos ? std::string() : output.substr(valueBegin, end - valueBegin);
}

timespec realNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}
}

BatchProgram::BatchProgram(const std::string& installFolder, const std::string& copyFolder, const std::string& caFile) : name_(installFolder)
{
    const fs::path copy(copyFolder);
    // This folder must not exist yet: cp -r onto an existing folder would nest the copy inside it,
    // and the paths built from folder_ would miss it. Hence only the parent is created below.
    folder_ = (copy / "install").string();
    runFolder_ = (copy / "run").string();
    if (!fs::exists(fs::path(installFolder) / "Mirrorwright") || !fs::exists(fs::path(installFolder) / "Bin" / "Mirrorwright_x64"))
        throw std::runtime_error(installFolder + " holds no installation (Mirrorwright, Bin/Mirrorwright_x64)");
    fs::create_directories(copy);
    // Links followed: the bundle written below must not land in the folder copied.
    runProgram({"cp", "-rL", "--", installFolder, folder_});
    // Replaces a bundle that came with the installation; without overwrite_existing, copy_file
    // would throw on it.
    fs::copy_file(caFile, fs::path(folder_) / "Resources" / "cacert.pem", fs::copy_options::overwrite_existing);
    environment_ = TempInstallation::freshUserEnvironment(runFolder_);

    // A first run makes the settings that every timed run then finds, as a job that cron runs nightly does.
    const fs::path emptyLeft = fs::path(runFolder_) / "warm-up-left";
    const fs::path emptyRight = fs::path(runFolder_) / "warm-up-right";
    fs::create_directories(emptyLeft);
    fs::create_directories(emptyRight);
    const std::string warmUpJob = runFolder_ + "/warm-up.mwr_batch";
    // The temporary stream closes at the end of this statement, so the job is on disk before the
    // program reads it.
    std::ofstream(warmUpJob) << mirrorJob(emptyLeft.string(), emptyRight.string(), 1);
    // Held to the same checks as a timed run, so an installation that cannot complete an empty
    // mirror throws here.
    run(warmUpJob);
}

std::string BatchProgram::writeMirrorJob(const std::string& source, const std::string& targetPhrase, int parallelOps) const
{
    // Named by the count alone: a second call with 8 replaces mirror-8.mwr_batch, even for another
    // source or target, so run a job before writing the next.
    const std::string jobFile = runFolder_ + "/mirror-" + std::to_string(parallelOps) + ".mwr_batch";
    std::ofstream out(jobFile);
    out << mirrorJob(source, targetPhrase, parallelOps);
    // Flushing here reports a failed open or a full disk, which the stream's destructor would pass
    // over silently.
    if (!out.flush())
        throw std::runtime_error("cannot write " + jobFile);
    return jobFile;
}

ProgramRun BatchProgram::run(const std::string& jobFile) const
{
    const std::string outputFile = runFolder_ + "/output.txt";
    ProgramRun run;
    // The duration comes from the steady clock, which adjustments of the system time cannot
    // distort.
    const auto start = std::chrono::steady_clock::now();
    run.launched = realNow();
    const pid_t pid = startProgram({{folder_ + "/Mirrorwright", jobFile}, environment_, runFolder_, outputFile});
    int status = 0;
    // A signal can interrupt the wait while the program still runs, so EINTR only waits again.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    // Both clocks are read before the output is parsed, which keeps that work out of the figures.
    run.ended = realNow();
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const std::string output = tailOfFile(outputFile);
    const std::string result = summaryText(output, "syncResult");
    // Exit code 1 with "warning" passes if no errors were counted; exit code 0 with 3 errors
    // throws, since the job itself passes over errors. The message shows the raw wait status, so
    // exit code 2 appears as 512.
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1) || (result != "success" && result != "warning") ||
        output.find("\"errors\": 0,") == std::string::npos)
        throw std::runtime_error("the batch run of " + jobFile + " failed (status " + std::to_string(status) + "):\n" + output);
    run.logFile = summaryText(output, "logFile");
    // 14 is the length of the searched text, so atoi starts at the number's first digit and stops
    // at the first character after it. Without the member, work stays 0.
    if (const size_t at = output.rfind("\"totalItems\": "); at != std::string::npos)
        run.work = std::atoi(output.c_str() + at + 14);
    return run;
}

std::string installThisBuild(const std::string& prefix)
{
    // The option --component takes a single name, so each component needs its own install call.
    for (const char* component : {"mirrorwright", "launchers", "resources"})
        runProgram({"cmake", "--install", MW_BENCH_BUILD_DIR, "--prefix", prefix, "--component", component}, true /*discardOutput*/);
    return prefix + "/lib/mirrorwright";
}
}
