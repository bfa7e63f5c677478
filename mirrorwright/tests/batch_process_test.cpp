// ctest-labels: tsan
// Batch runs of the real program from a temporary installation: what reaches standard output and
// standard error, the exit code, and what the run leaves in the folders, the log folder and the
// settings.
#include "mirrorwright/tests/installation_testutil.h"

#include "kiv/format_unit.h"
#include "kiv/json.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <mutex>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include <cstring>

#include <unistd.h>

using namespace mrq;
using namespace mrq::test;
using kiv::test::exists;
using kiv::test::native;
using kiv::test::readFile;
using kiv::test::writeFile;

namespace
{
const std::vector<std::string> summaryKeys{"syncResult",     "startTime",  "totalTimeSec",   "errors",        "warnings",
                                           "totalItems",     "totalBytes", "processedItems", "processedBytes", "logFile"};

// The summary's members in their order; fails the test when the text is not exactly one JSON object
// in the printed layout.
kiv::JsonValue parseSummary(const std::string& out)
{
    EXPECT_TRUE(out.starts_with("{\n    \"syncResult\": \"") && out.ends_with("\"\n}\n")) << out;
    const kiv::JsonValue summary = kiv::parseJson(out);
    std::vector<std::string> keys;
    for (const auto& [name, value] : summary.members)
        keys.push_back(name);
    EXPECT_EQ(keys, summaryKeys) << out;
    return summary;
}

// '#' in the pattern stands for one digit, every other character for itself.
bool fitsPattern(std::string_view text, std::string_view pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (pattern[i] == '#' ? !(text[i] >= '0' && text[i] <= '9') : text[i] != pattern[i])
            return false;
    return true;
}

std::string member(const kiv::JsonValue& summary, const char* name) { return summary.getChildText(name).value_or("<missing>"); }

void makeSource(const TestInstallation& inst)
{
    std::filesystem::create_directories(inst / "L/sub");
    std::filesystem::create_directories(inst / "R");
    writeFile(inst / "L/a.txt", "alpha");
    writeFile(inst / "L/sub/b.txt", "beta!");
}

using JobChange = std::function<void(MwrBatchConfig& job, const TestInstallation& inst)>;

// The job of a case of a table: the source of makeSource, a file where a case may name a folder, the
// factory settings, and the job from L to R as the case changes it.
MwrBatchConfig makeCaseJob(const TestInstallation& inst, const JobChange& change)
{
    makeSource(inst);
    writeFile(inst / "file.txt", "a file where a folder is expected");
    inst.writeGlobalConfig(inst.makeGlobalConfig(), inst.configFolder() + "/GlobalSettings.xml");
    MwrBatchConfig job = inst.makeJob(inst / "L", inst / "R");
    change(job, inst);
    return job;
}
}

TEST(BatchRun, MirrorRunPrintsTheSummaryOnceWritesItsLogAndSettingsAndEndsWith0)
{
    TestInstallation inst;
    makeSource(inst);
    inst.writeGlobalConfig(inst.makeGlobalConfig(), inst.configFolder() + "/GlobalSettings.xml");
    const std::string job = inst.writeJob("mirror.mwr_batch", inst.makeJob(inst / "L", inst / "R"));

    const ProcessResult r = inst.run({job});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const kiv::JsonValue summary = parseSummary(r.out);
    EXPECT_EQ(member(summary, "syncResult"), "success");
    EXPECT_EQ(member(summary, "errors"), "0");
    EXPECT_EQ(member(summary, "warnings"), "0");
    EXPECT_EQ(member(summary, "processedItems"), "3"); // two files and a folder
    EXPECT_EQ(member(summary, "processedBytes"), "10");
    EXPECT_EQ(member(summary, "totalItems"), "3");
    EXPECT_EQ(member(summary, "totalBytes"), "10");
    EXPECT_TRUE(fitsPattern(member(summary, "startTime"), "####-##-##T##:##:##+00:00")) << r.out;
    EXPECT_TRUE(member(summary, "logFile").starts_with(inst.logFolder() + "/mirror ")) << r.out;
    EXPECT_TRUE(exists(member(summary, "logFile")));

    EXPECT_EQ(inst.folderContent(inst / "R"), (std::vector<std::string>{"a.txt=alpha", "sub/", "sub/b.txt=beta!"}));
    EXPECT_NE(r.err.find("Synchronizing"), std::string::npos) << r.err; // progress goes to standard error only
    EXPECT_FALSE(inst.readGlobalConfig(inst.configFolder() + "/GlobalSettings.xml").mainDlg.cfgHistory.size() > 0)
        << "a job that is not in the list is not added";
    // no process error log: nothing was recorded outside the run
    for (const std::string& name : kiv::test::listFolderNames(inst.configFolder()))
        EXPECT_FALSE(name.starts_with("ErrorLog ")) << name;
}

TEST(BatchRun, StartTimeCarriesTheLocalOffset)
{
    for (const auto& [zone, offset] : std::vector<std::pair<std::string, std::string>>{
             {"UTC", "+00:00"}, {"Asia/Kolkata", "+05:30"}, {"America/St_Johns", "-0#:30"}})
    {
        TestInstallation inst;
        makeSource(inst);
        inst.extraEnvironment = {"TZ=" + zone};
        const ProcessResult r = inst.run({inst.writeJob("tz.mwr_batch", inst.makeJob(inst / "L", inst / "R"))});
        const std::string startTime = member(parseSummary(r.out), "startTime");
        EXPECT_TRUE(fitsPattern(startTime, "####-##-##T##:##:##" + offset)) << zone << ": " << startTime; // St. John's: -02:30 in summer
    }
}

