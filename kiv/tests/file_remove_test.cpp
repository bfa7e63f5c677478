/*
 * Exercises the deletion functions on real temporary folders, from the recursive removal of a tree
 * down to the plain removal of one file, link or empty folder. The tests build their items with
 * the helpers below, call the function, and then check what is gone, what must have stayed, or how
 * the error text begins. Scenarios that need altered system calls, another user or an extra mount
 * go through EXPECT_CHILD_PASSES. The lambda passed there returns an empty string for success, a
 * text starting with SKIP where the environment lacks a right, and otherwise the reason for the
 * failure.
 */
#include "kiv/file_remove.h"

#include "kiv/file_error.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/tests/syscall_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <dirent.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace kiv;
using kiv::test::TempFolder;
using kiv::test::fileErrorText;
using kiv::test::native;
using kiv::test::exists;

namespace
{
// ASSERT_EQ needs a function returning void and on failure leaves just this helper: the calling
// test is marked as failed but runs on with the item missing.
void makeFolder(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; }
// The target is stored as plain text and need not exist. A relative one is resolved from the
// folder that holds the link, not from the working directory.
void makeLink(const std::string& target, const std::string& path) { ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path; }

// dir/tree with files, folders and links to the outside; dir/outside holds keep.txt.
void makeTreeWithLinksOut(const TempFolder& dir)
{
    makeFolder(dir / "outside");
    test::writeFile(dir / "outside/keep.txt", "keep");
    makeFolder(dir / "tree");
    test::writeFile(dir / "tree/f1", "1");
    makeFolder(dir / "tree/sub");
    test::writeFile(dir / "tree/sub/f2", "2");
    makeFolder(dir / "tree/sub/deep");
    test::writeFile(dir / "tree/sub/deep/f3", "3");
    makeFolder(dir / "tree/empty");
    makeLink(dir / "outside", dir / "tree/linkToOutside");
    // Resolved from tree/sub: the first ".." gives tree, the second gives dir, so the link reaches
    // outside/keep.txt.
    makeLink("../../outside/keep.txt", dir / "tree/sub/linkToOutsideFile");
    // A link to nothing: asking for the type of its target fails with ENOENT, so a removal that
    // follows links would stumble here.
    makeLink("missing", dir / "tree/dangling");
}
}

TEST(FileRemove, treeRemovalNeverFollowsLinksOutOfTheTree)
{
    TempFolder dir;
    makeTreeWithLinksOut(dir);

    removeFolderRecursively(native(dir / "tree"));
    EXPECT_FALSE(exists(dir / "tree"));
    // The file can be reached from the tree through two links, one to its folder and one to
    // itself, so entering linkToOutside would have deleted it.
    EXPECT_EQ(test::readFile(dir / "outside/keep.txt"), "keep");
}

// Some file systems list no types (DT_UNKNOWN): each item's own type is asked then, that of a link
// and not of what it points to.
TEST(FileRemove, itemsListedWithoutTypeAreTakenForWhatTheyAre)
{
    TempFolder dir;
    makeTreeWithLinksOut(dir);

    EXPECT_CHILD_PASSES(test::runInOwnProcess([&]() -> std::string {
        int untypedEntries = 0;
        // Carries out the real listing and then blanks the types in the result. The buffer address
        // from the intercepted call is used directly, which requires that this handler shares its
        // memory with the caller.
        const auto listWithoutTypes = [&](const test::SystemCall& call) -> std::optional<int64_t> {
            char* const buffer = reinterpret_cast<char*>(call.args[1]);
            const long filled = ::syscall(SYS_getdents64, call.args[0], buffer, call.args[2]);
            // Follows the kernel's convention for a raw system call: a negative error number as
            // the result.
            if (filled < 0)
                return -errno;
            // The records differ in length, so d_reclen gives the step to the next one. The
            // entries are counted in the same expression.
            for (long pos = 0; pos < filled; pos += reinterpret_cast<dirent64*>(buffer + pos)->d_reclen, ++untypedEntries)
                reinterpret_cast<dirent64*>(buffer + pos)->d_type = DT_UNKNOWN;
            // The byte count is passed on unchanged. At the end of a folder it is 0, and the loop
            // above has then touched nothing.
            return filled;
        };
        std::string error;
        if (!test::interceptSystemCalls({SYS_getdents64}, listWithoutTypes, [&] { error = fileErrorText([&] { removeFolderRecursively(native(dir / "tree")); }); }))
            return "SKIP: seccomp user notification not permitted here";
        if (error != "no error")
            return error;
        // Guards against passing without the handler having done its work. One full pass over the
        // tree gives 17 entries: 9 items plus "." and ".." in four folders. Listing just the top
        // folder would give 7.
        if (untypedEntries < 10)
            return "the listing was not reached: " + std::to_string(untypedEntries) + " entries";
        return exists(dir / "tree") ? "the tree is still there" : "";
    }));
    EXPECT_EQ(test::readFile(dir / "outside/keep.txt"), "keep");
}

TEST(FileRemove, linkToFolderIsRemovedAsLink)
{
    TempFolder dir;
    makeFolder(dir / "target");
    test::writeFile(dir / "target/keep.txt", "keep");
    makeLink("target", dir / "link1");
    makeLink("target", dir / "link2");

    removeFolderRecursively(native(dir / "link1"));
    EXPECT_FALSE(exists(dir / "link1"));
    // The tree removal itself does not enter a link, even when it is handed one.
    EXPECT_EQ(fileErrorText([&] { removeDirectoryImpl(native(dir / "link2")); }).rfind("Cannot open directory \"" + dir / "link2" + "\".\n\n", 0), 0u);
    // Works only if the refused call above left the link in place.
    removeSymlinkPlain(native(dir / "link2"));
    EXPECT_FALSE(exists(dir / "link2"));
    EXPECT_EQ(test::readFile(dir / "target/keep.txt"), "keep");
}

