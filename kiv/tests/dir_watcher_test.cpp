// ctest-labels: tsan
#include "kiv/dir_watcher.h"

#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include <cstring>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace kiv;
using namespace kiv::test;
using namespace std::chrono_literals;
using Action = DirWatcher::Action;

namespace
{
// Collects changes until the predicate holds or 5 s pass; what came is returned either way.
std::vector<DirWatcher::Change> collectUntil(DirWatcher& watcher, const std::function<bool(const std::vector<DirWatcher::Change>&)>& done)
{
    // Batches are appended in the order they arrive, so the predicate judges everything seen so
    // far and an expected change may come in any batch.
    std::vector<DirWatcher::Change> all;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline)
    {
        for (DirWatcher::Change& change : watcher.takeChanges([] {}, 50ms))
            all.push_back(std::move(change));
        // Tested after an empty batch too. When the time runs out the incomplete list is returned,
        // and it is the caller's assertions that fail.
        if (done(all))
            break;
        std::this_thread::sleep_for(10ms);
    }
    return all;
}

bool contains(const std::vector<DirWatcher::Change>& changes, Action action, const std::string& path)
{
    return std::find(changes.begin(), changes.end(), DirWatcher::Change{action, native(path)}) != changes.end();
}

// What arrives in the time a reader needs to deliver anything already queued.
std::vector<DirWatcher::Change> settle(DirWatcher& watcher)
{
    // Also used to throw away what is left of an earlier step, so that the next assertions see
    // just the changes made after it. Unlike collectUntil it takes once and always waits the full
    // time.
    std::this_thread::sleep_for(300ms);
    return watcher.takeChanges([] {}, 50ms);
}

// A failed ASSERT leaves this function only; the calling test goes on.
void makeFolder(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; }
}

TEST(DirWatcher, RenameGivesDeletedOldThenCreatedNew)
{
    TempFolder tmp;
    // Written before the watcher exists, so its creation is not reported and the rename's two
    // changes are the whole list.
    writeFile(tmp / "old", "x");
    DirWatcher watcher(native(tmp.path()));
    ASSERT_EQ(std::rename((tmp / "old").c_str(), (tmp / "new").c_str()), 0);

    const auto changes = collectUntil(watcher, [](const auto& c) { return c.size() >= 2; });
    // Stops the test here on a wrong count, since the next lines index the list.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], (DirWatcher::Change{Action::deleted, native(tmp / "old")}));
    EXPECT_EQ(changes[1], (DirWatcher::Change{Action::created, native(tmp / "new")}));
}

TEST(DirWatcher, FolderCreatedDeepAndWrittenAtOnceIsWatched)
{
    TempFolder tmp;
    DirWatcher watcher(native(tmp.path()));
    // An inotify watch covers one folder and not those below it. The deeper folders and the file
    // can exist before their parent is watched, and then no event tells of them: the watcher has
    // to find them by listing each new folder.
    makeFolder(tmp / "a");
    makeFolder(tmp / "a/b");
    makeFolder(tmp / "a/b/c");
    writeFile(tmp / "a/b/c/f", "1");

    auto changes = collectUntil(watcher, [&](const auto& c) { return contains(c, Action::created, tmp / "a/b/c/f"); });
    EXPECT_TRUE(contains(changes, Action::created, tmp / "a"));
    EXPECT_TRUE(contains(changes, Action::created, tmp / "a/b/c"));
    EXPECT_TRUE(contains(changes, Action::created, tmp / "a/b/c/f"));

    // later writes inside it are seen; the folders' own time changes are not
    settle(watcher);
    // The settle before this has emptied the queue, so a late "created" cannot mix with the
    // updates checked below.
    writeFile(tmp / "a/b/c/f", "22");
    ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / "a/b").c_str(), nullptr, 0), 0);
    ASSERT_EQ(::chmod((tmp / "a/b/c").c_str(), 0700), 0);
    changes = settle(watcher);
    ASSERT_FALSE(changes.empty());
    // The number of changes is left open, since truncating, writing and closing may be reported
    // separately. What counts is that none is for the folders touched by utimensat and chmod.
    for (const DirWatcher::Change& change : changes)
        EXPECT_EQ(change, (DirWatcher::Change{Action::updated, native(tmp / "a/b/c/f")}));
}

