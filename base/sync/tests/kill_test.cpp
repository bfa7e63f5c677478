#include "base/sync/tests/sync_testutil.h"

#include "afs/native/tests/native_paths.h"
#include "base/path_filter.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
bool hasTempFile(const std::string& folder)
{
    for (const std::string& name : kiv::test::listFolderNames(folder))
        if (name.ends_with(".mwr_tmp"))
            return true;
    return false;
}

void overwriteRight(const std::string& left, const std::string& right, const std::vector<std::string>& rightOnly, uint64_t size)
{
    auto base = std::make_shared<BaseFolderPair>(nativePath(left), FolderAvailability::available, nativePath(right), FolderAvailability::available,
                                                 std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>());
    FilePair& file = base->addFile("big", fileAttr(2000, size), "big", fileAttr(1000, 3));
    file.setContentResult(ContentResult::leftNewer);
    file.setSyncDir(SyncDirection::right);
    for (const std::string& name : rightOnly)
        base->addFileRightOnly(PathString(name), fileAttr(1000, 0)).setSyncDir(SyncDirection::right);
    bool warned = false;
    bool warnSwitch = true;
    DeletionHandler delLeft(base->getFolderPath<SelectSide::left>(), warned, warnSwitch, DeletionPolicy::permanent,
                            base->getFolderPath<SelectSide::left>(), VersioningStyle::replace, 0);
    DeletionHandler delRight(base->getFolderPath<SelectSide::right>(), warned, warnSwitch, DeletionPolicy::permanent,
                             base->getFolderPath<SelectSide::right>(), VersioningStyle::replace, 0);
    RecordingCallback callback;
    FolderPairSyncer::runSync({false, false, true, nullptr, delLeft, delRight, 1}, *base, callback);
    if (!callback.errors.empty())
        throw std::runtime_error("sync failed");
}
}

// A process killed while the new content is written leaves the old file as it was; a re-run removes
// the temporary and completes the copy.
TEST(KilledSync, WhileTheTemporaryGrowsTheOldFileStaysAndARerunFinishes)
{
    kiv::test::TempFolder left;
    kiv::test::TempFolder right;
    kiv::test::writeFile(right / "big", "old");
    const size_t size = 64 << 20;
    {
        std::ofstream out(left / "big", std::ios::binary);
        const std::string block(1 << 20, 'n');
        for (size_t i = 0; i < size / block.size(); ++i)
            out << block;
    }

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        try
        {
            overwriteRight(left.path(), right.path(), {}, size);
        }
        catch (...)
        {
        }
        ::_exit(0);
    }
    bool caughtMidCopy = false;
    for (int spins = 0; spins < 10'000'000 && !caughtMidCopy; ++spins)
        caughtMidCopy = hasTempFile(right.path()) && ::kill(child, SIGKILL) == 0;
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!caughtMidCopy || !WIFSIGNALED(status))
        GTEST_SKIP() << "the copy ended before the kill could reach it";

    EXPECT_EQ(kiv::test::readFile(right / "big"), "old") << "the old content under its name";

    std::vector<std::string> leftOvers;
    for (const std::string& name : kiv::test::listFolderNames(right.path()))
        if (name.ends_with(".mwr_tmp"))
            leftOvers.push_back(name);
    ASSERT_EQ(leftOvers.size(), 1u);
    overwriteRight(left.path(), right.path(), leftOvers, size);
    EXPECT_EQ(kiv::test::listFolderNames(right.path()), std::vector<std::string>{"big"});
    struct stat st{};
    ASSERT_EQ(::stat((right / "big").c_str(), &st), 0);
    EXPECT_EQ(static_cast<size_t>(st.st_size), size);
}
