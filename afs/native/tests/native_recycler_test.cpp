/*
 * Checks where a recycle session puts items and when: gathered in a temporary folder inside the
 * base folder until tryCleanup, or moved to the trash at once. The fixture points XDG_DATA_HOME at
 * a temporary folder, so the tests can read the home trash back as plain files. The two tests that
 * need a volume of their own mount a small tmpfs in a child, whose body returns a text saying what
 * went wrong.
 */
#include "afs/native/native.h"
#include "afs/native/native_recycler.h"
#include "afs/native/tests/native_paths.h"

#include "kiv/file_error.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <dirent.h>
#include <regex>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

namespace mrq::test
{
namespace
{
using namespace kiv::test;

// A home trash of the test's own (XDG_DATA_HOME in a temporary folder) beside a base folder.
class RecycleSessionTest : public testing::Test
{
protected:
    // Must match the variable set below: "files/b.txt" gives share/Trash/files/b.txt under
    // dataHome_.
    std::string trash(const std::string& relPath) const { return dataHome_ / ("share/Trash/" + relPath); }
    std::unique_ptr<AFS::RecycleSession> makeSession() const { return AFS::createRecyclerSession(nativePath(base_.path())); }
    void recycle(AFS::RecycleSession& session, const std::string& relPath) const
    {
        // The last argument is the path below the base folder; the temporary folder repeats it, as
        // the first test sees for a/b.txt.
        AFS::recycleItemIfExists(session, nativePath(base_ / relPath), PathString(relPath.c_str()));
    }

