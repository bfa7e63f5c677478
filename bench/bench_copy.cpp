// mwbench copy SRC DST: copyNewFile of one file against cp on the same disk, in one run. Each copy is
// made three times, alternating with cp, and the fastest time of each counts; the targets are removed
// after each copy.
#include "bench/bench_timing.h"
#include "bench/bench_registry.h"

#include "kiv/file_copy.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <spawn.h>

extern char** environ;

namespace
{
using mwbench::secondsOf;
using mwbench::runCp;

int runCopy(const std::vector<std::string>& args)
{
    if (args.size() != 2)
    {
        std::cerr << "usage: mwbench copy SRC DST\n";
        return 2;
    }
    const std::string& source = args[0];
    const std::string cpTarget = args[1] + ".cp";
    const kiv::PathString target(args[1].c_str());

    uint64_t bytes = 0;
    double best = 1e9, bestCp = 1e9;
    const auto measureOwn = [&] {
        best = std::min(best, secondsOf([&] { bytes = kiv::copyNewFile(kiv::PathString(source.c_str()), target, nullptr).fileSize; }));
        ::sync(); // the next copy must not pay for this one's write-back
        ::unlink(target.c_str());
    };
    const auto measureCp = [&] {
        bestCp = std::min(bestCp, secondsOf([&] { runCp(source, cpTarget); }));
        ::sync();
        ::unlink(cpTarget.c_str());
    };
    ::sync();
    for (int round = 0; round < 3; ++round) // alternating who goes first
        if (round % 2 == 0)
            measureOwn(), measureCp();
        else
            measureCp(), measureOwn();
    std::printf("bytes %llu\ncopyNewFile %.3f s (%.0f MiB/s)\ncp %.3f s (%.0f MiB/s)\nratio %.2f\n",
                static_cast<unsigned long long>(bytes), best, bytes / best / 1048576, bestCp, bytes / bestCp / 1048576, best / bestCp);
    return 0;
}

const mwbench::BenchCommand copyCommand{"copy", "SRC DST: copyNewFile of one file, against cp", runCopy};
}