// A job that cannot be used: the reason on standard error naming the file, exit code 4, nothing on
// standard output, and nothing written anywhere.
TEST(BatchRun, UnusableJobsFailTheLaunchAndTouchNothing)
{
    TestInstallation inst;
    makeSource(inst);
    const std::string valid = readFile(inst.writeJob("valid.mwr_batch", inst.makeJob(inst / "L", inst / "R")));
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = valid;
        const size_t pos = text.find(from);
        EXPECT_NE(pos, std::string::npos) << from;
        return pos == std::string::npos ? text : text.replace(pos, from.size(), to);
    };
    const std::string errorsElement = valid.substr(valid.find("<Errors "), valid.find("/>", valid.find("<Errors ")) + 2 - valid.find("<Errors "));

    const struct
    {
        const char* name;
        std::string content; // empty: no file
        std::string expectedError;
    } cases[] = {
        {"text.mwr_batch", "not xml at all", "does not contain a valid configuration."},
        {"type.mwr_batch", replaced("XmlType=\"BATCH\"", "XmlType=\"GUI\""), "does not contain a valid configuration."},
        {"errors.mwr_batch", replaced(errorsElement, ""), "is incomplete. The missing elements have been set to their default values.\n\n"
                                                          "The following XML elements could not be read:\n<Mirrorwright> <Errors>\n"},
        {"flag.mwr_batch", replaced("AutoClose=\"true\"", "AutoClose=\"True\""), "<Mirrorwright> <Batch> <ProgressDialog> @AutoClose\n"},
        {"enum.mwr_batch", replaced("<ErrorDialog>Cancel<", "<ErrorDialog>cancel<"), "<Mirrorwright> <Batch> <ErrorDialog>\n"},
        {"missing.mwr_batch", "", "Cannot open file"},
        {"job.mwr_txt", valid, "Unexpected file extension: \"mwr_txt\"\nExpected: mwr_gui, mwr_batch, xml\n"},
    };
    for (const auto& c : cases)
    {
        const std::string path = inst / c.name;
        if (!c.content.empty())
            writeFile(path, c.content);
        const std::vector<std::string> configBefore = inst.folderContent(inst.configFolder());

        const ProcessResult r = inst.run({path});
        EXPECT_EQ(r.exitCode, 4) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_TRUE(r.err.starts_with("Error: ")) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("\"" + path + "\""), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.expectedError), std::string::npos) << c.name << ": " << r.err;
        EXPECT_TRUE(r.err.ends_with("\n") && !r.err.ends_with("\n\n")) << c.name;

        EXPECT_EQ(inst.folderContent(inst / "R"), std::vector<std::string>()) << c.name;
        EXPECT_EQ(inst.folderContent(inst / "L"), (std::vector<std::string>{"a.txt=alpha", "sub/", "sub/b.txt=beta!"})) << c.name;
        EXPECT_EQ(inst.folderContent(inst.configFolder()), configBefore) << c.name << ": no settings, log or error log";
        if (!c.content.empty())
        {
            EXPECT_EQ(readFile(path), c.content) << c.name;
        }
    }
}

// What ends a run and what follows it: the exit code, the summary's result and the entries of the
// text log.
TEST(BatchRun, ExitCodeFollowsTheResultTheCommandAndTheEmail)
{
    const struct
    {
        const char* name;
        JobChange change;
        int expectedExitCode;
        const char* expectedResult;
        std::vector<std::string> expectedInLog;
        std::vector<std::string> notInLog;
    } cases[] = {
        {"clean with a command", [](MwrBatchConfig& job, const TestInstallation&) { job.guiCfg.mainCfg.postSyncCommand = L"  true  "; },
         0, "success", {"Executing command: true [Exit code 0]"}, {}},
        {"command still running after 100 ms",
         [](MwrBatchConfig& job, const TestInstallation&) { job.guiCfg.mainCfg.postSyncCommand = L"sleep 10"; },
         0, "success", {"Executing command: sleep 10\n"}, {"Executing command: sleep 10 ["}},
        {"failing command", [](MwrBatchConfig& job, const TestInstallation&) { job.guiCfg.mainCfg.postSyncCommand = L"echo out; exit 1"; },
         2, "success", {"Command \"echo out; exit 1\" failed.", "Exit code 1: out"}, {}},
        {"failing command with quotes of its own",
         [](MwrBatchConfig& job, const TestInstallation&) { job.guiCfg.mainCfg.postSyncCommand = L"echo 'a b'; exit 1"; },
         2, "success", {"Command echo 'a b'; exit 1 failed.", "Exit code 1: a b"}, {}},
        {"command only on errors", [](MwrBatchConfig& job, const TestInstallation&) {
             job.guiCfg.mainCfg.postSyncCommand = L"exit 1";
             job.guiCfg.mainCfg.postSyncCondition = PostSyncCondition::errors;
         },
         0, "success", {}, {"Command"}},
        {"warning: two way without a database",
         [](MwrBatchConfig& job, const TestInstallation&) { job.guiCfg.mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::twoWay); },
         1, "warning", {"Database file is not available"}, {}},
        {"warning and a failed e-mail", [](MwrBatchConfig& job, const TestInstallation&) {
             job.guiCfg.mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::twoWay);
             job.guiCfg.mainCfg.emailAddress = " no-at-sign ";
             job.guiCfg.mainCfg.emailCondition = EmailNotifyCondition::errorWarning;
         },
         2, "warning", {"Sending email notification to no-at-sign", "Cannot send notification email to"}, {}},
        {"warning: two names of one normal form on one side", [](MwrBatchConfig& job, const TestInstallation& inst) {
             job.guiCfg.mainCfg.ignoreErrors = true; // else the warning stops the run, as a question no one answers
             std::filesystem::create_directory(inst / "R");
             writeFile(inst / "R/caf\xC3\xA9", "precomposed");
             writeFile(inst / "R/cafe\xCC\x81", "decomposed");
         },
         1, "warning", {"The following items have unresolved conflicts and will not be synchronized:"}, {}},
        {"error under ignore errors", [](MwrBatchConfig& job, const TestInstallation& inst) {
             job.guiCfg.mainCfg.firstPair.folderPhraseRight = native(inst / "file.txt/R");
             job.guiCfg.mainCfg.ignoreErrors = true;
         },
         2, "error", {}, {"Stopped"}},
        {"stop at the first error", [](MwrBatchConfig& job, const TestInstallation& inst) {
             job.guiCfg.mainCfg.firstPair.folderPhraseRight = native(inst / "file.txt/R");
             job.guiCfg.mainCfg.postSyncCommand = L"echo ran > " + kiv::utfConvert<std::wstring>(inst / "command-ran");
         },
         3, "cancelled", {"Stopped"}, {}},
    };
    for (const auto& c : cases)
    {
        TestInstallation inst;
        const MwrBatchConfig job = makeCaseJob(inst, c.change);

        const auto started = std::chrono::steady_clock::now();
        const ProcessResult r = inst.run({inst.writeJob("job.mwr_batch", job)});
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8)) << c.name << ": a command is not waited for";
        EXPECT_EQ(r.exitCode, c.expectedExitCode) << c.name << "\n" << r.err;
        const kiv::JsonValue summary = parseSummary(r.out);
        EXPECT_EQ(member(summary, "syncResult"), c.expectedResult) << c.name;

        const std::vector<std::string> logs = inst.logFiles(inst.logFolder());
        ASSERT_EQ(logs.size(), 1u) << c.name;
        for (const std::string& text : c.expectedInLog)
            EXPECT_NE(logs[0].find(text), std::string::npos) << c.name << ": " << text << "\n" << logs[0];
        for (const std::string& text : c.notInLog)
            EXPECT_EQ(logs[0].find(text), std::string::npos) << c.name << ": " << text << "\n" << logs[0];
        if (c.expectedExitCode == 3)
        {
            EXPECT_TRUE(exists(inst / "command-ran")) << "a first-error stop still runs the command";
        }
    }
}

