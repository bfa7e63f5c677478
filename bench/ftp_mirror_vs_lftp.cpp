#include "bench/ftp_mirror_vs_lftp.h"

#include "bench/bench_mirror.h"
#include "bench/bench_timing.h"
#include "bench/ftp_batch_program.h"

#include "kiv/serialize.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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

// What the server logged from one offset of its log on: its commands with their times (each logged
// when the server has ended it) and the server process (one per connection) that ran them.
struct LoggedCommand
{
    long process = 0;
    double at = 0; // seconds since 1970
    std::string command;
};

std::streamoff logEnd(const std::string& log)
{
    std::ifstream in(log, std::ios::binary | std::ios::ate);
    return in ? static_cast<std::streamoff>(in.tellg()) : 0;
}

std::vector<LoggedCommand> commandsSince(const std::string& log, std::streamoff offset)
{
    std::vector<LoggedCommand> commands;
    std::ifstream in(log, std::ios::binary);
    in.seekg(offset);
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
        commands.push_back({process, static_cast<double>(seconds) + static_cast<double>(micros) / 1e6, command});
    }
    return commands;
}

struct ServerCounts
{
    long commands = 0;
    long dataConnections = 0;
    // Waits of 0.9 s or more between a PASV/EPSV and the connection's next command. The server logs a
    // command when it has ended it: a transfer that long (a file of 50 MiB under load) counts too.
    long stalls = 0;
};

ServerCounts countCommands(const std::vector<LoggedCommand>& commands)
{
    ServerCounts counts;
    std::map<long, double> passiveAt; // by server process: when its last PASV/EPSV was answered
    for (const LoggedCommand& c : commands)
    {
        ++counts.commands;
        if (const auto it = passiveAt.find(c.process); it != passiveAt.end())
        {
            counts.stalls += c.at - it->second >= 0.9;
            passiveAt.erase(it);
        }
        if (c.command == "PASV" || c.command == "EPSV" || c.command == "PORT" || c.command == "EPRT")
        {
            ++counts.dataConnections;
            if (c.command == "PASV" || c.command == "EPSV")
                passiveAt[c.process] = c.at;
        }
    }
    return counts;
}

double secondsSince1970(const timespec& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9; }

// Where the time of one run of the program went, in seconds, read from the server's log, the time of
// its log file and its launch and exit: each phase ends where the next begins.
struct Phases
{
    double startUp = 0;        // launch to the first command the server ended: the process's start, its settings, the connection, the greeting
    double login = 0;          // to the first listing: the login and the checks of the folders
    double listing = 0;        // to the last listing
    double compareAndCopy = 0; // to the log file written: the comparison, the copies and the log
    double afterLog = 0;       // to the first QUIT: the run's record, the summary, the settings
    double sessionsEnd = 0;    // to the last QUIT
    double exit = 0;           // to the process's end
};

Phases phasesOf(const ProgramRun& run, const std::vector<LoggedCommand>& commands)
{
    const double launched = secondsSince1970(run.launched);
    const double ended = secondsSince1970(run.ended);
    std::optional<double> first, listStart, listEnd, firstQuit, lastQuit;
    for (const LoggedCommand& c : commands)
    {
        first = std::min(first.value_or(c.at), c.at);
        if (c.command == "MLSD" || c.command == "LIST" || c.command == "NLST")
        {
            listStart = std::min(listStart.value_or(c.at), c.at);
            listEnd = std::max(listEnd.value_or(c.at), c.at);
        }
        if (c.command == "QUIT")
        {
            firstQuit = std::min(firstQuit.value_or(c.at), c.at);
            lastQuit = std::max(lastQuit.value_or(c.at), c.at);
        }
    }
    struct stat logStat{};
    const std::optional<double> logWritten =
        !run.logFile.empty() && ::stat(run.logFile.c_str(), &logStat) == 0 ? std::optional(secondsSince1970(logStat.st_mtim)) : std::nullopt;

    // Each point no earlier than the one before: a phase that did not happen (no listing of a folder
    // that is not there yet, no QUIT) takes no time.
    std::vector<double> points{launched};
    for (const std::optional<double>& point : {first, listStart, listEnd, logWritten, firstQuit, lastQuit, std::optional(ended)})
        points.push_back(std::clamp(point.value_or(points.back()), points.back(), ended));
    return {points[1] - points[0], points[2] - points[1], points[3] - points[2], points[4] - points[3],
            points[5] - points[4], points[6] - points[5], points[7] - points[6]};
}

