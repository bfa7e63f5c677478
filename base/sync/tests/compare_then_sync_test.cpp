// The comparison followed by the synchronisation on real local folders, as the program runs them:
// two-way with the database of the last synchronous state.
#include "base/sync/tests/local_run_testutil.h"

#include "base/db/db_container.h"
#include "base/db/last_sync_state.h"
#include "base/db/tests/db_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
// The stamps lie 1000 seconds apart, so a file rewritten at T2 differs in time from its T1 state
// even if its size were the same.
constexpr time_t T1 = 1'600'000'000;
constexpr time_t T2 = T1 + 1000;

// Uses lstat, so a symlink would give its own inode and not that of its target. A failed call
// gives 0, so two missing files would compare equal; a caller has to check by other means that the
// file exists.
ino_t inodeOf(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Returns full paths and not bare names, so a failed comparison shows which folder holds the
// left-over.
std::vector<std::string> temporaries(const std::string& folder)
{
    std::vector<std::string> out;
    for (const std::string& name : kiv::test::listFolderNames(folder))
        if (name.ends_with(".mwr_tmp"))
            out.push_back(folder + "/" + name);
    return out;
}

std::string dbFileIn(const kiv::test::TempFolder& folder) { return folder / "sync.mwr_db"; }

// Parses both files afresh from disk and asks for a session present in both. It opens the
// databases itself, so a test that counts reads of them checks its counter before calling this.
bool haveCommonSession(const kiv::test::TempFolder& left, const kiv::test::TempFolder& right)
{
    DbSessionMap sessionsL = parseSyncDbContainerBytes(kiv::test::readFile(dbFileIn(left)));
    DbSessionMap sessionsR = parseSyncDbContainerBytes(kiv::test::readFile(dbFileIn(right)));
    return findCommonSession(sessionsL, sessionsR, L"left", L"right").has_value();
}
}

// The first run records the common state. Only against that state can the second run tell a file
// deleted on the right ("c") from one newly created on the left ("new left"), as both then exist
// on the left alone.
TEST(CompareThenSync, TwoWayCarriesChangesOfBothSidesAndPropagatesADeletionAndAMove)
{
    kiv::test::TempFolder left;
    kiv::test::TempFolder right;
    ASSERT_EQ(::mkdir((left / "sub").c_str(), 0755), 0);
    for (const char* name : {"a", "b", "c", "sub/x"})
        writeFileAt(left / name, std::string(name) + " first", T1);
    writeFileAt(left / "m", "a file that moves", T1);

    LocalRun run(left.path(), right.path(), getDefaultDirections(SyncVariant::twoWay));
    run.compareAndSync();
    ASSERT_TRUE(run.callback.rec.errors.empty());
    ASSERT_TRUE(run.callback.rec.fatalErrors.empty());
    EXPECT_EQ(kiv::test::readFile(right / "sub/x"), "sub/x first");
    EXPECT_TRUE(kiv::test::exists(left / "sync.mwr_db") && kiv::test::exists(right / "sync.mwr_db"));
    EXPECT_EQ(run.pendingWork(), 0);

    // Each item changes on one side only, so every change has a clear direction and none is a
    // conflict.
    writeFileAt(left / "a", "a changed on the left", T2);
    writeFileAt(left / "new left", "created on the left", T2);
    ASSERT_EQ(std::rename((left / "m").c_str(), (left / "sub/m moved").c_str()), 0);
    writeFileAt(right / "b", "b changed on the right", T2);
    writeFileAt(right / "new right", "created on the right", T2);
    ASSERT_EQ(std::remove((right / "c").c_str()), 0);
    // Taken before the second run, which removes this name; afterwards the result would be 0.
    const ino_t movedInode = inodeOf(right / "m");

    LocalRun second(left.path(), right.path(), getDefaultDirections(SyncVariant::twoWay));
    second.compareAndSync();
    EXPECT_TRUE(second.callback.rec.errors.empty());
    EXPECT_TRUE(second.callback.rec.fatalErrors.empty());

    EXPECT_EQ(kiv::test::readFile(right / "a"), "a changed on the left");
    EXPECT_EQ(kiv::test::readFile(left / "b"), "b changed on the right");
    EXPECT_EQ(kiv::test::readFile(right / "new left"), "created on the left");
    EXPECT_EQ(kiv::test::readFile(left / "new right"), "created on the right");
    EXPECT_FALSE(kiv::test::exists(left / "c")) << "the deletion on the right reaches the left";
    EXPECT_FALSE(kiv::test::exists(right / "m"));
    EXPECT_EQ(kiv::test::readFile(right / "sub/m moved"), "a file that moves");
    // Content alone could not prove the move. A copy made while the old file still exists has an
    // inode of its own, whereas a rename keeps it.
    EXPECT_EQ(inodeOf(right / "sub/m moved"), movedInode) << "moved on the right, not copied again";
    for (const std::string& folder : {left.path(), right.path(), left / "sub", right / "sub"})
        EXPECT_EQ(temporaries(folder), std::vector<std::string>{});

    EXPECT_EQ(LocalRun(left.path(), right.path(), getDefaultDirections(SyncVariant::twoWay)).pendingWork(), 0)
        << "a new comparison finds both sides equal";
}

