// A whole comparison (resolution, existence check, scan, categories by time and size, directions) of
// two warm trees, held against find L R -printf '%s %T@\n' in the same run, fastest of three
// alternating runs each; then with 4 and 8 parallel operations. Beside the time: the heap the result
// keeps per item pair (tree included) and the run's peak memory. --content compares two files byte by
// byte against a plain read of both. --create makes two equal trees (or two equal files).
//   mwbench compare --create /tmp/L /tmp/R 10000 10
//   mwbench compare /tmp/L /tmp/R
//   mwbench compare --create-content /tmp/a /tmp/b 1024
//   mwbench compare --content /tmp/a /tmp/b
#include "bench/bench_callback.h"
#include "bench/bench_registry.h"

#include "afs/device_factory.h"
#include "base/compare/binary_content.h"
#include "base/compare/run_comparison.h"
#include "kiv/utf.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program; find is started with this process's environment.
extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

// Counts nodes of the comparison tree: an item found on both sides is one pair and counts once.
struct ItemCounts
{
    size_t files = 0;
    size_t links = 0;
    size_t folders = 0;
};

// Adds to the counts without resetting them, so several trees can be summed up. The container
// passed in is not counted itself.
void countItems(const mrq::ContainerObject& c, ItemCounts& counts)
{
    counts.files += c.files().size();
    counts.links += c.symlinks().size();
    counts.folders += c.subfolders().size();
    for (const auto& folder : c.subfolders())
        countItems(*folder, counts);
}

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The heap in use, from the allocator's own count.
size_t heapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

// The result of one comparison: its time, the heap still in use because of it, and the size of its
// tree.
struct CompareRun
{
    double seconds = 0;
    size_t keptBytes = 0;
    ItemCounts counts;
};

// Runs one comparison and measures it. Setup stays outside the timed part, and the tree is counted
// only after both the clock and the heap have been read.
CompareRun compareOnce(const std::string& left, const std::string& right, size_t parallelOps)
{
    mrq::FolderPairCfg cfg;
    cfg.folderPhraseLeft = kiv::PathString(left);
    cfg.folderPhraseRight = kiv::PathString(right);
    cfg.filter.hardFilter = std::make_shared<mrq::NullFilter>();
    cfg.directions = mrq::getDefaultDirections(mrq::SyncVariant::mirror); // no database to load
    mrq::DeviceParallelOps ops;
    // The number is set for the device of each folder, so both sides work with the same one.
    for (const std::string& phrase : {left, right})
        mrq::setDeviceParallelOps(ops, mrq::createAbstractPath(kiv::PathString(phrase)).afsDevice, parallelOps);

    mrq::WarningDialogs warnings;
    std::unique_ptr<mrq::LockHolder> locks;
    mwbench::QuietCallback callback;
    // Gives free memory left by earlier runs back to the system, so that the runs start from a
    // similar heap.
    malloc_trim(0);
    // Taken once the configuration, the callback and the other local objects exist, so that they
    // do not count as part of the result.
    const size_t heapBefore = heapInUse();
    const Clock::time_point start = Clock::now();
    mrq::FolderComparison result = mrq::runComparison(warnings, 2, {}, false, false, locks, {cfg}, ops, callback);
    CompareRun run;
    run.seconds = seconds(start);
    // Has to be read while the result is alive. Whatever else the comparison leaves allocated,
    // such as its locks, is included.
    run.keptBytes = heapInUse() - heapBefore;
    for (const auto& tree : result)
        countItems(*tree, run.counts);
    return run;
}

// Returns the seconds find took, or -1 when it could not be started.
double runFind(const std::string& left, const std::string& right)
{
    // The format asks for size and modification time, so find has to fetch for each item the data
    // that a comparison by time and size needs.
    std::vector<std::string> argvText = {"find", left, right, "-printf", "%s %T@\n"};
    // The pointers lead into the strings of argvText, which must stay unchanged until the process
    // is started. The list ends with a null pointer, as posix_spawnp demands.
    std::vector<char*> argv;
    for (std::string& a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // find still formats every line; only the output is dropped, so no terminal or pipe slows it
    // down.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The time includes starting the process and waiting for its end.
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, argv.data(), environ) != 0)
    {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return seconds(start);
}

