// ctest-labels: tsan
#include "base/compare/run_comparison.h"

#include "afs/tests/mem_fs_testutil.h"
#include "base/compare/tests/compare_testutil.h"
#include "base/db/dir_lock.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>

namespace mrq
{
namespace
{
using test::MemFs;
using test::makePairCfg;

std::wstring wide(const std::string& s) { return kiv::utfConvert<std::wstring>(s); }

// Holds what has to outlive a single run: the recorded callback texts and the lock holder. Calling
// run twice on one Driver adds to the same records and hands the previous locks to the next run,
// so cases that expect exact lists create a Driver of their own.
struct Driver
{
    test::MemPhrases phrases;
    test::ScriptedProcessCallback cb;
    WarningDialogs warnings;
    // Passed to runComparison by reference. Locks taken there stay in force after the run returns,
    // until this pointer is reset or the Driver ends.
    std::unique_ptr<LockHolder> locks;

    FolderComparison run(const std::vector<FolderPairCfg>& cfgs, bool createLocks = false)
    {
        FolderComparison result = runComparison(warnings, 2, {}, false, createLocks, locks, cfgs, {}, cb);
        // Part of each run, so that every test here also checks the thread of the callbacks,
        // although the comparison itself uses workers.
        EXPECT_EQ(cb.callsOffThread, 0);
        return result;
    }
};

const std::wstring INPUT_EMPTY = L"A folder input field is empty. \n\nPlease select both left and right folders for synchronization.";

TEST(RunComparison, FolderInputChecks)
{
    const std::string vol = test::uniqueVolumeName("input");
    const MemFs fs(vol);
    fs.addFolder(PathString("l"));
    fs.addFolder(PathString("r"));
    const std::string l = "mem:" + vol + "/l", r = "mem:" + vol + "/r";
    {
        Driver d;
        EXPECT_TRUE(d.run({}).empty());
        EXPECT_EQ(d.cb.rec.fatalErrors, std::vector<std::wstring>{INPUT_EMPTY});
    }
    {
        Driver d;
        // Pairs with both sides empty produce the bare message without a list of pairs, the same
        // as no pairs at all, but the result still has an entry for each.
        EXPECT_EQ(d.run({makePairCfg("", ""), makePairCfg("", "")}).size(), 2u) << "the comparison goes on after the error";
        EXPECT_EQ(d.cb.rec.fatalErrors, std::vector<std::wstring>{INPUT_EMPTY});
    }
    {
        Driver d;
        d.run({makePairCfg(l, r), makePairCfg("", r)});
        // Replacing the last letter of l by r gives the path of the right folder. Just the
        // incomplete pair is listed, since the first one has both sides.
        EXPECT_EQ(d.cb.rec.fatalErrors, std::vector<std::wstring>{INPUT_EMPTY + L"\n\n<empty> | " + wide(l.substr(0, l.size() - 1) + "r")});
    }
    {
        Driver d;
        // Neither pair is complete here, and each has one side filled. That is accepted with a
        // warning in the log, whereas a half-empty pair next to a complete one, as in the block
        // above, is a fatal error.
        const FolderComparison result = d.run({makePairCfg(l, ""), makePairCfg("", r)});
        EXPECT_TRUE(d.cb.rec.fatalErrors.empty());
        ASSERT_EQ(result.size(), 2u);
        bool logged = false;
        for (const auto& [msg, type] : d.cb.rec.logMessages)
            logged |= type == PhaseCallback::MsgType::warning && msg == L"A folder input field is empty.\n\n" + wide(l) + L" | <empty>\n<empty> | " + wide(r);
        EXPECT_TRUE(logged);
    }
}

TEST(RunComparison, NestedFoldersWarnWithAnExcludeHintOnlyForARemainder)
{
    const std::string vol = test::uniqueVolumeName("nest");
    const MemFs fs(vol);
    fs.addFolder(PathString("a/sub"));
    const std::string a = "mem:" + vol + "/a";
    {
        Driver d;
        d.run({makePairCfg(a, a + "/sub")});
        ASSERT_EQ(d.cb.rec.warnings.size(), 1u);
        // The hint is what remains of the inner path below the outer one: a/sub without a leaves
        // /sub/, written as a filter phrase.
        EXPECT_EQ(d.cb.rec.warnings[0], L"One folder of the folder pair is a subfolder of the other.\nThe folder should be excluded via filter.\n\n" +
                                            wide(a) + L" <-> \n" + wide(a) + L"/sub\n\u21D2 Exclude: /sub/");
    }
    {
        Driver d;
        d.run({makePairCfg(a, a)});
        ASSERT_EQ(d.cb.rec.warnings.size(), 1u);
        // Equal folders leave no remainder, so both the sentence about the filter and the hint are
        // absent.
        EXPECT_EQ(d.cb.rec.warnings[0], L"One folder of the folder pair is a subfolder of the other.\n\n" + wide(a) + L" <-> \n" + wide(a));
    }
    {
        Driver d;
        FolderPairCfg cfg = makePairCfg(a, a + "/sub");
        // This is exactly the phrase the hint above proposes, so following the hint silences the
        // warning.
        cfg.filter.hardFilter = test::nameFilter("*", "/sub/");
        d.run({cfg});
        EXPECT_TRUE(d.cb.rec.warnings.empty()) << "the inner folder is excluded";
    }
}

TEST(RunComparison, LocksOnlyExistingLocalFoldersOncePerFolder)
{
    const kiv::test::TempFolder tmp, other;
    const std::string existing = tmp.path();
    const std::string missing = other / "missing";
    const std::string vol = test::uniqueVolumeName("lock");
    const MemFs fs(vol);
    Driver d;
    // Of the four sides, two name the same existing local folder, one is a local folder that does
    // not exist and one lies on a memory volume. One lock file is therefore expected.
    d.run({makePairCfg(existing, missing), makePairCfg(existing, "mem:" + vol + "/x")}, true);
    ASSERT_NE(d.locks, nullptr);
    const std::string lockFile = tmp / "sync.mwr_lock";
    ASSERT_TRUE(kiv::test::exists(lockFile));
    EXPECT_FALSE(kiv::test::exists(missing + "/sync.mwr_lock"));
    ASSERT_EQ(d.cb.rec.warnings.size(), 1u) << "the not-existing warning; no lock warning";
    EXPECT_TRUE(d.cb.rec.warnings[0].starts_with(L"The following folders do not yet exist:"));
    // Counts afresh at each call, going by the status text for the creation of this lock file. A
    // second lock attempt on the folder could go unnoticed if just the file's existence were
    // checked.
    const auto creations = [&]
    {
        return std::count(d.cb.rec.statusTexts.begin(), d.cb.rec.statusTexts.end(),
                          L"Creating file " + kiv::quotePath(kiv::utfConvert<std::wstring>(lockFile)));
    };
    EXPECT_EQ(creations(), 1) << "the folder of both pairs is locked once";
    const std::string lockGuid = impl::readLockFileHeader(kiv::test::readFile(lockFile)).lockGuid;

    // a second run replaces the holder; the folder stays locked throughout, by the same lock
    d.run({makePairCfg(existing, missing)}, true);
    ASSERT_TRUE(kiv::test::exists(lockFile));
    // Existence alone could not tell a lock that was kept from one deleted and created again
    // between the two holders; the unchanged guid does.
    EXPECT_EQ(impl::readLockFileHeader(kiv::test::readFile(lockFile)).lockGuid, lockGuid);
    for (const std::wstring& text : d.cb.rec.statusTexts)
        EXPECT_FALSE(text.starts_with(L"Waiting while directory is in use:")) << "a lock of this process waited for itself";
    // The second run's holder is the last owner of the lock, so the file disappears here and not
    // when the first holder was replaced.
    d.locks.reset();
    EXPECT_FALSE(kiv::test::exists(lockFile));
}

TEST(RunComparison, OutOfMemoryIsOneFatalErrorAndAnEmptyResult)
{
    const std::string vol = test::uniqueVolumeName("oom");
    const MemFs fs(vol);
    fs.addFolder(PathString("l"));
    fs.addFolder(PathString("r"));
    Driver d;
    // Simulates exhausted memory by throwing from a status callback in the middle of the run. The
    // text must match exactly: if it never appeared, nothing would be thrown and the result would
    // not be empty.
    d.cb.onStatus = [](const std::wstring& text)
    {
        if (text == L"Generating file list...")
            throw std::bad_alloc();
    };
    const FolderComparison result = d.run({makePairCfg("mem:" + vol + "/l", "mem:" + vol + "/r")});
    EXPECT_TRUE(result.empty());
    // The message is followed by the what() text of the exception. Unlike after an empty input
    // field, no pair is kept in the result.
    EXPECT_EQ(d.cb.rec.fatalErrors, std::vector<std::wstring>{L"Out of memory.\n\nstd::bad_alloc"});
}

TEST(RunComparison, SetsDirectionsOfTheResult)
{
    const std::string vol = test::uniqueVolumeName("dirs");
    const MemFs fs(vol);
    fs.addFile(PathString("l/only-left"), "x");
    fs.addFolder(PathString("r"));
    Driver d;
    FolderPairCfg cfg = makePairCfg("mem:" + vol + "/l", "mem:" + vol + "/r");
    // Mirror takes the left side as the model, so a file found only there has to be created on the
    // right.
    cfg.directions = getDefaultDirections(SyncVariant::mirror);
    const FolderComparison result = d.run({cfg});
    ASSERT_EQ(result.size(), 1u);
    ASSERT_EQ(result[0]->files().size(), 1u);
    EXPECT_EQ(result[0]->files()[0]->getSyncOperation(), SyncOperation::createNewRight);
    // Guards the access to the first element below; scanning has to be the first phase announced.
    ASSERT_FALSE(d.cb.phases.empty());
    EXPECT_EQ(d.cb.phases[0], std::make_tuple(-1, int64_t(-1), ProcessPhase::scanning));
}
}
}
