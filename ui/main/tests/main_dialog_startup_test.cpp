// The start-up decisions without a window: which configuration files the window opens with, the checks
// of a start-up comparison, and the reader of earlier processes' error logs.
#include "ui/main/main_dialog_startup.h"

#include "afs/device_factory.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace mrq;
using kiv::test::native;

namespace
{
// Every reading is 100 ms later than the one before: a deadline passes after a few readings,
// however long the real waits take.
SteadyClock fastClock()
{
    // Held by shared_ptr so that copies of the returned function advance one common time. A
    // deadline set 1 s after a reading is reached ten readings later.
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    return [now] { return *now += std::chrono::milliseconds(100); };
}

// A check that does not end until the test lets it, as an unreachable network folder.
struct HangingCheck
{
    // Must be declared before released, whose initializer takes the future from it.
    std::promise<void> release;
    // A shared future can be copied into a check and waited on by several callers; a copy keeps
    // the state valid even after this object is gone.
    std::shared_future<void> released = release.get_future().share();
    // Runs on leaving the test's scope, also after a failed check, so a waiting check does not
    // stay blocked for good.
    ~HangingCheck() { release.set_value(); }
};
}

TEST(StartupConfigFiles, AllOrNoneOfTheLastUsedFilesThenTheLastSession)
{
    kiv::test::TempFolder folder;
    kiv::test::writeFile(folder / "a.mwr_gui", "");
    kiv::test::writeFile(folder / "b.mwr_batch", "");
    const PathString lastRun = native(folder / "LastRun.mwr_gui");
    const std::vector<PathString> both{native(folder / "a.mwr_gui"), native(folder / "b.mwr_batch")};
    const std::vector<PathString> oneGone{native(folder / "a.mwr_gui"), native(folder / "gone.mwr_gui")};

    EXPECT_EQ(selectStartupConfigFiles(both, lastRun), both);
    // One missing file drops the whole list, including the file that exists. As LastRun has not
    // been written yet, nothing is left to open.
    EXPECT_EQ(selectStartupConfigFiles(oneGone, lastRun), std::vector<PathString>());
    EXPECT_EQ(selectStartupConfigFiles({}, lastRun), std::vector<PathString>());

    // Written only now, so the same calls can be compared without and with a last session.
    kiv::test::writeFile(folder / "LastRun.mwr_gui", "");
    EXPECT_EQ(selectStartupConfigFiles(oneGone, lastRun), std::vector<PathString>{lastRun});
    EXPECT_EQ(selectStartupConfigFiles({}, lastRun), std::vector<PathString>{lastRun});
    // An existing last session does not displace a complete list.
    EXPECT_EQ(selectStartupConfigFiles(both, lastRun), both);
}

TEST(StartupConfigFiles, ACheckStillRunningAtTheDeadlineDropsThemAll)
{
    kiv::test::TempFolder folder;
    kiv::test::writeFile(folder / "a.mwr_gui", "");
    kiv::test::writeFile(folder / "LastRun.mwr_gui", "");
    const PathString slowFile = native("/net/unreachable/b.mwr_gui");

    // Declared before checks, so it is destroyed after it and releases the waiting check last.
    HangingCheck hanging;
    StartupChecks checks;
    checks.clock = fastClock();
    // Replaces the look at the disk; released is captured by copy so that the check holds its own
    // future.
    checks.configFileCheck = [&, released = hanging.released](const PathString& filePath) -> std::optional<ItemMissing>
    {
        if (filePath == slowFile)
            released.wait();
        // Nothing is ever reported missing, so it is the deadline alone that rejects the list.
        return std::nullopt;
    };
    EXPECT_EQ(selectStartupConfigFiles({native(folder / "a.mwr_gui"), slowFile}, native(folder / "LastRun.mwr_gui"), checks),
              std::vector<PathString>{native(folder / "LastRun.mwr_gui")});
}

TEST(StartupComparison, OnlyPairsOfOneKindAreChecked)
{
    // An empty phrase gives the path that stands for a side left unfilled.
    const AbstractPath none = createAbstractPath(PathString());
    const AbstractPath a = createAbstractPath(PathString("/a"));
    const AbstractPath b = createAbstractPath(PathString("/b"));
    // Counts folders rather than pairs, so one complete pair gives 2.
    const auto count = [](const std::vector<std::pair<AbstractPath, AbstractPath>>& pairs) { return getStartupComparisonFolders(pairs).size(); };

    EXPECT_EQ(count({{a, b}}), 2u);
    EXPECT_EQ(count({{a, b}, {a, none}}), 0u);         // complete and half-filled: no comparison
    EXPECT_EQ(count({{a, none}, {none, b}}), 2u);      // only half-filled pairs: checked
    EXPECT_EQ(count({{none, none}, {none, none}}), 0u); // nothing to compare
    EXPECT_EQ(count({{a, b}, {none, none}, {a, b}}), 4u); // duplicates stay
}

