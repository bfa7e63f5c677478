#include "base/log/log_files.h"
#include "base/log/log_text.h"
#include "base/log/tests/log_testutil.h"

#include "afs/native/native.h"
#include "afs/tests/mem_fs_testutil.h"
#include "kiv/format_unit.h"
#include "kiv/tests/environment_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;
using mrq::test::MemVolume;
using kiv::MessageType;

namespace
{
class LogFilesTest : public testing::Test
{
    kiv::test::ScopedTimeZone tz_{"UTC"};
};

std::string nameOf(LogFileFormat format, const ProcessSummary& summary)
{
    return std::string(generateLogFileName(format, summary).view());
}

std::string fileName(int year, int month, int day, int hour, int minute, const std::string& tail = ".log")
{
    char text[64];
    std::snprintf(text, sizeof(text), "Job %04d-%02d-%02d %02d%02d00.000", year, month, day, hour, minute);
    return text + tail;
}

std::vector<std::string> fileNames(const MemVolume& volume)
{
    std::vector<std::string> names;
    for (const PathString& path : volume.device.listAll())
        names.emplace_back(path.view());
    return names;
}
}

TEST_F(LogFilesTest, namesHoldJobsStartTimeAndResult)
{
    EXPECT_EQ(nameOf(LogFileFormat::text, test::makeSummary()), "A + B 2026-12-17 134512.045 [Warning].log");
    EXPECT_EQ(nameOf(LogFileFormat::html, test::makeSummary({}, SyncResult::finishedSuccess)), "2026-12-17 134512.045.html");
    EXPECT_EQ(nameOf(LogFileFormat::text, test::makeSummary({L"J"}, SyncResult::finishedError)), "J 2026-12-17 134512.045 [Error].log");
    EXPECT_EQ(nameOf(LogFileFormat::text, test::makeSummary({L"J"}, SyncResult::aborted)), "J 2026-12-17 134512.045 [Stopped].log");
    EXPECT_EQ(nameOf(LogFileFormat::text, test::makeSummary({L"a/b\\c\nd\u00E9"}, SyncResult::finishedSuccess)),
              "a_b_c_d\xC3\xA9 2026-12-17 134512.045.log");

    ProcessSummary beforeEpoch = test::makeSummary({}, SyncResult::finishedSuccess);
    beforeEpoch.startTime = std::chrono::system_clock::time_point(std::chrono::milliseconds(-1));
    EXPECT_EQ(nameOf(LogFileFormat::text, beforeEpoch), "1969-12-31 235959.999.log");
}

TEST_F(LogFilesTest, jobPartIsLimitedTo200BytesAndTheNameStaysRecognisable)
{
    struct Case
    {
        std::vector<std::wstring> jobNames;
        std::string expectedJobPart;
    };
    const std::wstring umlauts100(100, L'\u00FC'); // 200 bytes of UTF-8
    const Case cases[] = {
        {{std::wstring(200, L'x')}, std::string(200, 'x')},
        {{std::wstring(201, L'x')}, "[...]"},
        {{umlauts100}, impl::utf8(umlauts100)},
        {{umlauts100 + L"\u00FC"}, "[...]"},
        {{std::wstring(100, L'a'), std::wstring(97, L'b'), L"c"}, std::string(100, 'a') + " + " + std::string(97, 'b') + " + [...]"},
        {{std::wstring(100, L'a'), std::wstring(93, L'b'), L"c"}, std::string(100, 'a') + " + " + std::string(93, 'b') + " + c"},
    };
    for (const Case& c : cases)
    {
        const std::string name = nameOf(LogFileFormat::html, test::makeSummary(c.jobNames, SyncResult::aborted));
        EXPECT_EQ(name, c.expectedJobPart + " 2026-12-17 134512.045 [Stopped].html");
        EXPECT_LE(name.size(), 255u);
        EXPECT_EQ(impl::parseLogFileTime(name), test::localTime(2026, 12, 17, 13, 45, 12));
    }

    std::vector<std::wstring> many(50, std::wstring(40, L'\u00FC'));
    const std::string name = nameOf(LogFileFormat::html, test::makeSummary(many, SyncResult::aborted));
    EXPECT_LE(name.size(), 255u);
    EXPECT_TRUE(name.starts_with(impl::utf8(many[0]) + " + " + impl::utf8(many[0])));
    EXPECT_NE(name.find("[...] 2026-12-17"), std::string::npos);
}