TEST(FileRemove, singleItemsAndTheirErrors)
{
    TempFolder dir;
    test::writeFile(dir / "file", "x");
    makeFolder(dir / "full");
    test::writeFile(dir / "full/x", "x");
    makeFolder(dir / "empty");

    // The refusal must leave the file alone, since the next line deletes it with the function
    // meant for files.
    EXPECT_EQ(fileErrorText([&] { removeSymlinkPlain(native(dir / "file")); }), "Cannot delete symbolic link \"" + dir / "file" + "\".\n\nNot a symbolic link.");
    removeFilePlain(native(dir / "file"));
    EXPECT_FALSE(exists(dir / "file"));
    removeDirectoryPlain(native(dir / "empty"));
    EXPECT_FALSE(exists(dir / "empty"));

    const std::string missingFile = fileErrorText([&] { removeFilePlain(native(dir / "file")); });
    // rfind with position 0 can match at the start alone, which makes it a prefix test; the
    // system's own wording after the error name is left open.
    EXPECT_EQ(missingFile.rfind("Cannot delete file \"" + dir / "file" + "\".\n\nENOENT", 0), 0u) << missingFile;
    const std::string notEmpty = fileErrorText([&] { removeDirectoryPlain(native(dir / "full")); });
    EXPECT_EQ(notEmpty.rfind("Cannot delete directory \"" + dir / "full" + "\".\n\nENOTEMPTY", 0), 0u) << notEmpty;
    EXPECT_EQ(fileErrorText([&] { removeFolderRecursively(native(dir / "missing")); }).rfind("Cannot delete directory \"" + dir / "missing" + "\".\n\n", 0), 0u);
}

TEST(FileRemove, firstFailureStopsTheRemovalAndNamesTheItem)
{
    TempFolder dir;
    makeFolder(dir / "tree");
    test::writeFile(dir / "tree/a", "a");
    makeFolder(dir / "tree/locked");
    test::writeFile(dir / "tree/locked/stuck", "s");
    // Deleting an entry needs write permission on its folder, so the child must own tree to be
    // able to delete tree/a.
    for (const char* mine : {"tree", "tree/a"})
        ASSERT_EQ(::chown((dir / mine).c_str(), test::unprivilegedUid(), test::unprivilegedGid()), 0);
    // Read and search permission remain, so the removal can still list the folder and gets as far
    // as the file it cannot unlink.
    ASSERT_EQ(::chmod((dir / "tree/locked").c_str(), 0555), 0); // not writable, not even by its owner

    EXPECT_CHILD_PASSES(test::runAsNobody([&]() -> std::string {
        const std::string text = fileErrorText([&] { removeFolderRecursively(native(dir / "tree")); });
        if (text.rfind("Cannot delete file \"" + dir / "tree/locked/stuck" + "\".\n\nEACCES", 0) != 0)
            return text;
        // Pins an order as well: a file directly in tree has to be gone before the removal fails
        // inside the subfolder.
        return exists(dir / "tree/a") ? "the file before the failure was not deleted" : "";
    }));
    EXPECT_TRUE(exists(dir / "tree/locked/stuck"));
}

TEST(FileRemove, busyFileNamesItsHolders)
{
    TempFolder dir;
    makeFolder(dir / "mnt");
    test::writeFile(dir / "source", "s");
    EXPECT_CHILD_PASSES(test::runWithTmpfs(dir / "mnt", "size=64k", [&]() -> std::string {
        // A file with another file mounted over it cannot be unlinked: EBUSY.
        test::writeFile(dir / "mnt/busy", "b");
        if (::mount((dir / "source").c_str(), (dir / "mnt/busy").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "SKIP: cannot bind-mount a file";
        // Has to stay alive until the deletion has failed, because the expected message lists a
        // process that has the file open at that moment. It is created after the bind mount, so
        // the path it opens already leads to the mounted file.
        const test::FileHolder holder(dir / "mnt/busy", test::FileHolder::Kind::openBySleep);
        const std::string text = fileErrorText([&] { removeFilePlain(native(dir / "mnt/busy")); });
        // Ends at the bracket because what follows depends on the process started.
        const std::string expected = "Cannot delete file \"" + dir / "mnt/busy" + "\".\n\nThe file is locked by another process:\nsleep [";
        return text.rfind(expected, 0) == 0 ? "" : text;
    }));
}

TEST(FileRemove, volumeMountedInsideTheTreeIsNotEntered)
{
    TempFolder dir;
    ASSERT_EQ(::mkdir((dir / "tree").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir / "tree/mnt").c_str(), 0755), 0);
    EXPECT_CHILD_PASSES(test::runWithTmpfs(dir / "tree/mnt", "size=64k", [&]() -> std::string {
        test::writeFile(dir / "tree/mnt/other volume", "keep");
        const std::string text = fileErrorText([&] { removeFolderRecursively(native(dir / "tree")); });
        // The error must name the mount point itself, not the file inside it: that shows the
        // removal stopped at the border of the volume.
        if (text.rfind("Cannot delete directory \"" + dir / "tree/mnt" + "\".\n\n", 0) != 0)
            return text;
        // Read inside the lambda, while the volume is still mounted.
        return test::readFile(dir / "tree/mnt/other volume") == "keep" ? "" : "content of the mounted volume changed";
    }));
}
