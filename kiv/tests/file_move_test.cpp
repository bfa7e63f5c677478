/*
 * Runs moveAndRename on real files and checks three things: where the items end up, how the error
 * text begins, and that a refused move leaves both source and target as they were. The third
 * argument says whether an existing target may be replaced. fileErrorText runs a call and turns
 * its error into text, or "no error" if nothing was thrown. Tests that need refused system calls,
 * mounts or another root do that part in a child process, so the test program itself keeps its
 * normal surroundings; most children report an empty text for success.
 */
#include "kiv/file_move.h"

#include "kiv/file_error.h"
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/long_names_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/tests/syscall_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace kiv;
using kiv::test::TempFolder;
using kiv::test::fileErrorText;
using kiv::test::native;
using kiv::test::exists;

namespace
{
// Counts direct entries only, without "." and "..", so a temporary name left behind by a move
// raises the result. A default-constructed iterator is the end position.
size_t countItems(const std::string& folder)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}
}

TEST(FileMove, movesFilesFoldersAndLinksThemselves)
{
    TempFolder dir;
    test::writeFile(dir / "a.txt", "a");
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    test::writeFile(dir / "folder/inner", "i");
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("folder", (dir / "link").c_str()), 0);

    moveAndRename(native(dir / "a.txt"), native(dir / "b.txt"), false);
    // Takes up the name made by the line before: a.txt becomes b.txt in the same folder, then
    // b.txt goes into sub.
    moveAndRename(native(dir / "b.txt"), native(dir / "sub/b.txt"), false);
    moveAndRename(native(dir / "folder"), native(dir / "sub/folder"), false);
    moveAndRename(native(dir / "link"), native(dir / "sub/link"), false);

    EXPECT_EQ(test::readFile(dir / "sub/b.txt"), "a");
    EXPECT_EQ(test::readFile(dir / "sub/folder/inner"), "i");
    // readlink writes no terminating zero. The zero-filled buffer with one byte held back supplies
    // it.
    char target[64] = {};
    ASSERT_GT(::readlink((dir / "sub/link").c_str(), target, sizeof(target) - 1), 0);
    EXPECT_STREQ(target, "folder"); // the link itself moved, its text unchanged
    // Only sub is left at the top, so no move left its source or a temporary item behind.
    EXPECT_EQ(countItems(dir.path()), 1u);
}

TEST(FileMove, existingTargetIsKeptUnlessReplacing)
{
    TempFolder dir;
    test::writeFile(dir / "a", "new");
    test::writeFile(dir / "b", "old");
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    test::writeFile(dir / "sub/a", "old");

    const std::string renameText = fileErrorText<ErrorTargetExisting>([&] { moveAndRename(native(dir / "a"), native(dir / "b"), false); });
    // The path operator / binds tighter than +, so dir / "a" becomes a full path before the text
    // is joined. Within one folder the message gives just the new name; the move into sub below
    // gives both full paths.
    EXPECT_EQ(renameText.rfind("Cannot rename \"" + dir / "a" + "\" to \"b\".\n\nEEXIST", 0), 0u) << renameText;
    const std::string moveText = fileErrorText<ErrorTargetExisting>([&] { moveAndRename(native(dir / "a"), native(dir / "sub/a"), false); });
    EXPECT_EQ(moveText.rfind("Cannot move \n\"" + dir / "a" + "\" to \n\"" + dir / "sub/a" + "\".\n\nEEXIST", 0), 0u) << moveText;
    EXPECT_EQ(test::readFile(dir / "b"), "old");
    EXPECT_EQ(test::readFile(dir / "sub/a"), "old");

    moveAndRename(native(dir / "a"), native(dir / "b"), true);
    EXPECT_EQ(test::readFile(dir / "b"), "new");
    EXPECT_FALSE(exists(dir / "a"));

    // The replacing move has used up "a", so the same source now fails with ENOENT and not because
    // of a target.
    const std::string missing = fileErrorText([&] { moveAndRename(native(dir / "a"), native(dir / "c"), false); });
    EXPECT_EQ(missing.rfind("Cannot rename \"" + dir / "a" + "\" to \"c\".\n\nENOENT", 0), 0u) << missing;
}

