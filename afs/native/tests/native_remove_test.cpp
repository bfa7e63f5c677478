// ctest-labels: tsan
#include "afs/native/native.h"

#include "afs/native/tests/native_paths.h"
#include "kiv/file_error.h"
#include "kiv/file_remove.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace mrq::test
{
namespace
{
using namespace kiv::test;

constexpr int outsideFileCount = 5;

void makeFolder(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; }

// A folder beside the tree whose files must survive every removal of the tree.
void makeOutside(const std::string& outside)
{
    makeFolder(outside);
    for (int i = 0; i < outsideFileCount; ++i)
        writeFile(outside + "/precious" + std::to_string(i), "keep");
}

std::string outsideDamage(const std::string& outside)
{
    for (int i = 0; i < outsideFileCount; ++i)
        if (!exists(outside + "/precious" + std::to_string(i)))
            return "removed " + outside + "/precious" + std::to_string(i);
    return "";
}

// Files first in the parent, so that the subfolder is entered a while after the parent was listed.
void makeTree(const std::string& tree, int parentFiles)
{
    makeFolder(tree);
    for (int i = 0; i < parentFiles; ++i)
        writeFile(tree + "/f" + std::to_string(i), "x");
    makeFolder(tree + "/sub");
    writeFile(tree + "/sub/own", "x");
}
}

TEST(NativeRemoval, FolderSwappedForLinkAfterItsParentWasListedIsNotEntered)
{
    TempFolder dir;
    makeOutside(dir / "outside");
    makeTree(dir / "tree", 1);

    bool swapped = false;
    const auto swapOnFirstFile = [&](const std::wstring& /*displayPath*/) {
        if (std::exchange(swapped, true))
            return;
        ASSERT_EQ(std::rename((dir / "tree/sub").c_str(), (dir / "tree/parked").c_str()), 0);
        ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "tree/sub").c_str()), 0);
    };
    const std::string text = fileErrorText([&] { AFS::removeFolderIfExistsRecursion(nativePath(dir / "tree"), swapOnFirstFile, nullptr, nullptr); });
    EXPECT_TRUE(swapped);
    EXPECT_EQ(text.rfind("Cannot open directory \"" + dir / "tree/sub" + "\".\n\n", 0), 0u) << text;
    EXPECT_EQ(outsideDamage(dir / "outside"), "");
    EXPECT_TRUE(exists(dir / "tree/parked/own")); // the removal stopped at the swap
}

// Another thread keeps swapping the subfolder for a link to the outside folder and back while the
// removal runs, starting at a different moment after the removal began in every round; whatever the
// removal meets, it never deletes anything outside the tree.
TEST(NativeRemoval, RacingSwapsOfAFolderForALinkNeverLeadOutOfTheTree)
{
    TempFolder dir;
    makeOutside(dir / "outside");
    const std::string tree = dir / "tree";

    for (int round = 0; round < 300; ++round)
    {
        makeTree(tree, 50);
        std::atomic<bool> removalBegun{false};
        std::atomic<bool> stop{false};
        std::thread racer([&] {
            while (!removalBegun.load() && !stop.load())
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::microseconds(round % 20 * 10));
            while (!stop.load())
            {
                // Swapped only while the removal has not taken the folder yet; everything stays inside the tree.
                if (std::rename((tree + "/sub").c_str(), (tree + "/parked").c_str()) != 0)
                    break;
                if (::symlink((dir / "outside").c_str(), (tree + "/sub").c_str()) == 0)
                {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    ::unlink((tree + "/sub").c_str());
                }
                std::rename((tree + "/parked").c_str(), (tree + "/sub").c_str());
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
        try
        {
            AFS::removeFolderIfExistsRecursion(nativePath(tree), [&](const std::wstring&) { removalBegun = true; }, nullptr, nullptr);
        }
        catch (const kiv::FileError&) {} // a removal that meets the link stops: that is allowed
        stop = true;
        racer.join();

        const std::string damage = outsideDamage(dir / "outside");
        ASSERT_EQ(damage, "") << "round " << round;
        if (exists(tree))
            kiv::removeFolderRecursively(kiv::test::native(tree));
    }
}

TEST(NativeRemoval, VolumeMountedInsideTheTreeKeepsItsContent)
{
    TempFolder dir;
    makeFolder(dir / "tree");
    writeFile(dir / "tree/own", "x");
    makeFolder(dir / "tree/mnt");
    EXPECT_CHILD_PASSES(kiv::test::runWithTmpfs(dir / "tree/mnt", "size=64k", [&]() -> std::string {
        writeFile(dir / "tree/mnt/other volume", "keep");
        const std::string text = fileErrorText([&] { AFS::removeFolderIfExistsRecursion(nativePath(dir / "tree"), nullptr, nullptr, nullptr); });
        const std::string expected = "Cannot delete directory \"" + dir / "tree/mnt" + "\".\n\nThe folder is the mount point of another volume.";
        if (text != expected)
            return "error: " + text;
        return readFile(dir / "tree/mnt/other volume") == "keep" ? "" : "the mounted volume lost its content";
    }));
}

TEST(NativeRemoval, NotifiesEveryItemBeforeItIsDeleted)
{
    TempFolder dir;
    makeFolder(dir / "tree");
    writeFile(dir / "tree/a", "a");
    makeFolder(dir / "tree/sub");
    writeFile(dir / "tree/sub/b", "b");
    ASSERT_EQ(::symlink("a", (dir / "tree/link").c_str()), 0);

    std::vector<std::string> notified;
    const auto record = [&](const char* kind) {
        return [&notified, kind](const std::wstring& displayPath) {
            const std::string path = kiv::utfConvert<std::string>(displayPath);
            notified.push_back(kind + path + (exists(path) ? "" : " (already gone)"));
        };
    };
    AFS::removeFolderIfExistsRecursion(nativePath(dir / "tree"), record("file "), record("link "), record("folder "));
    EXPECT_EQ(notified, (std::vector<std::string>{"file " + dir / "tree/a", "link " + dir / "tree/link", "file " + dir / "tree/sub/b",
                                                  "folder " + dir / "tree/sub", "folder " + dir / "tree"}));
    EXPECT_FALSE(exists(dir / "tree"));

    // A link handed as the folder is removed as the link; a missing folder is only reported.
    makeFolder(dir / "target");
    writeFile(dir / "target/keep", "k");
    ASSERT_EQ(::symlink("target", (dir / "folderLink").c_str()), 0);
    notified.clear();
    AFS::removeFolderIfExistsRecursion(nativePath(dir / "folderLink"), record("file "), record("link "), record("folder "));
    AFS::removeFolderIfExistsRecursion(nativePath(dir / "missing"), record("file "), record("link "), record("folder "));
    EXPECT_EQ(notified, (std::vector<std::string>{"link " + dir / "folderLink", "folder " + dir / "missing (already gone)"}));
    EXPECT_EQ(readFile(dir / "target/keep"), "k");
}
}
