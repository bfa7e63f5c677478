// ctest-labels: tsan
#include "base/sync/tests/sync_testutil.h"
#include "base/sync/tests/local_run_testutil.h"

#include "afs/native/tests/native_paths.h"
#include "kiv/tests/environment_testutil.h"
#include "base/path_filter.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;
using Strings = std::vector<std::string>;
using MsgType = PhaseCallback::MsgType;

// Runs the same deletion of d/a.txt under each policy and compares what is left, versioned,
// recycled and logged. The folder d exists on both sides and has to stay.
TEST(SyncDeletion, EachPolicyRemovesWhereItShould)
{
    // The expected version name contains local time, so the zone must not depend on the machine.
    kiv::test::ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
    const struct
    {
        DeletionPolicy policy;
        VersioningStyle style;
        Strings versions;
        size_t recycled;
        // A template: %x stands for the quoted path of the item, %v for that of the versioning
        // folder. Both are filled in below, as the paths are known only once the fixture exists.
        const char* log;
    } cases[] = {
        {DeletionPolicy::permanent, VersioningStyle::replace, {}, 0, "Deleting file %x"},
        {DeletionPolicy::recycleBin, VersioningStyle::replace, {}, 1, "Moving file %x to the Trash"},
        {DeletionPolicy::versioning, VersioningStyle::timestampFile, {"d/", "d/a.txt 2026-03-01 093015.txt=old"}, 0, "Moving file %x to %v"},
    };
    for (const auto& c : cases)
    {
        SyncFixture f(c.policy, c.style);
        f.right.device.addFolder("d");
        FolderPair& folder = f.base->addFolder("d", {}, "d", {});
        f.fileRightOnly("a.txt", "old", &folder);
        f.run();

        EXPECT_TRUE(describe(f.right) == Strings{"d/"});
        EXPECT_EQ(describe(f.versions), c.versions);
        EXPECT_EQ(f.right.device.getRecycled().size(), c.recycled);
        // Widens character by character, which is enough because the templates are plain ASCII.
        std::wstring expected(c.log, c.log + std::strlen(c.log));
        expected.replace(expected.find(L"%x"), 2, kiv::quotePath(AFS::getDisplayPath(f.right.at("d/a.txt"))));
        // Only the versioning text has a %v. Without the check, replace() would get npos as its
        // position and throw for the other two cases.
        if (const size_t pos = expected.find(L"%v"); pos != std::wstring::npos)
            expected.replace(pos, 2, kiv::quotePath(AFS::getDisplayPath(f.versions.root)));
        EXPECT_TRUE(f.logged(expected));
        EXPECT_EQ(f.callback.processed.items, 1);
    }
}

// The ending alone does not make a temporary. The first two names have a short code before a
// lower-case .mwr_tmp and vanish without reaching the Trash. The upper-case ending and the name
// without a code count as user data and are recycled.
TEST(SyncDeletion, FailSafeTemporariesAreAlwaysDeletedForGood)
{
    SyncFixture f(DeletionPolicy::recycleBin);
    f.fileRightOnly("x-3fa2.mwr_tmp", "partial");
    f.fileRightOnly("sync.mwr_db.00c1.mwr_tmp", "partial");
    f.fileRightOnly("y-3fa2.MWR_TMP", "user data");
    f.fileRightOnly("notes.mwr_tmp", "user data"); // the user's own name: no temporary of ours
    f.run();

    EXPECT_TRUE(describe(f.right).empty());
    std::vector<std::string> recycled;
    for (const PathString& path : f.right.device.getRecycled())
        recycled.push_back(toStdString(path));
    // The order in which the items were recycled does not matter here, so it is taken out of the
    // comparison.
    std::sort(recycled.begin(), recycled.end());
    EXPECT_EQ(recycled, (std::vector<std::string>{"notes.mwr_tmp", "y-3fa2.MWR_TMP"}));
}

