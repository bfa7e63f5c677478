// The synchronisation against its peers.
//   mwbench sync --latency [FILES]   1,000 files created on an in-memory device that takes 20 ms for
//       every call, with 8 workers, against the ideal overlap (the device's calls times 20 ms / 8);
//       limit 1.5.
//   mwbench sync --create L [FILES]  a source tree of 100,000 files of 1,000 bytes, 100 per folder
//   mwbench sync --once L R [OPS]    one mirror of L into R with 8 (or OPS) parallel operations, for
//       a profiler
//   mwbench sync --update L WORK     the update of every file below (with 1 and 8 operations) alone
//   mwbench sync L WORK              against its peers in the same run: the first mirror of L into
//       WORK, comparison included, with 1, 4 and 8 parallel operations, medians of five rounds that
//       alternate with rsync -a and cp -a (limits with 8 operations: 0.40x rsync -a, 0.60x cp -a; and
//       1 operation at least 5x the time of 8); then, fastest of three alternating with rsync -a, the
//       re-run that finds nothing to do (limit 0.5); then, medians of five rounds with 1 and 8
//       operations alternating with rsync -a, the run after every source file got a new time, which
//       overwrites them all (reported: each overwrite asks the storage about the source and the old
//       target once more); then one 1 GiB file made in WORK against cp (limit 1.05). WORK is emptied
//       afterwards.
#include "bench/bench_callback.h"
#include "bench/bench_mirror.h"
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"

#include "afs/tests/mem_fs_testutil.h"
#include "base/path_filter.h"
#include "base/sync/folder_pair_syncer.h"
#include "base/sync/sync_statistics.h"
#include "base/sync/synchronize.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <ftw.h>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
int runSyncLatency(const std::vector<std::string>& args)
{
    const int files = args.size() > 1 ? std::stoi(args[1]) : 1000;
    constexpr size_t workers = 8;
    const std::chrono::milliseconds latency(20);

    mrq::test::MemFsOptions slow;
    slow.latency = latency;
    const mrq::test::MemVolume left("bench-left");
    const mrq::test::MemVolume right("bench-right", slow);
    mrq::BaseFolderPair base(left.root, mrq::FolderAvailability::available, right.root, mrq::FolderAvailability::available,
                             std::make_shared<mrq::NullFilter>(), mrq::CompareVariant::timeAndSize, 2, {});
    for (int i = 0; i < files; ++i)
    {
        const mrq::PathString name(("file " + std::to_string(i)).c_str());
        left.device.addFile(name, "content", 1000);
        base.addFileLeftOnly(name, {1000, 7, 0, false}).setSyncDir(mrq::SyncDirection::right);
    }

    bool warned = false;
    bool warnSwitch = true;
    mrq::DeletionHandler delLeft(left.root, warned, warnSwitch, mrq::DeletionPolicy::permanent, left.root, mrq::VersioningStyle::replace, 0);
    mrq::DeletionHandler delRight(right.root, warned, warnSwitch, mrq::DeletionPolicy::permanent, right.root, mrq::VersioningStyle::replace, 0);
    mwbench::QuietCallback callback;
    const auto start = std::chrono::steady_clock::now();
    mrq::FolderPairSyncer::runSync({false, false, true, nullptr, delLeft, delRight, workers}, base, callback);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const size_t calls = right.device.getTotalCallCount();
    const double ideal = static_cast<double>(calls) * std::chrono::duration<double>(latency).count() / workers;
    std::printf("sync --latency: %d creates, %zu device calls at %lld ms, %zu workers\n", files, calls,
                static_cast<long long>(latency.count()), workers);
    std::printf("  wall %.2f s, ideal overlap %.2f s, ratio %.2f (limit 1.50)\n", wall, ideal, wall / ideal);
    return wall <= 1.5 * ideal ? 0 : 1;
}

using mwbench::MirrorRun;
using mwbench::median;
using mwbench::mirrorOnce;
using mwbench::runProgram;
using mwbench::secondsOf;

int createTree(const std::string& root, int files)
{
    const std::string content(1000, 'x');
    constexpr int filesPerFolder = 100;
    if (::mkdir(root.c_str(), 0755) != 0)
        return std::perror(root.c_str()), 1;
    std::string folder;
    for (int i = 0; i < files; ++i)
    {
        if (i % filesPerFolder == 0)
        {
            const int d = i / filesPerFolder;
            const std::string parent = root + "/p" + std::to_string(d / 100);
            if (d % 100 == 0 && ::mkdir(parent.c_str(), 0755) != 0)
                return std::perror(parent.c_str()), 1;
            folder = parent + "/d" + std::to_string(d);
            if (::mkdir(folder.c_str(), 0755) != 0)
                return std::perror(folder.c_str()), 1;
        }
        const std::string file = folder + "/file" + std::to_string(i % filesPerFolder) + ".dat";
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
            return std::perror(file.c_str()), 1;
        ::close(fd);
    }
    std::printf("created %s with %d files, %d per folder\n", root.c_str(), files, filesPerFolder);
    return 0;
}

