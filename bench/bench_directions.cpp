// Direction assignment over a generated comparison tree with a matching last synchronous state: the
// move detection and the per-change pass, all hash lookups. Also the heap the tree takes per file pair.
#include "bench/bench_registry.h"

#include "afs/device_factory.h"
#include "base/algorithm.h"
#include "base/path_filter.h"

#include <malloc.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace mrq;

// Builds a comparison tree and the last synchronous state it belongs to in memory, then times
// determineSyncDirections on them. generate runs once for the state and once for the tree, and
// both runs must produce the same names, times and prints, or the two no longer fit together.
// runDirections takes the heap difference around the second run, then starts the pass, which gets
// the state from a lambda and reports to a callback that drops what it is told. At the end it
// walks the tree again to count the outcome.
class QuietCallback : public PhaseCallback
{
public:
    void updateDataProcessed(int, int64_t) override {}
    void updateDataTotal(int, int64_t) override {}
    void requestUiUpdate(bool) override {}
    void updateStatus(std::wstring&&) override {}
    void logMessage(const std::wstring&, MsgType) override {}
    void reportWarning(const std::wstring&, bool&) override {}
    Response reportError(const ErrorInfo&) override { return Response::ignore; }
    void reportFatalError(const std::wstring&) override {}
};

size_t heapInUse()
{
    // uordblks counts the blocks in use on the heap and hblkhd the ones malloc mapped separately
    // because of their size, so the sum needs both. Here only the difference between two calls is
    // used.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

PathString makeName(const char* prefix, size_t number)
{
    char buf[32];
    // snprintf returns the length the full text needs, not what fitted, so prefix, digits and
    // suffix must stay within 31 characters. "original" and 7 give original000007.dat, 18
    // characters.
    const int len = std::snprintf(buf, sizeof(buf), "%s%06zu.dat", prefix, number);
    return PathString(buf, static_cast<size_t>(len));
}

struct Counts
{
    size_t filePairs = 0;
    size_t folders = 0;
};

// Per leaf folder: mostly files unchanged since the last run, some changed on one side, new, deleted
// on one side, and one file renamed and one moved in from the folder before on the left. Builds the
// tree, the state, or both (the same names and attributes either way).
void generate(BaseFolderPair* base, InSyncFolder* dbRoot, size_t itemCount, Counts& counts)
{
    constexpr size_t filesPerFolder = 1000;
    constexpr size_t foldersPerTop = 10;
    // The division drops the remainder and max keeps at least one leaf: 2,500 items give 2 leaves,
    // and 500 items give one leaf with 1,000 file pairs. The default of 1,000,000 gives 1,000
    // leaves under 100 top folders.
    const size_t leafFolders = std::max<size_t>(1, itemCount / filesPerFolder);
    // Counted up even where a print goes unused or where no tree or state is being built. That
    // keeps the prints equal between the two runs of generate, and no two files share one.
    uint64_t print = 1;
    const int64_t t0 = 1'700'000'000;

    auto record = [](InSyncFolder* dbFolder, const PathString& name, int64_t t, uint64_t printL, uint64_t printR, uint64_t size)
    {
        if (dbFolder)
            dbFolder->files.emplace(name, InSyncFile{t, printL, t, printR, CompareVariant::timeAndSize, size});
    };

    // Kept from one round to the next for the moved file, so a folder's address must stay valid
    // while later folders are added.
    FolderPair* previousLeaf = nullptr;
    InSyncFolder* previousDbLeaf = nullptr;
    FolderPair* topFolder = nullptr;
    for (size_t leaf = 0; leaf < leafFolders; ++leaf)
    {
        const PathString topName = makeName("top", leaf / foldersPerTop);
        if (leaf % foldersPerTop == 0)
        {
            if (base)
                topFolder = &base->addFolder(topName, {}, topName, {});
            ++counts.folders;
        }
        const PathString leafName = makeName("dir", leaf);
        FolderPair* folder = base ? &topFolder->addFolder(leafName, {}, leafName, {}) : nullptr;
        InSyncFolder* dbFolder = dbRoot ? &dbRoot->folders[topName].folders[leafName] : nullptr;
        ++counts.folders;

        for (size_t i = 0; i < filesPerFolder - 2; ++i)
        {
            const PathString name = makeName("file", i);
            const int64_t t = t0 + static_cast<int64_t>(i);
            const uint64_t size = 1000 + i;
            const uint64_t printL = print++;
            const uint64_t printR = print++;
            // The shift by 7 per leaf puts the same name into different kinds: file000000.dat is
            // new on the left in leaf 0 (kind 0) and changed on the left in leaf 1 (kind 7). Of
            // 100 kinds, 3 are new, 2 deleted, 5 changed and 90 equal.
            const size_t kind = (leaf * 7 + i) % 100;
            if (kind < 3) // new on the left
            {
                if (folder)
                    folder->addFileLeftOnly(name, {t, size, printL, false});
            }
            else if (kind < 5) // deleted on the right since the last run
            {
                if (folder)
                    folder->addFileLeftOnly(name, {t, size, printL, false});
                // In the tree this pair looks just like a new file; only this entry in the state
                // tells that the right side once had it.
                record(dbFolder, name, t, printL, printR, size);
            }
            else
            {
                const bool changedLeft = kind < 10;
                // No comparison runs here, so its result is set by hand and has to agree with the
                // times. A changed file is five hours newer on the left while the state keeps t,
                // which marks the left as the changed side.
                if (folder)
                    folder->addFile(name, {changedLeft ? t + 3600 * 5 : t, size, printL, false}, name, {t, size, printR, false})
                        .setContentResult(changedLeft ? ContentResult::leftNewer : ContentResult::equal);
                record(dbFolder, name, t, printL, printR, size);
            }
            ++counts.filePairs;
        }

        // renamed on the left within the folder, and moved here on the left from the previous folder
        const uint64_t printL = print++;
        const uint64_t printR = print++;
        if (folder)
        {
            folder->addFileLeftOnly(makeName("renamed", leaf), {t0, 7, printL, false});
            folder->addFileRightOnly(makeName("original", leaf), {t0, 7, printR, false});
        }
        // The state holds the old name with both prints. The left has printL under a new name and
        // the right has printR under the old one, so the two one-sided pairs can be linked only
        // through this entry.
        record(dbFolder, makeName("original", leaf), t0, printL, printR, 7);
        counts.filePairs += 2;
        // The first leaf has no folder before it. 1,000 leaves therefore give 1,000 * 1,000 + 999
        // * 2 = 1,001,998 file pairs.
        if (leaf > 0)
        {
            const uint64_t movedL = print++;
            const uint64_t movedR = print++;
            if (folder)
            {
                folder->addFileLeftOnly(makeName("moved", leaf), {t0, 9, movedL, false});
                previousLeaf->addFileRightOnly(makeName("moved", leaf), {t0, 9, movedR, false});
            }
            record(previousDbLeaf, makeName("moved", leaf), t0, movedL, movedR, 9);
            counts.filePairs += 2;
        }
        previousLeaf = folder;
        previousDbLeaf = dbFolder;
    }
}

int runDirections(const std::vector<std::string>& args)
{
    size_t itemCount = 1'000'000;
    // strtoull gives 0 for text that does not start with a number, so such an argument and a plain
    // 0 both lead to the usage text. Without an argument the default stays.
    if (args.size() > 1 || (args.size() == 1 && (itemCount = std::strtoull(args[0].c_str(), nullptr, 10)) == 0))
    {
        std::fprintf(stderr, "usage: mwbench directions [ITEMS]\n");
        return 2;
    }

    // Two local folders; the passes never touch them.
    auto base = std::make_shared<BaseFolderPair>(createAbstractPath("/tmp/mwbench-left"), FolderAvailability::available,
                                                 createAbstractPath("/tmp/mwbench-right"), FolderAvailability::available,
                                                 std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2,
                                                 std::vector<unsigned int>{});

    // The state first, then the tree alone for its heap.
    auto dbRoot = std::make_shared<InSyncFolder>();
    Counts stateCounts;
    generate(nullptr, dbRoot.get(), itemCount, stateCounts);

    Counts counts;
    const size_t heapBefore = heapInUse();
    const auto buildStart = std::chrono::steady_clock::now();
    generate(base.get(), nullptr, itemCount, counts);
    const std::chrono::duration<double> buildTime = std::chrono::steady_clock::now() - buildStart;
    const size_t treeBytes = heapInUse() - heapBefore;

    QuietCallback callback;
    const auto start = std::chrono::steady_clock::now();
    determineSyncDirections({{base.get(), getDefaultDirections(SyncVariant::twoWay)}}, {}, callback,
                            [&](const std::vector<const BaseFolderPair*>&, const DeviceParallelOps&, PhaseCallback&)
                            {
                                // The state is handed over from memory, keyed by its base folder,
                                // so building it is not part of the timed call.
                                return LastSyncStates{{base.get(), dbRoot}};
                            });
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    size_t toRight = 0, toLeft = 0, conflicts = 0, moves = 0, renames = 0, files = 0;
    visitContainerRecursively(*base, [](FolderPair&) {}, [&](FilePair& file)
    {
        // Counted from the tree after the pass, since merged pairs make this number differ from
        // counts.filePairs.
        ++files;
        toRight += file.getSyncDir() == SyncDirection::right;
        toLeft += file.getSyncDir() == SyncDirection::left;
        conflicts += !file.getSyncDirConflict().empty();
        moves += file.getMovePartner() != nullptr;
        renames += file.getSyncOperation() == SyncOperation::renameRight;
    }, [](SymlinkPair&) {});

    std::printf("items          %zu (%zu file pairs, %zu folders)\n", counts.filePairs + counts.folders, counts.filePairs, counts.folders);
    std::printf("after merge    %zu file pairs: %zu right, %zu left, %zu conflicts, %zu move partners, %zu renames\n",
                files, toRight, toLeft, conflicts, moves, renames);
    // Divides by the pairs generated, because treeBytes was taken before the pass. The folders'
    // memory is in the sum too, spread over the file pairs.
    std::printf("tree heap      %zu bytes, %.1f bytes per file pair (sizeof FilePair %zu)\n",
                treeBytes, static_cast<double>(treeBytes) / static_cast<double>(counts.filePairs), sizeof(FilePair));
    std::printf("build seconds  %.3f\n", buildTime.count());
    std::printf("seconds        %.3f (move detection and directions)\n", elapsed.count());
    return 0;
}

const mwbench::BenchCommand directions{"directions", "[ITEMS]: sync directions with a matching last synchronous state (default 1000000)", runDirections};
}
