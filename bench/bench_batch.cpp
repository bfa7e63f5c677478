// mwbench batch: the built program's batch runs against rsync -a, cp -a, find and unison on one
// generated tree, each against its peer in the same run (bench/batch_vs_peers.py, whose options it
// passes on; --build is this build). The program must be built (target Mirrorwright_x64).
//   mwbench batch --files 100000 --repeat 5 --work /var/tmp/mw-batch --keep
//   mwbench batch --files 1000000 --max-size 0 --only nochange
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"

#include <stdexcept>

namespace
{
int runBatch(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"/usr/bin/python3", MW_BENCH_BATCH_SCRIPT, "--build", MW_BENCH_BUILD_DIR};
    argv.insert(argv.end(), args.begin(), args.end());
    try
    {
        mwbench::runProgram(argv);
    }
    catch (const std::runtime_error&)
    {
        return 1; // the script has said why
    }
    return 0;
}

const mwbench::BenchCommand batchCommand{"batch", "[--files N] [--max-size BYTES] [--repeat N] [--only first,nochange,twoway] ...: batch runs "
                                                  "of the program against rsync, cp, find and unison (bench/batch_vs_peers.py --help)",
                                         runBatch};
}