    TempFolder dataHome_;
    TempFolder base_;

private:
    // Declared after dataHome_, because members are initialised in the order of declaration and
    // this one reads that path.
    ScopedEnv dataHomeVariable_{"XDG_DATA_HOME", dataHome_ / "share"};
};
}

TEST_F(RecycleSessionTest, ItemsGatherDuringTheRunAndReachTheTrashWithTheirOriginalPaths)
{
    ASSERT_EQ(::mkdir((base_ / "a").c_str(), 0755), 0);
    writeFile(base_ / "a/b.txt", "b");
    writeFile(base_ / "c d.txt", "c");

    auto session = makeSession();
    EXPECT_TRUE(kiv::test::listFolderNames(base_.path()).size() == 2u); // nothing made before the first item
    recycle(*session, "a/b.txt");
    recycle(*session, "c d.txt");
    recycle(*session, "never-there.txt"); // vanished before recycling: no error

    const std::vector<std::string> names = kiv::test::listFolderNames(base_.path());
    ASSERT_EQ(names.size(), 2u);
    // The two names left are the emptied folder "a" and the session's folder, in whichever order
    // they are listed.
    const std::string tempFolder = names[0] == "a" ? names[1] : names[0];
    EXPECT_TRUE(std::regex_match(tempFolder, std::regex("RecycleBin~[0-9a-f]{4}\\.mwr_tmp"))) << tempFolder;
    EXPECT_EQ(readFile(base_ / (tempFolder + "/a/b.txt")), "b"); // its folder made inside on the retry
    EXPECT_EQ(readFile(base_ / (tempFolder + "/c d.txt")), "c");
    // The home trash stays untouched until tryCleanup moves the gathered items there.
    EXPECT_FALSE(exists(trash("files/b.txt")));

    std::vector<std::wstring> reported;
    session->tryCleanup([&](const std::wstring& displayPath) { reported.push_back(displayPath); });
    EXPECT_EQ(kiv::test::listFolderNames(base_.path()), std::vector<std::string>{"a"});
    // In the trash the file lies under its bare name; its folder "a" survives only in the Path
    // line of the .trashinfo file.
    EXPECT_EQ(readFile(trash("files/b.txt")), "b");
    EXPECT_EQ(readFile(trash("files/c d.txt")), "c");
    const std::string base = realPath(base_.path());
    // The line breaks on both sides make the search match the whole Path line, not just a part of
    // a longer path.
    EXPECT_NE(readFile(trash("info/b.txt.trashinfo")).find("\nPath=" + base + "/a/b.txt\n"), std::string::npos);
    EXPECT_NE(readFile(trash("info/c d.txt.trashinfo")).find("\nPath=" + base + "/c%20d.txt\n"), std::string::npos);
    // The reported paths are the original ones, in the order of recycling, with the blank as it is
    // and not as %20.
    EXPECT_EQ(reported, (std::vector<std::wstring>{kiv::utfConvert<std::wstring>(base + "/a/b.txt"), kiv::utfConvert<std::wstring>(base + "/c d.txt")}));

    session->tryCleanup(nullptr); // nothing left to do
    auto unused = makeSession();
    unused->tryCleanup(nullptr);
    EXPECT_EQ(kiv::test::listFolderNames(base_.path()), std::vector<std::string>{"a"});
}

TEST_F(RecycleSessionTest, LeftoverSessionFoldersGoToTheTrashAtOnce)
{
    // Four hex digits and the suffix, the same pattern that the test above expects of a session's
    // own folder.
    ASSERT_EQ(::mkdir((base_ / "RecycleBin~abcd.mwr_tmp").c_str(), 0755), 0);
    writeFile(base_ / "RecycleBin~abcd.mwr_tmp/old.txt", "old");
    writeFile(base_ / "RecycleBin~notASessionFolder", "n");

    auto session = makeSession();
    recycle(*session, "RecycleBin~abcd.mwr_tmp/old.txt");
    // Checked before tryCleanup: an item inside such a folder is not gathered a second time.
    EXPECT_EQ(readFile(trash("files/old.txt")), "old");
    recycle(*session, "RecycleBin~notASessionFolder"); // an ordinary name: collected
    EXPECT_FALSE(exists(trash("files/RecycleBin~notASessionFolder")));
    session->tryCleanup(nullptr);
    EXPECT_EQ(readFile(trash("files/RecycleBin~notASessionFolder")), "n");
}

TEST_F(RecycleSessionTest, ReadOnlyVolumeIsUnavailableOncePerSession)
{
    const std::string mountPoint = base_ / "volume";
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
    // Both files are written before the remount, as nothing can be created on the volume
    // afterwards.
    EXPECT_CHILD_PASSES(kiv::test::runWithTmpfs(mountPoint, "size=64k", [&]() -> std::string {
        writeFile(mountPoint + "/x", "x");
        writeFile(mountPoint + "/y", "y");
        if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return "SKIP: cannot remount read-only";

        auto session = AFS::createRecyclerSession(nativePath(mountPoint));
        std::wstring first;
        try
        {
            AFS::recycleItemIfExists(*session, nativePath(mountPoint + "/x"), "x");
            return "recycled on a read-only volume";
        }
        catch (const kiv::RecycleBinUnavailable& e)
        {
            // Kept for the second attempt: the same text has to come back although the volume is
            // writable by then.
            first = e.toString();
        }
        // Writable again, but the session does not ask a second time.
        if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT, nullptr) != 0)
            return "cannot remount writable";
        try
        {
            AFS::recycleItemIfExists(*session, nativePath(mountPoint + "/y"), "y");
            return "the session probed again";
        }
        catch (const kiv::RecycleBinUnavailable& e)
        {
            if (e.toString() != first)
                return "a different error: " + kiv::utfConvert<std::string>(e.toString());
        }
        // Position 0 means the message starts with this sentence; more text may follow it.
        if (first.find(L"The Trash is not available for \"" + kiv::utfConvert<std::wstring>(mountPoint) + L"\".") != 0)
            return "message: " + kiv::utfConvert<std::string>(first);
        // Exactly x and y: neither a session folder nor a trash folder was left behind by the
        // failed attempts.
        if (kiv::test::listFolderNames(mountPoint).size() != 2u || readFile(mountPoint + "/x") != "x")
            return "the volume was changed";
        return "";
    }));
}

TEST_F(RecycleSessionTest, ItemOnAnotherMountBelowTheBaseGoesToTheTrashAtOnce)
{
    const std::string mountPoint = base_ / "volume";
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
    EXPECT_CHILD_PASSES(kiv::test::runWithTmpfs(mountPoint, "size=64k", [&]() -> std::string {
        writeFile(mountPoint + "/x", "x");
        // The session belongs to base_, not to the mount. A rename cannot cross from one mount to
        // another, so x cannot be gathered in the base folder's temporary folder.
        auto session = makeSession();
        recycle(*session, "volume/x");
        if (exists(mountPoint + "/x"))
            return "still there";
        // The trash at the top of the item's own volume, named after the user id; for id 1000 it
        // is .Trash-1000.
        const std::string userTrash = mountPoint + "/.Trash-" + std::to_string(::geteuid());
        // Looked up before tryCleanup, which shows that the item did not wait for the end of the
        // run.
        if (!exists(userTrash + "/files/x"))
            return "not in the volume's trash";
        session->tryCleanup(nullptr);
        return "";
    }));
}
}