TEST(FileMove, messageTakesPlaceholdersLiterally)
{
    // The names themselves look like placeholders. Filling in one name and then searching the
    // result for the next placeholder would alter the name just inserted.
    EXPECT_EQ(makeMoveErrorMessage("/d/%y", "/d/%x"), L"Cannot rename \"/d/%y\" to \"%x\".");
    EXPECT_EQ(makeMoveErrorMessage("/d/a", "/e/a"), L"Cannot move \n\"/d/a\" to \n\"/e/a\".");
}

// Whoever creates the target first keeps it: the move either takes an empty name or fails, and never
// replaces what the racer made.
TEST(FileMove, noReplaceNeverOverwritesARacingCreator)
{
    TempFolder dir;
    const std::string target = dir / "target";
    // Which thread comes first is left to chance, so many rounds are run and either winner is
    // accepted. Both names are removed at the end of a round, so the next one starts with a free
    // target.
    for (int round = 0; round < 200; ++round)
    {
        test::writeFile(dir / "source", "mover");
        std::atomic<bool> racerCreated = false;
        std::thread racer([&] {
            // O_EXCL makes the racer fail if the target is already there, so it cannot overwrite
            // the moved file either.
            const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0)
            {
                racerCreated = ::write(fd, "racer", 5) == 5;
                ::close(fd);
            }
        });
        bool moved = false;
        try
        {
            moveAndRename(native(dir / "source"), native(target), false);
            moved = true;
        }
        catch (const ErrorTargetExisting&)
        {
        }
        // The racer must have finished before the results are read: otherwise its flag could still
        // be false, or its file still empty, although it had won the name.
        racer.join();

        // Exactly one side may win. Both true would mean that the move replaced the racer's file,
        // both false that nobody got a free name.
        ASSERT_NE(moved, racerCreated.load()) << "round " << round;
        ASSERT_EQ(test::readFile(target), moved ? "mover" : "racer") << "round " << round;
        ASSERT_EQ(exists(dir / "source"), !moved) << "round " << round;
        ::unlink(target.c_str());
        ::unlink((dir / "source").c_str());
    }
}

// File systems that refuse RENAME_NOREPLACE (EINVAL, as NFS does): files move by a hard link, and
// where that is refused too, or for folders, a check comes before the rename. Neither replaces a
// target; a plain rename would replace a file, a link and an empty folder alike.
TEST(FileMove, whereNoReplaceRenamesAreRefusedNoTargetIsReplaced)
{
    for (const bool linksRefused : {false, true})
    {
        // A fresh folder for each pass, because the moves to free names at the end change its
        // content.
        TempFolder dir;
        test::writeFile(dir / "file", "new");
        ASSERT_EQ(::symlink("file", (dir / "link").c_str()), 0);
        ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
        test::writeFile(dir / "folder/inner", "i");
        test::writeFile(dir / "oldFile", "old");
        ASSERT_EQ(::mkdir((dir / "emptyFolder").c_str(), 0755), 0);

        EXPECT_CHILD_PASSES(test::runInOwnProcess([&]() -> std::string {
            // A seccomp filter cannot be taken off again, hence the separate process. The hard
            // link call is refused in the second pass only, which leaves the check before the
            // rename as the remaining way.
            if (!test::failSystemCall(SYS_renameat2, EINVAL) || (linksRefused && !test::failSystemCall(SYS_linkat, EPERM)))
                return "SKIP: seccomp not permitted here";
            // Pairs of source and existing target. A plain rename would itself refuse a file onto
            // a folder or a folder onto a file, but with other error codes; here each pair must
            // give the same existing-target error.
            const struct
            {
                const char* from;
                const char* to;
            } refused[] = {{"file", "oldFile"}, {"link", "oldFile"}, {"folder", "emptyFolder"}, {"file", "emptyFolder"}, {"folder", "oldFile"}};
            for (const auto& [from, to] : refused)
            {
                const std::string text = fileErrorText<ErrorTargetExisting>([&] { moveAndRename(native(dir / from), native(dir / to), false); });
                // The text must speak of the existing target, not of the EINVAL or EPERM that the
                // refused calls returned on the way.
                if (text.find("EEXIST") == std::string::npos)
                    return std::string(from) + " -> " + to + ": " + text;
            }
            // Reading "link" follows it to "file", so "new" shows that both are still in place.
            if (test::readFile(dir / "oldFile") != "old" || !test::listFolderNames(dir / "emptyFolder").empty() || test::readFile(dir / "link") != "new" ||
                test::readFile(dir / "folder/inner") != "i")
                return "an item was replaced or changed";

            // Free targets are still reached, each item as itself.
            for (const char* name : {"file", "link", "folder"})
                moveAndRename(native(dir / name), native(dir / name + "Moved"), false);
            if (exists(dir / "file") || exists(dir / "link") || exists(dir / "folder") || test::readFile(dir / "fileMoved") != "new" ||
                test::readFile(dir / "folderMoved/inner") != "i")
                return "the moves to free names did not happen";
            char target[16] = {};
            // The link still says "file", a name that has just moved away, so its text is read
            // instead of its content. The 4 is the length of "file".
            return ::readlink((dir / "linkMoved").c_str(), target, sizeof(target) - 1) == 4 && std::string(target) == "file" ? "" : "the link was not moved as a link";
        }));
        // After a skip or a fatal failure in the first pass, the second is not started.
        if (HasFatalFailure() || IsSkipped())
            return;
    }
}