void removeTree(const std::string& path) { runProgram({"rm", "-rf", "--", path}); }

time_t touchTime = 0; // nftw's callback takes no context

// Every file of the tree gets the modification time, so that the next mirror overwrites it.
void setFileTimes(const std::string& root, time_t modTime)
{
    touchTime = modTime;
    const auto touch = [](const char* path, const struct stat*, int type, FTW*)
    {
        const timespec times[2] = {{touchTime, 0}, {touchTime, 0}};
        return type == FTW_F && ::utimensat(AT_FDCWD, path, times, AT_SYMLINK_NOFOLLOW) != 0 ? -1 : 0;
    };
    if (::nftw(root.c_str(), touch, 64, FTW_PHYS) != 0)
        throw std::runtime_error("cannot set the times below " + root);
}

double rsyncOnce(const std::string& left, const std::string& right)
{
    return secondsOf([&] { runProgram({"rsync", "-a", "--", left + "/", right + "/"}); });
}

// Into a target that does not exist yet, as a first mirror finds it.
double cpArchiveOnce(const std::string& source, const std::string& target)
{
    return secondsOf([&] { runProgram({"cp", "-a", "--", source, target}); });
}

bool reportRatio(const char* what, double ours, double peer, const char* peerName, double limit)
{
    std::printf("%-28s %8.3f s, %s %8.3f s, ratio %.2f (limit %.2f)\n", what, ours, peerName, peer, ours / peer, limit);
    return ours <= limit * peer;
}

int writeBigFile(const std::string& path, int mebibytes)
{
    std::vector<char> block(1 << 20);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::perror(path.c_str()), 1;
    for (int i = 0; i < mebibytes; ++i)
    {
        for (size_t k = 0; k < block.size(); k += 8)
            block[k] = static_cast<char>((i * 131 + k) * 2654435761u >> 24);
        if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
            return std::perror(path.c_str()), ::close(fd), 1;
    }
    ::close(fd);
    return 0;
}

// Medians of five rounds: each worker count in turn mirrors after every source file got a new time,
// which overwrites them all, and rsync -a does the same to its own copy after each. Both targets hold
// a mirror of the source already.
void updateEveryFile(const std::string& source, const std::string& oursTarget, const std::string& rsyncTarget)
{
    constexpr size_t opsCounts[] = {1, 8};
    std::vector<double> ours[std::size(opsCounts)], rsync;
    int updates = 0;
    time_t step = 0;
    for (int round = 0; round < 5; ++round)
        for (size_t k = 0; k < std::size(opsCounts); ++k)
        {
            setFileTimes(source, std::time(nullptr) + 100 * ++step); // steps beyond the comparison's tolerance
            ::sync();
            const MirrorRun update = mirrorOnce(source, oursTarget, opsCounts[k]);
            updates = update.work;
            ours[k].push_back(update.seconds);
            ::sync();
            rsync.push_back(rsyncOnce(source, rsyncTarget));
        }
    const double medianRsync = median(rsync);
    std::printf("update: %d items to overwrite, medians of %zu rounds\n", updates, ours[0].size());
    for (size_t k = 0; k < std::size(opsCounts); ++k)
    {
        const std::string what = "update, " + std::to_string(opsCounts[k]) + (opsCounts[k] == 1 ? " operation" : " operations");
        std::printf("%-28s %8.3f s, %s %8.3f s, ratio %.2f\n", what.c_str(), median(ours[k]), "rsync -a", medianRsync,
                    median(ours[k]) / medianRsync);
    }
}

// Mirrors of the source made for the update alone, by us and by rsync -a, emptied afterwards.
int runSyncUpdate(const std::string& source, const std::string& work)
{
    if (::mkdir(work.c_str(), 0755) != 0 && errno != EEXIST)
        return std::perror(work.c_str()), 1;
    const std::string oursTarget = work + "/mirror";
    const std::string rsyncTarget = work + "/rsync";
    removeTree(oursTarget);
    removeTree(rsyncTarget);
    mirrorOnce(source, oursTarget, 8);
    rsyncOnce(source, rsyncTarget);
    updateEveryFile(source, oursTarget, rsyncTarget);
    removeTree(oursTarget);
    removeTree(rsyncTarget);
    return 0;
}