TEST(DirWatcher, WriteThenDeleteIsStillAnUpdate)
{
    TempFolder tmp;
    writeFile(tmp / "f", "1");
    DirWatcher watcher(native(tmp.path()));
    // The file may be gone before the reader gets to the write event. The update must be reported
    // from the event alone and not dropped because the file can no longer be found.
    writeFile(tmp / "f", "2");
    ASSERT_EQ(::unlink((tmp / "f").c_str()), 0);

    const auto changes = collectUntil(watcher, [&](const auto& c) { return contains(c, Action::deleted, tmp / "f"); });
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), (DirWatcher::Change{Action::updated, native(tmp / "f")}));
    EXPECT_EQ(changes.back(), (DirWatcher::Change{Action::deleted, native(tmp / "f")}));
}

TEST(DirWatcher, NamesArriveByteExact)
{
    TempFolder tmp;
    DirWatcher watcher(native(tmp.path()));
    // Linux allows any byte in a file name except '/' and NUL. A conversion to another encoding or
    // a split at line breaks would change one of these names, and contains() would not find it.
    for (const std::string name : {"back\\slash", "bad\xFF\xFEutf8", "new\nline"})
    {
        writeFile(tmp / name, "");
        const auto changes = collectUntil(watcher, [&](const auto& c) { return contains(c, Action::created, tmp / name); });
        EXPECT_TRUE(contains(changes, Action::created, tmp / name)) << name;
    }
}

TEST(DirWatcher, FolderMovedWithinTheTreeKeepsItsWatches)
{
    TempFolder tmp;
    makeFolder(tmp / "a");
    makeFolder(tmp / "a/sub");
    DirWatcher watcher(native(tmp.path()));
    // The kernel's watches follow the folders, not their paths. "sub" itself is not renamed, yet
    // its path changes with its parent's: an event from its old watch has to come out as b/sub/f
    // and not a/sub/f.
    ASSERT_EQ(std::rename((tmp / "a").c_str(), (tmp / "b").c_str()), 0);
    settle(watcher);

    writeFile(tmp / "b/sub/f", "");
    const auto changes = collectUntil(watcher, [&](const auto& c) { return contains(c, Action::created, tmp / "b/sub/f"); });
    EXPECT_TRUE(contains(changes, Action::created, tmp / "b/sub/f"));
}

TEST(DirWatcher, FolderCreatedInAFolderMovedBeforeTheReadIsWatched)
{
    TempFolder tmp;
    makeFolder(tmp / "p");
    std::mutex lock;
    std::condition_variable resumed;
    bool paused = true;
    int reads = 0;
    // Set before the watcher is created, so that its very first read already goes through the
    // hook. The hook and the test share paused under the mutex, and later reads pass without
    // waiting.
    impl::dirWatcherHooks.beforeRead = [&] {
        std::unique_lock guard(lock);
        if (++reads == 1) // the reader sees the new folders only after their parent has moved
            resumed.wait(guard, [&] { return !paused; });
    };
    {
        DirWatcher watcher(native(tmp.path()));
        // The event for "n" is recorded while its parent is still called "p", but read when the
        // folder is at q/n. Looking it up under p/n would find nothing, so the watcher has to
        // bring the new path into account before it watches n and m.
        makeFolder(tmp / "p/n");
        makeFolder(tmp / "p/n/m");
        ASSERT_EQ(std::rename((tmp / "p").c_str(), (tmp / "q").c_str()), 0);
        {
            // Changed under the mutex, so the wake-up cannot fall between the reader's check of
            // paused and its wait and get lost.
            std::lock_guard guard(lock);
            paused = false;
        }
        resumed.notify_all();
        settle(watcher);

        writeFile(tmp / "q/n/m/f", "");
        const auto changes = collectUntil(watcher, [&](const auto& c) { return contains(c, Action::created, tmp / "q/n/m/f"); });
        EXPECT_TRUE(contains(changes, Action::created, tmp / "q/n/m/f"));
    }
    // Reset only after the inner block has destroyed the watcher: the hook refers to local
    // variables of this test and must not be replaced while a read may call it.
    impl::dirWatcherHooks = {};
}