TEST_F(LogFilesTest, recognisesLogFilesByTheirNames)
{
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"A + B 2026-12-17 134512.045 [Warning].log", test::localTime(2026, 12, 17, 13, 45, 12)},
        {"2026-12-17 134512.045.html", test::localTime(2026, 12, 17, 13, 45, 12)},
        {"x 2026-13-01 000000.000.log", test::localTime(2027, 1, 1, 0, 0, 0)}, // normalised
        {"x 2026-12-17\t134512.045.log", test::localTime(2026, 12, 17, 13, 45, 12)},
        {"notes.log", std::nullopt},
        {"x 2026-12-17 134512.045.LOG", std::nullopt},
        {"x 2026-12-17 134512.045.txt", std::nullopt},
        {"x 2026-12-17  34512.045.log", std::nullopt},
        {"x 2026-12-17 134512.04.log", std::nullopt},
        {"x 2026-12-17 134512045.log", std::nullopt},
        {"x 2026-12-17 134512.045 [Warning.log", std::nullopt},
        {"x 2026-1a-17 134512.045.log", std::nullopt},
        {".log", std::nullopt},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(impl::parseLogFileTime(name), expected) << name;
}

TEST_F(LogFilesTest, cleanUpRemovesFilesBeforeMidnightMinusMaxAgeAndKeepsTheKeepSet)
{
    MemVolume volume("logs");
    const std::string yesterday = fileName(2026, 12, 16, 0, 30);
    const std::string dayBefore = fileName(2026, 12, 15, 23, 59);
    const std::string kept = fileName(2026, 1, 1, 0, 0);
    for (const std::string& name : {yesterday, dayBefore, kept, std::string("old notes.log"), std::string("2020 folder")})
        volume.device.addFile(PathString(name.c_str()), "x");
    volume.device.remove(PathString("2020 folder"));
    volume.device.addFolder(PathString(fileName(2020, 1, 1, 0, 0).c_str())); // folders are never log files

    std::vector<std::wstring> status;
    impl::deleteOldLogFiles(volume.root, 1, {volume.at(PathString(kept.c_str()))},
                            [&](const std::wstring& msg) { status.push_back(msg); }, test::localTime(2026, 12, 17, 9, 0, 0));
    std::vector<std::string> expected{fileName(2020, 1, 1, 0, 0), kept, yesterday, "old notes.log"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fileNames(volume), expected);
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[0], L"Cleaning up log files: [1 day] \"" + kiv::utfConvert<std::wstring>(volume.display({})) + L"\"");
    EXPECT_EQ(status[1], L"Cleaning up log files: [1 day] \"" + kiv::utfConvert<std::wstring>(volume.display(PathString(dayBefore.c_str()))) + L"\"");
}

TEST(LogFilesDst, cutOffCountsWholeDaysBackFromLocalMidnight)
{
    kiv::test::ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3"); // summer time from 2026-03-29
    MemVolume volume("dst");
    // midnight of 2026-03-30 (summer time) minus 86,400 s is 2026-03-28 23:00 winter time
    for (const std::string& name : {fileName(2026, 3, 28, 23, 30), fileName(2026, 3, 28, 22, 59)})
        volume.device.addFile(PathString(name.c_str()), "x");
    impl::deleteOldLogFiles(volume.root, 1, {}, nullptr, test::localTime(2026, 3, 30, 9, 0, 0));
    EXPECT_EQ(fileNames(volume), std::vector<std::string>{fileName(2026, 3, 28, 23, 30)});
}

TEST_F(LogFilesTest, cleanUpTriesEveryFileThenThrowsTheFirstFailure)
{
    MemVolume volume("undeletable");
    const std::string names[] = {fileName(2020, 1, 1, 0, 0), fileName(2020, 1, 2, 0, 0), fileName(2020, 1, 3, 0, 0)};
    for (const std::string& name : names)
        volume.device.addFile(PathString(name.c_str()), "x");
    volume.device.failOn("removeFilePlain", PathString(names[1].c_str()));

    const std::string error = kiv::test::fileErrorText([&] { deleteOldLogFiles(volume.root, 30, {}, nullptr); });
    EXPECT_NE(error.find(volume.display(PathString(names[1].c_str()))), std::string::npos) << error;
    EXPECT_EQ(fileNames(volume), std::vector<std::string>{names[1]});
}

TEST_F(LogFilesTest, maxAgeZeroTouchesNothing)
{
    MemVolume volume("inert");
    volume.device.addFile(PathString(fileName(2020, 1, 1, 0, 0).c_str()), "x");
    std::vector<std::wstring> status;
    deleteOldLogFiles(volume.root, 0, {}, [&](const std::wstring& msg) { status.push_back(msg); });
    EXPECT_EQ(volume.device.getTotalCallCount(), 0u);
    EXPECT_TRUE(status.empty());
}

