/*
 * Runs synchronize as a whole, over one or more folder pairs, and checks what reaches the volumes,
 * the databases and the callback. Most tests use in-memory volumes whose hooks can cancel or fail
 * a write at a chosen point; the versioning test works on real temporary folders. ThreePairs gives
 * the tests on several pairs a common setting, in which the second pair is disturbed and the first
 * and third show what came before and after.
 */
#include "base/sync/tests/sync_testutil.h"
#include "base/sync/tests/local_run_testutil.h"

#include "afs/native/tests/native_paths.h"
#include "base/path_filter.h"
#include "kiv/tests/sandbox_testutil.h"

#include <sys/stat.h>
#include "base/sync/synchronize.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
// A two-way setup that keeps a database, which is what the hasDatabase checks below rely on.
FolderPairSyncCfg byChangeCfg(DeletionPolicy policy = DeletionPolicy::permanent)
{
    FolderPairSyncCfg cfg;
    cfg.variant = SyncVariant::twoWay;
    cfg.keepDatabase = true;
    cfg.deletionPolicy = policy;
    return cfg;
}

// The same instant as SyncFixture::START_TIME. A fixed start keeps the results independent of the
// clock.
const auto START = std::chrono::system_clock::time_point(std::chrono::seconds(1772353815));

bool hasDatabase(const MemVolume& volume)
{
    return volume.device.exists("sync.mwr_db");
}

// Three pairs with two volumes each and one file "a" to copy to the right, all run with the same
// settings.
struct ThreePairs
{
    ThreePairs()
    {
        for (int i = 0; i < 3; ++i)
        {
            // Held by pointer, so the volumes stay at their address when the vector grows after a
            // pair was built on them.
            volumes.emplace_back(std::make_unique<MemVolume>("l"), std::make_unique<MemVolume>("r"));
            folderCmp.push_back(makePairWithOneCopy(*volumes.back().first, *volumes.back().second));
        }
    }
    MemVolume& left(int i) { return *volumes[i].first; }
    MemVolume& right(int i) { return *volumes[i].second; }
    void run()
    {
        synchronize(START, {}, std::vector<FolderPairSyncCfg>(3, byChangeCfg()), folderCmp, {}, warnings, callback);
    }

    // Declared before folderCmp and therefore destroyed after it: the pairs never outlive their
    // volumes.
    std::vector<std::pair<std::unique_ptr<MemVolume>, std::unique_ptr<MemVolume>>> volumes;
    FolderComparison folderCmp;
    SyncWarnings warnings;
    ProcessRecorder callback;
};
}

TEST(Synchronize, LogsEachPairAndSavesItsDatabase)
{
    ThreePairs run;
    run.run();

    EXPECT_TRUE(run.callback.rec.fatalErrors.empty());
    // All three pairs belong to one phase, so the totals cover them together.
    EXPECT_EQ(run.callback.phases, 1);
    const std::wstring expected = L"Synchronizing folder pair: " + getSyncVariantLabel(SyncVariant::twoWay) + L"\n    " +
                                  AFS::getDisplayPath(run.left(0).root) + L"\n    " + AFS::getDisplayPath(run.right(0).root);
    // The header of the first pair comes before every other log message.
    EXPECT_EQ(run.callback.rec.logMessages.front().first, expected);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(run.right(i).device.getContent("a"), "data");
        EXPECT_TRUE(hasDatabase(run.left(i)) && hasDatabase(run.right(i)));
        EXPECT_TRUE(run.folderCmp[i]->files()[0]->getSyncOperation() == SyncOperation::equal);
    }
    // The recorder resets the processed figures when a phase starts, so equality means that all
    // announced work was reported as done.
    EXPECT_EQ(run.callback.rec.processed, run.callback.rec.total);
}

TEST(Synchronize, CancelInTheSecondPairLeavesTheFirstDoneAndTheThirdUntouched)
{
    ThreePairs run;
    RecordingCallback& rec = run.callback.rec;
    // The hook sits on the right volume of the second pair, so the cancel comes while that pair is
    // writing, after the first one is finished.
    run.right(1).device.setHook([&rec](const std::string& op, const AfsPath&)
    {
        if (op == "tryWrite")
        {
            rec.cancelRequested = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the pump sees the cancel meanwhile
        }
    });
    // The cancel is not swallowed: it leaves synchronize as an exception.
    EXPECT_THROW(run.run(), CancelProcess);

    EXPECT_TRUE(hasDatabase(run.right(0)));
    EXPECT_TRUE(hasDatabase(run.right(1))) << "saved on the way out";
    EXPECT_FALSE(hasDatabase(run.right(2)));
    EXPECT_FALSE(run.right(2).device.exists("a"));
    // The interrupted copy must not leave its temporary file behind.
    for (const PathString& path : run.right(1).device.listAll())
        EXPECT_FALSE(toStdString(path).ends_with(".mwr_tmp"));
}

TEST(Synchronize, OutOfMemoryInTheSecondPairIsOneFatalErrorAndEndsThePairs)
{
    ThreePairs run;
    // Shared by all copies of the hook, and atomic because writes may come from another thread.
    auto thrown = std::make_shared<std::atomic<bool>>(false);
    run.right(1).device.setHook([thrown](const std::string& op, const AfsPath&)
    {
        // The operation is tested first, so other operations do not use up the flag. exchange
        // returns the old value, so the first write throws and later ones go through.
        if (op == "tryWrite" && !thrown->exchange(true))
            throw std::bad_alloc();
    });
    // Running out of memory ends as a reported fatal error, unlike a cancel, which is thrown.
    EXPECT_NO_THROW(run.run());

    EXPECT_EQ(run.callback.rec.fatalErrors.size(), 1u);
    EXPECT_TRUE(run.right(0).device.exists("a"));
    EXPECT_FALSE(run.right(2).device.exists("a"));
    EXPECT_TRUE(hasDatabase(run.right(1))) << "the pair's database is saved while the failure leaves it";
}

