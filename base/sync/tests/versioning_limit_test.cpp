// ctest-labels: tsan
#include "base/sync/versioning_limit.h"

#include "afs/tests/mem_fs_testutil.h"
#include "base/tests/model_testutil.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/time.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

using namespace mrq;
using namespace mrq::test;

namespace
{
// The POSIX form of a time zone: one hour ahead of UTC, with summer time from the last Sunday in
// March to the last Sunday in October. As the rules are spelled out, the results don't depend on
// the zone the machine is set to.
constexpr const char* berlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// Writes a time as local time in the form the stamp parser reads, so that a test can name a
// version by its age. The test's time zone has to be in force by then.
std::string stamp(time_t t)
{
    return kiv::formatTime("%Y-%m-%d %H%M%S", kiv::getLocalTime(t));
}

// The point from which applyVersioningLimit counts ages when it is given no time of its own; the
// cases below place their versions relative to it.
time_t lastMidnight()
{
    kiv::TimeComp tc = kiv::getLocalTime();
    tc.hour = tc.minute = tc.second = 0;
    return *kiv::localToTimeT(tc);
}

// One limit on the root of the volume, with empty parallel settings and the current time.
void apply(const MemVolume& versions, int maxAge, int minCount, int maxCount, RecordingCallback& callback)
{
    applyVersioningLimit({{versions.root, maxAge, minCount, maxCount}}, {}, callback);
}
}

TEST(VersioningLimit, RecognisesBothStampForms)
{
    kiv::test::ScopedTimeZone tz(berlin);
    PathString original;
    // The extension has 4 characters and the stamp 18, so of these 27 characters the first 5 are
    // the original, whose own ".txt" must equal the ending.
    EXPECT_TRUE(parseVersionedFileName("a.txt 2026-03-01 093015.txt", &original));
    EXPECT_EQ(toStdString(original), "a.txt");
    EXPECT_TRUE(parseVersionedFileName("README 2026-03-01 093015"));
    // A name that is all extension still counts: 34 characters less 8 and 18 leave 8, just the
    // length of the extension.
    EXPECT_TRUE(parseVersionedFileName(".profile 2026-03-01 093015.profile"));
    EXPECT_FALSE(parseVersionedFileName("report.txt 2026-03-01 093015.doc")) << "the extension copies differ";
    EXPECT_FALSE(parseVersionedFileName("a 2026-03-01 0930x5"));
    EXPECT_FALSE(parseVersionedFileName("plain.txt"));
    EXPECT_TRUE(parseTimeStampFolderName("2001-01-01 000000"));
    // One digit short here, one blank too many in the next line: the stamp has to fill the whole
    // name.
    EXPECT_FALSE(parseTimeStampFolderName("2001-01-01 00000"));
    EXPECT_FALSE(parseTimeStampFolderName("2001-01-01 000000 "));
}

// A blank of the stamp's format matches any run of white space, also none.
TEST(VersioningLimit, StampBlanksMatchAnyRunOfWhiteSpace)
{
    kiv::test::ScopedTimeZone tz(berlin);
    const std::optional<time_t> stamp = parseTimeStampFolderName("2026-03-01 093015");
    ASSERT_TRUE(stamp);
    for (const char* folder : {"2026-03-01093015", "2026-03-01\t093015", "2026-03-01   093015"})
        EXPECT_EQ(parseTimeStampFolderName(folder), stamp) << folder;

    // In all three the stamp still takes 18 characters: 10 for the date, 6 for the time and two of
    // white space, wherever these stand.
    for (const char* file : {"a.txt2026-03-01  093015.txt", "a.txt\t2026-03-01 093015.txt", "a.txt  2026-03-01093015.txt"})
    {
        PathString original;
        EXPECT_EQ(parseVersionedFileName(file, &original), stamp) << file;
        EXPECT_EQ(toStdString(original), "a.txt") << file;
    }
    EXPECT_FALSE(parseVersionedFileName("a.txt 2026-03-01_093015.txt"));
}