// Two kinds of warning are told apart: the callback's question, asked once for the run, and the
// log line written for each deleted item.
TEST(SyncDeletion, NoRecycleBinWarnsOncePerRunAndDeletesEachItemPermanently)
{
    MemFsOptions noTrash;
    noTrash.capabilities.recycleBin = false;
    SyncFixture f(DeletionPolicy::recycleBin, VersioningStyle::replace, CompareVariant::timeAndSize, noTrash);
    f.fileRightOnly("a", "1");
    f.fileRightOnly("b", "2");
    f.fileBoth("c", "new", "c", "old"); // the overwrite's removal: warned, but not logged as a deletion
    f.run();

    EXPECT_EQ(describe(f.right), Strings{"c=new"});
    ASSERT_EQ(std::count(f.callback.callOrder.begin(), f.callback.callOrder.end(), "warning"), 1);
    EXPECT_EQ(f.callback.warnings[0].rfind(L"Unable to move " + kiv::quotePath(AFS::getDisplayPath(f.right.at("a"))) + L" to the Trash.", 0), 0u)
        << "the first item removed names the failure";
    EXPECT_TRUE(f.callback.warnings[0].ends_with(L"\n\nIgnore and delete permanently each time the Trash is unavailable?"));
    // Two lines for three removals: "a" and "b" are deletions, while the old "c" only gives way to
    // its new content.
    const Strings expectedWarnings = {"Deleting file \"" + f.right.display("a") + "\" [Trash unavailable]",
                                      "Deleting file \"" + f.right.display("b") + "\" [Trash unavailable]"};
    Strings warningLines;
    for (const std::wstring& w : f.logs(MsgType::warning))
        warningLines.emplace_back(w.begin(), w.end());
    EXPECT_EQ(warningLines, expectedWarnings);
    EXPECT_TRUE(f.callback.errors.empty());
}

// The old file does go to the Trash, yet the user sees one action: a single "Updating" line and
// one processed item, not two.
TEST(SyncDeletion, RemovalBeforeOverwriteLogsAndCountsNothing)
{
    SyncFixture f(DeletionPolicy::recycleBin);
    f.fileBoth("a", "new", "a", "old");
    f.run();

    EXPECT_EQ(describe(f.right), Strings{"a=new"});
    ASSERT_EQ(f.right.device.getRecycled().size(), 1u);
    EXPECT_EQ(f.logs(), std::vector<std::wstring>{L"Updating file " + kiv::quotePath(AFS::getDisplayPath(f.right.at("a")))});
    EXPECT_EQ(f.callback.processed.items, 1);
}

TEST(SyncDeletion, ConcurrentWorkersOpenOneSession)
{
    MemFsOptions slow;
    // The delay makes the storage calls of the eight workers overlap, so that several of them can
    // need the session before the first has finished opening it.
    slow.latency = std::chrono::milliseconds(1);
    SyncFixture f(DeletionPolicy::recycleBin, VersioningStyle::replace, CompareVariant::timeAndSize, slow);
    for (int i = 0; i < 40; ++i)
        f.fileRightOnly(PathString("f" + std::to_string(i)), "x");
    f.run(8);

    EXPECT_TRUE(describe(f.right).empty());
    EXPECT_EQ(f.right.device.getRecycled().size(), 40u);
    // All 40 items are recycled through this one session; a worker that comes while it is being
    // opened has to share it.
    EXPECT_EQ(f.right.device.getCallCount("createRecyclerSession"), 1u);
}

