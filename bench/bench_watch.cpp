// Folder watching with inotify, held against its peers in the same run on the same warm tree:
// building the watch set of a tree (kiv::DirWatcher's constructor) against `find DIR -type d`, and the
// reader thread's CPU time for a burst of file changes against `inotifywait -m -r` receiving the same
// changes (CPU from /proc/.../schedstat, in nanoseconds). --create makes a tree of FOLDERS folders
// (two levels) with FILES small files each.
//   mwbench watch --create /tmp/wtree 2000 50
//   mwbench watch --repeat 5 --changes 10000 /tmp/wtree
#include "bench/bench_registry.h"

#include "kiv/dir_watcher.h"
#include "kiv/file_error.h"
#include "kiv/shell_execute.h"
#include "kiv/utf.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration to the program. posix_spawnp gets it so that inotifywait inherits
// this process's environment.
extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Makes the top folders first and then deals the subfolders out to them in turn. With 2000 folders
// and 50 files: 50 top folders, 1,950 subfolders, 39 in each top folder, and 100,000 files.
int createTree(const std::string& root, int folders, int filesPerFolder)
{
    // At least one top folder, or the modulo below would divide by zero for fewer than 40 folders.
    const int top = std::max(1, folders / 40);
    int made = 0;
    std::vector<std::string> all;
    std::filesystem::create_directories(root);
    for (int t = 0; t < top && made < folders; ++t, ++made)
    {
        const std::string topFolder = root + "/d" + std::to_string(t);
        std::filesystem::create_directory(topFolder);
        all.push_back(topFolder);
    }
    for (int i = 0; made < folders; ++i, ++made)
    {
        const std::string sub = all[static_cast<size_t>(i % top)] + "/s" + std::to_string(i);
        std::filesystem::create_directory(sub);
        all.push_back(sub);
    }
    // Opening truncates, and existing folders are accepted, so a second run over the same root
    // sets these files back to one byte.
    for (const std::string& folder : all)
        for (int f = 0; f < filesPerFolder; ++f)
            std::ofstream(folder + "/f" + std::to_string(f) + ".txt") << "x";
    std::printf("created %d folders with %d files each under %s\n", folders, filesPerFolder, root.c_str());
    return 0;
}

// Nanoseconds a thread or process has run (first field of schedstat); -1 when unavailable.
int64_t cpuNanoseconds(const std::string& schedstatPath)
{
    std::ifstream in(schedstatPath);
    int64_t ns = -1;
    in >> ns;
    // The stream state decides, not the number: a failed parse stores 0 in ns, which would look
    // like a thread that has not run yet.
    return in ? ns : -1;
}

// The reader names itself once it runs: looked for up to 1 s.
std::string findReaderThread()
{
    // Polls every 5 ms and returns the schedstat path of the first thread with that name, so the
    // watcher must already exist and be the only one alive.
    for (const auto deadline = Clock::now() + 1s; Clock::now() < deadline; std::this_thread::sleep_for(5ms))
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            std::getline(comm, name);
            if (name == "DirWatcher")
                return (task.path() / "schedstat").string();
        }
    return {};
}

// Returns the process id, or -1 when the start failed. inotifywait runs with -m until it is told
// to stop, so the caller has to end it and wait for it. Events and messages go to separate files,
// because the caller watches the size of the first and searches the second.
pid_t spawnInotifywait(const std::string& root, const std::string& outputFile, const std::string& errorFile)
{
    std::vector<std::string> args{"inotifywait", "-m", "-r", root};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // The array holds pointers into args, which must stay unchanged until the spawn, and
    // posix_spawnp finds its end by the null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rv = ::posix_spawnp(&pid, "inotifywait", &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return rv == 0 ? pid : -1;
}

// Reads the whole file anew on each call, which suits polling a file that is still growing. A file
// that cannot be opened counts as empty.
bool fileContains(const std::string& path, const std::string& text)
{
    std::ifstream in(path);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return content.find(text) != std::string::npos;
}

// An error gives 0 instead of an exception, so polling goes on.
uintmax_t fileSize(const std::string& path)
{
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

std::vector<std::string> listFiles(const std::string& root, size_t count)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
        {
            files.push_back(entry.path().string());
            if (files.size() == count)
                break;
        }
    return files;
}