TEST(FileMove, renameBetweenTwoNamesOfOneItemLosesNothing)
{
    TempFolder dir;
    test::writeFile(dir / "a", "content");
    // Makes both names hard links to one file. For these POSIX rename() reports success and
    // changes nothing, so a move relying on it alone would seem done while the old name remained.
    ASSERT_EQ(::link((dir / "a").c_str(), (dir / "b").c_str()), 0);

    // Not replacing: the temporary name is taken and given back, both names stay, nothing else is left
    // behind, and the error names the item asked to move.
    EXPECT_EQ(fileErrorText<ErrorTargetExisting>([&] { moveAndRename(native(dir / "a"), native(dir / "b"), false); }),
              "Cannot rename \"" + dir / "a" + "\" to \"b\".\n\nEEXIST: File exists [renameat2]");
    EXPECT_EQ(test::readFile(dir / "a"), "content");
    EXPECT_EQ(test::readFile(dir / "b"), "content");
    EXPECT_EQ(countItems(dir.path()), 2u);

    // Replacing: the target's name stays for the item, the moved name is gone, as with any other target.
    EXPECT_EQ(fileErrorText([&] { moveAndRename(native(dir / "a"), native(dir / "b"), true); }), "no error");
    EXPECT_FALSE(test::exists(dir / "a"));
    EXPECT_EQ(test::readFile(dir / "b"), "content");
    EXPECT_EQ(countItems(dir.path()), 1u);

    // In another folder too: rename() does nothing there either.
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    ASSERT_EQ(::link((dir / "b").c_str(), (dir / "sub/c").c_str()), 0);
    EXPECT_EQ(fileErrorText([&] { moveAndRename(native(dir / "sub/c"), native(dir / "b"), true); }), "no error");
    EXPECT_FALSE(test::exists(dir / "sub/c"));
    EXPECT_EQ(test::readFile(dir / "b"), "content");
    EXPECT_EQ(countItems(dir / "sub"), 0u);
}

// The two-step rename goes through a temporary name made from the item's name: that must fit too.
TEST(FileMove, renameBetweenTwoNamesOfOneItemWorksForNamesUpToTheLimit)
{
    // A file name has a length limit, so a temporary name that merely adds to a name already at
    // the limit would be refused as too long.
    for (const test::LongNameCase& c : test::namesNearTheNameLimit())
    {
        TempFolder dir;
        test::writeFile(dir / c.name, "content");
        ASSERT_EQ(::link((dir / c.name).c_str(), (dir / "b").c_str()), 0);
        const std::string error = fileErrorText<ErrorTargetExisting>([&] { moveAndRename(native(dir / c.name), native(dir / "b"), false); });
        // An error of another type gives a text starting with "other error type", so a temporary
        // name that did not fit fails here.
        EXPECT_EQ(error.rfind("Cannot rename ", 0), 0u) << c.label << ": " << error;
        EXPECT_EQ(test::readFile(dir / c.name), "content") << c.label;
        // Two entries: the given names only, with the temporary one gone.
        EXPECT_EQ(countItems(dir.path()), 2u) << c.label;
    }
}

