// The comparison followed by the synchronisation on real local folders, as the program runs them:
// two-way with the database of the last synchronous state.
#include "base/sync/tests/local_run_testutil.h"

#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
constexpr time_t T1 = 1'600'000'000;
constexpr time_t T2 = T1 + 1000;

ino_t inodeOf(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::vector<std::string> temporaries(const std::string& folder)
{
    std::vector<std::string> out;
    for (const std::string& name : kiv::test::listFolderNames(folder))
        if (name.ends_with(".mwr_tmp"))
            out.push_back(folder + "/" + name);
    return out;
}
}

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

    writeFileAt(left / "a", "a changed on the left", T2);
    writeFileAt(left / "new left", "created on the left", T2);
    ASSERT_EQ(std::rename((left / "m").c_str(), (left / "sub/m moved").c_str()), 0);
    writeFileAt(right / "b", "b changed on the right", T2);
    writeFileAt(right / "new right", "created on the right", T2);
    ASSERT_EQ(std::remove((right / "c").c_str()), 0);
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
    EXPECT_EQ(inodeOf(right / "sub/m moved"), movedInode) << "moved on the right, not copied again";
    for (const std::string& folder : {left.path(), right.path(), left / "sub", right / "sub"})
        EXPECT_EQ(temporaries(folder), std::vector<std::string>{});

    EXPECT_EQ(LocalRun(left.path(), right.path(), getDefaultDirections(SyncVariant::twoWay)).pendingWork(), 0)
        << "a new comparison finds both sides equal";
}
