// ctest-labels: tsan
#include "kiv/folder_create.h"

#include "kiv/file_error.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/tests/syscall_testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace kiv;
using kiv::test::TempFolder;

namespace
{
// Looks at the item itself: a link to a folder gives false, and so does a path that does not
// exist.
bool isFolder(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}

TEST(CreateDirectory, NewExistingAndInvalidNames)
{
    TempFolder tmp;
    createDirectory(test::native(tmp / "new"));
    EXPECT_TRUE(isFolder(tmp / "new"));
    EXPECT_THROW(createDirectory(test::native(tmp / "new")), ErrorTargetExisting);

    test::writeFile(tmp / "file", "x");
    // Any item of that name counts as existing, not just a folder.
    EXPECT_THROW(createDirectory(test::native(tmp / "file")), ErrorTargetExisting);

    // The name is rejected as such. The folder behind ".." exists, so a plain attempt would have
    // reported an existing target instead of an invalid name.
    EXPECT_NE(test::fileErrorText([&] { createDirectory(test::native(tmp / "..")); }).find("Invalid folder name \"..\"."), std::string::npos);
    EXPECT_NE(test::fileErrorText([&] { createDirectory(test::native(tmp / "new/.")); }).find("Invalid folder name \".\"."), std::string::npos);
    createDirectory(test::native(tmp / "name.")); // a valid name on Linux
    EXPECT_TRUE(isFolder(tmp / "name."));

    // This function creates one level; a missing parent is an error here, unlike with
    // createDirectoryIfMissing below.
    EXPECT_NE(test::fileErrorText([&] { createDirectory(test::native(tmp / "missing/x")); }).find("ENOENT"), std::string::npos);
}

TEST(CreateDirectoryIfMissing, CreatesParentsAndLeavesExistingFoldersAlone)
{
    TempFolder tmp;
    createDirectoryIfMissing(test::native(tmp / "a/b/c"));
    EXPECT_TRUE(isFolder(tmp / "a/b/c"));
    // A marker inside the deepest folder: it would be lost if an existing folder were removed and
    // created again.
    test::writeFile(tmp / "a/b/c/keep", "x");
    createDirectoryIfMissing(test::native(tmp / "a/b/c"));
    createDirectoryIfMissing(test::native(tmp / "a"));
    EXPECT_EQ(test::readFile(tmp / "a/b/c/keep"), "x");

    ASSERT_EQ(::symlink("a", (tmp / "link").c_str()), 0);
    createDirectoryIfMissing(test::native(tmp / "link/d")); // a link to a folder counts as a folder
    // Checked through the real folder, which shows that the link was passed through and not
    // replaced.
    EXPECT_TRUE(isFolder(tmp / "a/d"));
}

TEST(CreateDirectoryIfMissing, FileInTheWay)
{
    TempFolder tmp;
    test::writeFile(tmp / "f", "x");
    const std::string text = test::fileErrorText([&] { createDirectoryIfMissing(test::native(tmp / "f/b/c")); });
    // The heading names the full path that was asked for, while the next check wants the item that
    // blocks it, here "f", two levels further up.
    EXPECT_EQ(text.find("Cannot create directory \"" + std::string((tmp / "f/b/c").c_str()) + "\"."), 0u) << text;
    EXPECT_NE(text.find("The name \"f\" is already used by another item."), std::string::npos) << text;

    // The same file as the last part of the path: "if missing" accepts an existing folder, not an
    // existing file.
    EXPECT_THROW(createDirectoryIfMissing(test::native(tmp / "f")), FileError);
    EXPECT_EQ(test::readFile(tmp / "f"), "x");
}

TEST(CreateDirectoryIfMissing, ThreadsCreatingTheSameFoldersAllSucceed)
{
    TempFolder tmp;
    for (int round = 0; round < 20; ++round)
    {
        // A fresh top folder for every round, so all four levels are missing and the threads
        // compete for each of them.
        const PathString path = test::native(tmp / ("r" + std::to_string(round) + "/x/y/z"));
        std::atomic<int> failures = 0;
        // Holds the threads back until all four have been started; otherwise the first could
        // finish before the last one exists, and they would not collide.
        std::atomic<bool> go = false;
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&] {
                while (!go)
                    std::this_thread::yield();
                // An exception that leaves a thread's function ends the whole process, so the
                // failure is caught and counted here and judged after the join.
                try
                {
                    createDirectoryIfMissing(path);
                }
                catch (const FileError&)
                {
                    ++failures;
                }
            });
        go = true;
        for (std::thread& t : threads)
            t.join();
        // A thread may find a level missing and then lose the race to create it. That has to count
        // as success, since the folder is there afterwards.
        EXPECT_EQ(failures, 0);
        EXPECT_TRUE(isFolder(path.c_str()));
    }
}

TEST(CreateDirectoryIfMissing, UnwritableParentIsAnError)
{
    TempFolder tmp;
    // Without write permission for anyone, the first missing level "a" already fails with EACCES
    // when the unprivileged child tries to create it.
    ASSERT_EQ(::mkdir((tmp / "ro").c_str(), 0555), 0);
    EXPECT_CHILD_PASSES(test::runAsNobody([&]() -> std::string {
        try
        {
            createDirectoryIfMissing(test::native(tmp / "ro/a/b"));
            return "no error";
        }
        catch (const FileError& e)
        {
            return e.toString().find(L"EACCES") != std::wstring::npos ? "" : "unexpected error text";
        }
    }));
    EXPECT_FALSE(test::exists(tmp / "ro/a"));
}

