// ctest-labels: tsan
#include "base/compare/comparison_buffer.h"

#include "afs/tests/mem_fs_testutil.h"
#include "base/compare/tests/compare_testutil.h"
#include "base/run_pause.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace mrq
{
namespace
{
using namespace std::chrono_literals;
using test::MemVolume;

// The most reads in flight at once on a volume.
struct ConcurrencyProbe
{
    // Counts the reads that have entered the hook and not yet left it; most keeps the highest
    // value it has reached.
    std::atomic<int> inside{0};
    std::atomic<int> most{0};

    // The hook holds a pointer to this probe, so the device must not be read once the probe is
    // gone.
    void watch(const test::MemFs& device, std::chrono::milliseconds hold)
    {
        device.setHook([this, hold](const std::string& op, const AfsPath&)
        {
            if (op != "tryRead")
                return;
            // The value returned by the increment is this thread's own; reading inside again could
            // give a count changed by another thread.
            const int n = ++inside;
            // A failed exchange loads the current maximum into m, so the loop ends once n is
            // stored or another thread has stored at least as much. If n is 3 and most rises from
            // 1 to 4 in between, m becomes 4 and nothing is written.
            for (int m = most; n > m && !most.compare_exchange_weak(m, n);)
                ;
            // Sleeping while counted stretches the read, so that reads allowed to run side by side
            // really overlap.
            std::this_thread::sleep_for(hold);
            --inside;
        });
    }
};

struct ContentRun
{
    test::ScriptedProcessCallback cb;
    FolderStatus status;

    FolderComparison execute(const ComparisonWorkload& workload, const DeviceParallelOps& ops = {})
    {
        // Marks both folders of each pair as existing, so tests need to state only the workload.
        for (const auto& [pair, cfg] : workload)
            status.existing.insert({pair.folderPathLeft, pair.folderPathRight});
        ComparisonBuffer buffer(2, status, ops, cb);
        FolderComparison result = buffer.execute(workload);
        EXPECT_EQ(cb.callsOffThread, 0);
        return result;
    }
};

void addFiles(const MemVolume& v, int count, const std::string& content = "same content")
{
    for (int i = 0; i < count; ++i)
        v.device.addFile(PathString("f" + std::to_string(i)), content);
}

TEST(CompareContent, OneOperationDevicesReadOneFileAtATime)
{
    MemVolume l("c1l"), r("c1r");
    addFiles(l, 3);
    addFiles(r, 3);
    // "diff" has 4 bytes on both sides, so only reading tells the files apart; "sizes" has 1
    // against 2 bytes, which settles it without a read.
    l.device.addFile(PathString("diff"), "aaaa");
    r.device.addFile(PathString("diff"), "aaab");
    l.device.addFile(PathString("sizes"), "a");
    r.device.addFile(PathString("sizes"), "ab");
    ConcurrencyProbe probe;
    probe.watch(l.device, 5ms);

    ContentRun run;
    const FolderPairCfg cfg = test::makePairCfg(CompareVariant::content);
    // The same pair is given three times: a limit kept per pair instead of per device would let
    // three reads overlap and raise the probe above 1.
    const auto result = run.execute({{{l.root, r.root}, cfg}, {{l.root, r.root}, cfg}, {{l.root, r.root}, cfg}});
    EXPECT_EQ(probe.most, 1);
    for (const auto& tree : result)
        for (const auto& f : tree->files())
        {
            const std::string name = kiv::toStdString(f->getItemName<SelectSide::left>());
            EXPECT_EQ(f->getCategory(), name == "diff" || name == "sizes" ? CompareCategory::differentContent : CompareCategory::equal) << name;
        }
    ASSERT_EQ(run.cb.phases.size(), 1u);
    // Each pair reads three files of 12 bytes ("same content") and the 4 bytes of "diff": 4 items
    // and 40 bytes, thus 12 items and 120 bytes for three pairs.
    EXPECT_EQ(run.cb.phases[0], std::make_tuple(12, int64_t(3 * (3 * 12 + 4)), ProcessPhase::comparingContent)) << "sizes differ: not read";
    // Four files opened in each of three pairs; opening "sizes" as well would make 15.
    EXPECT_EQ(l.device.getCallLog("openInputStream").size(), 12u);
    EXPECT_TRUE(run.cb.rec.logMessages.back().first.starts_with(L"Total data compared: 12 ("));
}

TEST(CompareContent, PairTakesTheLargerCountOfItsDevices)
{
    MemVolume l("c4l"), r("c4r");
    addFiles(l, 8);
    addFiles(r, 8);
    ConcurrencyProbe probe;
    // A longer hold than in the test above, because this one needs the overlap to happen and not
    // just to stay within a limit.
    probe.watch(l.device, 30ms);
    DeviceParallelOps ops;
    setDeviceParallelOps(ops, l.root.afsDevice, 4);

    ContentRun run;
    run.execute({{{l.root, r.root}, test::makePairCfg(CompareVariant::content)}}, ops);
    EXPECT_LE(probe.most, 4);
    // Four slots are available, but thread timing may keep the fourth read from overlapping the
    // others, so three are enough to prove more than one slot.
    EXPECT_GE(probe.most, 3) << "the one-operation right device gets four slots too";
}

TEST(CompareContent, ExcludedAndFailedFilesBecomeConflictsTheRestFinish)
{
    MemVolume l("cfl"), r("cfr");
    addFiles(l, 2);
    addFiles(r, 2);
    l.device.addFile(PathString("bad"), "12345");
    r.device.addFile(PathString("bad"), "12345");
    l.device.addFile(PathString("big"), std::string(5000, 'b'));
    r.device.addFile(PathString("big"), std::string(5000, 'b'));
    // Only the right side fails to open; the left "bad" is still opened, which the count of opened
    // files at the end includes.
    r.device.failOn("openInputStream", PathString("bad"));

    FolderPairCfg cfg = test::makePairCfg(CompareVariant::content);
    // The limit lies between the 12 and 5 bytes of the small files and the 5000 bytes of "big", so
    // "big" alone is excluded.
    cfg.filter.softFilter.sizeMax = 4000;
    cfg.filter.softFilter.matchesFolder = false;
    ContentRun run;
    const auto result = run.execute({{{l.root, r.root}, cfg}});
    ASSERT_EQ(run.cb.rec.errors.size(), 1u);
    for (const auto& f : result[0]->files())
    {
        const std::string name = kiv::toStdString(f->getItemName<SelectSide::left>());
        if (name == "bad")
        {
            EXPECT_EQ(f->getCategory(), CompareCategory::conflict);
            // A failed comparison leaves the file active, with the reported error as its note.
            EXPECT_TRUE(f->isActive());
            EXPECT_EQ(kiv::utfConvert<std::wstring>(f->getCategoryNote()), run.cb.rec.errors[0].msg);
        }
        else if (name == "big")
        {
            EXPECT_EQ(f->getCategoryNote(), Utf8String("Content comparison was skipped for excluded files."));
            EXPECT_EQ(f->getCategory(), CompareCategory::conflict);
        }
        else
            EXPECT_EQ(f->getCategory(), CompareCategory::equal) << name;
    }
    // The three are f0, f1 and "bad".
    EXPECT_EQ(l.device.getCallLog("openInputStream").size(), 3u) << "the excluded file is not read";
}

TEST(CompareContent, UnexpectedTaskExceptionReachesTheCallerWithoutHanging)
{
    MemVolume l("cxl"), r("cxr");
    addFiles(l, 6);
    addFiles(r, 6);
    // A logic_error is no FileError, so it must not end as a conflict of one file but leave
    // execute, while five other files are still to be compared or in work.
    r.device.setHook([](const std::string& op, const AfsPath& path)
    {
        if (op == "openInputStream" && path.value == PathString("f2"))
            throw std::logic_error("broken");
    });
    ContentRun run;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(run.execute({{{l.root, r.root}, test::makePairCfg(CompareVariant::content)}}), std::logic_error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// Pause reaches the reading of a large file at its next block: no read while paused, the comparison
// ends as usual after Continue, which the calling thread gives at its twentieth refresh in the pause.
TEST(CompareContent, PauseHoldsTheReadersAtTheirNextBlock)
{
    MemVolume l("cpl"), r("cpr");
    l.device.addFile(PathString("big"), std::string(64 * 4096, 'b'));
    r.device.addFile(PathString("big"), std::string(64 * 4096, 'b'));
    RunPause pause;
    std::atomic<int> reads{0};
    std::atomic<int> readsWhilePaused{0};
    std::atomic<bool> resumed{false};
    l.device.setHook([&](const std::string& op, const AfsPath&)
    {
        if (op != "tryRead")
            return;
        // Checked before the fourth read sets the pause, so that read, already under way, does not
        // count itself.
        if (pause.isPaused() && !resumed)
            ++readsWhilePaused;
        if (++reads == 4)
            pause.setPaused(true);
    });

    test::ScriptedProcessCallback cb;
    cb.rec.runPause = &pause;
    int pausedUpdates = 0; // the status of each refresh
    cb.onStatus = [&](const std::wstring&)
    {
        // The short circuit counts refreshes during the pause alone, so the count stays at 20
        // after Continue.
        if (pause.isPaused() && ++pausedUpdates == 20)
        {
            // Set before the pause is lifted: a reader let go by setPaused(false) then finds
            // resumed true and is not counted as reading in the pause.
            resumed = true;
            pause.setPaused(false);
        }
    };
    FolderStatus status;
    status.existing.insert({l.root, r.root});
    const FolderComparison result =
        ComparisonBuffer(2, status, {}, cb).execute({{{l.root, r.root}, test::makePairCfg(CompareVariant::content)}});

    EXPECT_EQ(pausedUpdates, 20);
    EXPECT_EQ(readsWhilePaused, 0);
    ASSERT_EQ(result[0]->files().size(), 1u);
    EXPECT_EQ(result[0]->files()[0]->getCategory(), CompareCategory::equal);
}
}
}
