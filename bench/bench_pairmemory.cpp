// The memory of a large comparison: the built program's batch run of a Two way job with its database,
// on two equal trees, where the run finds nothing to do.
//   mwbench pairmemory --create DIR   DIR/100000 and DIR/1000000, each a left and a right tree of the
//       same files of 0 to 64 bytes with the same times, 29 to a folder below 100 top folders
//   mwbench pairmemory [--repeat N] DIR   a first run writes each pair's database, then N (5) no-change
//       runs of each size in turn: the median peak RSS per item pair (limits 300 bytes at 100,000
//       pairs, 200 at 1,000,000), the median peak RSS of a run over two empty folders (the fixed
//       part, limit 15 MB: 15,000,000 bytes) and the median time of 1,000,000 pairs against ten
//       times that of 100,000 (limit 1.05: at most 10.5 times the time of 100,000 pairs)
// Peak RSS is the kernel's maximum resident set of the child (wait4), the figure /usr/bin/time -f %M
// reports.
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "bench/gui/bench_installation.h"

#include "base/config/job_config.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr size_t smallPairs = 100'000;
constexpr size_t largePairs = 1'000'000;
constexpr size_t filesPerFolder = 29;
constexpr size_t topFolders = 100;

void makeFolder(const fs::path& path)
{
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot create " + path.string());
}

void writeFile(const fs::path& path, const char* content, size_t size, const timespec& modTime)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path.string());
    const bool written = ::write(fd, content, size) == static_cast<ssize_t>(size);
    const timespec times[2] = {modTime, modTime};
    const bool timed = ::futimens(fd, times) == 0;
    ::close(fd);
    if (!written || !timed)
        throw std::runtime_error("cannot write " + path.string());
}

