// The FTP half of the mirror benchmark: one generated tree of small or of big files mirrored onto a local FTP
// server by the program (comparison and synchronisation, as a batch job runs them) and by
// `lftp mirror -R --parallel=N --no-perms`, with 1 and 8 parallel operations: the first copy, a run
// that finds nothing to do and a run after 1% of the files changed. Per figure the median of three
// interleaved rounds of each side, and from the server's timed command log the commands and data
// connections per file and the waits of a second or more after a PASV/EPSV reply.
// Throws std::runtime_error when a side fails.
#pragma once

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
    bool useTls = false;
    bool bigFiles = false; // files of 50 MiB in one folder instead of 0-16 KiB in 210 folders
    int files = 5000;
    std::vector<int> parallelOps{1, 8}; // the counts to run, each as above
};

void runFtpMirrorVsLftp(const FtpMirrorBench& bench);
}