int runSyncLocal(const std::string& source, const std::string& work)
{
    if (::mkdir(work.c_str(), 0755) != 0 && errno != EEXIST)
        return std::perror(work.c_str()), 1;
    const std::string oursTarget = work + "/mirror";
    const std::string rsyncTarget = work + "/rsync";
    const std::string cpTarget = work + "/cp";
    bool withinLimits = true;

    runProgram({"find", source}, true); // warm
    constexpr size_t opsCounts[] = {1, 4, 8};
    std::vector<double> firstOurs[std::size(opsCounts)], firstRsync, firstCp;
    int firstWork = 0;
    for (int round = 0; round < 5; ++round)
    {
        for (size_t k = 0; k < std::size(opsCounts); ++k)
        {
            removeTree(oursTarget);
            ::sync(); // the write-back of the last run is not charged to this one
            const MirrorRun run = mirrorOnce(source, oursTarget, opsCounts[k]);
            firstOurs[k].push_back(run.seconds);
            firstWork = run.work;
        }
        removeTree(rsyncTarget);
        ::sync();
        firstRsync.push_back(rsyncOnce(source, rsyncTarget));
        removeTree(cpTarget);
        ::sync();
        firstCp.push_back(cpArchiveOnce(source, cpTarget));
    }
    removeTree(cpTarget);
    const double medianRsync = median(firstRsync);
    const double medianCp = median(firstCp);
    std::printf("first mirror: %d items to create, medians of %zu rounds\n", firstWork, firstRsync.size());
    for (size_t k = 0; k < std::size(opsCounts); ++k)
    {
        const std::string what = "first mirror, " + std::to_string(opsCounts[k]) + (opsCounts[k] == 1 ? " operation" : " operations");
        const double ours = median(firstOurs[k]);
        if (opsCounts[k] == 8)
        {
            withinLimits &= reportRatio(what.c_str(), ours, medianRsync, "rsync -a", 0.40);
            withinLimits &= reportRatio(what.c_str(), ours, medianCp, "cp -a", 0.60);
        }
        else
            std::printf("%-28s %8.3f s, ratio %.2f to rsync -a, %.2f to cp -a\n", what.c_str(), ours, ours / medianRsync, ours / medianCp);
    }
    const double scaling = median(firstOurs[0]) / median(firstOurs[2]);
    std::printf("%-28s %8.2fx (limit at least 5.00x)\n", "first mirror, 1 to 8 ops", scaling);
    withinLimits &= scaling >= 5.0;

    double bestAgain = 1e9, bestRsyncAgain = 1e9;
    for (int i = 0; i < 3; ++i)
    {
        const MirrorRun again = mirrorOnce(source, oursTarget, 8);
        if (again.work != 0)
            return std::fprintf(stderr, "the re-run found %d items to do\n", again.work), 1;
        bestAgain = std::min(bestAgain, again.seconds);
        bestRsyncAgain = std::min(bestRsyncAgain, rsyncOnce(source, rsyncTarget));
    }
    withinLimits &= reportRatio("re-run, nothing to do", bestAgain, bestRsyncAgain, "rsync -a", 0.5);

    updateEveryFile(source, oursTarget, rsyncTarget);
    removeTree(oursTarget);
    removeTree(rsyncTarget);

    const std::string bigSource = work + "/big-source";
    const std::string bigOurs = work + "/big-mirror";
    const std::string bigCp = work + "/big-cp";
    if (::mkdir(bigSource.c_str(), 0755) != 0 || writeBigFile(bigSource + "/file", 1024) != 0)
        return std::perror(bigSource.c_str()), 1;
    double bestBig = 1e9, bestCp = 1e9;
    for (int i = 0; i < 3; ++i)
    {
        removeTree(bigOurs);
        bestBig = std::min(bestBig, mirrorOnce(bigSource, bigOurs, 8).seconds);
        removeTree(bigCp);
        bestCp = std::min(bestCp, secondsOf([&] { mwbench::runCp(bigSource + "/file", bigCp); }));
    }
    withinLimits &= reportRatio("one 1 GiB file", bestBig, bestCp, "cp", 1.05);
    for (const std::string& path : {bigSource, bigOurs, bigCp})
        removeTree(path);
    return withinLimits ? 0 : 1;
}

int runSync(const std::vector<std::string>& args)
{
    if (!args.empty() && args[0] == "--latency")
        return runSyncLatency(args);
    if (args.size() >= 2 && args[0] == "--create")
        return createTree(args[1], args.size() > 2 ? std::stoi(args[2]) : 100'000);
    if (args.size() >= 3 && args[0] == "--once")
    {
        const MirrorRun run = mirrorOnce(args[1], args[2], args.size() > 3 ? std::stoul(args[3]) : 8);
        std::printf("one mirror: %d items, %.3f s\n", run.work, run.seconds);
        return 0;
    }
    if (args.size() == 3 && args[0] == "--update")
        return runSyncUpdate(args[1], args[2]);
    if (args.size() == 2 && !args[0].starts_with("--"))
        return runSyncLocal(args[0], args[1]);
    std::fprintf(stderr, "usage: mwbench sync --latency [FILES] | --create L [FILES] | --once L R [OPS] | --update L WORK | L WORK\n");
    return 2;
}

const mwbench::BenchCommand syncCommand{"sync", "--latency [FILES] | --create L [FILES] | --once L R [OPS] | --update L WORK | L WORK: the synchronisation "
                                                "against the ideal overlap, rsync -a and cp",
                                        runSync};
}
