// Recursive traversal of a folder tree, to hold against find DIR -printf '%s %T@\n' on the same warm
// tree: by default through the abstract file system (device factory, local device, parallel traversal
// with --threads workers), with --base through the base library's listing on one thread. --create
// makes a test tree of FOLDERS folders with FILES small files each. --folder-scan runs the
// comparison's scan of one or more base folders (filter, item lists per folder, status) with --threads
// parallel operations per device, each run followed by find over the same folders (medians);
// --exclude gives it a name filter.
//   mwbench scan --create /tmp/tree 2000 50
//   mwbench scan --threads 4 --repeat 5 /tmp/tree
//   mwbench scan --folder-scan --threads 8 --repeat 5 [--exclude '*.tmp'] /tmp/L /tmp/R
#include "bench/bench_registry.h"

#include "afs/abstract.h"
#include "afs/device_factory.h"
#include "base/compare/folder_scan.h"
#include "bench/bench_timing.h"
#include "kiv/dir_traverser.h"
#include "kiv/file_error.h"
#include "kiv/utf.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Times recursive folder listings and prints item counts and seconds, or builds a tree to list.
// runScan reads the arguments and takes one of three routes: createTree, runFolderScan, or its own
// timed loop around scanBase or scanDevice. Both of those add to a Counts that the loop hands them
// by reference and resets before each run, so the printed totals are those of the last run. A
// kiv::FileError thrown in that loop ends the command with status 1. runFolderScan keeps its own
// timings and compares medians with find.
struct Counts
{
    uint64_t files = 0;
    uint64_t folders = 0;
    uint64_t links = 0;
    uint64_t bytes = 0;
};

// Walks the tree with an explicit list of folders still to visit instead of recursion, so a deep
// tree does not use up the call stack. Links are counted but never queued, and the root itself is
// not counted.
void scanBase(const kiv::PathString& root, Counts& counts)
{
    std::vector<kiv::PathString> pending{root};
    while (!pending.empty())
    {
        // Taken out of the vector before the traversal, because the folder callback below appends
        // to the same vector, and a reallocation would leave a reference to its last element
        // dangling.
        const kiv::PathString folder = std::move(pending.back());
        pending.pop_back();
        kiv::traverseFolder(
            folder,
            [&](const kiv::FileInfo& fi) {
                ++counts.files;
                counts.bytes += fi.fileSize;
            },
            [&](const kiv::FolderInfo& fi) {
                ++counts.folders;
                pending.push_back(fi.fullPath);
            },
            [&](const kiv::SymlinkInfo&) { ++counts.links; });
    }
}

// One callback for the whole tree: every call comes on the scanning thread.
struct CountingCallback : mrq::AFS::TraverserCallback, std::enable_shared_from_this<CountingCallback>
{
    explicit CountingCallback(Counts& counts) : counts_(counts) {}

    void onFile(const mrq::AFS::FileInfo& fi) override
    {
        ++counts_.files;
        counts_.bytes += fi.fileSize;
    }
    // Answering skip leaves the link's target out of the walk, which matches scanBase.
    HandleLink onSymlink(const mrq::AFS::SymlinkInfo&) override
    {
        ++counts_.links;
        return HandleLink::skip;
    }
    std::shared_ptr<TraverserCallback> onFolder(const mrq::AFS::FolderInfo&) override
    {
        ++counts_.folders;
        // Subfolders report to this same object, so one set of counters covers the tree.
        // shared_from_this needs the object to be owned by a shared_ptr already, which scanDevice
        // ensures with make_shared.
        return shared_from_this();
    }
    // Throws rather than choosing a HandleError, so an unreadable folder gives no timing for a
    // partly scanned tree; runScan catches the exception.
    HandleError reportFolderError(const ErrorInfo& e) override { throw kiv::FileError(e.msg); }
    HandleError reportItemError(const ErrorInfo& e, const kiv::PathString&) override { throw kiv::FileError(e.msg); }

    // Refers to the caller's object, which must outlive the callback. The increments are plain and
    // rely on the calls coming from one thread.
    Counts& counts_;
};

