// One mirror of a folder into another as the program runs it (comparison, then synchronisation,
// nothing deleted to the trash), for the benchmarks that hold it against a peer: the seconds it took
// and what the comparison found to do. Folders are path phrases of any device; the run fails with
// std::runtime_error when it reported errors.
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

MirrorRun mirrorOnce(const std::string& left, const std::string& right, size_t parallelOps);
}
