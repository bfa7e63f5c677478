// The FTP half of the mirror benchmark: one generated tree of small or of big files mirrored onto a local
// FTP server, with 1 and 8 parallel operations: the first copy, a run that finds nothing to do and a
// run after 1% of the files changed. The engine in this process (comparison and synchronisation, as a
// batch job runs them) against `lftp mirror -R --parallel=N --no-perms`, and the installed program, one
// process per run as cron starts a batch job (bench/ftp_batch_program.h), against lftp -f with
// `mirror -R --delete --parallel=N` as a user runs it (permissions as lftp sets them by default). Per
// figure the median of three rounds, each running every side once, starting with the next side each
// round, each on a server without connections of another side, neither closing ones (ProFTPD takes
// up to a second after a client has gone, and 0.4 s more) nor idle ones (the engine's pool keeps its
// sessions): a new connection's greeting waits 0.2 s now and then while ProFTPD has any; from
// the server's timed command log the commands and data connections per file, the waits of a second
// or more after a PASV/EPSV reply, and where the time of the program's last run went.
// Throws std::runtime_error when a side fails.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mwbench
{
struct FtpMirrorBench
{
    int port = 0;
    std::string user;
    std::string password;
    std::string workFolder; // on the disk, below the login's home, owned by the server's user
    std::string workPath;   // the same folder as the server's path of it
    std::string caFile;
    std::string timedCommandLog; // the server's log of "<process> <seconds> <microseconds> <command>" lines
    // The server's main process, whose children serve the connections, 0 when not known; and what
    // closes this process's idle sessions after each run of the engine.
    int serverPid = 0;
    std::function<void()> closeOwnConnections;
    // Logged-in connections of other users kept open and idle during every run, as on a server that
    // others use too (ProFTPD then holds back a new connection's greeting 0.2 s now and then).
    int otherClients = 0;
    bool useTls = false;
    bool bigFiles = false; // files of 50 MiB in one folder instead of 0-16 KiB in 210 folders
    int files = 5000;
    std::vector<int> parallelOps{1, 8}; // the counts to run, each as above
    // Installations to run (folders holding the launcher Mirrorwright); none: this build, installed
    // into the run's folder.
    std::vector<std::string> programs;
};

void runFtpMirrorVsLftp(const FtpMirrorBench& bench);
}