// Alternates the two candidates in each round, so a change in the machine's load during the run
// touches both. repeat must be at least 1, which runWatch ensures.
int measureWatchSet(const std::string& root, int repeat)
{
    std::vector<double> ours;
    std::vector<double> find;
    kiv::runConsoleCommand("find", {kiv::Utf8String(root.c_str()), "-type", "d"}, std::nullopt); // warm the caches
    for (int i = 0; i < repeat; ++i)
    {
        auto start = Clock::now();
        {
            kiv::DirWatcher watcher{kiv::PathString(root.c_str())};
            // Taken while the watcher is still alive: the time covers its constructor, not its
            // destructor.
            ours.push_back(millisecondsSince(start));
        }
        start = Clock::now();
        // The peer's time includes starting the process and waiting for its end.
        kiv::runConsoleCommand("find", {kiv::Utf8String(root.c_str()), "-type", "d"}, std::nullopt);
        find.push_back(millisecondsSince(start));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(find.begin(), find.end());
    // The upper middle of the sorted times: index 2 of 5, index 2 of 4.
    const double oursMedian = ours[ours.size() / 2];
    const double findMedian = find[find.size() / 2];
    std::printf("watch set:   DirWatcher %.1f ms, find -type d %.1f ms (medians of %d), ratio %.2f\n", oursMedian, findMedian, repeat,
                oursMedian / findMedian);
    return 0;
}

// Lets both watchers observe the same burst at the same time and compares the CPU time each spent
// on it. inotifywait is started and ready first, then the DirWatcher is made, the files are
// changed, and both counters are read again once everything has arrived.
int measureReaderCpu(const std::string& root, size_t changeCount)
{
    // Listed before either watcher exists, because walking the tree opens folders, and inotifywait
    // without an event filter reports that too.
    const std::vector<std::string> files = listFiles(root, changeCount);
    if (files.size() < changeCount)
    {
        std::fprintf(stderr, "the tree holds only %zu files\n", files.size());
        return 1;
    }
    // The process id keeps the files of runs at the same time apart.
    const std::string peerOutput = std::filesystem::temp_directory_path() / ("mwbench-inotifywait-" + std::to_string(::getpid()));
    const std::string peerErrors = peerOutput + ".err";
    const pid_t peer = spawnInotifywait(root, peerOutput, peerErrors);
    if (peer < 0)
    {
        std::fprintf(stderr, "inotifywait cannot be started (scripts/install-deps installs inotify-tools)\n");
        return 1;
    }
    // One limit for both waits: what inotifywait needs to set up its watches is taken from the
    // time left for receiving the changes.
    const auto deadline = Clock::now() + 60s;
    while (!fileContains(peerErrors, "Watches established.") && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);

    int status = 0;
    {
        kiv::DirWatcher watcher{kiv::PathString(root.c_str())};
        const std::string readerStat = findReaderThread();
        const std::string peerStat = "/proc/" + std::to_string(peer) + "/schedstat";
        // Read only after the constructor has returned and inotifywait has been waited for, so
        // that the cost of building the watches stays out of the difference.
        const int64_t oursBefore = cpuNanoseconds(readerStat);
        const int64_t peerBefore = cpuNanoseconds(peerStat);

        for (const std::string& file : files) // one change each: written and closed
            std::ofstream(file, std::ios::app) << "y";

        size_t received = 0;
        // Ends after five rounds in a row in which the peer's output did not grow and at least
        // changeCount changes had been received. Any growth sets the count back to 0, so a pause
        // in the middle of the burst does not end the measurement early.
        for (uintmax_t lastSize = 0, stableRounds = 0; stableRounds < 5 && Clock::now() < deadline; std::this_thread::sleep_for(50ms))
        {
            received += watcher.takeChanges([] {}, 50ms).size();
            const uintmax_t size = fileSize(peerOutput);
            stableRounds = size == lastSize && received >= changeCount ? stableRounds + 1 : 0;
            lastSize = size;
        }
        // Covers the reader thread alone; what takeChanges costs on this thread is not included.
        const int64_t ours = cpuNanoseconds(readerStat) - oursBefore;
        const int64_t theirs = cpuNanoseconds(peerStat) - peerBefore;
        if (readerStat.empty() || oursBefore < 0 || peerBefore < 0)
        {
            std::fprintf(stderr, "no schedstat for the reader or the peer\n");
            status = 1;
        }
        else
            std::printf("reader CPU:  DirWatcher %.1f ms for %zu changes reported, inotifywait -m -r %.1f ms, ratio %.2f\n", ours / 1e6, received,
                        theirs / 1e6, static_cast<double>(ours) / static_cast<double>(std::max<int64_t>(theirs, 1)));
    }
    ::kill(peer, SIGTERM);
    ::waitpid(peer, nullptr, 0);
    // Only after waitpid, when inotifywait no longer writes to these files.
    std::filesystem::remove(peerOutput);
    std::filesystem::remove(peerErrors);
    return status;
}

int runWatch(const std::vector<std::string>& args)
{
    try
    {
        if (args.size() == 4 && args[0] == "--create")
            return createTree(args[1], std::stoi(args[2]), std::stoi(args[3]));

        int repeat = 5;
        size_t changes = 10'000;
        std::string root;
        // An option takes the next argument as its value and skips it through ++i. Anything else
        // is the folder, and the last one given wins.
        for (size_t i = 0; i < args.size(); ++i)
            if (args[i] == "--repeat" && i + 1 < args.size())
                repeat = std::max(1, std::stoi(args[++i]));
            else if (args[i] == "--changes" && i + 1 < args.size())
                changes = std::stoul(args[++i]);
            else
                root = args[i];
        if (root.empty())
        {
            std::fprintf(stderr, "usage: mwbench watch [--create DIR FOLDERS FILES] [--repeat N] [--changes N] DIR\n");
            return 2;
        }
        const int status = measureWatchSet(root, repeat);
        return status != 0 ? status : measureReaderCpu(root, changes);
    }
    catch (const kiv::FileError& e)
    {
        std::fprintf(stderr, "%s\n", kiv::utfConvert<std::string>(e.toString()).c_str());
        return 1;
    }
    catch (const kiv::SysError& e)
    {
        std::fprintf(stderr, "%s\n", kiv::utfConvert<std::string>(e.toString()).c_str());
        return 1;
    }
}

const mwbench::BenchCommand watchCommand{"watch", "[--create DIR FOLDERS FILES] [--repeat N] [--changes N] DIR: inotify watch set and reader CPU against find and inotifywait", runWatch};
}