// An item directly below the root: the temporary name lies in the root, never in the working folder.
TEST(FileMove, temporaryNameOfARootItemStaysInTheRoot)
{
    TempFolder dir;
    ASSERT_EQ(::mkdir((dir / "root").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir / "cwd").c_str(), 0755), 0);
    test::writeFile(dir / "root/a", "content");
    ASSERT_EQ(::link((dir / "root/a").c_str(), (dir / "root/b").c_str()), 0);

    // The order of the three calls matters. The first two use paths that can no longer be reached
    // after chroot, and chroot does not change the working folder, so the child stays in the
    // removed one. If one of the calls fails, 77 is returned, a value apart from the results 0 to
    // 2.
    const test::ChildResult result = test::runInChild([&] {
        // A working folder that is gone: no name relative to it can be made.
        if (::chdir((dir / "cwd").c_str()) != 0 || ::rmdir((dir / "cwd").c_str()) != 0 || ::chroot((dir / "root").c_str()) != 0)
            return 77;
        // Inside the new root these are the files root/a and root/b made above.
        const std::string error = fileErrorText<ErrorTargetExisting>([] { moveAndRename("/a", "/b", false); });
        const int code = error == "no error" || error.rfind("other error type", 0) == 0         ? 1
                         : test::readFile("/a") == "content" && test::readFile("/b") == "content" ? 0
                                                                                                  : 2;
        ::_exit(code); // the leak check at exit cannot see /proc from inside the new root
    });
    if (result.exitCode == 77)
        GTEST_SKIP() << "chroot not permitted here";
    EXPECT_EQ(result.exitCode, 0) << "1: not the existing-target error, 2: an item lost";
    // Counted from outside the changed root: a third entry would be a temporary name left behind.
    EXPECT_EQ(countItems(dir / "root"), 2u);
}

TEST(FileMove, acrossFileSystemsIsUnsupported)
{
    TempFolder dir;
    ASSERT_EQ(::mkdir((dir / "mnt").c_str(), 0755), 0);
    test::writeFile(dir / "a", "a");
    // The tmpfs mounted on mnt is a second file system, and rename cannot cross from one to
    // another: the kernel answers EXDEV.
    EXPECT_CHILD_PASSES(test::runWithTmpfs(dir / "mnt", "size=64k", [&]() -> std::string {
        const std::string text = fileErrorText<ErrorMoveUnsupported>([&] { moveAndRename(native(dir / "a"), native(dir / "mnt/a"), false); });
        if (text.rfind("Cannot move \n\"" + dir / "a" + "\" to \n\"" + dir / "mnt/a" + "\".\n\nEXDEV", 0) != 0)
            return text;
        // The refused move must not have started a copy: the source is still there and the target
        // was not created.
        return exists(dir / "a") && !exists(dir / "mnt/a") ? "" : "items changed";
    }));
}

TEST(FileMove, busyItemNamesItsHolders)
{
    TempFolder dir;
    ASSERT_EQ(::mkdir((dir / "mnt").c_str(), 0755), 0);
    test::writeFile(dir / "source", "s");
    EXPECT_CHILD_PASSES(test::runWithTmpfs(dir / "mnt", "size=64k", [&]() -> std::string {
        // A mount point cannot be renamed: EBUSY.
        test::writeFile(dir / "mnt/busy", "b");
        // Binding a file needs an existing file as mount point, so busy is written first. From
        // here on its path leads to the content of source.
        if (::mount((dir / "source").c_str(), (dir / "mnt/busy").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "SKIP: cannot bind-mount a file";
        // Started after the mount on purpose: a holder that had opened the path earlier would hold
        // the covered tmpfs file, not the one the path now leads to.
        const test::FileHolder holder(dir / "mnt/busy", test::FileHolder::Kind::openBySleep);
        const std::string text = fileErrorText([&] { moveAndRename(native(dir / "mnt/busy"), native(dir / "mnt/other"), false); });
        // The holder list takes the place of the EBUSY text. The comparison stops at the bracket
        // because the program's path differs between systems.
        const std::string expected = "Cannot rename \"" + dir / "mnt/busy" + "\" to \"other\".\n\nThe file is locked by another process:\nsleep [";
        return text.rfind(expected, 0) == 0 ? "" : text;
    }));
}