TEST(CompareThenSync, TwoWayRunWithChangesReadsEachDatabaseFileOnce)
{
    kiv::test::TempFolder left;
    kiv::test::TempFolder right;
    writeFileAt(left / "a", "a first", T1);
    LocalRun(left.path(), right.path(), getDefaultDirections(SyncVariant::twoWay)).compareAndSync();
    // Both databases have just been written. Their change times are left behind before the counted
    // run starts, as that run is expected to save without reading them again.
    for (const kiv::test::TempFolder* folder : {&left, &right})
        test::waitForChangeTimeToPass(dbFileIn(*folder));

    writeFileAt(left / "a", "a changed", T2);
    // Created after the first run, whose own reads would otherwise count, and before the second
    // comparison, so that comparison and save are both covered.
    test::ReadCounter counter({left.path(), right.path()}, "sync.mwr_db");
    LocalRun second(left.path(), right.path(), getDefaultDirections(SyncVariant::twoWay));
    second.compareAndSync();
    EXPECT_TRUE(second.callback.rec.errors.empty());
    EXPECT_TRUE(second.callback.rec.fatalErrors.empty());
    EXPECT_EQ(kiv::test::readFile(right / "a"), "a changed");
    EXPECT_EQ(counter.reads(), 2) << "the comparison's reads, none for the save";
    EXPECT_TRUE(haveCommonSession(left, right));
}

// Folder a is the left side of three pairs: a-b and a-c in one run, a-d in the other. Its database
// therefore has to keep three sessions, and a save for one pair must not lose those of the others.
TEST(CompareThenSync, PairsSharingAFolderKeepEverySessionWhenAnotherRunSavesItBetweenComparisonAndSync)
{
    kiv::test::TempFolder a, b, c, d;
    const auto twoPairs = [&]
    {
        LocalRun run(a.path(), b.path(), getDefaultDirections(SyncVariant::twoWay));
        run.cfg.additionalPairs.push_back({kiv::test::native(a.path()), kiv::test::native(c.path())});
        return run;
    };
    writeFileAt(a / "x", "x first", T1);
    twoPairs().compareAndSync();
    LocalRun(a.path(), d.path(), getDefaultDirections(SyncVariant::twoWay)).compareAndSync();
    for (const kiv::test::TempFolder* folder : {&a, &b, &c, &d})
        test::waitForChangeTimeToPass(dbFileIn(*folder));

    writeFileAt(a / "y", "y new", T2);
    LocalRun second = twoPairs();
    // Comparison and synchronisation are separate calls here, so that a save by another run can
    // fall between them.
    FolderComparison folderCmp = second.compare();
    test::renewCommonSession(dbFileIn(a), dbFileIn(d));
    // The counters start after the comparison and see only the reads of the saves. Folder a has
    // its own because it alone is expected to be read again.
    test::ReadCounter readsA({a.path()}, "sync.mwr_db");
    test::ReadCounter readsBC({b.path(), c.path()}, "sync.mwr_db");
    second.synchronize(folderCmp);
    EXPECT_TRUE(second.callback.rec.errors.empty());
    EXPECT_TRUE(second.callback.rec.fatalErrors.empty());
    EXPECT_EQ(kiv::test::readFile(b / "y"), "y new");
    EXPECT_EQ(kiv::test::readFile(c / "y"), "y new");

    EXPECT_EQ(readsA.reads(), 2) << "read again for each save: changed by the other run, then by the first save";
    // Nothing has touched these two databases since the comparison, so what it read still serves.
    EXPECT_EQ(readsBC.reads(), 0);

    // Writing back the sessions of a as they were at the comparison would undo the renewal there,
    // and a and d would no longer have one in common.
    EXPECT_TRUE(haveCommonSession(a, d)) << "the other run's session survives both saves";
    EXPECT_TRUE(haveCommonSession(a, b));
    EXPECT_TRUE(haveCommonSession(a, c));
}