// Nobody reads the log file of a run without a window: each error and warning is also a line of its
// own on standard error, naming the item and the cause, as the run logs it; a warning under "stop at
// the first error" stops the run as cancelled (exit code 3), and standard error says why.
TEST(BatchRun, EveryErrorAndWarningIsALineOfItsOwnOnStandardError)
{
    const struct
    {
        const char* name;
        JobChange change;
        int expectedExitCode;
        const char* expectedResult;
        std::function<std::vector<std::string>(const TestInstallation& inst)> expectedLines;
    } cases[] = {
        {"a folder that does not yet exist stops the run at its warning",
         [](MwrBatchConfig& job, const TestInstallation& inst) { job.guiCfg.mainCfg.firstPair.folderPhraseRight = native(inst / "not-yet"); },
         3, "cancelled",
         [](const TestInstallation& inst) {
             return std::vector<std::string>{"Warning: The following folders do not yet exist: " + inst / "not-yet" +
                                                 " The folders are created automatically when needed.",
                                             "Error: Stopped"};
         }},
        {"a folder that cannot be read, errors ignored",
         [](MwrBatchConfig& job, const TestInstallation& inst) {
             job.guiCfg.mainCfg.firstPair.folderPhraseRight = native(inst / "file.txt/R");
             job.guiCfg.mainCfg.ignoreErrors = true;
         },
         2, "error",
         [](const TestInstallation& inst) {
             return std::vector<std::string>{"Error: Cannot find the following folders: " + inst / "file.txt/R" + " Cannot read file attributes of \"" +
                                             inst / "file.txt/R" + "\". The name \"file.txt\" is already used by another item."};
         }},
        {"a failing command after the synchronisation",
         [](MwrBatchConfig& job, const TestInstallation&) { job.guiCfg.mainCfg.postSyncCommand = L"echo out; exit 1"; }, 2, "success",
         [](const TestInstallation&) { return std::vector<std::string>{"Error: Command \"echo out; exit 1\" failed. Exit code 1: out"}; }},
    };
    for (const auto& c : cases)
    {
        TestInstallation inst;
        const MwrBatchConfig job = makeCaseJob(inst, c.change);

        const ProcessResult r = inst.run({inst.writeJob("job.mwr_batch", job)});
        EXPECT_EQ(r.exitCode, c.expectedExitCode) << c.name << "\n" << r.err;
        EXPECT_EQ(member(parseSummary(r.out), "syncResult"), c.expectedResult) << c.name;

        std::vector<std::string> messageLines; // the lines of errors and warnings, in their order
        std::istringstream lines(r.err);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("Error: ") || line.starts_with("Warning: "))
                messageLines.push_back(line);
        EXPECT_EQ(messageLines, c.expectedLines(inst)) << c.name << "\n" << r.err;
    }
}

// Passwords in a folder phrase and in the addresses of a failing command (its text and its output)
// reach neither standard error nor the HTML log, whatever characters they hold.
TEST(BatchRun, NoPasswordReachesStandardErrorOrTheLog)
{
    const std::vector<std::string> quotedAddresses = {
        "'ftp://bob:pa/ss@127.0.0.1:1/x'", "'ftp://bob:my secret@127.0.0.1:1/x'", "'ftp://bob:pa|ss@127.0.0.1:1/x'",
        "'ftp://bob:pa\"ss@127.0.0.1:1/x'", "\"ftp://bob:pa'ss@127.0.0.1:1/x\"", "'ftp://bob:p<w>@127.0.0.1:1/x'",
        "'ftp://bob:pa\tss@127.0.0.1:1/x'", "'ftp://bob:p%40ss@127.0.0.1:1/x'"};
    std::string command = "printf '%s\\n'";
    for (const std::string& address : quotedAddresses)
        command += " " + address;
    command += "; exit 1";

    TestInstallation inst;
    makeSource(inst);
    GlobalConfig global = inst.makeGlobalConfig();
    global.logFormat = LogFileFormat::html;
    inst.writeGlobalConfig(global, inst.configFolder() + "/GlobalSettings.xml");
    MwrBatchConfig job = inst.makeJob(inst / "L", inst / "R");
    job.guiCfg.mainCfg.firstPair.folderPhraseRight = PathString("ftp://bob:pa/ss w@127.0.0.1:1/x");
    job.guiCfg.mainCfg.ignoreErrors = true;
    job.guiCfg.mainCfg.postSyncCommand = kiv::utfConvert<std::wstring>(command);

    const ProcessResult r = inst.run({inst.writeJob("job.mwr_batch", job)});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    const std::vector<std::string> logs = inst.logFiles(inst.logFolder());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("Command"), std::string::npos) << logs[0];

    // Every "bob:" that is shown is followed by the stars: none by what came after it.
    for (const std::string& text : {r.err, logs[0]})
    {
        size_t shown = 0;
        for (size_t pos = text.find("bob:"); pos != std::string::npos; pos = text.find("bob:", pos + 1), ++shown)
            EXPECT_EQ(text.substr(pos, 8), "bob:***@") << text;
        EXPECT_GE(shown, 2 * quotedAddresses.size()) << "the command and its output\n" << text;
    }
}