struct Measured
{
    double seconds = 0;
    ServerCounts counts;
    std::optional<Phases> phases; // of a run of the installed program
};

// The figures of one way of mirroring: the engine in this process, lftp, or an installed program.
struct Side
{
    std::string label;
    std::string diskFolder; // its target, removed before each first copy
    // One mirror with this many operations at a time, for a pass that must find this much to do
    // (-1: any); seconds and, for the program, the run to dissect.
    std::function<std::pair<double, std::optional<ProgramRun>>(int parallelOps, int expectedWork)> run;
};

// The processes serving connections: the children of the server's main process.
size_t countServerChildren(int serverPid)
{
    std::ifstream in("/proc/" + std::to_string(serverPid) + "/task/" + std::to_string(serverPid) + "/children");
    size_t children = 0;
    for (long pid = 0; in >> pid;)
        ++children;
    return children;
}

// Until the server has ended every connection of the run, this process's idle ones closed first (then
// it has also logged their last commands), and a while longer: ProFTPD still holds back the greeting
// of a connection opened up to 0.4 s after the last one's process ended.
void waitForTheServersEnd(const FtpMirrorBench& bench)
{
    if (bench.closeOwnConnections)
        bench.closeOwnConnections();
    if (bench.serverPid <= 0)
    {
        ::usleep(200'000); // the server's processes log the last commands of a run as they end
        return;
    }
    for (int i = 0; i < 1000 && countServerChildren(bench.serverPid) > 0; ++i)
        ::usleep(10'000);
    ::usleep(600'000);
}

// Logged-in connections of other users, idle while a side runs, as on a server that others use too.
class OtherClients
{
public:
    OtherClients(const FtpMirrorBench& bench)
    {
        try
        {
            for (int i = 0; i < bench.otherClients; ++i)
            {
                const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (fd < 0)
                    throw std::runtime_error("socket failed");
                sockets_.push_back(fd);
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_port = htons(static_cast<uint16_t>(bench.port));
                address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
                    throw std::runtime_error("an other client cannot connect");
                expectReply(fd, "220");
                sendLine(fd, "USER " + bench.user);
                expectReply(fd, "331");
                sendLine(fd, "PASS " + bench.password);
                expectReply(fd, "230");
            }
        }
        catch (...)
        {
            closeAll();
            throw;
        }
    }
    ~OtherClients() { closeAll(); }
    OtherClients(const OtherClients&) = delete;
    OtherClients& operator=(const OtherClients&) = delete;

private:
    static void sendLine(int fd, const std::string& line)
    {
        const std::string bytes = line + "\r\n";
        if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("an other client cannot send");
    }
    // Up to the reply's last line, "ddd text".
    static void expectReply(int fd, const char* code)
    {
        std::string line;
        for (char c = 0;;)
        {
            if (::recv(fd, &c, 1, 0) != 1)
                throw std::runtime_error("an other client lost its connection");
            if (c != '\n')
            {
                line += c;
                continue;
            }
            if (line.size() >= 4 && line[3] == ' ')
            {
                if (!line.starts_with(code))
                    throw std::runtime_error("an other client got " + line);
                return;
            }
            line.clear();
        }
    }
    void closeAll()
    {
        for (const int fd : sockets_)
            ::close(fd);
        sockets_.clear();
    }

    std::vector<int> sockets_;
};

Measured measure(const FtpMirrorBench& bench, const Side& side, int parallelOps, int expectedWork)
{
    std::optional<OtherClients> others(std::in_place, bench);
    const std::streamoff offset = logEnd(bench.timedCommandLog);
    const auto [seconds, programRun] = side.run(parallelOps, expectedWork);
    others.reset();
    waitForTheServersEnd(bench);
    const std::vector<LoggedCommand> commands = commandsSince(bench.timedCommandLog, offset);
    Measured m{seconds, countCommands(commands), std::nullopt};
    if (programRun)
        m.phases = phasesOf(*programRun, commands);
    return m;
}

// The machine is shared: the figures are read with its load.
std::string loadAverage()
{
    std::string load = "?";
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

void printFigure(const std::string& what, const Side& oursSide, const std::vector<Measured>& ours, const Side& peerSide,
                 const std::vector<Measured>& peer, int filesPerCount)
{
    std::vector<double> oursSeconds, peerSeconds;
    for (const Measured& m : ours)
        oursSeconds.push_back(m.seconds);
    for (const Measured& m : peer)
        peerSeconds.push_back(m.seconds);
    const double o = median(oursSeconds);
    const double p = median(peerSeconds);
    const auto perFile = [&](long count) { return static_cast<double>(count) / std::max(filesPerCount, 1); };
    long oursStalls = 0, peerStalls = 0;
    for (const Measured& m : ours)
        oursStalls += m.counts.stalls;
    for (const Measured& m : peer)
        peerStalls += m.counts.stalls;
    std::printf("%-24s %-9s %7.3f s  %-15s %7.3f s  ratio %5.2f | per file: %5.2f cmds %4.2f data, peer %5.2f cmds %4.2f data"
                " | stalls %ld, peer %ld | load %s\n",
                what.c_str(), oursSide.label.c_str(), o, peerSide.label.c_str(), p, o / p, perFile(ours.back().counts.commands),
                perFile(ours.back().counts.dataConnections), perFile(peer.back().counts.commands), perFile(peer.back().counts.dataConnections),
                oursStalls, peerStalls, loadAverage().c_str());
    if (const std::optional<Phases>& ph = ours.back().phases)
        std::printf("%-24s   its last run: start-up %.3f, login and checks %.3f, listing %.3f, comparison and copies up to the log %.3f,"
                    " summary and settings %.3f, end of sessions %.3f, exit %.3f s\n",
                    "", ph->startUp, ph->login, ph->listing, ph->compareAndCopy, ph->afterLog, ph->sessionsEnd, ph->exit);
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

    const auto phraseOf = [&](const std::string& folderName)
    {
        return "ftp://" + bench.user + "@127.0.0.1:" + std::to_string(bench.port) + "/" + bench.workPath + "/" + folderName +
               (bench.useTls ? "|ssl" : "") + "|pass64=" + kiv::encodeBase64(bench.password);
    };
    const auto writeLftpScript = [&](const std::string& script, const std::string& mirrorOptions, int parallelOps, const std::string& folderName)
    {
        std::ofstream(script) << (bench.useTls ? "set ftp:ssl-force true\nset ftp:ssl-protect-data true\n" : "set ftp:ssl-allow no\n")
                              << "set ssl:ca-file " << bench.caFile << "\n"
                              << "set net:max-retries 1\n"
                              << "open -u " << bench.user << "," << bench.password << " -p " << bench.port << " 127.0.0.1\n"
                              << "mirror -R " << mirrorOptions << " --parallel=" << parallelOps << " " << source << " " << bench.workPath << "/"
                              << folderName << "\n";
    };
    const auto timed = [](const std::function<void()>& run) { return std::pair(secondsOf(run), std::optional<ProgramRun>()); };

    // The engine in this process (its sessions closed after each run) against lftp without
    // permissions, which it does not write either; each installed program, a process per run, against
    // lftp as a user runs it.
    std::vector<Side> sides;
    sides.push_back({"engine", bench.workFolder + "/mirror-ours", [&](int parallelOps, int expectedWork)
    {
        int work = 0;
        const auto result = timed([&] { work = mirrorOnce(source, phraseOf("mirror-ours"), static_cast<size_t>(parallelOps)).work; });
        if (expectedWork >= 0 && work != expectedWork)
            std::printf("  (the engine found %d items to do, %d expected)\n", work, expectedWork);
        return result;
    }});
    const std::string noPermsScript = local + "/lftp-no-perms";
    sides.push_back({"lftp --no-perms", bench.workFolder + "/mirror-lftp",
                     [&](int, int) { return timed([&] { runProgram({"lftp", "-f", noPermsScript}, true); }); }});

    std::vector<std::string> installations = bench.programs;
    if (installations.empty())
        installations.push_back(installThisBuild(local + "/this-build"));
    std::vector<BatchProgram> programs;
    for (const std::string& installation : installations)
        programs.emplace_back(installation, local + "/program-" + std::to_string(programs.size() + 1), bench.caFile);
    for (size_t i = 0; i < programs.size(); ++i)
    {
        const std::string folderName = "mirror-program-" + std::to_string(i + 1);
        const std::string label = programs.size() == 1 ? "program" : "program " + std::to_string(i + 1);
        sides.push_back({label, bench.workFolder + "/" + folderName, [&, i, folderName](int parallelOps, int expectedWork)
        {
            const ProgramRun run = programs[i].run(programs[i].writeMirrorJob(source, phraseOf(folderName), parallelOps));
            if (expectedWork >= 0 && run.work != expectedWork)
                std::printf("  (%s found %d items to do, %d expected)\n", programs[i].name().c_str(), run.work, expectedWork);
            return std::pair(run.seconds, std::optional(run));
        }});
    }
    const std::string userScript = local + "/lftp-as-a-user";
    sides.push_back({"lftp", bench.workFolder + "/mirror-lftp-user",
                     [&](int, int) { return timed([&] { runProgram({"lftp", "-f", userScript}, true); }); }});
    const size_t peerOfPrograms = sides.size() - 1;

    const auto removeTargets = [&]
    {
        std::vector<std::string> rm{"rm", "-rf", "--"};
        for (const Side& side : sides)
            rm.push_back(side.diskFolder);
        runProgram(rm);
    };

    std::printf("mirror of %d files of %s onto ProFTPD%s, median of 3 rounds, the sides of a round in rotated order (load average %s)\n",
                bench.files, bench.bigFiles ? "50 MiB in one folder" : "0-16 KiB in 210 folders", bench.useTls ? " over TLS" : "", loadAverage().c_str());
    if (bench.otherClients > 0)
        std::printf("  %d other clients logged in and idle during every run\n", bench.otherClients);
    std::printf("  engine: the comparison and synchronisation in this process, its logins included, against lftp mirror -R --no-perms\n");
    for (size_t i = 0; i < programs.size(); ++i)
        std::printf("  %s: %s, installed, one process per run from launch to exit, against lftp -f with mirror -R --delete\n",
                    sides[2 + i].label.c_str(), programs[i].name().c_str());
    for (const int parallelOps : bench.parallelOps)
    {
        writeLftpScript(noPermsScript, "--no-perms", parallelOps, "mirror-lftp");
        writeLftpScript(userScript, "--delete", parallelOps, "mirror-lftp-user");
        const std::string suffix = ", " + std::to_string(parallelOps) + (parallelOps == 1 ? " op" : " ops");
        // Each round runs every side once, starting with the next side each time.
        const auto runRounds = [&](const std::string& what, const std::function<int(int round)>& prepare, const std::function<int()>& filesPerCount)
        {
            std::vector<std::vector<Measured>> results(sides.size());
            for (int round = 0; round < 3; ++round)
            {
                const int expectedWork = prepare(round);
                for (size_t k = 0; k < sides.size(); ++k)
                {
                    const size_t s = (static_cast<size_t>(round) + k) % sides.size();
                    results[s].push_back(measure(bench, sides[s], parallelOps, expectedWork));
                }
            }
            printFigure(what + suffix, sides[0], results[0], sides[1], results[1], filesPerCount());
            for (size_t i = 0; i < programs.size(); ++i)
                printFigure("", sides[2 + i], results[2 + i], sides[peerOfPrograms], results[peerOfPrograms], filesPerCount());
        };
        const auto allFiles = [&] { return bench.files; };
        runRounds("first copy", [&](int)
        {
            removeTargets();
            return -1;
        }, allFiles);
        runRounds("no change", [](int) { return 0; }, allFiles);
        int changed = 0;
        runRounds("1% changed", [&](int round)
        {
            changed = changeOnePercent(source, tree, round + 3 * (parallelOps == 8));
            return changed;
        }, [&] { return changed; });
    }
    removeTargets();
}
}