void scanDevice(const mrq::AbstractPath& root, size_t threads, Counts& counts)
{
    root.afsDevice.ref().traverseFolders({{root.afsPath, std::make_shared<CountingCallback>(counts)}}, threads);
}

// The root must not exist yet, since mkdir fails on an existing folder. The first failure returns
// 1 and leaves in place what was made so far.
int createTree(const std::string& root, int folders, int filesPerFolder)
{
    if (::mkdir(root.c_str(), 0755) != 0)
    {
        std::perror(root.c_str());
        return 1;
    }
    const std::string content(100, 'x');
    for (int d = 0; d < folders; ++d)
    {
        // Two levels: 50 folders per parent, as a real tree nests.
        const std::string parent = root + "/p" + std::to_string(d / 50);
        // The parent is made only by the first folder that belongs in it: d = 100 makes p2, and d
        // = 120 finds it there. With 2000 folders this adds 40 parents, so a scan of the tree
        // counts 2040 folders.
        if (d % 50 == 0 && ::mkdir(parent.c_str(), 0755) != 0)
            return std::perror(parent.c_str()), 1;
        const std::string folder = parent + "/d" + std::to_string(d);
        if (::mkdir(folder.c_str(), 0755) != 0)
            return std::perror(folder.c_str()), 1;
        for (int f = 0; f < filesPerFolder; ++f)
        {
            const std::string file = folder + "/file" + std::to_string(f) + ".dat";
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
                return std::perror(file.c_str()), 1;
            ::close(fd);
        }
    }
    std::printf("created %d folders with %d files each in %s\n", folders, filesPerFolder, root.c_str());
    return 0;
}

int runFolderScan(const std::vector<std::string>& folders, size_t threads, int repeat, const std::string& excludePhrase)
{
    // Without an exclude phrase nothing is filtered; with one, the name filter includes everything
    // by "*" and then leaves out what the phrase matches.
    const mrq::FilterRef filter = excludePhrase.empty() ? mrq::FilterRef(std::make_shared<mrq::NullFilter>())
                                                        : std::make_shared<mrq::NameFilter>(kiv::PathString("*"), kiv::PathString(excludePhrase));
    std::set<mrq::FolderScanKey> keys;
    mrq::DeviceParallelOps ops;
    std::vector<std::string> findArgs = {"find"};
    for (const std::string& folder : folders)
    {
        const mrq::AbstractPath path = mrq::createAbstractPath(kiv::PathString(folder.c_str(), folder.size()));
        keys.insert({path, filter, mrq::SymlinkHandling::exclude});
        // Set for the device of each base folder, since the folders given may lie on different
        // devices.
        mrq::setDeviceParallelOps(ops, path.afsDevice, threads);
        findArgs.push_back(folder);
    }
    // Appended after the loop because find expects its starting folders before the expression.
    findArgs.insert(findArgs.end(), {"-printf", "%s %T@\n"});

    std::vector<double> scanSeconds;
    std::vector<double> findSeconds;
    size_t items = 0;
    for (int run = 0; run < repeat; ++run)
    {
        // Declared outside the timed lambda, so that freeing the results is not charged to the
        // scan.
        mrq::FolderScanResults results;
        int counted = 0;
        scanSeconds.push_back(mwbench::secondsOf([&] {
            // Errors are answered with ignore, so an unreadable folder does not stop the run. The
            // status callback overwrites counted at each call, which leaves the last reported
            // number.
            results = mrq::traverseFoldersParallel(keys, ops, [](const mrq::PhaseCallback::ErrorInfo&) { return mrq::PhaseCallback::Response::ignore; },
                                                   [&](const std::wstring&, int itemsScanned) { counted = itemsScanned; }, std::chrono::milliseconds(25));
        }));
        items = static_cast<size_t>(counted);
        findSeconds.push_back(mwbench::secondsOf([&] { mwbench::runProgram(findArgs, true); }));
    }
    const double scan = mwbench::median(scanSeconds);
    const double find = mwbench::median(findSeconds);
    std::printf("mode    comparison scan, %zu parallel operation(s) per device%s\n", threads, excludePhrase.empty() ? "" : ", name filter");
    std::printf("items   %zu\n", items);
    std::printf("scan    %.3f s (median of %d)\n", scan, repeat);
    std::printf("find    %.3f s (median of %d)\n", find, repeat);
    // Below 1 the scan was faster than find: 0.3 s against 0.6 s prints 0.50.
    std::printf("ratio   %.2f\n", scan / find);
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: mwbench scan [--base | --threads N] [--repeat N] PHRASE\n"
                         "       mwbench scan --folder-scan [--threads N] [--repeat N] [--exclude PHRASE] FOLDER...\n"
                         "       mwbench scan --create DIR FOLDERS FILES\n");
    return 2;
}