// A job that would wait for a user runs as one that needs none, and says so first in its log.
TEST(BatchRun, JobNeedingAUserRunsWithAutoCloseAndStopAtFirstError)
{
    TestInstallation inst;
    makeSource(inst);
    writeFile(inst / "file.txt", "");
    inst.writeGlobalConfig(inst.makeGlobalConfig(), inst.configFolder() + "/GlobalSettings.xml");
    MwrBatchConfig job = inst.makeJob(inst / "L", inst / "file.txt/R");
    job.batchCfg.autoCloseSummary = false;
    job.batchCfg.errorHandling = BatchErrorHandling::showPopup;

    const ProcessResult r = inst.run({inst.writeJob("job.mwr_batch", job)});
    EXPECT_EQ(r.exitCode, 3) << r.err; // stopped at the first error instead of asking
    const std::vector<std::string> logs = inst.logFiles(inst.logFolder());
    ASSERT_EQ(logs.size(), 1u);
    const std::string note = "The following batch options have been changed because the current process does not allow user interaction:";
    const size_t notePos = logs[0].find(note);
    ASSERT_NE(notePos, std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("Auto-close: Enabled", notePos), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("Errors: Stop synchronization at first error", notePos), std::string::npos) << logs[0];
    // the list of errors and warnings comes first; in the full list that follows, the note starts
    const size_t firstInfo = logs[0].find("]  Info:  ");
    EXPECT_EQ(firstInfo + 10, notePos) << logs[0];
    EXPECT_LT(notePos, logs[0].rfind("Cannot find the following folders")) << "the note comes before the run's own entries\n" << logs[0];
}

// The locks of a run: a second run on the same folders waits for them, and ends cleanly when told to
// while it waits.
TEST(BatchRun, RunWaitsForAnotherRunsLockAndEndsOnASignalWhileWaiting)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        TestInstallation inst;
        makeSource(inst);
        inst.writeGlobalConfig(inst.makeGlobalConfig(), inst.configFolder() + "/GlobalSettings.xml");
        MwrBatchConfig batch = inst.makeJob(inst / "L", inst / "R");
        batch.guiCfg.mainCfg.postSyncCommand = L"echo ran > " + kiv::utfConvert<std::wstring>(inst / "command-ran");
        const std::string job = inst.writeJob("job.mwr_batch", batch);
        {
            ForeignLock other(inst / "L");
            inst.start({job});
            ASSERT_TRUE(other.waitUntilARunWaits()) << inst.stderrSoFar();
            EXPECT_EQ(inst.folderContent(inst / "R"), std::vector<std::string>()) << "nothing synchronised while the lock is held";
            inst.signal(signal);
            const ProcessResult r = inst.wait(std::chrono::seconds(10));
            EXPECT_EQ(r.exitCode, 3) << strsignal(signal) << "\n" << r.err;
            EXPECT_EQ(member(parseSummary(r.out), "syncResult"), "cancelled");
            const std::vector<std::string> logs = inst.logFiles(inst.logFolder());
            ASSERT_EQ(logs.size(), 1u);
            EXPECT_NE(logs[0].find("Stopped"), std::string::npos) << logs[0];
            EXPECT_FALSE(exists(inst / "command-ran")) << "a user's cancel skips the command";
        }
        // the other run's lock is gone with it; the cancelled run left none of its own
        EXPECT_FALSE(exists(inst / "L/sync.mwr_lock"));
        EXPECT_FALSE(exists(inst / "R/sync.mwr_lock"));
        EXPECT_EQ(inst.folderContent(inst / "R"), std::vector<std::string>());
    }

    TestInstallation inst;
    makeSource(inst);
    const std::string job = inst.writeJob("job.mwr_batch", inst.makeJob(inst / "L", inst / "R"));
    {
        ForeignLock other(inst / "L");
        inst.start({job});
        ASSERT_TRUE(other.waitUntilARunWaits()) << inst.stderrSoFar();
        EXPECT_EQ(inst.folderContent(inst / "R"), std::vector<std::string>());
    }
    const ProcessResult r = inst.wait(std::chrono::seconds(20));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(inst.folderContent(inst / "R"), (std::vector<std::string>{"a.txt=alpha", "sub/", "sub/b.txt=beta!"}));
}

// Both folders stay locked while the run writes: a file at the top is copied first, then an
// unreadable one in a subfolder fails and waits for its automatic retry, the locks still in place.
TEST(BatchRun, LocksAreHeldWhileTheRunWrites)
{
    TestInstallation inst;
    makeSource(inst);
    MwrBatchConfig batch = inst.makeJob(inst / "L", inst / "R");
    batch.guiCfg.mainCfg.ignoreErrors = true;
    batch.guiCfg.mainCfg.retryCount = 1;
    batch.guiCfg.mainCfg.retryDelay = 3;
    const std::string job = inst.writeJob("job.mwr_batch", batch);
    inst.unprivileged = true;
    inst.openToEveryone();
    std::filesystem::permissions(inst / "L/sub/b.txt", std::filesystem::perms::none);

    inst.start({job});
    ASSERT_TRUE(waitFor([&] { return exists(inst / "R/a.txt"); })) << inst.stderrSoFar();
    EXPECT_TRUE(exists(inst / "L/sync.mwr_lock"));
    EXPECT_TRUE(exists(inst / "R/sync.mwr_lock"));

    const ProcessResult r = inst.wait();
    std::filesystem::permissions(inst / "L/sub/b.txt", std::filesystem::perms::owner_all);
    EXPECT_EQ(r.exitCode, 2) << r.err; // an error under ignore errors
    EXPECT_FALSE(exists(inst / "L/sync.mwr_lock"));
    EXPECT_FALSE(exists(inst / "R/sync.mwr_lock"));
}

