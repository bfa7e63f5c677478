#include "bench/ftp_mirror_vs_lftp.h"

#include "bench/bench_mirror.h"
#include "bench/bench_timing.h"

#include "kiv/serialize.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace mwbench
{
namespace
{
constexpr time_t TREE_TIME = 1'700'000'000;
constexpr size_t BIG_FILE_SIZE = 50 << 20;

struct TreeFile
{
    std::string relPath;
    size_t size = 0;
};

void setTime(const std::string& path, time_t modTime)
{
    const timespec times[2] = {{modTime, 0}, {modTime, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + path);
}

void writeFile(const std::string& path, size_t size, unsigned seed, time_t modTime)
{
    std::string content(size, '\0');
    for (size_t i = 0; i < size; ++i)
        content[i] = static_cast<char>((i * 131 + seed) * 2654435761u >> 24);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    setTime(path, modTime);
}

// Small files: 10 folders of 20 folders each (210 in all), the files spread evenly over the 200 inner
// ones, 0-16 KiB each. Big files: all of 50 MiB in one folder. The same tree for every run.
std::vector<TreeFile> makeTree(const std::string& root, int files, bool bigFiles)
{
    std::vector<TreeFile> tree;
    ::mkdir(root.c_str(), 0755);
    if (bigFiles)
    {
        for (int i = 0; i < files; ++i)
        {
            TreeFile file{"f" + std::to_string(i) + ".dat", BIG_FILE_SIZE};
            writeFile(root + "/" + file.relPath, file.size, static_cast<unsigned>(i), TREE_TIME);
            tree.push_back(file);
        }
        return tree;
    }
    for (int outer = 0; outer < 10; ++outer)
    {
        ::mkdir((root + "/t" + std::to_string(outer)).c_str(), 0755);
        for (int inner = 0; inner < 20; ++inner)
            ::mkdir((root + "/t" + std::to_string(outer) + "/s" + std::to_string(inner)).c_str(), 0755);
    }
    uint32_t random = 12345;
    for (int i = 0; i < files; ++i)
    {
        random = random * 1664525 + 1013904223;
        const int folder = i % 200;
        TreeFile file{"t" + std::to_string(folder / 20) + "/s" + std::to_string(folder % 20) + "/f" + std::to_string(i) + ".dat",
                      (random >> 8) % (16 * 1024 + 1)};
        writeFile(root + "/" + file.relPath, file.size, static_cast<unsigned>(i), TREE_TIME);
        tree.push_back(file);
    }
    return tree;
}

// Every hundredth file (at least one), a fresh set per round: one byte longer, new content and time.
int changeOnePercent(const std::string& root, std::vector<TreeFile>& tree, int round)
{
    int changed = 0;
    for (size_t i = static_cast<size_t>(round) % 100; i < tree.size(); i += 100, ++changed)
    {
        tree[i].size += 1;
        writeFile(root + "/" + tree[i].relPath, tree[i].size, static_cast<unsigned>(i + 7 * (round + 1)), TREE_TIME + 1000 * (round + 1));
    }
    return changed;
}

// What the server logged from one offset of its log on.
struct ServerCounts
{
    long commands = 0;
    long dataConnections = 0;
    // Waits of 0.9 s or more between a PASV/EPSV and the connection's next command. The server logs a
    // command when it has ended it: a transfer that long (a file of 50 MiB under load) counts too.
    long stalls = 0;
};

std::streamoff logEnd(const std::string& log)
{
    std::ifstream in(log, std::ios::binary | std::ios::ate);
    return in ? static_cast<std::streamoff>(in.tellg()) : 0;
}

ServerCounts countSince(const std::string& log, std::streamoff offset)
{
    ServerCounts counts;
    std::ifstream in(log, std::ios::binary);
    in.seekg(offset);
    std::map<long, double> passiveAt; // by server process: when its last PASV/EPSV was answered
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        long process = 0;
        long seconds = 0;
        long micros = 0;
        std::string command;
        if (!(fields >> process >> seconds >> micros >> command))
            continue;
        if (command.starts_with("OPTS_")) // the server logs the option of an OPTS as a command of its own too
            continue;
        const double at = static_cast<double>(seconds) + static_cast<double>(micros) / 1e6;
        ++counts.commands;
        if (const auto it = passiveAt.find(process); it != passiveAt.end())
        {
            counts.stalls += at - it->second >= 0.9;
            passiveAt.erase(it);
        }
        if (command == "PASV" || command == "EPSV" || command == "PORT" || command == "EPRT")
        {
            ++counts.dataConnections;
            if (command == "PASV" || command == "EPSV")
                passiveAt[process] = at;
        }
    }
    return counts;
}

struct Measured
{
    double seconds = 0;
    ServerCounts counts;
};

template <class Run>
Measured measure(const FtpMirrorBench& bench, Run run)
{
    const std::streamoff offset = logEnd(bench.timedCommandLog);
    Measured m;
    m.seconds = secondsOf(run);
    ::usleep(200'000); // the server's processes log the last commands of a run as they end
    m.counts = countSince(bench.timedCommandLog, offset);
    return m;
}

// The machine is shared: the figures are read with its load.
std::string loadAverage()
{
    std::string load = "?";
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

void printFigure(const char* what, const std::vector<Measured>& ours, const std::vector<Measured>& lftp, int filesPerCount)
{
    std::vector<double> oursSeconds, lftpSeconds;
    for (const Measured& m : ours)
        oursSeconds.push_back(m.seconds);
    for (const Measured& m : lftp)
        lftpSeconds.push_back(m.seconds);
    const double o = median(oursSeconds);
    const double l = median(lftpSeconds);
    const auto perFile = [&](long count) { return static_cast<double>(count) / std::max(filesPerCount, 1); };
    long oursStalls = 0, lftpStalls = 0;
    for (const Measured& m : ours)
        oursStalls += m.counts.stalls;
    for (const Measured& m : lftp)
        lftpStalls += m.counts.stalls;
    std::printf("%-24s ours %7.3f s  lftp %7.3f s  ratio %5.2f | per file: ours %5.2f cmds %4.2f data, lftp %5.2f cmds %4.2f data"
                " | stalls ours %ld lftp %ld\n",
                what, o, l, o / l, perFile(ours.back().counts.commands), perFile(ours.back().counts.dataConnections),
                perFile(lftp.back().counts.commands), perFile(lftp.back().counts.dataConnections), oursStalls, lftpStalls);
    std::fflush(stdout);
}
}

void runFtpMirrorVsLftp(const FtpMirrorBench& bench)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mw-ftp-mirror-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    const std::string local = pattern;
    // The local tree goes however the run ends, also when a side fails.
    const std::unique_ptr<const std::string, void (*)(const std::string*)> removeLocal(
        &local, [](const std::string* folder) { std::system(("rm -rf -- '" + *folder + "'").c_str()); });
    const std::string source = local + "/source";
    std::vector<TreeFile> tree = makeTree(source, bench.files, bench.bigFiles);

    const std::string oursDisk = bench.workFolder + "/mirror-ours";
    const std::string lftpDisk = bench.workFolder + "/mirror-lftp";
    const std::string oursPhrase = "ftp://" + bench.user + "@127.0.0.1:" + std::to_string(bench.port) + "/" + bench.workPath + "/mirror-ours" +
                                   (bench.useTls ? "|ssl" : "") + "|pass64=" + kiv::encodeBase64(bench.password);

    const std::string script = local + "/lftp-script";
    const auto writeLftpScript = [&](int parallelOps)
    {
        std::ofstream(script) << (bench.useTls ? "set ftp:ssl-force true\nset ftp:ssl-protect-data true\n" : "set ftp:ssl-allow no\n")
                              << "set ssl:ca-file " << bench.caFile << "\n"
                              << "set net:max-retries 1\n"
                              << "open -u " << bench.user << "," << bench.password << " -p " << bench.port << " 127.0.0.1\n"
                              << "mirror -R --no-perms --parallel=" << parallelOps << " " << source << " " << bench.workPath << "/mirror-lftp\n";
    };
    const auto runOurs = [&](int parallelOps, int expectedWork)
    {
        const MirrorRun run = mirrorOnce(source, oursPhrase, static_cast<size_t>(parallelOps));
        if (expectedWork >= 0 && run.work != expectedWork)
            std::printf("  (ours found %d items to do, %d expected)\n", run.work, expectedWork);
    };
    const auto runLftp = [&] { runProgram({"lftp", "-f", script}, true); };
    const auto removeTargets = [&] { runProgram({"rm", "-rf", "--", oursDisk, lftpDisk}); };

    std::printf("mirror of %d files of %s onto ProFTPD%s, median of 3 (load average %s)\n", bench.files,
                bench.bigFiles ? "50 MiB in one folder" : "0-16 KiB in 210 folders", bench.useTls ? " over TLS" : "", loadAverage().c_str());
    for (const int parallelOps : bench.parallelOps)
    {
        writeLftpScript(parallelOps);
        const std::string suffix = parallelOps == 1 ? ", 1 op" : ", 8 ops";
        std::vector<Measured> oursFirst, lftpFirst, oursSame, lftpSame, oursChanged, lftpChanged;
        for (int round = 0; round < 3; ++round)
        {
            removeTargets();
            oursFirst.push_back(measure(bench, [&] { runOurs(parallelOps, -1); }));
            lftpFirst.push_back(measure(bench, runLftp));
        }
        printFigure(("first copy" + suffix).c_str(), oursFirst, lftpFirst, bench.files);
        for (int round = 0; round < 3; ++round)
        {
            oursSame.push_back(measure(bench, [&] { runOurs(parallelOps, 0); }));
            lftpSame.push_back(measure(bench, runLftp));
        }
        printFigure(("no change" + suffix).c_str(), oursSame, lftpSame, bench.files);
        int changed = 0;
        for (int round = 0; round < 3; ++round)
        {
            changed = changeOnePercent(source, tree, round + 3 * (parallelOps == 8));
            oursChanged.push_back(measure(bench, [&] { runOurs(parallelOps, changed); }));
            lftpChanged.push_back(measure(bench, runLftp));
        }
        printFigure(("1% changed" + suffix).c_str(), oursChanged, lftpChanged, changed);
    }
    removeTargets();
}
}