// Uses the real file system instead of the memory volumes, to check the layout that a desktop's
// Trash expects: the content under files, the original path under info.
TEST(SyncDeletion, LocalTrashGetsFilesAndTheirOriginalPaths)
{
    kiv::test::TempFolder dataHome;
    kiv::test::TempFolder leftFolder;
    kiv::test::TempFolder rightFolder;
    // Redirects the Trash into a temporary folder, so the test leaves the user's own one alone. It
    // has to be set before the run, which looks up the Trash.
    kiv::test::ScopedEnv dataHomeVariable("XDG_DATA_HOME", dataHome / "share");
    writeFileAt(rightFolder / "gone.txt", "old", 1);

    bool warned = false;
    bool warnSwitch = true;
    const AbstractPath leftRoot = nativePath(leftFolder.path());
    const AbstractPath rightRoot = nativePath(rightFolder.path());
    auto base = std::make_shared<BaseFolderPair>(leftRoot, FolderAvailability::available, rightRoot, FolderAvailability::available,
                                                 std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>());
    // Time 1 and size 3 describe the file written above, whose content is "old".
    base->addFileRightOnly("gone.txt", fileAttr(1, 3)).setSyncDir(SyncDirection::right);
    DeletionHandler delLeft(leftRoot, warned, warnSwitch, DeletionPolicy::recycleBin, leftRoot, VersioningStyle::replace, 0);
    DeletionHandler delRight(rightRoot, warned, warnSwitch, DeletionPolicy::recycleBin, leftRoot, VersioningStyle::replace, 0);
    RecordingCallback callback;
    FolderPairSyncer::runSync({false, false, true, nullptr, delLeft, delRight, 1}, *base, callback);
    // Cleaned up before the checks, so they see the Trash as a finished run leaves it.
    delRight.tryCleanup(callback);

    // The streamed text is evaluated only when the assertion fails, so errors[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(callback.errors.empty()) << std::string(callback.errors[0].msg.begin(), callback.errors[0].msg.end());
    EXPECT_FALSE(kiv::test::exists(rightFolder / "gone.txt"));
    EXPECT_EQ(kiv::test::readFile(dataHome / "share/Trash/files/gone.txt"), "old");
    // The line breaks on both sides make this match the whole Path line, not just a part of a
    // longer path.
    EXPECT_NE(kiv::test::readFile(dataHome / "share/Trash/info/gone.txt.trashinfo").find("\nPath=" + realPath(rightFolder.path()) + "/gone.txt\n"),
              std::string::npos);
}

// A version copied to another device takes as long as any copy and shows its percentage as a copy
// does. The clock moves one second per block read, so a 16-block file "takes" 16 seconds.
TEST(SyncDeletion, VersionCopiedToAnotherDeviceShowsItsPercentage)
{
    MemFsOptions noMoves;
    // Without moves, the version can only be made by copying the file and deleting the original,
    // which is the slow way this test needs.
    noMoves.capabilities.moves = false;
    SyncFixture f(DeletionPolicy::versioning, VersioningStyle::replace, CompareVariant::timeAndSize, noMoves);
    f.fileRightOnly("big", std::string(16 * 4096, 'x'));
    // Atomic because the hook raises it on the copying thread while the clock may be read on
    // another.
    std::atomic<int64_t> fakeMs{0};
    f.right.device.setHook([&](const std::string& operation, const AfsPath&)
    {
        if (operation == "tryRead")
        {
            // Only this addition moves the copy's clock. The sleep below passes real time and
            // leaves the clock as it is.
            fakeMs += 1000;
            std::this_thread::sleep_for(std::chrono::milliseconds(30)); // lets the status relay see each step
        }
    });
    const SteadyClockFun clock = [&] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(fakeMs.load())); };
    // The fixture's own handler was built without this clock, so the test makes another. The
    // version is copied by the handler, hence the clock goes to it as well as to the syncer.
    DeletionHandler delRight(f.right.root, f.recyclerWarned, f.warnRecyclerMissing, DeletionPolicy::versioning, f.versions.root,
                             VersioningStyle::replace, SyncFixture::START_TIME, clock);
    FolderPairSyncer::runSync({false, false, true, nullptr, f.delLeft, delRight, 1, clock}, *f.base, f.callback);

    ASSERT_TRUE(f.callback.errors.empty());
    EXPECT_EQ(describe(f.versions), Strings{"big=" + std::string(16 * 4096, 'x')});
    const std::wstring prefix = L"Moving file " + kiv::quotePath(kiv::utfConvert<std::wstring>(f.right.display("big"))) + L" to " +
                                kiv::quotePath(AFS::getDisplayPath(f.versions.root)) + L"... ";
    size_t percentTexts = 0;
    for (const std::wstring& text : f.callback.statusTexts)
        if (text.starts_with(prefix))
        {
            ++percentTexts;
            EXPECT_TRUE(text.ends_with(L"%")) << kiv::utfConvert<std::string>(text);
        }
    // Without this check the test would also pass if no percentage had been shown at all, since
    // the loop would then check nothing.
    EXPECT_GT(percentTexts, 0u);
}