TEST(Synchronize, ByChangePairWithoutWorkSavesItsDatabaseOnly)
{
    MemVolume left("l");
    MemVolume right("r");
    // The pair has no rows at all, so the database is the only thing to write.
    FolderComparison folderCmp{std::make_shared<BaseFolderPair>(left.root, FolderAvailability::available, right.root,
                                                                FolderAvailability::available, std::make_shared<NullFilter>(),
                                                                CompareVariant::timeAndSize, 2, std::vector<unsigned int>())};
    SyncWarnings warnings;
    ProcessRecorder callback;
    synchronize(START, {}, {byChangeCfg()}, folderCmp, {}, warnings, callback);

    EXPECT_TRUE(hasDatabase(left) && hasDatabase(right));
    // A pair without work gets no header in the log.
    for (const auto& [msg, type] : callback.rec.logMessages)
        EXPECT_EQ(msg.find(L"Synchronizing folder pair:"), std::wstring::npos);
}

TEST(Synchronize, EmptyInputIsOneFatalError)
{
    FolderComparison folderCmp;
    SyncWarnings warnings;
    ProcessRecorder callback;
    synchronize(START, {}, {}, folderCmp, {}, warnings, callback);
    // Must be an ASSERT, as the next check reads element 0.
    ASSERT_EQ(callback.rec.fatalErrors.size(), 1u);
    EXPECT_EQ(callback.rec.fatalErrors[0],
              L"A folder input field is empty. \n\nPlease select both left and right folders for synchronization.");
}

TEST(Synchronize, MissingBaseFolderIsMadeLikeTheOtherSide)
{
    MemVolume left("l");
    MemVolume right("r");
    left.device.addFile("a", "data", 1000);
    // Neither "new" nor "target" exists on the right volume, and the pair is told so by
    // FolderAvailability::missing.
    const AbstractPath target = right.at("new/target");
    FolderComparison folderCmp{std::make_shared<BaseFolderPair>(left.root, FolderAvailability::available, target, FolderAvailability::missing,
                                                                std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2,
                                                                std::vector<unsigned int>())};
    folderCmp[0]->addFileLeftOnly("a", fileAttr(1000, 4)).setSyncDir(SyncDirection::right);
    SyncWarnings warnings;
    ProcessRecorder callback;
    FolderPairSyncCfg cfg = byChangeCfg();
    cfg.keepDatabase = false;
    synchronize(START, {}, {cfg}, folderCmp, {}, warnings, callback);

    EXPECT_TRUE(callback.rec.fatalErrors.empty());
    // The file can only be there if both folder levels were created before the copy.
    EXPECT_EQ(right.device.getContent("new/target/a"), "data");
}

TEST(Synchronize, VersioningFolderHoldingABaseFolderIsNotPruned)
{
    kiv::test::TempFolder versions; // the left base folder lies inside
    kiv::test::TempFolder right;
    ASSERT_EQ(::mkdir((versions / "left").c_str(), 0755), 0);
    // The name ends in a time stamp from 2001. With a limit of one day it would be removed as an
    // old version if the pruning went into this base folder.
    kiv::test::writeFile(versions / "left/old 2001-01-01 000000", "user data named like a version");
    writeFileAt(right / "x", "gone", 1);
    FolderComparison folderCmp{std::make_shared<BaseFolderPair>(nativePath(versions / "left"), FolderAvailability::available,
                                                                nativePath(right.path()), FolderAvailability::available,
                                                                std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2,
                                                                std::vector<unsigned int>())};
    // The deletion moves x to the versioning folder, so versioning really is at work in this run.
    folderCmp[0]->addFileRightOnly("x", fileAttr(1, 4)).setSyncDir(SyncDirection::right);
    FolderPairSyncCfg cfg;
    cfg.deletionPolicy = DeletionPolicy::versioning;
    cfg.versioningFolder = PathString(versions.path());
    cfg.versionStyle = VersioningStyle::timestampFile;
    cfg.maxAgeDays = 1;
    SyncWarnings warnings;
    // The overlap of the versioning folder with a base folder is intended here.
    warnings.warnVersioningFolderPartOfSync = false;
    ProcessRecorder callback;
    synchronize(START, {}, {cfg}, folderCmp, {}, warnings, callback);

    EXPECT_TRUE(callback.rec.fatalErrors.empty());
    EXPECT_TRUE(callback.rec.errors.empty());
    EXPECT_FALSE(kiv::test::exists(right / "x"));
    EXPECT_TRUE(kiv::test::exists(versions / "left/old 2001-01-01 000000"));
    const std::vector<std::wstring>& warningsLogged = callback.rec.warnings;
    // Skipping the limit must not go unnoticed. Other warnings may be present, so any match will
    // do.
    EXPECT_TRUE(std::any_of(warningsLogged.begin(), warningsLogged.end(), [](const std::wstring& w) { return w.find(L"versioning limit") != std::wstring::npos; }));
}
