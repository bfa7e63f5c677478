// ctest-labels: gui
// The real program from a temporary installation on a private display: its windows carry the class
// "Tobrin.Mirrorwright"; without arguments it opens the last configuration and a session end saves
// it (exit code 3); --help shows the popup and prints the text; a failed start shows the box where
// standard error reaches no one; an unreadable resource archive still opens the window in English and
// its error is told once: by the main window's log pane when the window's start-up task comes before
// the end, else in one error log left at the normal end.
#include "mirrorwright/tests/installation_testutil.h"
#include "base/build_info.h"
#include "base/log/error_log.h"

#include "kiv/tests/sandbox_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>

using namespace mrq;
using namespace mrq::test;
using namespace std::chrono_literals;
using kiv::test::native;

namespace
{
constexpr char noConfigurationTitle[] = "Folder Comparison and Synchronization";
const std::string mainWindow; // for waitForWindow

class DesktopStart : public testing::Test
{
protected:
    void SetUp() override
    {
        inst.withDisplay = true;
        GlobalConfig cfg = inst.makeGlobalConfig();
        cfg.welcomeDialogLastVersion = getVersionTextUtf8(); // no About window over the main window
        inst.writeGlobalConfig(cfg, settingsFile());
    }

    std::string settingsFile() const { return inst.configFolder() + "/GlobalSettings.xml"; }

    std::vector<std::string> errorLogs() const
    {
        std::vector<std::string> names;
        for (const std::string& name : kiv::test::listFolderNames(inst.configFolder()))
            if (name.starts_with("ErrorLog "))
                names.push_back(name);
        return names;
    }

    TestInstallation inst;
};
}

TEST_F(DesktopStart, NoArgumentsOpenTheLastConfigurationWhichASessionEndSaves)
{
    MwrGuiConfig last;
    last.mainCfg.firstPair.folderPhraseLeft = native(inst / "L");
    last.mainCfg.firstPair.folderPhraseRight = native(inst / "R");
    writeGuiConfigFile(last, native(inst / "Weekly.mwr_gui"));
    GlobalConfig cfg = inst.readGlobalConfig(settingsFile());
    cfg.mainDlg.lastUsedCfgFiles = {native(inst / "Weekly.mwr_gui")};
    inst.writeGlobalConfig(cfg, settingsFile());
    const auto settingsWritten = std::filesystem::last_write_time(settingsFile());

    inst.start({});
    const std::optional<TopWindow> window = waitForWindow(mainWindow);
    ASSERT_TRUE(window) << windowTree() << inst.stderrSoFar();
    EXPECT_NE(window->title.find("Weekly"), std::string::npos) << window->title;
    EXPECT_EQ(windowClass(*window), programClass);

    inst.signal(SIGTERM);
    const ProcessResult r = inst.wait();
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_TRUE(kiv::test::exists(inst.configFolder() + "/LastRun.mwr_gui"));
    EXPECT_NE(std::filesystem::last_write_time(settingsFile()), settingsWritten);
    EXPECT_EQ(inst.readGlobalConfig(settingsFile()).mainDlg.lastUsedCfgFiles, std::vector<PathString>{native(inst / "Weekly.mwr_gui")});
}

TEST_F(DesktopStart, HelpShowsThePopupAndPrintsTheText)
{
    inst.start({"--help"});
    const std::optional<TopWindow> popup = waitForWindow("Mirrorwright \u2013 Command line");
    ASSERT_TRUE(popup) << windowTree();
    EXPECT_EQ(windowClass(*popup), programClass);
    closeWindow(*popup);
    const ProcessResult r = inst.wait();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("Syntax:\n")) << r.out;
    EXPECT_NE(r.out.find("-Edit\n"), std::string::npos) << r.out;
    EXPECT_TRUE(mainWindows().empty());
}

TEST_F(DesktopStart, AFailedStartEndsWithoutWindowAndShowsTheBoxOnlyWhereStandardErrorReachesNoOne)
{
    struct Case
    {
        const char* name;
        bool corruptSettings;
        std::vector<std::string> arguments;
        const char* errorPart;
    };
    for (const Case& c : {Case{"bad argument", false, {"notes.txt"}, "Cannot open file"},
                          Case{"corrupt settings", true, {}, "GlobalSettings.xml"}})
        for (const bool withoutStderr : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (withoutStderr ? ", without standard error" : ", with standard error"));
            if (c.corruptSettings)
                kiv::test::writeFile(settingsFile(), "<Mirrorwright XmlType=\"GLOBAL\"");
            inst.withoutStandardError = withoutStderr;
            inst.start(c.arguments);
            if (withoutStderr)
            {
                const std::optional<TopWindow> box = waitForWindow("Mirrorwright \u2013 Error");
                ASSERT_TRUE(box);
                closeWindow(*box);
            }
            const ProcessResult r = inst.wait();
            EXPECT_EQ(r.exitCode, 4) << r.err;
            if (!withoutStderr)
            {
                EXPECT_TRUE(r.err.starts_with("Error: ")) << r.err;
                EXPECT_NE(r.err.find(c.errorPart), std::string::npos) << r.err;
            }
            EXPECT_TRUE(mainWindows().empty());
            EXPECT_TRUE(windowsTitled("Mirrorwright \u2013 Error").empty());
        }
}