// A run that stops in the middle of its synchronisation counts what it did: the summary and the log
// give as processed what the target folder holds, however the run ends. A file of the source cannot
// be read: the run stops at that error, or waits to retry it and is ended by a signal meanwhile.
TEST(BatchRun, StoppedRunCountsWhatItDid)
{
    const struct
    {
        const char* name;
        std::function<void(MwrBatchConfig& job)> change;
        std::optional<int> signalWhileWaiting; // sent once the first file is copied
    } cases[] = {
        {"stopped at the first error", [](MwrBatchConfig&) {}, std::nullopt},
        {"a signal while an error waits for its retry", [](MwrBatchConfig& job) {
             job.guiCfg.mainCfg.ignoreErrors = true;
             job.guiCfg.mainCfg.retryCount = 1;
             job.guiCfg.mainCfg.retryDelay = 60;
         },
         SIGTERM},
    };
    for (const auto& c : cases)
    {
        TestInstallation inst;
        makeSource(inst);
        writeFile(inst / "L/c.txt", "charlie");
        inst.writeGlobalConfig(inst.makeGlobalConfig(), inst.configFolder() + "/GlobalSettings.xml");
        MwrBatchConfig batch = inst.makeJob(inst / "L", inst / "R");
        c.change(batch);
        const std::string job = inst.writeJob("job.mwr_batch", batch);
        inst.unprivileged = true;
        inst.openToEveryone();
        std::filesystem::permissions(inst / "L/sub/b.txt", std::filesystem::perms::none);

        inst.start({job});
        if (c.signalWhileWaiting)
        {
            ASSERT_TRUE(waitFor([&] { return exists(inst / "R/a.txt"); })) << c.name << "\n" << inst.stderrSoFar();
            inst.signal(*c.signalWhileWaiting);
        }
        const ProcessResult r = inst.wait();
        std::filesystem::permissions(inst / "L/sub/b.txt", std::filesystem::perms::owner_all);
        EXPECT_EQ(r.exitCode, 3) << c.name << "\n" << r.err;
        const kiv::JsonValue summary = parseSummary(r.out);
        EXPECT_EQ(member(summary, "syncResult"), "cancelled") << c.name;

        int items = 0;
        int64_t bytes = 0;
        for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(inst / "R"))
        {
            ++items;
            if (entry.is_regular_file())
                bytes += static_cast<int64_t>(entry.file_size());
        }
        EXPECT_GE(items, 1) << c.name << ": the first file was copied";
        EXPECT_EQ(member(summary, "processedItems"), std::to_string(items)) << c.name << "\n" << r.out;
        EXPECT_EQ(member(summary, "processedBytes"), std::to_string(bytes)) << c.name << "\n" << r.out;
        const std::vector<std::string> logs = inst.logFiles(inst.logFolder());
        ASSERT_EQ(logs.size(), 1u) << c.name;
        const std::string processedLine =
            "Items processed: " + std::to_string(items) + " (" + kiv::utfConvert<std::string>(kiv::formatFileSize(bytes)) + ")";
        EXPECT_NE(logs[0].find(processedLine), std::string::npos) << c.name << ": " << processedLine << "\n" << logs[0];
    }
}

namespace
{
// A server on 127.0.0.1 that takes connections and never says a word.
class SilentServer
{
public:
    SilentServer()
    {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(listenFd_, 8) != 0 ||
            ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this]
        {
            for (int fd; (fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
            {
                std::lock_guard lock(lock_);
                connections_.push_back(fd);
            }
        });
    }
    ~SilentServer()
    {
        ::shutdown(listenFd_, SHUT_RDWR); // ends the accept
        acceptor_.join();
        ::close(listenFd_);
        for (const int fd : connections_)
            ::close(fd);
    }
    int port() const { return port_; }
    size_t connectionCount()
    {
        std::lock_guard lock(lock_);
        return connections_.size();
    }

private:
    int listenFd_ = -1;
    int port_ = 0;
    std::mutex lock_;
    std::vector<int> connections_;
    std::thread acceptor_;
};
}

// A signal while the run waits on a server that never answers (a long time-out): the run stops, writes
// its summary and the process ends then, without waiting for the network.
TEST(BatchRun, SignalEndsARunWaitingOnASilentServer)
{
    SilentServer server;
    TestInstallation inst;
    makeSource(inst);
    const std::string left = "sftp://user@127.0.0.1:" + std::to_string(server.port()) + "/x|timeout=120";
    inst.start({inst.writeJob("job.mwr_batch", inst.makeJob(left, inst / "R"))});
    ASSERT_TRUE(waitFor([&] { return server.connectionCount() > 0; })) << inst.stderrSoFar();
    inst.signal(SIGTERM);
    const ProcessResult r = inst.wait(std::chrono::seconds(20)); // the time-out is 120 s
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(member(parseSummary(r.out), "syncResult"), "cancelled");
}

TEST(BatchRun, SecondSignalEndsAtOnceWithoutSummary)
{
    TestInstallation inst;
    makeSource(inst);
    const std::string job = inst.writeJob("job.mwr_batch", inst.makeJob(inst / "L", inst / "R"));
    ForeignLock other(inst / "L");
    inst.start({job});
    ASSERT_TRUE(other.waitUntilARunWaits()) << inst.stderrSoFar();
    // two different signals: two of one kind may arrive as one
    inst.signal(SIGTERM);
    inst.signal(SIGINT);
    const ProcessResult r = inst.wait(std::chrono::seconds(10));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(inst.logFiles(inst.logFolder()), std::vector<std::string>());
}