TEST(VersioningLimit, CountsAndAgeDecideWhatStays)
{
    kiv::test::ScopedTimeZone tz(berlin);
    const time_t midnight = lastMidnight();
    // The offsets use days of 86,400 s, as the cut-off does. In the second case the cut-off is
    // midnight - 86,400: a version exactly there stays, one a second older goes. In the fourth all
    // ten are young enough, and the maximum cuts 10 down to 3.
    const struct
    {
        const char* name;
        int maxAge, minCount, maxCount;
        std::vector<time_t> versions;
        size_t remaining;
    } cases[] = {
        {"only a minimum: ignored", 0, 5, 0, {midnight - 100 * 86'400, midnight - 200 * 86'400}, 2},
        {"yesterday 00:00:00 stays, the day before 23:59:59 goes", 1, 0, 0, {midnight - 86'400, midnight - 86'400 - 1}, 1},
        {"minimum keeps old versions", 30, 5, 0, {midnight - 40 * 86'400, midnight - 41 * 86'400, midnight - 42 * 86'400}, 3},
        {"maximum wins over minimum", 30, 5, 3, {midnight - 1, midnight - 2, midnight - 3, midnight - 4, midnight - 5, midnight - 6, midnight - 7,
                                                  midnight - 8, midnight - 9, midnight - 10}, 3},
        {"maximum alone keeps the newest", 0, 0, 2, {midnight - 5, midnight - 4, midnight - 3, midnight - 2, midnight - 1}, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const MemVolume versions("versions");
        for (const time_t t : c.versions)
            versions.device.addFile(PathString("d/a.txt " + stamp(t) + ".txt"), "v");
        RecordingCallback callback;
        apply(versions, c.maxAge, c.minCount, c.maxCount, callback);

        size_t remaining = 0;
        for (const PathString& path : versions.device.listAll())
            remaining += toStdString(path).starts_with("d/a.txt ");
        EXPECT_EQ(remaining, c.remaining);
        EXPECT_TRUE(callback.errors.empty());
    }
}

TEST(VersioningLimit, AgeCountsWholeDaysAcrossTheSpringChange)
{
    // 2026-03-29 has 23 hours in Berlin; two days of 86,400 s before 2026-03-30 00:00 CEST end at
    // 2026-03-27 23:00:00 local time, not at midnight
    kiv::test::ScopedTimeZone tz(berlin);
    const time_t now = *kiv::localToTimeT({2026, 3, 30, 12, 0, 0});
    const MemVolume versions("versions");
    // Two versions of the item "a", one exactly on the cut-off and one a second before it, so that
    // a limit moved by even a second would show.
    versions.device.addFile("a 2026-03-27 230000", "at the limit");
    versions.device.addFile("a 2026-03-27 225959", "older");
    RecordingCallback callback;
    applyVersioningLimit({{versions.root, 2, 0, 0}}, {}, callback, now);
    ASSERT_EQ(versions.device.listAll().size(), 1u);
    EXPECT_EQ(toStdString(versions.device.listAll()[0]), "a 2026-03-27 230000");
}

TEST(VersioningLimit, BothFormsOfOneItemAreLimitedTogetherAndForeignFilesStay)
{
    kiv::test::ScopedTimeZone tz(berlin);
    const MemVolume versions("versions");
    // The folder form and the file form both belong to the item "d/a.txt", so with a maximum of 1
    // the older one, from 2001, has to go. Counted apart, each would be the newest of its own
    // group and stay.
    versions.device.addFile("2001-01-01 000000/d/a.txt", "folder form");
    versions.device.addFile("d/a.txt 2002-01-01 000000.txt", "file form");
    versions.device.addFile("d/a.txt", "replace style version");
    versions.device.addFile("d/notes.txt", "foreign");
    // Stamp folders are recognised directly below the versioning folder; this one lies under x,
    // and deep.txt carries no stamp of its own.
    versions.device.addFile("x/2001-01-01 000000/deep.txt", "an ordinary folder deeper down");
    RecordingCallback callback;
    apply(versions, 0, 0, 1, callback);

    EXPECT_FALSE(versions.device.exists("2001-01-01 000000")) << "the emptied stamp folder went with its version";
    EXPECT_TRUE(versions.device.exists("d/a.txt 2002-01-01 000000.txt"));
    EXPECT_TRUE(versions.device.exists("d/a.txt"));
    EXPECT_TRUE(versions.device.exists("d/notes.txt"));
    EXPECT_TRUE(versions.device.exists("x/2001-01-01 000000/deep.txt"));
}

TEST(VersioningLimit, EmptyFoldersGoBottomUpButTheVersioningFolderStays)
{
    kiv::test::ScopedTimeZone tz(berlin);
    const MemVolume versions("versions");
    // Only "deepest" is empty at the start; the two above it become empty when their one child
    // goes.
    versions.device.addFolder("empty/deeper/deepest");
    // Twenty tasks share the child count of "many": each takes its own subfolder along, and
    // whichever removes the last one must remove "many" too.
    for (int i = 0; i < 20; ++i)
        versions.device.addFile(PathString("many/sub" + std::to_string(i) + "/f 2001-01-01 000000"), "old");
    versions.device.addFolder("top");
    MemFsOptions parallel;
    // The delay lets the removals overlap, so that the tasks meet at the shared child counts.
    parallel.latency = std::chrono::milliseconds(1);
    versions.device.setOptions(parallel);
    DeviceParallelOps ops;
    setDeviceParallelOps(ops, versions.root.afsDevice, 8);
    RecordingCallback callback;
    applyVersioningLimit({{versions.root, 1, 0, 0}}, ops, callback);

    EXPECT_TRUE(callback.errors.empty());
    EXPECT_TRUE(versions.device.listAll().empty()) << "everything below went";
    EXPECT_TRUE(versions.device.getItemTypeIfExists(versions.root.afsPath).has_value());
    EXPECT_EQ(versions.device.getCallCount("removeFolderPlain"), 3u + 21 + 1) << "each folder once: empty and its two, many and its 20, top";
}

TEST(VersioningLimit, ReadErrorsProtectTheirFoldersAndAMissingFolderIsSkipped)
{
    kiv::test::ScopedTimeZone tz(berlin);
    const MemVolume versions("versions");
    versions.device.addFile("bad/f 2001-01-01 000000", "old");
    versions.device.addFile("good/f 2001-01-01 000000", "old");
    // "bad" cannot be listed and would pass for an empty folder; the read error adds one to its
    // count, so that its removal is not even tried.
    versions.device.failOn("traverseFolders", "bad");
    RecordingCallback callback;
    apply(versions, 1, 0, 0, callback);
    EXPECT_EQ(callback.errors.size(), 1u);
    EXPECT_TRUE(versions.device.exists("bad/f 2001-01-01 000000"));
    EXPECT_FALSE(versions.device.exists("good"));

    RecordingCallback quiet;
    applyVersioningLimit({{versions.at("missing"), 1, 0, 0}}, {}, quiet);
    EXPECT_TRUE(quiet.errors.empty());
    EXPECT_TRUE(quiet.logMessages.empty());
}

// A versioning folder whose existence cannot be checked is one question for all such folders; ignored,
// the others are still pruned, retried, the folder is checked again. All storage work runs on the
// phase's worker threads.
TEST(VersioningLimit, FoldersThatCannotBeCheckedAreAskedAboutTogether)
{
    kiv::test::ScopedTimeZone tz(berlin);
    for (const bool retry : {false, true})
    {
        SCOPED_TRACE(retry ? "retry" : "ignore");
        const MemVolume good("versionsGood");
        const MemVolume bad("versionsBad");
        good.device.addFile("f 2001-01-01 000000", "old");
        bad.device.addFile("f 2001-01-01 000000", "old");
        // The injected failure lasts for one call, so the second check, made after a retry, finds
        // the folder.
        bad.device.failOn("getItemTypeIfExists", {}, 1);
        // The hook runs on the threads that make the storage calls, hence the lock around the set.
        std::mutex threadsLock;
        std::set<std::thread::id> storageThreads;
        good.device.setHook([&](const std::string&, const AfsPath&)
        {
            std::lock_guard lock(threadsLock);
            storageThreads.insert(std::this_thread::get_id());
        });
        RecordingCallback callback;
        if (retry)
            callback.retryErrors(1);
        applyVersioningLimit({{good.root, 1, 0, 0}, {bad.root, 1, 0, 0}}, {}, callback);

        ASSERT_EQ(callback.errors.size(), 1u);
        const std::wstring badRoot = AFS::getDisplayPath(bad.root);
        // The list of folders comes first, then, below the line, the error of each, its blank line
        // reduced to a single break.
        const std::wstring expected = L"Cannot find the following folders:\n\n" + badRoot + L"\n" + std::wstring(43, L'_') +
                                      L"\n\nCannot read file attributes of \"" + badRoot + L"\".\nInjected failure.";
        EXPECT_EQ(callback.errors[0].msg, expected);
        EXPECT_FALSE(good.device.exists("f 2001-01-01 000000"));
        // Ignored, the unchecked folder is left out of the scan and keeps its old version;
        // retried, it is pruned like the good one.
        EXPECT_EQ(bad.device.exists("f 2001-01-01 000000"), !retry);
        EXPECT_FALSE(storageThreads.contains(std::this_thread::get_id())) << "checks, scan and removal run on worker threads";
    }
}