TEST(DirWatcher, FolderMovedOutReportsNothingMore)
{
    TempFolder tmp;
    makeFolder(tmp / "watched");
    makeFolder(tmp / "watched/sub");
    makeFolder(tmp / "watched/sub/deeper");
    DirWatcher watcher(native(tmp / "watched"));
    // Moving a folder does not remove the watches on it or on those below. Unless the watcher
    // drops them itself, the writes to "outside" and "outside/deeper" would still be reported,
    // under paths that no longer exist.
    ASSERT_EQ(std::rename((tmp / "watched/sub").c_str(), (tmp / "outside").c_str()), 0);
    auto changes = collectUntil(watcher, [&](const auto& c) { return contains(c, Action::deleted, tmp / "watched/sub"); });
    EXPECT_TRUE(contains(changes, Action::deleted, tmp / "watched/sub"));

    writeFile(tmp / "outside/f", "");
    writeFile(tmp / "outside/deeper/g", "");
    EXPECT_EQ(settle(watcher), std::vector<DirWatcher::Change>{});
}

// 9000 files with two events each make 18000, more than the 16384 the queue holds by default. The
// kernel then drops events and queues an overflow notice in their place, which the watcher passes
// on as a change with a special path.
TEST(DirWatcher, OverflowIsOneCreatedChange)
{
    TempFolder tmp;
    std::mutex lock;
    std::condition_variable resumed;
    bool paused = true;
    int reads = 0;
    impl::dirWatcherHooks.beforeRead = [&] {
        std::unique_lock guard(lock);
        if (++reads == 1) // hold the first read back, so the kernel's queue fills up
            resumed.wait(guard, [&] { return !paused; });
    };
    {
        DirWatcher watcher(native(tmp.path()));
        // The default queue holds 16384 events; every new file gives two.
        for (int i = 0; i < 9000; ++i)
            writeFile(tmp / ("f" + std::to_string(i)), "");
        {
            std::lock_guard guard(lock);
            paused = false;
        }
        resumed.notify_all();

        const auto isOverflow = [](const DirWatcher::Change& c) { return c.path == native(DIR_WATCHER_OVERFLOW_PATH); };
        auto changes = collectUntil(watcher, [&](const auto& c) { return std::any_of(c.begin(), c.end(), isOverflow); });
        // collectUntil stops at the first overflow change; a second one would be among what
        // follows, so this is added before counting.
        for (DirWatcher::Change& change : settle(watcher))
            changes.push_back(std::move(change));
        ASSERT_EQ(std::count_if(changes.begin(), changes.end(), isOverflow), 1);
        EXPECT_EQ(std::find_if(changes.begin(), changes.end(), isOverflow)->action, Action::created);
    }
    impl::dirWatcherHooks = {};
}