TEST(CopyFolderAttributes, TimeAndModeWithTheOwnerKeepingAccess)
{
    TempFolder tmp;
    ASSERT_EQ(::mkdir((tmp / "src").c_str(), 0750), 0);
    ASSERT_EQ(::mkdir((tmp / "ro").c_str(), 0555), 0);
    ASSERT_EQ(::mkdir((tmp / "dst").c_str(), 0700), 0);
    // The first entry is the access time, left untouched by UTIME_OMIT, whose seconds are ignored;
    // the second is the modification time.
    const timespec times[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT}, {.tv_sec = 1'500'000'000, .tv_nsec = 42}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / "src").c_str(), times, 0), 0);

    copyFolderAttributes(test::native(tmp / "src"), test::native(tmp / "dst"));
    EXPECT_EQ(test::lstatItem(tmp / "dst").st_mode & 07777, 0750u);
    EXPECT_EQ(test::lstatItem(tmp / "dst").st_mtim.tv_sec, 1'500'000'000);
    EXPECT_EQ(test::lstatItem(tmp / "dst").st_mtim.tv_nsec, 42);

    copyFolderAttributes(test::native(tmp / "ro"), test::native(tmp / "dst"));
    // The source has 0555, but the copy adds the owner's rights: 0555 | 0700 = 0755. Without them
    // an ordinary user could not put anything into the new folder.
    EXPECT_EQ(test::lstatItem(tmp / "dst").st_mode & 07777, 0755u);

    EXPECT_THROW(copyFolderAttributes(test::native(tmp / "missing"), test::native(tmp / "dst")), FileError);
}

TEST(CopySymlink, SameTargetTextAndTheLinksOwnTime)
{
    TempFolder tmp;
    ASSERT_EQ(::mkdir((tmp / "folder").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("folder", (tmp / "rel").c_str()), 0);
    ASSERT_EQ(::symlink("../nowhere/x", (tmp / "dangling").c_str()), 0);
    const timespec times[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT}, {.tv_sec = 1'400'000'000, .tv_nsec = 7}};
    // Without this flag the time would go to the folder behind the link, and the link's own time
    // would stay that of its creation.
    ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / "rel").c_str(), times, AT_SYMLINK_NOFOLLOW), 0);

    copySymlink(test::native(tmp / "rel"), test::native(tmp / "relCopy"));
    copySymlink(test::native(tmp / "dangling"), test::native(tmp / "danglingCopy"));

    // readlink adds no terminating zero, so the buffer starts out zeroed. The 6 expected below is
    // the length of "folder".
    char buffer[64]{};
    ASSERT_EQ(::readlink((tmp / "relCopy").c_str(), buffer, sizeof(buffer)), 6);
    EXPECT_STREQ(buffer, "folder");
    EXPECT_EQ(test::lstatItem(tmp / "relCopy").st_mtim.tv_sec, 1'400'000'000);
    EXPECT_EQ(test::lstatItem(tmp / "relCopy").st_mtim.tv_nsec, 7);
    // The target does not exist, so copying must not depend on resolving it.
    EXPECT_TRUE(S_ISLNK(test::lstatItem(tmp / "danglingCopy").st_mode));

    // An existing link is not replaced: a second copy to the same name fails.
    const std::string text = test::fileErrorText([&] { copySymlink(test::native(tmp / "rel"), test::native(tmp / "relCopy")); });
    EXPECT_NE(text.find("Cannot copy symbolic link \n\""), std::string::npos) << text;
    EXPECT_NE(text.find("EEXIST"), std::string::npos) << text;
    EXPECT_THROW(copySymlink(test::native(tmp / "folder"), test::native(tmp / "notALink")), FileError);
    // The source is a folder, so there is no target text to read, and nothing may be left at the
    // destination.
    EXPECT_FALSE(test::exists(tmp / "notALink"));
}

TEST(CopySymlink, RefusedTimeRemovesTheNewLink)
{
    TempFolder tmp;
    ASSERT_EQ(::symlink("target", (tmp / "link").c_str()), 0);
    // The failing system call is set up in a child so that the test process keeps a working one.
    // Exit code 77 means it could not be set up, 1 that no error came, 2 that the error had
    // another text.
    const test::ChildResult result = test::runInChild([&] {
        if (!test::failSystemCall(SYS_utimensat, EPERM))
            return 77;
        try
        {
            copySymlink(test::native(tmp / "link"), test::native(tmp / "copy"));
            return 1;
        }
        catch (const FileError& e)
        {
            return e.toString().find(L"Cannot write modification time of") != std::wstring::npos ? 0 : 2;
        }
    });
    if (result.exitCode == 77)
        GTEST_SKIP() << "seccomp not permitted here";
    EXPECT_EQ(result.exitCode, 0);
    // The link has to be created before its time can be set. When that second step is refused, the
    // half-finished copy must be gone again.
    EXPECT_FALSE(test::exists(tmp / "copy"));
}