// End actions go to logind (the fake one on the test's private bus), after the summary and the saved
// settings; the process then ends with the run's exit code.
TEST(BatchRun, EndActionsReachLogindAfterSummaryAndSettings)
{
    {
        TestInstallation inst;
        if (!inst.logind())
            GTEST_FAIL() << "no private dbus-daemon can be started here";
        makeSource(inst);
        const std::string settings = inst.configFolder() + "/GlobalSettings.xml";
        MwrBatchConfig job = inst.makeJob(inst / "L", inst / "R");
        job.batchCfg.postBatchAction = PostBatchAction::shutdown;
        job.guiCfg.mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::twoWay); // a warning: exit code 1

        const ProcessResult r = inst.run({inst.writeJob("job.mwr_batch", job)});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(member(parseSummary(r.out), "syncResult"), "warning");
        EXPECT_TRUE(exists(settings));
        EXPECT_EQ(inst.logind()->calls(), std::vector<std::string>{"PowerOffWithFlags(t 1)"});
    }
    {
        TestInstallation inst(LogindFailure{"org.freedesktop.login1.OperationInProgress", "busy right now"});
        if (!inst.logind())
            GTEST_FAIL() << "no private dbus-daemon can be started here";
        makeSource(inst);
        inst.writeGlobalConfig(inst.makeGlobalConfig(), inst.configFolder() + "/GlobalSettings.xml");
        MwrBatchConfig job = inst.makeJob(inst / "L", inst / "R");
        job.batchCfg.postBatchAction = PostBatchAction::sleep;

        // A failed sleep: an error of the run (after its log was written), so it also goes to
        // standard error and the process error log; the summary counts it.
        const ProcessResult r = inst.run({inst.writeJob("job.mwr_batch", job)});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        const kiv::JsonValue summary = parseSummary(r.out);
        EXPECT_EQ(member(summary, "errors"), "1");
        EXPECT_NE(r.err.find("Error: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("busy right now"), std::string::npos) << r.err;
        size_t errorLogs = 0;
        for (const std::string& name : kiv::test::listFolderNames(inst.configFolder()))
            if (name.starts_with("ErrorLog "))
            {
                ++errorLogs;
                EXPECT_NE(readFile(inst.configFolder() + '/' + name).find("busy right now"), std::string::npos);
            }
        EXPECT_EQ(errorLogs, 1u);
        EXPECT_EQ(inst.logind()->calls(), std::vector<std::string>{"SuspendWithFlags(t 1)"});
    }
}

// The command line as the program reads it: what runs, what fails with which text, which settings
// file is used.
TEST(BatchRun, CommandLineDecidesWhatRuns)
{
    TestInstallation inst;
    makeSource(inst);
    std::filesystem::create_directories(inst / "L2");
    writeFile(inst / "L2/c.txt", "gamma");
    const std::string job = inst.writeJob("job.mwr_batch", inst.makeJob(inst / "L", inst / "R"));
    std::filesystem::copy_file(job, inst / "UPPER.MWR_BATCH");
    MwrBatchConfig withPairSettings = inst.makeJob(inst / "L", inst / "R");
    withPairSettings.guiCfg.mainCfg.firstPair.localFilter.exclude = PathString("*.tmp");
    const std::string pairJob = inst.writeJob("pair.mwr_batch", withPairSettings);
    writeFile(inst / "corrupt.xml", "<?xml version=\"1.0\"?><Mirrorwright XmlType=\"GUI\" XmlFormat=\"28\"/>");
    const std::string mainWindow = "Error: The main window cannot be shown without a display. A batch job (.mwr_batch) runs without one.\n";
    const std::string dirpair = "Error: A left and a right directory path are expected after -dirpair.\n";

    const struct
    {
        std::vector<std::string> arguments;
        int expectedExitCode;
        std::string expectedErr; // for exit code 4: the whole standard error
        std::vector<std::string> expectedRight; // empty: nothing synchronised
    } cases[] = {
        {{job, "/?"}, 0, "", {}},
        {{"--HELP", "no-such.txt"}, 0, "", {}},
        {{inst / "notes.txt", "-h"}, 4,
         "Error: Cannot open file \"" + inst / "notes.txt" + "\".\n\nUnexpected file extension: \"txt\"\nExpected: mwr_gui, mwr_batch, xml\n", {}},
        {{"-DIRPAIR", inst / "L"}, 4, dirpair, {}},
        {{"-DirPair", inst / "L", "-Edit", job}, 4, dirpair, {}},
        {{"-dirpair", inst / "L", inst / "R", job, inst / "UPPER.MWR_BATCH"}, 4,
         "Error: Directories cannot be set for more than one configuration file.\n", {}},
        {{"-DirPair", inst / "L", inst / "R", pairJob}, 4,
         "Error: The config file must not contain settings at directory pair level when directories are set via command line.\n", {}},
        {{job, inst / "corrupt.xml"}, 4, "Error: File \"" + inst / "corrupt.xml" + "\" does not contain a valid configuration.\n", {}},
        {{}, 4, mainWindow, {}},
        {{"-Edit", job}, 4, mainWindow, {}},
        {{job, inst / "UPPER.MWR_BATCH"}, 4, mainWindow, {}},
        {{"-DirPair", inst / "L", inst / "R"}, 4, mainWindow, {}},
        {{inst / "UPPER.MWR_BATCH", inst / "first.xml", inst / "second.xml"}, 0, "", {"a.txt=alpha", "sub/", "sub/b.txt=beta!"}},
        {{"-dirpair", inst / "L2", inst / "R", job}, 0, "", {"c.txt=gamma"}},
    };
    for (const auto& c : cases)
    {
        std::string label;
        for (const std::string& arg : c.arguments)
            label += arg + ' ';
        std::filesystem::remove_all(inst / "R");
        std::filesystem::create_directories(inst / "R");

        const ProcessResult r = inst.run(c.arguments);
        EXPECT_EQ(r.exitCode, c.expectedExitCode) << label << "\n" << r.err;
        if (c.expectedExitCode == 4)
        {
            EXPECT_EQ(r.err, c.expectedErr) << label;
            EXPECT_EQ(r.out, "") << label;
        }
        else if (c.expectedRight.empty()) // help
        {
            EXPECT_TRUE(r.out.starts_with("Syntax:\n\nMirrorwright\n    [config files: *.mwr_gui/*.mwr_batch]\n")) << label << r.out;
            EXPECT_TRUE(r.out.ends_with("\nglobal config file:\nPath to an alternate GlobalSettings.xml file.\n")) << label << r.out;
        }
        else
            parseSummary(r.out);
        EXPECT_EQ(inst.folderContent(inst / "R"), c.expectedRight) << label;
    }
    // the last .xml named is the settings file: the run saved it, the other one was never written
    EXPECT_TRUE(exists(inst / "second.xml"));
    EXPECT_FALSE(exists(inst / "first.xml"));
}

// Errors recorded outside a run reach the process error log at a normal end; a run takes them into
// its own log instead.
TEST(BatchRun, StartUpErrorsGoToOneErrorLogOrIntoTheRunLog)
{
    const auto errorLogs = [](const TestInstallation& inst) {
        std::vector<std::string> texts;
        for (const std::string& name : kiv::test::listFolderNames(inst.configFolder()))
            if (fitsPattern(name, "ErrorLog ####-##-## ######.###.xml"))
                texts.push_back(readFile(inst.configFolder() + '/' + name));
        return texts;
    };
    const auto breakTranslations = [](const TestInstallation& inst) {
        std::filesystem::remove(inst / "Resources");
        std::filesystem::create_directories(inst / "Resources");
        writeFile(inst / "Resources/Languages.zip", "not a zip archive");
    };
    {
        TestInstallation inst;
        EXPECT_EQ(inst.run({"-h"}).exitCode, 0);
        EXPECT_EQ(errorLogs(inst), std::vector<std::string>());
    }
    {
        TestInstallation inst;
        breakTranslations(inst);
        EXPECT_EQ(inst.run({"-h"}).exitCode, 0);
        const std::vector<std::string> logs = errorLogs(inst);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("Languages.zip"), std::string::npos) << logs[0];
    }
    {
        TestInstallation inst;
        breakTranslations(inst);
        makeSource(inst);
        inst.writeGlobalConfig(inst.makeGlobalConfig(), inst.configFolder() + "/GlobalSettings.xml");
        const ProcessResult r = inst.run({inst.writeJob("job.mwr_batch", inst.makeJob(inst / "L", inst / "R"))});
        EXPECT_EQ(r.exitCode, 2) << r.err; // the start-up error is an error of the run
        EXPECT_EQ(errorLogs(inst), std::vector<std::string>());
        const std::vector<std::string> logs = inst.logFiles(inst.logFolder());
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("Languages.zip"), std::string::npos) << logs[0];
    }
}