// Neither root may exist beforehand, as mkdir fails on an existing folder. An error ends the run
// with 1 and leaves in place what has been created so far.
int createTrees(const std::string& left, const std::string& right, int folders, int filesPerFolder)
{
    const std::string content(100, 'x');
    // Files on both sides get the same time and the same 100 bytes, so a comparison by time and
    // size finds them equal.
    const timespec times[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    for (const std::string& root : {left, right})
    {
        if (::mkdir(root.c_str(), 0755) != 0)
            return std::perror(root.c_str()), 1;
        for (int d = 0; d < folders; ++d)
        {
            // Groups of 100 keep the folders small: number 250 becomes p2/d250. A new parent is
            // made at 0, 100, 200 and so on, before the first folder that needs it.
            const std::string parent = root + "/p" + std::to_string(d / 100);
            if (d % 100 == 0 && ::mkdir(parent.c_str(), 0755) != 0)
                return std::perror(parent.c_str()), 1;
            const std::string folder = parent + "/d" + std::to_string(d);
            if (::mkdir(folder.c_str(), 0755) != 0)
                return std::perror(folder.c_str()), 1;
            for (int f = 0; f < filesPerFolder; ++f)
            {
                const std::string file = folder + "/file" + std::to_string(f) + ".dat";
                const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                // The time is set after the write, because writing would change it again.
                if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()) || ::futimens(fd, times) != 0)
                    return std::perror(file.c_str()), 1;
                ::close(fd);
            }
        }
    }
    // The parents are left out of this number: 10,000 folders come with 100 parents, so a
    // comparison reports 10,100 folder pairs.
    std::printf("created two trees of %d folders with %d files each\n", folders, filesPerFolder);
    return 0;
}

// In a child process of its own: one allocator arena for every thread, so that the allocator's count
// sees what the scan workers allocate, without slowing the timed runs.
void reportHeapKept(const std::string& left, const std::string& right)
{
    // Text still buffered at the fork would exist in both processes and be printed twice.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        // Affects the child only; the timed runs in the parent keep the allocator's default.
        mallopt(M_ARENA_MAX, 1);
        const CompareRun run = compareOnce(left, right, 1);
        // With 10,000 folders of 10 files this is 100,000 files and 10,100 folders, so 110,100
        // items. For empty trees the line below prints 0.0 instead of dividing by zero.
        const size_t items = run.counts.files + run.counts.links + run.counts.folders;
        std::printf("heap kept      %.1f B per item pair (limit 200)\n", items ? static_cast<double>(run.keptBytes) / static_cast<double>(items) : 0.0);
        // _exit does not flush the standard streams, so the line would be lost without this. It
        // also skips the exit handlers, which belong to the parent.
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    // When the fork fails there is no heap line, and the timed runs go on.
    if (pid > 0)
        ::waitpid(pid, &status, 0);
}

// The heap run comes first and reads both trees, so the timed runs after it find them in the
// system's cache. Comparison and find then alternate, which spreads a slow phase of the machine
// over both.
int compareTrees(const std::string& left, const std::string& right)
{
    reportHeapKept(left, right);
    double bestCompare = 1e9;
    double bestFind = 1e9;
    CompareRun first;
    for (int i = 0; i < 3; ++i)
    {
        const CompareRun run = compareOnce(left, right, 1);
        // The counts come from the first run alone; the trees are expected not to change in
        // between.
        if (i == 0)
            first = run;
        bestCompare = std::min(bestCompare, run.seconds);
        const double find = runFind(left, right);
        // Without find there is nothing to hold the result against, so the run ends here with 1.
        if (find < 0)
            return std::fprintf(stderr, "cannot run find\n"), 1;
        bestFind = std::min(bestFind, find);
    }
    const size_t items = first.counts.files + first.counts.links + first.counts.folders;
    std::printf("items          %zu pairs (%zu files, %zu links, %zu folders)\n", items, first.counts.files, first.counts.links, first.counts.folders);
    std::printf("compare, 1 op  %.3f s (fastest of 3)\n", bestCompare);
    std::printf("find           %.3f s (fastest of 3)\n", bestFind);
    // The limit is only printed; a higher ratio does not change the exit code.
    std::printf("ratio          %.2f (limit 2.50)\n", bestCompare / bestFind);
    for (size_t ops : {4, 8})
    {
        double best = 1e9;
        for (int i = 0; i < 3; ++i)
            best = std::min(best, compareOnce(left, right, ops).seconds);
        // A ratio below 1 means that the parallel operations made the comparison faster.
        std::printf("compare, %zu ops %.3f s (ratio to 1 op %.2f)\n", ops, best, best / bestCompare);
    }
    // Covers this process only, neither the child that measured the heap nor find. Linux gives the
    // value in KiB, hence the division by 1024 for MiB.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory    %.1f MiB (resident, whole run)\n", static_cast<double>(usage.ru_maxrss) / 1024);
    return 0;
}