TEST(DirWatcher, RootDeletedOrMovedIsUnavailableForGood)
{
    for (const bool moved : {false, true})
    {
        TempFolder tmp;
        makeFolder(tmp / "root");
        // Watches a subfolder rather than the temporary folder itself, so the root can be removed
        // or renamed while its parent stays.
        DirWatcher watcher(native(tmp / "root"));
        if (moved)
            ASSERT_EQ(std::rename((tmp / "root").c_str(), (tmp / "gone").c_str()), 0);
        else
            ASSERT_EQ(::rmdir((tmp / "root").c_str()), 0);

        const auto changes = collectUntil(watcher, [&](const auto& c) { return contains(c, Action::folderUnavailable, tmp / "root"); });
        EXPECT_TRUE(contains(changes, Action::folderUnavailable, tmp / "root")) << moved;
        // The moved folder still exists and could still raise events through its old watch; none
        // of them may show up in the next take.
        if (moved)
            writeFile(tmp / "gone/f", "");
        // The state is lasting: a later take returns the same single change again, although
        // nothing new has happened.
        const auto later = settle(watcher);
        EXPECT_EQ(later, (std::vector<DirWatcher::Change>{{Action::folderUnavailable, native(tmp / "root")}})) << moved;
    }
}

TEST(DirWatcher, UnmountedRootIsUnavailable)
{
    TempFolder tmp;
    makeFolder(tmp / "mnt");
    EXPECT_CHILD_PASSES(runWithTmpfs(tmp / "mnt", "size=64k", [&]() -> std::string {
        makeFolder(tmp / "mnt/sub");
        // Must not keep any folder of the volume open: umount2 with flags 0 fails with EBUSY while
        // something on the volume is in use.
        DirWatcher watcher(native(tmp / "mnt"));
        // the watches keep no mount busy
        if (::umount2((tmp / "mnt").c_str(), 0) != 0)
            return "umount: " + std::string(std::strerror(errno));
        const auto changes = collectUntil(watcher, [&](const auto& c) { return contains(c, Action::folderUnavailable, tmp / "mnt"); });
        if (!contains(changes, Action::folderUnavailable, tmp / "mnt"))
            return "no folderUnavailable";
        // The change was already taken above, so getting it once more, and alone, shows that it is
        // repeated with each take.
        if (watcher.takeChanges([] {}, 50ms) != std::vector<DirWatcher::Change>{{Action::folderUnavailable, native(tmp / "mnt")}})
            return "not sticky";
        return "";
    }));
}

// A volume mounted on a folder of the tree, or unmounted from one, changes the tree without an
// inotify event for what it brings or takes: the folder is reported as updated and watched afresh,
// so changes on the volume, and later in the folder it had covered, are seen.
TEST(DirWatcher, VolumeMountedOrUnmountedInsideTheTreeIsWatched)
{
    TempFolder tmp;
    makeFolder(tmp / "w");
    makeFolder(tmp / "w/deep");
    makeFolder(tmp / "w/deep/mnt");
    EXPECT_CHILD_PASSES(runInMountNamespace([&]() -> std::string {
        const std::string mountPoint = tmp / "w/deep/mnt";
        DirWatcher watcher(native(tmp / "w"));
        // Gives an empty string or the reason for the failure. The steps run in a child process,
        // where a failed assertion would not be counted by the parent, so the outcome has to
        // travel back as text.
        const auto expect = [&](Action action, const std::string& path) -> std::string {
            const auto changes = collectUntil(watcher, [&](const auto& c) { return contains(c, action, path); });
            return contains(changes, action, path) ? "" : "no change " + std::to_string(static_cast<int>(action)) + " for " + path;
        };

        if (const std::string error = mountTmpfs(mountPoint, "size=64k"); !error.empty())
            return error;
        // An update and not a creation, because the folder had been there before the volume
        // covered it.
        if (const std::string error = expect(Action::updated, mountPoint); !error.empty())
            return "mounted: " + error;
        // "sub" is on the new volume, and the file in it can be written before "sub" is watched,
        // so this needs both the fresh watch on the mount point and the listing of new folders.
        makeFolder(mountPoint + "/sub");
        writeFile(mountPoint + "/sub/on volume", "x");
        if (const std::string error = expect(Action::created, mountPoint + "/sub/on volume"); !error.empty())
            return "on the volume: " + error;

        if (::umount2(mountPoint.c_str(), 0) != 0)
            return "umount: " + std::string(std::strerror(errno));
        if (const std::string error = expect(Action::updated, mountPoint); !error.empty())
            return "unmounted: " + error;
        // Lands in the folder that the volume had hidden, so a watch on the volume's own root
        // would not see it.
        writeFile(mountPoint + "/uncovered", "x");
        if (const std::string error = expect(Action::created, mountPoint + "/uncovered"); !error.empty())
            return "in the folder uncovered: " + error;
        // Unmounting a volume inside the tree must not be mistaken for the loss of the watched
        // root, which would end the watching for good.
        for (const DirWatcher::Change& change : settle(watcher))
            if (change.action == Action::folderUnavailable)
                return "the root is still there";
        return "";
    }));
}