// Half a second after the main window appears, its start-up task takes what the process logged so far
// into the window's log pane, with the error logs earlier processes left, which it deletes: a window
// closed before that leaves the error in a log of its own, one closed later leaves none, and which of
// the two happens is the machine's timing. An earlier process's log tells the test which one did; a
// start that ends without a main window has no such task and always leaves the error in a log.
TEST_F(DesktopStart, AnUnreadableArchiveStillOpensTheWindowInEnglishAndLeavesOneErrorLog)
{
    // Resources/ of links to the build's files, with the archive under test replaced by one that is none.
    namespace fs = std::filesystem;
    fs::remove(inst / "Resources");
    fs::create_directory(inst / "Resources");
    for (const fs::directory_entry& entry : fs::directory_iterator(MW_BINARY_DIR "/Resources"))
        fs::create_symlink(entry.path(), inst / "Resources" / entry.path().filename());
    inst.extraEnvironment = {"LANG=de_DE.UTF-8"};
    const fs::path resources = inst / "Resources";

    const std::string earlierLogName = "ErrorLog 2026-01-01 000000.000.xml";
    const std::string earlierLog = inst.configFolder() + "/" + earlierLogName;
    const auto removeErrorLogs = [&] {
        for (const std::string& name : errorLogs())
            fs::remove(inst.configFolder() + "/" + name);
    };
    // One error log of this start, naming the archive; none for no archive.
    const auto expectErrorLogNaming = [&](const std::string& archive) {
        std::vector<std::string> logs = errorLogs();
        std::erase(logs, earlierLogName);
        ASSERT_EQ(logs.size(), archive.empty() ? 0u : 1u);
        if (!archive.empty())
        {
            EXPECT_NE(kiv::test::readFile(inst.configFolder() + "/" + logs[0]).find(archive), std::string::npos);
        }
    };

    for (const char* archive : {"", "Icons.zip", "Languages.zip"})
    {
        SCOPED_TRACE(*archive ? archive : "both readable");
        if (*archive)
        {
            fs::remove(resources / archive);
            kiv::test::writeFile(resources / archive, "not an archive");
        }
        {
            SCOPED_TRACE("main window");
            removeErrorLogs();
            writeErrorLogXml({{.time = 1, .type = kiv::MessageType::info, .message = kiv::Utf8String("an earlier start's note")}}, native(earlierLog));
            inst.start({});
            const std::optional<TopWindow> window = waitForWindow(mainWindow);
            ASSERT_TRUE(window) << windowTree() << inst.stderrSoFar();
            if (std::string(archive) == "Languages.zip")
            {
                EXPECT_NE(window->title.find(noConfigurationTitle), std::string::npos) << window->title;
            }
            closeWindow(*window);
            const ProcessResult r = inst.wait();
            EXPECT_EQ(r.exitCode, 0) << r.err;
            const bool startupTaskRan = !kiv::test::exists(earlierLog);
            expectErrorLogNaming(startupTaskRan ? "" : archive); // once it ran, the log pane has the error
        }
        {
            SCOPED_TRACE("command line help");
            removeErrorLogs();
            inst.start({"--help"});
            const std::optional<TopWindow> popup = waitForWindow("Mirrorwright \u2013 ");
            ASSERT_TRUE(popup) << windowTree() << inst.stderrSoFar();
            closeWindow(*popup);
            const ProcessResult r = inst.wait();
            EXPECT_EQ(r.exitCode, 0) << r.err;
            expectErrorLogNaming(archive);
        }
        if (*archive) // the next case breaks the other archive alone
        {
            fs::remove(resources / archive);
            fs::create_symlink(fs::path(MW_BINARY_DIR "/Resources") / archive, resources / archive);
        }
    }
}

TEST_F(DesktopStart, FilesTogetherOpenTheMergedWindowAndRunNoJob)
{
    std::filesystem::create_directories(inst / "L");
    std::filesystem::create_directories(inst / "R");
    writeGuiConfigFile(MwrGuiConfig(), native(inst / "a.mwr_gui"));
    const std::string job = inst.writeJob("b.mwr_batch", inst.makeJob(inst / "L", inst / "R"));
    inst.start({inst / "a.mwr_gui", job});
    const std::optional<TopWindow> window = waitForWindow(mainWindow);
    ASSERT_TRUE(window) << windowTree() << inst.stderrSoFar();
    EXPECT_NE(window->title.find("a + b"), std::string::npos) << window->title;
    inst.signal(SIGTERM); // closing would ask whether to save the merged configuration
    const ProcessResult r = inst.wait();
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(inst.logFiles(inst.logFolder()), std::vector<std::string>{});
}

// On a desktop a batch run shows its progress window, titled with the job, of the program's class; a
// signal during the run cancels it, which still writes its log and its summary; the process then ends
// with exit code 3 (the windows' session end is not taken).
TEST_F(DesktopStart, ABatchRunShowsItsProgressWindowAndASignalCancelsIt)
{
    std::filesystem::create_directories(inst / "L");
    std::filesystem::create_directories(inst / "R");
    kiv::test::writeFile(inst / "L/a.txt", "alpha");
    const std::string job = inst.writeJob("job.mwr_batch", inst.makeJob(inst / "L", inst / "R"));
    ForeignLock other(inst / "L");
    inst.start({job});
    ASSERT_TRUE(other.waitUntilARunWaits()) << inst.stderrSoFar();
    const std::optional<TopWindow> progress = waitForWindow(" \u2013 job");
    ASSERT_TRUE(progress) << windowTree() << inst.stderrSoFar();
    EXPECT_EQ(windowClass(*progress), programClass);
    EXPECT_TRUE(mainWindows().empty()) << windowTree();
    inst.signal(SIGTERM);
    const ProcessResult r = inst.wait(std::chrono::seconds(10));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.out.find("\"syncResult\": \"cancelled\""), std::string::npos) << r.out;
    const std::vector<std::string> logs = inst.logFiles(inst.logFolder());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("Stopped"), std::string::npos) << logs[0];
}