int createContent(const std::string& a, const std::string& b, int mebibytes)
{
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 2654435761u >> 24);
    // The multiplication comes before the shift, and the cast keeps the lowest 8 bits of the
    // result: the block starts with the byte values 0, 158, 60.
    for (const std::string& path : {a, b})
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return std::perror(path.c_str()), 1;
        // Both files repeat the same block, so they are equal to the last byte and a comparison
        // has to read them completely.
        for (int i = 0; i < mebibytes; ++i)
            if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
                return std::perror(path.c_str()), ::close(fd), 1;
        ::close(fd);
    }
    std::printf("created two equal files of %d MiB\n", mebibytes);
    return 0;
}

// The lower bound for a content comparison: both files are read one after the other and nothing is
// done with the data. Returns -1 when a file cannot be opened.
double plainRead(const std::string& a, const std::string& b)
{
    std::vector<char> buffer(262'144);
    const Clock::time_point start = Clock::now();
    for (const std::string& path : {a, b})
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        while (::read(fd, buffer.data(), buffer.size()) > 0)
            ;
        ::close(fd);
    }
    return seconds(start);
}

// Alternates the comparison with the plain read, so that both work under like conditions, and
// keeps the fastest of each.
int compareContent(const std::string& a, const std::string& b)
{
    const mrq::AbstractPath pathA = mrq::createAbstractPath(kiv::PathString(a));
    const mrq::AbstractPath pathB = mrq::createAbstractPath(kiv::PathString(b));
    double bestCompare = 1e9;
    double bestRead = 1e9;
    bool same = false;
    for (int i = 0; i < 3; ++i)
    {
        int64_t bytes = 0;
        const Clock::time_point start = Clock::now();
        same = mrq::haveSameBinaryContent(pathA, pathB, [&](int64_t delta) { bytes += delta; });
        bestCompare = std::min(bestCompare, seconds(start));
        const double read = plainRead(a, b);
        // Checked right after plainRead, while errno still tells why the file could not be opened.
        if (read < 0)
            return std::perror(a.c_str()), 1;
        bestRead = std::min(bestRead, read);
    }
    // The answer of the last of the three runs. Different files are no failure: the exit code
    // stays 0.
    std::printf("same content   %s\n", same ? "yes" : "no");
    std::printf("compare        %.3f s (fastest of 3)\n", bestCompare);
    std::printf("plain read     %.3f s (fastest of 3)\n", bestRead);
    std::printf("ratio          %.2f (limit 1.40)\n", bestCompare / bestRead);
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: mwbench compare L R\n"
                         "       mwbench compare --create L R FOLDERS FILES\n"
                         "       mwbench compare --content A B\n"
                         "       mwbench compare --create-content A B MEBIBYTES\n");
    return 2;
}

// The form is chosen by the number of arguments together with the first one. What fits no form
// falls through to the usage text and returns 2, while a file error returns 1.
int runCompare(const std::vector<std::string>& args)
{
    try
    {
        if (args.size() == 5 && args[0] == "--create")
            return createTrees(args[1], args[2], std::stoi(args[3]), std::stoi(args[4]));
        if (args.size() == 4 && args[0] == "--create-content")
            return createContent(args[1], args[2], std::stoi(args[3]));
        if (args.size() == 3 && args[0] == "--content")
            return compareContent(args[1], args[2]);
        if (args.size() == 2)
            return compareTrees(args[0], args[1]);
    }
    catch (const kiv::FileError& e)
    {
        std::fprintf(stderr, "%s\n", kiv::utfConvert<std::string>(e.toString()).c_str());
        return 1;
    }
    return usage();
}

const mwbench::BenchCommand compareCommand{"compare", "L R | --content A B | --create ...: a comparison against find, or content against read",
                                           runCompare};
}