// Both sides at once, so that each file's twin has its bytes and its time.
void createTreePair(const fs::path& root, size_t files)
{
    const fs::path left = root / "left";
    const fs::path right = root / "right";
    for (const fs::path& path : {root, left, right})
        makeFolder(path);
    std::mt19937 random(17);
    const std::string content(64, 'x');
    const timespec modTime{1'700'000'000, 0};
    const size_t folders = (files + filesPerFolder - 1) / filesPerFolder;
    size_t written = 0;
    for (size_t folder = 0; folder < folders; ++folder)
    {
        const fs::path relative = fs::path("top" + std::to_string(folder % topFolders)) / ("folder" + std::to_string(folder));
        for (const fs::path& side : {left, right})
        {
            makeFolder(side / relative.parent_path());
            makeFolder(side / relative);
        }
        for (size_t i = 0; i < filesPerFolder && written < files; ++i, ++written)
        {
            const size_t size = random() % (content.size() + 1);
            const std::string name = "file" + std::to_string(i) + ".dat";
            for (const fs::path& side : {left, right})
                writeFile(side / relative / name, content.data(), size, modTime);
        }
    }
    std::printf("created %s: %zu files in %zu folders on each side\n", root.c_str(), files, folders + topFolders);
}

struct RunFigures
{
    double seconds = 0;
    long peakKib = 0;
};

// One batch run with its own fresh user (settings, database locks and logs stay in runFolder).
RunFigures runBatch(const mwbench::TempInstallation& installation, const fs::path& job, const fs::path& runFolder)
{
    const mwbench::ProgramLaunch launch{{installation.program().string(), job.string()},
                                        mwbench::TempInstallation::freshUserEnvironment(runFolder), runFolder.string(),
                                        (runFolder / "output.txt").string()};
    int status = 0;
    rusage usage{};
    RunFigures figures;
    figures.seconds = mwbench::secondsOf([&] { ::wait4(mwbench::startProgram(launch), &status, 0, &usage); });
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the batch run ended with status " + std::to_string(status) + ":\n" + mwbench::tailOfFile(launch.outputFile));
    figures.peakKib = usage.ru_maxrss;
    return figures;
}

fs::path writeTwoWayJob(const fs::path& folder, const fs::path& left, const fs::path& right)
{
    mrq::MwrBatchConfig job;
    mrq::MainConfiguration& cfg = job.guiCfg.mainCfg;
    cfg.firstPair.folderPhraseLeft = mrq::PathString(left.c_str());
    cfg.firstPair.folderPhraseRight = mrq::PathString(right.c_str());
    cfg.syncSettings.directions = mrq::getDefaultDirections(mrq::SyncVariant::twoWay);
    cfg.syncSettings.deletionPolicy = mrq::DeletionPolicy::permanent;
    cfg.logFolderPhrase = mrq::PathString((folder / "logs").c_str());
    job.batchCfg.autoCloseSummary = true;
    const fs::path jobFile = folder / (left.parent_path().filename().string() + ".mwr_batch");
    mrq::writeBatchConfigFile(job, mrq::PathString(jobFile.c_str()));
    return jobFile;
}

bool report(const char* what, double value, const char* unit, double limit)
{
    const bool met = value <= limit;
    std::printf("%-44s %10.2f %-5s (limit %.2f: %s)\n", what, value, unit, limit, met ? "met" : "MISSED");
    return met;
}

int measure(const fs::path& trees, int repeat)
{
    const mwbench::TempInstallation installation("Mirrorwright_x64");
    const fs::path small = trees / std::to_string(smallPairs);
    const fs::path large = trees / std::to_string(largePairs);
    const fs::path empty = installation.folder() / "empty";
    for (const fs::path& path : {empty, empty / "left", empty / "right"})
        makeFolder(path);
    const fs::path smallJob = writeTwoWayJob(installation.folder(), small / "left", small / "right");
    const fs::path largeJob = writeTwoWayJob(installation.folder(), large / "left", large / "right");
    const fs::path emptyJob = writeTwoWayJob(installation.folder(), empty / "left", empty / "right");

    int runNumber = 0;
    const auto run = [&](const fs::path& job)
    {
        const fs::path runFolder = installation.folder() / ("run" + std::to_string(runNumber++));
        return runBatch(installation, job, runFolder);
    };
    for (const fs::path& job : {smallJob, largeJob, emptyJob}) // the databases, and a warm cache
        run(job);

    std::vector<RunFigures> smallRuns, largeRuns, emptyRuns;
    for (int i = 0; i < repeat; ++i) // in turn, so that each size meets the machine of the same minutes
    {
        emptyRuns.push_back(run(emptyJob));
        smallRuns.push_back(run(smallJob));
        largeRuns.push_back(run(largeJob));
    }
    const auto peaks = [](const std::vector<RunFigures>& runs)
    {
        std::vector<long> values;
        for (const RunFigures& figures : runs)
            values.push_back(figures.peakKib);
        return mwbench::median(values);
    };
    const auto seconds = [](const std::vector<RunFigures>& runs)
    {
        std::vector<double> values;
        for (const RunFigures& figures : runs)
            values.push_back(figures.seconds);
        return mwbench::median(values);
    };

    const double smallSeconds = seconds(smallRuns);
    const double largeSeconds = seconds(largeRuns);
    std::printf("no-change Two way batch runs with their database, medians of %d\n", repeat);
    std::printf("%-44s %10.3f s   peak %8ld KiB\n", "100,000 pairs", smallSeconds, peaks(smallRuns));
    std::printf("%-44s %10.3f s   peak %8ld KiB\n", "1,000,000 pairs", largeSeconds, peaks(largeRuns));
    bool met = true;
    met &= report("fixed peak RSS (two empty folders)", static_cast<double>(peaks(emptyRuns)), "KiB", 15'000'000 / 1024.0);
    met &= report("peak RSS per pair at 100,000 pairs", static_cast<double>(peaks(smallRuns)) * 1024 / smallPairs, "bytes", 300);
    met &= report("peak RSS per pair at 1,000,000 pairs", static_cast<double>(peaks(largeRuns)) * 1024 / largePairs, "bytes", 200);
    std::printf("%-44s %10.1f %-5s (peer 10 x 100,000: %.3f s)\n", "time of 1,000,000 pairs", largeSeconds, "s", 10 * smallSeconds);
    met &= report("ratio 1,000,000 / (10 x 100,000)", largeSeconds / (10 * smallSeconds), "", 1.05);
    return met ? 0 : 1;
}

int runPairMemory(const std::vector<std::string>& args)
{
    if (args.size() == 2 && args[0] == "--create")
    {
        createTreePair(fs::path(args[1]) / std::to_string(smallPairs), smallPairs);
        createTreePair(fs::path(args[1]) / std::to_string(largePairs), largePairs);
        return 0;
    }
    if (args.size() == 1)
        return measure(args[0], 5);
    if (args.size() == 3 && args[0] == "--repeat")
        return measure(args[2], std::max(1, std::stoi(args[1])));
    std::fprintf(stderr, "usage: mwbench pairmemory --create DIR | [--repeat N] DIR\n");
    return 2;
}

const mwbench::BenchCommand pairMemoryCommand{"pairmemory", "--create DIR | [--repeat N] DIR: peak RSS per item pair of a no-change Two way "
                                              "batch run at 100,000 and 1,000,000 pairs, and the time of 1,000,000 against 10 x 100,000",
                                              runPairMemory};
}