TEST(StartupComparison, AFileCountsAsMissingASlowCheckNot)
{
    kiv::test::TempFolder folder;
    kiv::test::writeFile(folder / "file", "");
    const AbstractPath folderPath = createAbstractPath(native(folder.path()));
    const AbstractPath filePath = createAbstractPath(native(folder / "file"));
    const AbstractPath gonePath = createAbstractPath(native(folder / "gone"));

    EXPECT_TRUE(startupComparisonFoldersExist({folderPath, folderPath}, checkFolderPairFolderExists, systemSteadyClock()));
    // Something exists at this path, but a file cannot serve as a pair's folder, so the answer is
    // no.
    EXPECT_FALSE(startupComparisonFoldersExist({folderPath, filePath}, checkFolderPairFolderExists, systemSteadyClock()));
    EXPECT_FALSE(startupComparisonFoldersExist({gonePath, folderPath}, checkFolderPairFolderExists, systemSteadyClock()));

    HangingCheck hanging;
    // The check would report a missing item, but only after its release. The fast clock reaches
    // the deadline first, and an unfinished check counts as existing here, the opposite of the
    // rule for configuration files.
    EXPECT_TRUE(startupComparisonFoldersExist({folderPath}, [released = hanging.released](const AbstractPath&) -> std::optional<ItemMissing>
    {
        released.wait();
        return ItemMissing();
    }, fastClock()));
}

namespace
{
const std::string xmlHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

kiv::FileInfo fileInfoOf(const kiv::test::TempFolder& folder, const std::string& name)
{
    // The bare name is given apart from the full path; the tests below show that the name decides
    // whether a file is read.
    return {native(name), native(folder / name), 0, 0};
}
}

TEST(ErrorLogReader, ReadsTheEntriesAndDeletesTheFile)
{
    kiv::test::TempFolder folder;
    const std::string name = "ErrorLog 2026-12-17 134512.045.xml";
    kiv::test::writeFile(folder / name, xmlHeader + "<Log>"
                                        "<Error Time=\"2026-12-17 13:45:12\">disk full</Error>"
                                        "<Warning Time=\"2026-12-17 13:45:13\">slow &amp; steady</Warning>"
                                        "<Info Time=\"2026-12-17 13:45:14\">note</Info>"
                                        "<Remark Time=\"not a time\">other</Remark></Log>");
    // An entry already in the log must stay in front: 1 earlier and 4 read ones make the 5
    // expected below.
    std::vector<kiv::LogEntry> log{{.time = 1, .type = kiv::MessageType::info, .message = kiv::Utf8String("earlier")}};
    readErrorLogFile(fileInfoOf(folder, name), log);

    // An ASSERT because the checks that follow index into the log.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1].type, kiv::MessageType::error);
    EXPECT_EQ(log[1].message, kiv::Utf8String("disk full"));
    // The file holds local time without a zone, so the expected value is converted from local time
    // too.
    EXPECT_EQ(log[1].time, kiv::localToTimeT(kiv::parseTime("%Y-%m-%d %H:%M:%S", std::string("2026-12-17 13:45:12"))).value());
    EXPECT_EQ(log[2].type, kiv::MessageType::warning);
    EXPECT_EQ(log[2].message, kiv::Utf8String("slow & steady"));
    EXPECT_EQ(log[3].type, kiv::MessageType::info);
    // Entry 3 is the Info element; entry 4 comes from the unknown element Remark, which is kept as
    // information, with time 0 because its text is no time.
    EXPECT_EQ(log[4].type, kiv::MessageType::info);
    EXPECT_EQ(log[4].time, 0);
    // The file goes once its entries are in the log, so a later start does not show them again.
    EXPECT_FALSE(kiv::test::exists(folder / name));
}

TEST(ErrorLogReader, AnEntryWithoutTimeKeepsTheFile)
{
    kiv::test::TempFolder folder;
    const std::string name = "ErrorLog 1.xml";
    // The first entry is valid and only the second lacks its time, which shows what happens to
    // entries read before the error.
    kiv::test::writeFile(folder / name, xmlHeader + "<Log><Info Time=\"2026-12-17 13:45:14\">a</Info><Error>b</Error></Log>");
    std::vector<kiv::LogEntry> log;
    const std::string error = kiv::test::fileErrorText([&] { readErrorLogFile(fileInfoOf(folder, name), log); });

    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message.
    EXPECT_EQ(error.rfind("Cannot read file \"" + folder / name + "\".\n\nThe following XML elements could not be read:\n", 0), 0u) << error;
    // The number counts all child elements from one: this is the first Error but the second child.
    EXPECT_NE(error.find("<Error>[2] @Time"), std::string::npos) << error;
    // All or nothing: the valid first entry is not added either, and the file stays on disk.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(kiv::test::exists(folder / name));
}

TEST(ErrorLogReader, OnlyExactlyNamedFilesAreRead)
{
    kiv::test::TempFolder folder;
    // Each name misses the pattern in its own way: letter case, extension case, no space, a
    // cut-off extension, or a different name.
    for (const char* name : {"errorlog 1.xml", "ErrorLog 1.XML", "ErrorLog1.xml", "ErrorLog .xm", "Other.xml"})
    {
        // The content is a valid log, so being left alone can only come from the name.
        kiv::test::writeFile(folder / name, xmlHeader + "<Log><Info Time=\"2026-12-17 13:45:14\">a</Info></Log>");
        std::vector<kiv::LogEntry> log;
        readErrorLogFile(fileInfoOf(folder, name), log);
        EXPECT_TRUE(log.empty()) << name;
        EXPECT_TRUE(kiv::test::exists(folder / name)) << name;
    }
}