// What `cmake --install` lays out runs a job: the installed launcher starts the installed program,
// which finds every resource of the build tree in its own Resources folder.
TEST(BatchRun, InstalledLauncherRunsAJobWithoutErrors)
{
    TestInstallation inst;
    const std::string installDir = inst / "prefix/lib/mirrorwright";
    // The install notes what it wrote in the build folder; the note that was there before comes back.
    const std::string manifest = MW_BINARY_DIR "/install_manifest.txt";
    const std::optional<std::string> manifestBefore = exists(manifest) ? std::optional(readFile(manifest)) : std::nullopt;
    const int installed = std::system((std::string(MW_CMAKE_COMMAND) + " --install '" MW_BINARY_DIR "' --prefix '" + inst / "prefix" + "' > '" +
                                       inst / "install.out" + "' 2>&1").c_str());
    if (manifestBefore)
        writeFile(manifest, *manifestBefore);
    else
        std::filesystem::remove(manifest);
    ASSERT_EQ(installed, 0) << readFile(inst / "install.out");

    for (const std::string& name : kiv::test::listFolderNames(MW_BINARY_DIR "/Resources"))
        EXPECT_EQ(readFile(installDir + "/Resources/" + name), readFile(MW_BINARY_DIR "/Resources/" + name)) << name;

    makeSource(inst);
    inst.writeGlobalConfig(inst.makeGlobalConfig(), inst.configFolder() + "/GlobalSettings.xml");
    inst.program = installDir + "/Mirrorwright";
    const ProcessResult r = inst.run({inst.writeJob("job.mwr_batch", inst.makeJob(inst / "L", inst / "R"))});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(inst.folderContent(inst / "R"), (std::vector<std::string>{"a.txt=alpha", "sub/", "sub/b.txt=beta!"}));
    for (const std::string& name : kiv::test::listFolderNames(inst.configFolder()))
        EXPECT_FALSE(name.starts_with("ErrorLog")) << name;
    // the test's settings name the log folder relative to the program's folder
    const std::vector<std::string> logs = inst.logFiles(installDir + "/cfg/Mirrorwright/Logs");
    ASSERT_EQ(logs.size(), 1u) << r.err;
    EXPECT_EQ(logs[0].find("Error:"), std::string::npos) << logs[0];
    std::filesystem::remove_all(installDir + "/cfg");

    EXPECT_EQ(std::system(("'" + installDir + "/Uninstall'").c_str()), 0);
    EXPECT_FALSE(exists(installDir));
}

// Started without standard error (a service, a desktop entry): the start-up error goes to the system
// log, and no file the program opens receives it in place of the missing stream.
TEST(BatchRun, StartUpErrorWithoutStandardErrorGoesToTheSystemLog)
{
#ifndef MW_TEST_SYSLOG_SHIM
    GTEST_SKIP() << "a sanitizer's runtime must come first: the system log cannot be captured";
#else
    TestInstallation inst;
    inst.writeGlobalConfig(inst.makeGlobalConfig(), inst.configFolder() + "/GlobalSettings.xml");
    const std::vector<std::string> configBefore = inst.folderContent(inst.configFolder());
    inst.extraEnvironment = {"LD_PRELOAD=" MW_TEST_SYSLOG_SHIM, "MW_TEST_SYSLOG_FILE=" + inst / "syslog"};
    inst.withoutStandardError = true;
    const ProcessResult r = inst.run({inst / "missing.mwr_batch"});
    EXPECT_EQ(r.exitCode, 4);
    ASSERT_TRUE(exists(inst / "syslog"));
    const std::string logged = readFile(inst / "syslog");
    EXPECT_TRUE(logged.starts_with("Mirrorwright_x64: Error: Cannot open file \"" + inst / "missing.mwr_batch" + "\".")) << logged;
    EXPECT_EQ(inst.folderContent(inst.configFolder()), configBefore);
#endif
}