TEST(DirWatcher, FolderThatCannotBeWatchedIsAnError)
{
    TempFolder tmp;
    makeFolder(tmp / "a");
    makeFolder(tmp / "a/full");
    // Fails for paths ending in "/full" and passes the others to the real call, so the watch limit
    // is simulated without using up the user's watches.
    impl::dirWatcherHooks.addWatch = [](int fd, const char* path, uint32_t mask) {
        if (std::string_view(path).ends_with("/full"))
        {
            errno = ENOSPC; // what the kernel says at the user's watch limit
            return -1;
        }
        return ::inotify_add_watch(fd, path, mask);
    };
    // The watch that fails is the one for a/full, but the message names the root, the folder the
    // caller asked for.
    const std::string constructorError = fileErrorText([&] { DirWatcher watcher(native(tmp.path())); });
    EXPECT_EQ(constructorError.rfind("Cannot monitor directory \"" + tmp.path() + "\".", 0), 0u) << constructorError;
    EXPECT_NE(constructorError.find("inotify_add_watch"), std::string::npos) << constructorError;
    EXPECT_NE(constructorError.find("ENOSPC"), std::string::npos) << constructorError;

    // a folder that appears later: the error comes from the next take
    ASSERT_EQ(std::rename((tmp / "a/full").c_str(), (tmp / "moved").c_str()), 0);
    {
        // After the rename above no path ends in "/full", so this constructor succeeds with the
        // failing hook still in place.
        DirWatcher watcher(native(tmp.path()));
        makeFolder(tmp / "b");
        makeFolder(tmp / "b/full");
        // Moves the folder under "a" as well: its path is then a/b/full, which the hook refuses
        // just like b/full, so the error comes whichever of the two the watcher tries.
        ASSERT_EQ(std::rename((tmp / "b").c_str(), (tmp / "a/b").c_str()), 0);
        std::string takeError = "no error";
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (takeError == "no error" && std::chrono::steady_clock::now() < deadline)
        {
            // The error arises while events are handled in the background, so a take may still
            // come too early and give none; hence the repeated attempts until the deadline.
            takeError = fileErrorText([&] { watcher.takeChanges([] {}, 50ms); });
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(takeError.rfind("Cannot monitor directory \"" + tmp.path() + "\".", 0), 0u) << takeError;
        EXPECT_NE(takeError.find("inotify_add_watch"), std::string::npos) << takeError;
        // The failure lasts: a further take must throw the same text again instead of going on
        // with a tree that is watched in part.
        EXPECT_EQ(fileErrorText([&] { watcher.takeChanges([] {}, 50ms); }), takeError); // kept
    }
    impl::dirWatcherHooks = {};
}

TEST(DirWatcher, DestructionWithAReadPendingReturnsAtOnce)
{
    TempFolder tmp;
    // Held by pointer, so the destruction can be started and timed at a chosen point.
    auto watcher = std::make_unique<DirWatcher>(native(tmp.path()));
    std::this_thread::sleep_for(50ms); // the reader is waiting for events by now
    const auto start = std::chrono::steady_clock::now();
    // Nothing happens in the folder, so no event would ever end the pending read: the destructor
    // has to wake the reader itself, or this line would hang.
    watcher.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}