int runScan(const std::vector<std::string>& args)
{
    // Matches only with exactly three values after it. With fewer or more, the words end up among
    // the phrases below and lead to the usage text.
    if (args.size() == 4 && args[0] == "--create")
        return createTree(args[1], std::stoi(args[2]), std::stoi(args[3]));

    bool baseLibrary = false;
    bool folderScan = false;
    size_t threads = 1;
    int repeat = 1;
    std::string excludePhrase;
    std::vector<std::string> phrases;
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--base")
            baseLibrary = true;
        else if (args[i] == "--folder-scan")
            folderScan = true;
        else if (args[i] == "--threads" && i + 1 < args.size())
            threads = std::max(1, std::stoi(args[++i]));
        else if (args[i] == "--repeat" && i + 1 < args.size())
            repeat = std::max(1, std::stoi(args[++i]));
        else if (args[i] == "--exclude" && i + 1 < args.size())
            excludePhrase = args[++i];
        else
            phrases.push_back(args[i]);
    // Several folders and an exclude phrase are accepted only with --folder-scan, which in turn
    // cannot be combined with --base.
    if (phrases.empty() || (!folderScan && phrases.size() > 1) || (!folderScan && !excludePhrase.empty()) || (folderScan && baseLibrary))
        return usage();
    if (folderScan)
        return runFolderScan(phrases, threads, repeat, excludePhrase);
    const std::string& phrase = phrases.front();

    const kiv::PathString phraseText(phrase.c_str(), phrase.size());
    std::vector<double> seconds;
    Counts counts;
    try
    {
        const mrq::AbstractPath root = mrq::createAbstractPath(phraseText);
        for (int run = 0; run < repeat; ++run)
        {
            counts = Counts();
            const auto start = std::chrono::steady_clock::now();
            if (baseLibrary)
                scanBase(phraseText, counts);
            else
                scanDevice(root, threads, counts);
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    catch (const kiv::FileError& e)
    {
        std::fprintf(stderr, "%s\n", kiv::utfConvert<std::string>(e.toString()).c_str());
        return 1;
    }
    // Sorting puts the fastest run first and the median in the middle; with an even number of runs
    // the upper of the two middle values is printed, for 4 runs the third fastest.
    std::sort(seconds.begin(), seconds.end());

    // The temporary string behind c_str() lives until the end of the whole printf statement.
    std::printf("mode    %s\n", baseLibrary ? "base library, 1 thread" : ("device, " + std::to_string(threads) + " thread(s)").c_str());
    std::printf("items   %" PRIu64 " (%" PRIu64 " files, %" PRIu64 " folders, %" PRIu64 " links)\n",
                counts.files + counts.folders + counts.links, counts.files, counts.folders, counts.links);
    std::printf("bytes   %" PRIu64 "\n", counts.bytes);
    std::printf("seconds %.3f (best of %d; median %.3f)\n", seconds.front(), repeat, seconds[seconds.size() / 2]);
    return 0;
}

const mwbench::BenchCommand scanCommand{"scan", "[--base | --threads N | --folder-scan ...] [--repeat N] PHRASE: traverse a folder tree recursively",
                                        runScan};
}
