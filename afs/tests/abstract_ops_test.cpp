// ctest-labels: tsan
#include "afs/abstract.h"
#include "afs/tests/mem_fs_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <thread>

namespace mrq::test
{
using kiv::test::fileErrorText;

// The folder a exists beforehand, so the creation log has to hold the two missing levels alone,
// the parent before its child.
TEST(CreateMissingFolders, CreatesTheMissingLevelsTopDown)
{
    MemVolume v("create");
    v.device.addFolder("a");

    AFS::createMissingFolders(v.at("a/b/c"));
    EXPECT_EQ(v.device.getCallLog("createFolderPlain"), (std::vector<std::string>{"createFolderPlain a/b", "createFolderPlain a/b/c"}));
    EXPECT_EQ(v.device.getNode("a/b/c")->type, AFS::ItemType::folder);

    v.device.clearCalls();
    AFS::createMissingFolders(v.at("a/b/c")); // exists: one query, nothing created
    EXPECT_EQ(v.device.getCallLog(), std::vector<std::string>{"getItemType a/b/c"});

    // A file in the middle of the path blocks it: the headline names the full path asked for, the
    // details just the blocking component, here file out of a/file/x/y.
    v.device.addFile("a/file", "");
    const std::string displayRoot = v.display("");
    EXPECT_EQ(fileErrorText([&] { AFS::createMissingFolders(v.at("a/file/x/y")); }),
              "Cannot create directory \"" + displayRoot + "/a/file/x/y\".\n\nThe name \"file\" is already used by another item.");
}

TEST(CreateMissingFolders, ToleratesAnotherCreatorAndReportsRealFailures)
{
    MemVolume v("creator");
    // Another writer creates a/b between the query and the creation.
    v.device.setHook([&](const std::string& operation, const AfsPath& afsPath) {
        // The folder appears after the query found it missing, so the creation of a/b meets an
        // existing folder. The call must take that as success and carry on to a/b/c.
        if (operation == "createFolderPlain" && afsPath.value == "a/b")
            v.device.addFolder("a/b");
    });
    AFS::createMissingFolders(v.at("a/b/c"));
    EXPECT_EQ(v.device.getNode("a/b/c")->type, AFS::ItemType::folder);

    // ... or puts a file there.
    v.device.setHook([&](const std::string& operation, const AfsPath& afsPath) {
        // Here the level x/f turns out to be a file. The error has to read as if the file had been
        // there from the start, without the text of the failed creation.
        if (operation == "createFolderPlain" && afsPath.value == "x/f")
            v.device.addFile("x/f", "");
    });
    const std::string displayRoot = v.display("");
    EXPECT_EQ(fileErrorText([&] { AFS::createMissingFolders(v.at("x/f/g")); }),
              "Cannot create directory \"" + displayRoot + "/x/f/g\".\n\nThe name \"f\" is already used by another item.");
    v.device.setHook(nullptr);

    // Nothing there afterwards: the creation's own failure is the reason.
    v.device.failOn("createFolderPlain", "y");
    // The headline is for the path asked for; the details hold the complete error of the level
    // that failed, y.
    EXPECT_EQ(fileErrorText([&] { AFS::createMissingFolders(v.at("y/z")); }),
              "Cannot create directory \"" + displayRoot + "/y/z\".\n\nCannot create directory \"" + displayRoot + "/y\".\nInjected failure.");
}

TEST(CreateMissingFolders, ConcurrentCallsBothSucceed)
{
    // Four threads create the same four levels. The 1 ms latency widens the gap between a thread's
    // query and its creation, so that they are likely to meet folders another one has just made.
    MemVolume v("concurrent");
    MemFsOptions options;
    options.latency = std::chrono::milliseconds(1);
    v.device.setOptions(options);

    std::string errors[4];
    std::vector<std::thread> threads;
    // The lambda refers to the array element itself, so each thread writes a slot of its own and
    // needs no lock; the texts are read only after the joins.
    for (std::string& error : errors)
        threads.emplace_back([&] { error = fileErrorText([&] { AFS::createMissingFolders(v.at("p/q/r/s")); }); });
    for (std::thread& t : threads)
        t.join();
    for (const std::string& error : errors)
        EXPECT_EQ(error, "no error");
    EXPECT_EQ(v.device.getNode("p/q/r/s")->type, AFS::ItemType::folder);
}

TEST(RemoveFolderRecursion, FilesThenLinksThenFoldersTheFolderLast)
{
    // elsewhere is the target of the link t/l1 and must keep its content. tx starts with the same
    // letter as the folder being removed and would go too if paths were matched by leading text.
    MemVolume v("remove");
    v.device.addFile("t/f1", "1");
    v.device.addFile("t/f2", "2");
    v.device.addSymlink("t/l1", "elsewhere", true);
    v.device.addFile("t/s/g", "3");
    v.device.addSymlink("t/s/m", "t/f1", false);
    v.device.addFolder("t/s/empty");
    v.device.addFolder("elsewhere");
    v.device.addFile("elsewhere/precious", "keep");
    v.device.addFile("tx", "sibling");

    std::vector<std::string> notified;
    // Returns a callback that puts its kind before the path. kind is captured by value, because
    // the parameter is gone by the time the callback runs.
    const auto note = [&](const char* kind) {
        return [&notified, kind](const std::wstring& displayPath) { notified.push_back(kind + kiv::utfConvert<std::string>(displayPath)); };
    };
    v.device.clearCalls();
    AFS::removeFolderIfExistsRecursion(v.at("t"), note("file "), note("link "), note("folder "));

    // The log also holds queries and listings, so just the removals are kept for the check of the
    // order.
    std::vector<std::string> removals;
    for (const std::string& line : v.device.getCallLog())
        if (line.starts_with("remove"))
            removals.push_back(line);
    // Within a folder files go first, then links, then subfolders, each emptied before it is
    // removed: t/s goes after g, m and empty, and t after t/s.
    EXPECT_EQ(removals, (std::vector<std::string>{
                            "removeFilePlain t/f1", "removeFilePlain t/f2", "removeSymlinkPlain t/l1",
                            "removeFilePlain t/s/g", "removeSymlinkPlain t/s/m", "removeFolderPlain t/s/empty",
                            "removeFolderPlain t/s", "removeFolderPlain t"}));
    // Three files (f1, f2, g), two links (l1, m) and three folders (empty, s, t) make 8. ASSERT
    // ends the test on a mismatch, since back() needs a non-empty vector.
    ASSERT_EQ(notified.size(), 8u);
    EXPECT_EQ(notified.back(), "folder " + v.display("t"));
    EXPECT_EQ(v.device.listAll(), (std::vector<PathString>{"elsewhere", "elsewhere/precious", "tx"}));
}

TEST(RemoveFolderRecursion, MissingFoldersLinksAndFailures)
{
    MemVolume v("removeEdges");
    std::vector<std::wstring> folders;
    v.device.clearCalls();
    AFS::removeFolderIfExistsRecursion(v.at("missing"), nullptr, nullptr, [&](const std::wstring& p) { folders.push_back(p); });
    // The folder callback is called even though nothing was there to remove, and a single query is
    // enough to find that out.
    EXPECT_EQ(folders, std::vector<std::wstring>{AFS::getDisplayPath(v.at("missing"))});
    EXPECT_EQ(v.device.getCallLog(), std::vector<std::string>{"getItemTypeIfExists missing"});

    // A link to a folder: only the link goes, also when its target has content.
    v.device.addFile("target/content", "x");
    v.device.addSymlink("link", "target", true);
    // Null is accepted for all three callbacks. Following the link would delete target/content,
    // which is checked below.
    AFS::removeFolderIfExistsRecursion(v.at("link"), nullptr, nullptr, nullptr);
    EXPECT_FALSE(v.device.exists("link"));
    EXPECT_EQ(v.device.getContent("target/content"), "x");

    // The first failing removal ends the operation with its own error; what went stays gone.
    v.device.addFile("t/a", "");
    v.device.addFile("t/b", "");
    // t/a comes before t/b, so it is already gone when t/b fails; t survives because the operation
    // stops there.
    v.device.failOn("removeFilePlain", "t/b");
    const std::string displayRoot = v.display("");
    EXPECT_EQ(fileErrorText([&] { AFS::removeFolderIfExistsRecursion(v.at("t"), nullptr, nullptr, nullptr); }),
              "Cannot delete file \"" + displayRoot + "/t/b\".\n\nInjected failure.");
    EXPECT_FALSE(v.device.exists("t/a"));
    EXPECT_TRUE(v.device.exists("t"));

    // A listing failure names the folder being deleted.
    v.device.clearFailures();
    v.device.failOn("traverseFolders", "t");
    EXPECT_EQ(fileErrorText([&] { AFS::removeFolderIfExistsRecursion(v.at("t"), nullptr, nullptr, nullptr); }),
              "Cannot delete directory \"" + displayRoot + "/t\".\n\nCannot read directory \"" + displayRoot + "/t\".\nInjected failure.");
}

TEST(RemoveFileIfExists, AFileGoneMeanwhileIsNoError)
{
    MemVolume v("removeIfExists");
    v.device.addFile("f", "");
    // Someone else deletes it just before this removal, which then fails.
    v.device.setHook([&](const std::string& operation, const AfsPath&) {
        // The file has vanished by the time the removal runs. No error may escape the call below,
        // since an exception would fail the test.
        if (operation == "removeFilePlain")
            v.device.remove("f");
    });
    AFS::removeFileIfExists(v.at("f"));
    v.device.setHook(nullptr);

    v.device.addFile("still", "");
    v.device.failOn("removeFilePlain", "still");
    const std::string displayRoot = v.display("");
    EXPECT_EQ(fileErrorText([&] { AFS::removeFileIfExists(v.at("still")); }), "Cannot delete file \"" + displayRoot + "/still\".\n\nInjected failure.");

    // The failure set for removeFilePlain still applies, so now the removal and the query after it
    // both fail, and the text carries both errors, the removal's first.
    v.device.failOn("getItemTypeIfExists", "still");
    EXPECT_EQ(fileErrorText([&] { AFS::removeFileIfExists(v.at("still")); }),
              "Cannot delete file \"" + displayRoot + "/still\".\nInjected failure.\n\nCannot read file attributes of \"" + displayRoot +
                  "/still\".\nInjected failure.");
}

TEST(TraverseFolderFlat, RefusedNamesNeverBecomePaths)
{
    MemVolume v("names");
    v.device.addFile("ok.txt", "");
    v.device.addListedName("", "..");
    v.device.addListedName("", "a/b");
    v.device.addListedName("", "");

    // The traverser reports each refused name as an item error and goes on.
    struct Callback : AFS::TraverserCallback
    {
        void onFile(const AFS::FileInfo& fi) override { files.emplace_back(fi.itemName.view()); }
        HandleLink onSymlink(const AFS::SymlinkInfo&) override { return HandleLink::skip; }
        std::shared_ptr<TraverserCallback> onFolder(const AFS::FolderInfo&) override { return nullptr; }
        HandleError reportFolderError(const ErrorInfo&) override { return HandleError::ignore; }
        HandleError reportItemError(const ErrorInfo& e, const PathString& itemName) override
        {
            errors.push_back(std::string(itemName.view()) + " | " + kiv::utfConvert<std::string>(e.msg) + " | " + std::to_string(e.retryNumber));
            // Asks for one retry per name, then gives up. The name is refused again, so each shows
            // up twice in errors, with retryNumber 0 and 1.
            return e.retryNumber == 0 ? HandleError::retry : HandleError::ignore;
        }
        std::vector<std::string> files;
        std::vector<std::string> errors;
    };
    const auto callback = std::make_shared<Callback>();
    v.root.afsDevice.ref().traverseFolders({{v.root.afsPath, callback}}, 1);
    EXPECT_EQ(callback->files, std::vector<std::string>{"ok.txt"});
    const std::string folder = v.display("");
    EXPECT_EQ(callback->errors, (std::vector<std::string>{
                                    ".. | Cannot read directory \"" + folder + "\".\n\nInvalid item name \"..\". | 0",
                                    ".. | Cannot read directory \"" + folder + "\".\n\nInvalid item name \"..\". | 1",
                                    "a/b | Cannot read directory \"" + folder + "\".\n\nInvalid item name \"a/b\". | 0",
                                    "a/b | Cannot read directory \"" + folder + "\".\n\nInvalid item name \"a/b\". | 1",
                                    " | Cannot read directory \"" + folder + "\".\n\nFolder contains an item without name. | 0",
                                    " | Cannot read directory \"" + folder + "\".\n\nFolder contains an item without name. | 1"}));

    // The flat listing turns the item error into its own failure.
    EXPECT_EQ(fileErrorText([&] { AFS::traverseFolderFlat(v.root, nullptr, nullptr, nullptr); }),
              "Cannot read directory \"" + folder + "\".\n\nInvalid item name \"..\".");
}
}
