// One mirror of a folder into another, comparison included, as the program runs a batch job: the
// measure of the benchmarks that hold the engine against rsync or lftp. Folders are path phrases of
// any device; the run fails with std::runtime_error when the synchronisation reported errors.
#pragma once

#include <cstddef>
#include <string>

namespace mwbench
{
struct MirrorRun
{
    double seconds = 0;
    int work = 0; // what the comparison found to do
};

// Mirror, deletions permanent; parallelOps on both devices.
MirrorRun mirrorOnce(const std::string& left, const std::string& right, size_t parallelOps);
}