TEST_F(LogFilesTest, saveErrorIsThrownAfterTheCleanUpRan)
{
    MemVolume volume("savefail");
    const std::string old = fileName(2020, 1, 1, 0, 0);
    volume.device.addFile(PathString(old.c_str()), "x");
    volume.device.failOn("tryWrite");
    const AbstractPath logPath = volume.at(generateLogFileName(LogFileFormat::text, test::makeSummary()));

    const std::string error = kiv::test::fileErrorText([&] {
        saveLogFile(logPath, test::makeSummary(), test::makeEntries(3, MessageType::info, "m"), 7, LogFileFormat::text, {}, nullptr);
    });
    EXPECT_NE(error.find("Injected failure."), std::string::npos) << error;
    EXPECT_TRUE(fileNames(volume).empty()); // the old log went, the new one was never finished
}

TEST_F(LogFilesTest, cleanUpErrorLeavesAtOnce)
{
    MemVolume volume("listfail");
    volume.device.failOn("traverseFolders");
    volume.device.failOn("tryWrite");
    const AbstractPath logPath = volume.at(PathString("sub/x 2026-12-17 134512.045.log"));
    const std::string error = kiv::test::fileErrorText(
        [&] { saveLogFile(logPath, test::makeSummary(), {}, 7, LogFileFormat::text, {}, nullptr); });
    EXPECT_EQ(volume.device.getCallCount("traverseFolders"), 1u);
    EXPECT_NE(error.find(volume.display(PathString("sub"))), std::string::npos) << error; // the listing's error
}

TEST_F(LogFilesTest, savedFileHoldsTheWholeLogWrittenBlockByBlock)
{
    mrq::test::MemFsOptions options;
    options.outputBlockSize = 64;
    MemVolume volume("blocks", options);
    const std::vector<kiv::LogEntry> log = test::makeEntries(40, MessageType::warning, "a warning");
    const AbstractPath logPath = volume.at(PathString("new/sub/run.log"));

    std::vector<std::wstring> status;
    saveNewLogFile(logPath, LogFileFormat::text, test::makeSummary(), log, [&](const std::wstring& msg) { status.push_back(msg); });

    const std::string expected = generateLogTxt(test::makeSummary(), log, LOG_LIST_MAX_FILE, LOG_BODY_MAX_UNLIMITED, L"", getSystemDescription());
    EXPECT_EQ(volume.device.getContent(PathString("new/sub/run.log")), expected);

    const std::vector<std::string> writes = volume.device.getCallLog("tryWrite");
    ASSERT_GT(writes.size(), 2u);
    for (size_t i = 0; i + 1 < writes.size(); ++i)
        EXPECT_TRUE(writes[i].ends_with(" 64")) << writes[i];

    ASSERT_FALSE(status.empty());
    const std::wstring quoted = L"\"" + kiv::utfConvert<std::wstring>(volume.display(PathString("new/sub/run.log"))) + L"\"";
    EXPECT_EQ(status.front(), L"Saving file " + quoted + L"... (64 bytes)");
    EXPECT_EQ(status.back(), L"Saving file " + quoted + L"... (" + kiv::formatFileSize(static_cast<int64_t>(expected.size())) + L")");
}

TEST_F(LogFilesTest, folderThatCannotBeCreatedIsAWriteError)
{
    MemVolume volume("blocked");
    volume.device.addFile(PathString("logs"), "a file in the way");
    const std::string error = kiv::test::fileErrorText([&] {
        saveNewLogFile(volume.at(PathString("logs/run.log")), LogFileFormat::html, test::makeSummary(), {}, nullptr);
    });
    EXPECT_TRUE(error.starts_with("Cannot write file \"" + volume.display(PathString("logs/run.log")) + "\".\n\n")) << error;
    EXPECT_NE(error.find("already used by another item"), std::string::npos) << error;
}

TEST_F(LogFilesTest, htmlLogOnALocalFolder)
{
    kiv::test::TempFolder tmp;
    const AbstractPath logPath(kiv::makeSharedRef<NativeFileSystem>(kiv::test::native(tmp.path())),
                               AfsPath(PathString("run.html")));
    const std::vector<kiv::LogEntry> log = test::makeEntries(3, MessageType::error, "<bad> & co");
    saveLogFile(logPath, test::makeSummary(), log, 30, LogFileFormat::html, {}, nullptr);
    const std::string content = kiv::test::readFile(tmp / "run.html");
    EXPECT_TRUE(content.starts_with("<!DOCTYPE html>"));
    EXPECT_TRUE(content.ends_with("</html>\n"));
    EXPECT_NE(content.find("&lt;bad&gt; &amp; co 2"), std::string::npos);
}
