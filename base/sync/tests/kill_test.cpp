#include "base/sync/tests/sync_testutil.h"

#include "afs/native/tests/native_paths.h"
#include "base/path_filter.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
// What the comparison of local folders reads for a file: a comparison tree with other values would
// have the synchronisation refuse the item as changed since.
FileAttributes attributesOnDisk(const std::string& path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        throw std::runtime_error("cannot read the attributes of " + path);
    return fileAttr(st.st_mtim.tv_sec, static_cast<uint64_t>(st.st_size), st.st_ino);
}

std::vector<std::string> tempFiles(const std::string& folder)
{
    std::vector<std::string> names;
    for (const std::string& name : kiv::test::listFolderNames(folder))
        if (name.ends_with(".mwr_tmp"))
            names.push_back(name);
    return names;
}

// The copy of left "big" over right "big", with the right-only names to delete; the errors reported.
std::vector<std::wstring> overwriteRight(const std::string& left, const std::string& right, const std::vector<std::string>& rightOnly)
{
    auto base = std::make_shared<BaseFolderPair>(nativePath(left), FolderAvailability::available, nativePath(right), FolderAvailability::available,
                                                 std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>());
    FilePair& file = base->addFile("big", attributesOnDisk(left + "/big"), "big", attributesOnDisk(right + "/big"));
    file.setContentResult(ContentResult::leftNewer);
    file.setSyncDir(SyncDirection::right);
    for (const std::string& name : rightOnly)
        base->addFileRightOnly(PathString(name), attributesOnDisk(right + "/" + name)).setSyncDir(SyncDirection::right);
    bool warned = false;
    bool warnSwitch = true;
    DeletionHandler delLeft(base->getFolderPath<SelectSide::left>(), warned, warnSwitch, DeletionPolicy::permanent,
                            base->getFolderPath<SelectSide::left>(), VersioningStyle::replace, 0);
    DeletionHandler delRight(base->getFolderPath<SelectSide::right>(), warned, warnSwitch, DeletionPolicy::permanent,
                             base->getFolderPath<SelectSide::right>(), VersioningStyle::replace, 0);
    RecordingCallback callback;
    FolderPairSyncer::runSync({false, false, true, nullptr, delLeft, delRight, 1}, *base, callback);
    std::vector<std::wstring> errors;
    for (const auto& error : callback.errors)
        errors.push_back(error.msg);
    return errors;
}

void killSelf(int /*signal*/) { ::kill(::getpid(), SIGKILL); }

// Runs the copy in a child whose files may not grow beyond `sizeLimit`: the write that would pass it
// ends the child by SIGKILL, with the temporary part-written - the kill point needs no race with the
// copy. The child's exit status otherwise: 0 the copy finished, 1 it reported an error, 2 it threw.
int runKilledAtSize(const std::string& left, const std::string& right, rlim_t sizeLimit)
{
    const pid_t child = ::fork();
    if (child == -1)
        throw std::runtime_error("fork failed");
    if (child == 0)
    {
        struct sigaction action{};
        action.sa_handler = killSelf;
        ::sigemptyset(&action.sa_mask);
        const rlimit limit{sizeLimit, sizeLimit};
        if (::sigaction(SIGXFSZ, &action, nullptr) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(2);
        try
        {
            ::_exit(overwriteRight(left, right, {}).empty() ? 0 : 1);
        }
        catch (...)
        {
            ::_exit(2);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}
}

// A process killed while the new content is written leaves the old file as it was; a re-run removes
// the temporary and completes the copy.
TEST(KilledSync, WhileTheTemporaryGrowsTheOldFileStaysAndARerunFinishes)
{
    kiv::test::TempFolder left;
    kiv::test::TempFolder right;
    kiv::test::writeFile(right / "big", "old");
    const size_t size = 4 << 20;
    const size_t sizeAtKill = 1 << 20;
    {
        std::ofstream out(left / "big", std::ios::binary);
        out << std::string(size, 'n');
    }

    const int status = runKilledAtSize(left.path(), right.path(), sizeAtKill);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << (WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "the copy finished although the temporary could not grow that far"
                                                          : "the synchronisation failed before the copy")
        << " (status " << status << ")";

    EXPECT_EQ(kiv::test::readFile(right / "big"), "old") << "the old content under its name";
    const std::vector<std::string> leftOvers = tempFiles(right.path());
    ASSERT_EQ(leftOvers.size(), 1u);
    struct stat temp{};
    ASSERT_EQ(::stat((right / leftOvers[0]).c_str(), &temp), 0);
    EXPECT_GT(temp.st_size, 0) << "the kill came while the temporary grew";
    EXPECT_LT(static_cast<size_t>(temp.st_size), size);

    const std::vector<std::wstring> errors = overwriteRight(left.path(), right.path(), leftOvers);
    EXPECT_TRUE(errors.empty()) << kiv::utfConvert<std::string>(errors.front());
    EXPECT_EQ(kiv::test::listFolderNames(right.path()), std::vector<std::string>{"big"});
    EXPECT_TRUE(kiv::test::readFile(right / "big") == kiv::test::readFile(left / "big")) << "the re-run's copy";
}
