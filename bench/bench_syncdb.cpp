// The sync database with a large state: the first save, a load and a save that finds nothing changed
// (fastest of three), of a folder pair whose last synchronous state holds ITEMS files (1,000 per
// folder) in two local temporary folders, and the parallel compression of the stream's six blocks
// against the same blocks compressed one after another.
#include "bench/bench_callback.h"
#include "bench/bench_registry.h"

#include "afs/native/native.h"
#include "base/db/db_stream.h"
#include "base/db/kept_db_reads.h"
#include "base/db/last_sync_state.h"
#include "base/path_filter.h"
#include "kiv/file_access.h"
#include "kiv/file_remove.h"
#include "kiv/zlib_wrap.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

mrq::PathString makeTempFolder(const char* name)
{
    std::string path = std::string(kiv::getTempFolderPath().view()) + "/mwbench-" + name + "-XXXXXX";
    if (!::mkdtemp(path.data()))
        throw std::runtime_error("mkdtemp failed");
    return mrq::PathString(path.c_str());
}

int runSyncDb(const std::vector<std::string>& args)
{
    const int items = args.empty() ? 1'000'000 : std::stoi(args[0]);
    const mrq::PathString folderL = makeTempFolder("left");
    const mrq::PathString folderR = makeTempFolder("right");

    mrq::BaseFolderPair base(mrq::createNativeItemPath(folderL), mrq::FolderAvailability::available, mrq::createNativeItemPath(folderR),
                             mrq::FolderAvailability::available, std::make_shared<mrq::NullFilter>(), mrq::CompareVariant::timeAndSize, 2, {});
    for (int f = 0; f < items; f += 1000)
    {
        mrq::FolderPair& folder = base.addFolder(mrq::PathString(("folder " + std::to_string(f / 1000)).c_str()), {},
                                                 mrq::PathString(("folder " + std::to_string(f / 1000)).c_str()), {});
        for (int i = f; i < std::min(items, f + 1000); ++i)
        {
            const mrq::PathString name(("document number " + std::to_string(i) + ".txt").c_str());
            folder.addFile(name, {1'700'000'000 + i, static_cast<uint64_t>(i) * 37, static_cast<uint64_t>(i) + 1, false}, name,
                           {1'700'000'000 + i, static_cast<uint64_t>(i) * 37, static_cast<uint64_t>(i) + 2'000'000, false})
                .setContentResult(mrq::ContentResult::equal);
        }
    }

    mwbench::QuietCallback callback;
    Clock::time_point start = Clock::now();
    mrq::saveLastSynchronousState(base, true, {}, callback);
    const double saveSeconds = secondsSince(start);
    const uint64_t fileSize = kiv::getFileSize(folderL + "/sync.mwr_db") + kiv::getFileSize(folderR + "/sync.mwr_db");

    start = Clock::now();
    const mrq::LastSyncStates states = mrq::loadLastSynchronousState({&base}, {}, callback);
    const double loadSeconds = secondsSince(start);
    const bool loaded = states.size() == 1;

    // A run with changes saves right after its load: the files as the load read them, or read again
    // where they changed since (here only their change time, by a chmod to the same mode).
    double keptReadSeconds = 1e9;
    double readAgainSeconds = 1e9;
    for (int i = 0; i < 3; ++i)
        for (const bool touched : {false, true})
        {
            // The load keeps a file only once the clock that stamped its last change has moved on.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            (void)mrq::loadLastSynchronousState({&base}, {}, callback);
            if (touched)
                for (const mrq::PathString& folder : {folderL, folderR})
                    (void)::chmod((folder + "/sync.mwr_db").c_str(), 0644);
            start = Clock::now();
            mrq::saveLastSynchronousState(base, true, {}, callback);
            (touched ? readAgainSeconds : keptReadSeconds) = std::min(touched ? readAgainSeconds : keptReadSeconds, secondsSince(start));
        }

    // What a run that found nothing to do spends on the database: it loads nothing before.
    mrq::forgetKeptDbReads();
    double unchangedSeconds = 1e9;
    for (int i = 0; i < 3; ++i)
    {
        start = Clock::now();
        mrq::saveLastSynchronousState(base, true, {}, callback);
        unchangedSeconds = std::min(unchangedSeconds, secondsSince(start));
    }
    const bool unchangedKept = kiv::getFileSize(folderL + "/sync.mwr_db") + kiv::getFileSize(folderR + "/sync.mwr_db") == fileSize;

    // The compression step alone, on the blocks the save wrote.
    mrq::InSyncFolder state;
    for (mrq::FolderPair* folder : base.subfolders())
    {
        mrq::InSyncFolder& level = state.folders[folder->getItemName<mrq::SelectSide::left>()];
        for (mrq::FilePair* file : folder->files())
            level.files[file->getItemName<mrq::SelectSide::left>()] = {file->getLastWriteTime<mrq::SelectSide::left>(), 1,
                                                                       file->getLastWriteTime<mrq::SelectSide::right>(), 2,
                                                                       mrq::CompareVariant::timeAndSize, file->getFileSize<mrq::SelectSide::left>()};
    }
    std::vector<std::string> raw = mrq::impl::makeRawBlocks(state);
    start = Clock::now();
    for (const std::string& block : raw)
        (void)kiv::zlibCompress(block);
    const double sequentialSeconds = secondsSince(start);
    start = Clock::now();
    (void)mrq::impl::compressBlocks(std::move(raw));
    const double parallelSeconds = secondsSince(start);
    const double ratio = parallelSeconds / sequentialSeconds;

    kiv::removeFolderRecursively(folderL);
    kiv::removeFolderRecursively(folderR);

    std::printf("%-40s %10d\n", "items", items);
    std::printf("%-40s %10.3f s\n", "save (both files, fail-safe)", saveSeconds);
    std::printf("%-40s %10.3f s\n", "load (both files)", loadSeconds);
    std::printf("%-40s %10.3f s\n", "save after its load (as read)", keptReadSeconds);
    std::printf("%-40s %10.3f s\n", "save after its load (files read again)", readAgainSeconds);
    std::printf("%-40s %10.3f s\n", "save of the unchanged state", unchangedSeconds);
    std::printf("%-40s %10.1f MB\n", "database files", static_cast<double>(fileSize) / 1e6);
    std::printf("%-40s %10.3f s\n", "six blocks compressed one after another", sequentialSeconds);
    std::printf("%-40s %10.3f s\n", "six blocks compressed in parallel", parallelSeconds);
    std::printf("%-40s %10.2fx (limit 0.60x)\n", "parallel / sequential", ratio);
    if (!loaded)
        std::printf("FAILED: the saved state did not load\n");
    if (!unchangedKept)
        std::printf("FAILED: the unchanged save changed the files\n");
    const bool ok = loaded && unchangedKept && ratio <= 0.6;
    std::printf("%s\n", ok ? "OK" : "FAILED");
    return ok ? 0 : 1;
}

const mwbench::BenchCommand syncdb{"syncdb", "[ITEMS]: save and load a last synchronous state; parallel block compression", runSyncDb};
}