// Out of memory outside a phase ends the launch with exit code 4 and the allocation on standard error;
// inside the comparison it is the run's error, in the log and the summary.
TEST(BatchRun, OutOfMemoryIsReportedNotACrash)
{
#ifndef MW_TEST_MALLOC_LIMIT_SHIM
    GTEST_SKIP() << "a sanitizer's allocator must come first: the failing allocator cannot be preloaded";
#else
    const std::vector<std::string> failLarge = {"LD_PRELOAD=" MW_TEST_MALLOC_LIMIT_SHIM, "MW_TEST_MALLOC_LIMIT=1048576"};
    {
        TestInstallation inst;
        makeSource(inst);
        inst.extraEnvironment = failLarge;
        MwrBatchConfig job = inst.makeJob(inst / "L", inst / "R");
        job.guiCfg.mainCfg.notes = std::wstring(2'000'000, L'n'); // reading the job needs more than the limit
        const ProcessResult r = inst.run({inst.writeJob("job.mwr_batch", job)});
        EXPECT_EQ(r.exitCode, 4) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("Error: Out of memory.\n\nMemory allocation failed: ")) << r.err;
        EXPECT_EQ(inst.folderContent(inst / "R"), std::vector<std::string>());
    }
    {
        TestInstallation inst;
        makeSource(inst);
        for (int i = 0; i < 30'000; ++i) // the scan's listing of this folder needs more than the limit
            writeFile(inst / ("L/sub/f" + std::to_string(i)), "");
        inst.writeGlobalConfig(inst.makeGlobalConfig(), inst.configFolder() + "/GlobalSettings.xml");
        inst.extraEnvironment = failLarge;
        const ProcessResult r = inst.run({inst.writeJob("job.mwr_batch", inst.makeJob(inst / "L", inst / "R"))});
        EXPECT_EQ(r.exitCode, 3) << r.err; // the job stops at its first error
        const kiv::JsonValue summary = parseSummary(r.out);
        EXPECT_EQ(member(summary, "syncResult"), "cancelled");
        EXPECT_EQ(inst.folderContent(inst / "R"), std::vector<std::string>());
        const std::vector<std::string> logs = inst.logFiles(inst.logFolder());
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("Out of memory."), std::string::npos) << logs[0];
    }
#endif
}

// Where the log goes when its folder cannot be written, and the record of the run in the settings.
TEST(BatchRun, LogFolderFallbackAndLastRunRecord)
{
    TestInstallation inst;
    makeSource(inst);
    writeFile(inst / "file.txt", "");
    const std::string settings = inst.configFolder() + "/GlobalSettings.xml";
    const std::string job = inst / "job.mwr_batch";
    GlobalConfig cfg = inst.makeGlobalConfig();
    ConfigFileItem other;
    other.cfgFilePath = native(inst / "other.mwr_batch");
    ConfigFileItem listed;
    listed.cfgFilePath = native(job);
    cfg.mainDlg.cfgHistory = {other, listed};
    inst.writeGlobalConfig(cfg, settings);

    MwrBatchConfig batch = inst.makeJob(inst / "L", inst / "R");
    batch.guiCfg.mainCfg.logFolderPhrase = native(inst / "file.txt/logs");
    inst.writeJob("job.mwr_batch", batch);

    const ProcessResult r = inst.run({job});
    EXPECT_EQ(r.exitCode, 2) << r.err; // the failed log folder is an error of the run
    const kiv::JsonValue summary = parseSummary(r.out);
    const std::string logFile = member(summary, "logFile");
    EXPECT_TRUE(logFile.starts_with(inst.logFolder() + "/job ")) << logFile;
    ASSERT_TRUE(exists(logFile));
    EXPECT_NE(readFile(logFile).find(inst / "file.txt/logs"), std::string::npos) << "the first failure is in the log";

    const std::vector<ConfigFileItem> history = inst.readGlobalConfig(settings).mainDlg.cfgHistory;
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].lastSyncTime, 0) << "another job's record stays";
    EXPECT_EQ(history[1].logResult, SyncResult::finishedSuccess); // decided before the log failed
    EXPECT_EQ(kiv::utfConvert<std::string>(AFS::getDisplayPath(history[1].logFilePath)), logFile);
    EXPECT_EQ(history[1].itemsProcessed, 3);
    EXPECT_EQ(history[1].bytesProcessed, 10);
    EXPECT_EQ(history[1].errors, std::stoi(member(summary, "errors")));
    EXPECT_EQ(history[1].warnings, 0);
    EXPECT_GT(history[1].lastSyncTime, 0);
}

// A complete job of an older format on storage the program cannot write still runs; the failed
// upgrade is an error of the run, not a launch failure.
TEST(BatchRun, OldFormatJobOnReadOnlyStorageRuns)
{
    TestInstallation inst;
    makeSource(inst);
    std::filesystem::create_directories(inst / "jobs");
    std::string text = readFile(inst.writeJob("jobs/old.mwr_batch", inst.makeJob(inst / "L", inst / "R")));
    text.replace(text.find("XmlFormat=\"23\""), 14, "XmlFormat=\"22\"");
    text.insert(text.find("<Synchronize>") + 13, "<DetectMovedFiles>false</DetectMovedFiles>"); // format 22 has it
    writeFile(inst / "jobs/old.mwr_batch", text);
    inst.writeGlobalConfig(inst.makeGlobalConfig(), inst.configFolder() + "/GlobalSettings.xml");
    inst.unprivileged = true;
    inst.openToEveryone();
    std::filesystem::permissions(inst / "jobs/old.mwr_batch", std::filesystem::perms::owner_read | std::filesystem::perms::others_read |
                                                                  std::filesystem::perms::group_read);
    std::filesystem::permissions(inst / "jobs", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                                    std::filesystem::perms::others_read | std::filesystem::perms::others_exec |
                                                    std::filesystem::perms::group_read | std::filesystem::perms::group_exec);

    const ProcessResult r = inst.run({inst / "jobs/old.mwr_batch"});
    std::filesystem::permissions(inst / "jobs", std::filesystem::perms::all);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(inst.folderContent(inst / "R"), (std::vector<std::string>{"a.txt=alpha", "sub/", "sub/b.txt=beta!"}));
    const std::vector<std::string> logs = inst.logFiles(inst.logFolder());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("Cannot write file \"" + inst / "jobs/old.mwr_batch"), std::string::npos) << logs[0];
    EXPECT_EQ(readFile(inst / "jobs/old.mwr_batch"), text);
}
