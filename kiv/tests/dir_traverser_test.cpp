/*
 * Builds small folder trees in temporary folders and checks which callback the traversal calls for
 * which child, with what name, path, size and time. A collecting struct turns each call into one
 * line of text keyed by item name, so a whole listing can be compared without depending on the
 * order in which the file system returns it. Further tests cover empty callbacks, a large folder,
 * folders that cannot be opened and exceptions thrown by a callback.
 */
#include "kiv/dir_traverser.h"

#include "kiv/file_error.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace kiv;
using kiv::test::TempFolder;
using kiv::test::fileErrorText;
using kiv::test::native;

namespace
{
void setModTime(const std::string& path, time_t seconds)
{
    // The access time stays as it is. The extra half second shows that the fraction is dropped
    // downwards: -86400 s plus 0.5 s must be reported as -86400, not -86399.
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 500000000}};
    // Sets the time of a link itself; following it would change the target, and fail for a
    // dangling link.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Kind, full path and details of every item, by name.
struct Listing
{
    std::map<std::string, std::string> items;

    void traverse(const std::string& folder)
    {
        // The description starts with the kind, so an item sent to the wrong callback shows as a
        // mismatch. Folders carry no time, which is why the test sets none for "sub".
        traverseFolder(
            native(folder),
            [&](const FileInfo& fi) { add(fi.itemName, "file " + std::string(fi.fullPath.view()) + ' ' + std::to_string(fi.fileSize) + ' ' + std::to_string(fi.modTime)); },
            [&](const FolderInfo& fi) { add(fi.itemName, "folder " + std::string(fi.fullPath.view())); },
            [&](const SymlinkInfo& si) { add(si.itemName, "link " + std::string(si.fullPath.view()) + ' ' + std::to_string(si.modTime)); });
    }
    void add(const PathString& name, const std::string& description)
    {
        // emplace leaves an existing entry alone and returns false, which is how a child reported
        // twice is noticed.
        EXPECT_TRUE(items.emplace(std::string(name.view()), description).second) << "listed twice: " << name.c_str();
    }
};
}

TEST(DirTraverser, everyChildGoesToTheCallbackOfItsKind)
{
    TempFolder dir;
    test::writeFile(dir / "a.txt", "12345");
    setModTime(dir / "a.txt", 1700000000);
    test::writeFile(dir / "old", "");
    setModTime(dir / "old", -86400); // before 1970
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    test::writeFile(dir / "sub/inner", "not listed: no recursion");
    ASSERT_EQ(::symlink("sub", (dir / "folderLink").c_str()), 0);
    setModTime(dir / "folderLink", 42);
    ASSERT_EQ(::symlink("missing", (dir / "dangling").c_str()), 0);
    setModTime(dir / "dangling", 1234);
    const std::string oddName = "bad\xff\xfe utf8 \\ name";
    test::writeFile(dir / oddName, "x");
    setModTime(dir / oddName, 5);

    Listing listing;
    listing.traverse(dir.path() + "/"); // a trailing separator does not double in the full paths
    const std::map<std::string, std::string> expected{
        {"a.txt", "file " + dir / "a.txt" + " 5 1700000000"},
        {"old", "file " + dir / "old" + " 0 -86400"},
        {"sub", "folder " + dir / "sub"},
        {"folderLink", "link " + dir / "folderLink" + " 42"},
        {"dangling", "link " + dir / "dangling" + " 1234"},
        {oddName, "file " + dir / oddName + " 1 5"},
    };
    // Has to come before the loop, whose operator[] inserts an empty entry for a missing name.
    // Equal sizes and a match for each expected name together mean that nothing else was listed.
    ASSERT_EQ(listing.items.size(), expected.size());
    for (const auto& [name, description] : expected)
        EXPECT_EQ(listing.items[name], description) << name;
}

TEST(DirTraverser, emptyCallbacksSkipTheirKind)
{
    TempFolder dir;
    test::writeFile(dir / "f", "x");
    ASSERT_EQ(::mkdir((dir / "d").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("d", (dir / "l").c_str()), 0);

    std::vector<std::string> folders;
    traverseFolder(native(dir.path()), nullptr, [&](const FolderInfo& fi) { folders.emplace_back(fi.itemName.view()); }, nullptr);
    EXPECT_EQ(folders, std::vector<std::string>{"d"}); // the link to a folder is a link, not a folder

    std::vector<std::string> names;
    traverseFolderNames(native(dir.path()), [&](std::string_view name) { names.emplace_back(name); });
    // The order of names in a folder is up to the file system.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"d", "f", "l"}));

    TempFolder empty;
    traverseFolder(native(empty.path()), [](const FileInfo&) { FAIL(); }, [](const FolderInfo&) { FAIL(); }, [](const SymlinkInfo&) { FAIL(); });
}

TEST(DirTraverser, largeFolderNeedsSeveralBatches)
{
    TempFolder dir;
    // Names of 101 to 104 characters, 3000 times, come to 310,890 bytes, and a name lost or
    // repeated between two reads changes the count.
    const std::string longPart(100, 'n');
    for (int i = 0; i < 3000; ++i)
        test::writeFile(dir / (longPart + std::to_string(i)), "");
    size_t count = 0;
    traverseFolder(native(dir.path()), [&](const FileInfo&) { ++count; }, nullptr, nullptr);
    EXPECT_EQ(count, 3000u);
}

TEST(DirTraverser, failuresNameTheFolder)
{
    TempFolder dir;
    test::writeFile(dir / "file", "x");
    // Generic, so the one lambda fits all three callback types.
    const auto noop = [](const auto&) {};
    for (const std::string name : {"file", "missing"})
        EXPECT_EQ(fileErrorText([&] { traverseFolder(native(dir / name), noop, noop, noop); }).rfind("Cannot open directory \"" + dir / name + "\".\n\n", 0), 0u)
            << name;

    // Mode 0 does not stop root, so the check runs as an unprivileged user. The child returns an
    // empty string for success and otherwise the message it got.
    ASSERT_EQ(::mkdir((dir / "closed").c_str(), 0), 0);
    EXPECT_CHILD_PASSES(test::runAsNobody([&]() -> std::string {
        const std::string text = fileErrorText([&] { traverseFolder(native(dir / "closed"), noop, noop, noop); });
        return text.rfind("Cannot open directory \"" + dir / "closed" + "\".\n\n", 0) == 0 && text.find("EACCES") != std::string::npos ? "" : text;
    }));
}

TEST(DirTraverser, callbackExceptionPassesThroughUnchanged)
{
    TempFolder dir;
    test::writeFile(dir / "f", "x");
    // A std::logic_error must arrive as such, not turned into a file error by the traversal.
    EXPECT_THROW(traverseFolder(native(dir.path()), [](const FileInfo&) { throw std::logic_error("stop"); }, nullptr, nullptr), std::logic_error);
}
