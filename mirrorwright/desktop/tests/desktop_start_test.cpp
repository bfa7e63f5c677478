// ctest-labels: gui
// The real program from a temporary installation on a private display: its windows carry the class
// "Tobrin.Mirrorwright"; without arguments it opens the last configuration and a session end saves
// it (exit code 3); --help shows the popup and prints the text; a failed start shows the box where
// standard error reaches no one; an unreadable resource archive still opens the window in English and
// leaves one error log at a normal end. Windows are found with xwininfo, read with xprop and closed
// as the window manager closes them (WM_DELETE_WINDOW).
#include "mirrorwright/tests/installation_testutil.h"
#include "ui/main/main_dialog_startup.h"

#include "kiv/tests/sandbox_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <thread>

#include <sys/wait.h>

using namespace mrq;
using namespace mrq::test;
using namespace std::chrono_literals;
using kiv::test::native;

namespace
{
std::pair<int, std::string> runCommand(const std::string& commandLine)
{
    std::string output;
    FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
    if (!pipe)
        return {-1, ""};
    char buffer[512];
    while (const size_t read = std::fread(buffer, 1, sizeof(buffer), pipe))
        output.append(buffer, read);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

struct TopWindow
{
    unsigned long id = 0;
    std::string title;
};

// xwininfo fails when a window goes while it walks the tree: it is asked again.
std::string windowTree()
{
    std::pair<int, std::string> answer;
    waitFor([&] {
        answer = runCommand("xwininfo -root -tree");
        return answer.first == 0;
    });
    EXPECT_EQ(answer.first, 0) << answer.second;
    return answer.second;
}

// The named windows on the display whose title holds the text.
std::vector<TopWindow> windowsTitled(const std::string& titlePart)
{
    const std::string tree = windowTree();
    static const std::regex line(R"re(^\s*(0x[0-9a-f]+) "(.*)": \()re");
    std::vector<TopWindow> found;
    std::istringstream lines(tree);
    for (std::string text; std::getline(lines, text);)
        if (std::smatch match; std::regex_search(text, match, line) && match[2].str().find(titlePart) != std::string::npos)
            found.push_back({std::stoul(match[1].str(), nullptr, 16), match[2].str()});
    return found;
}

// The main window's title names the configuration, or says what the program is without one; the
// popups without parent begin with the program's name, and the toolkit's leader window is named by
// the application id.
std::vector<TopWindow> mainWindows()
{
    std::vector<TopWindow> found;
    for (const TopWindow& window : windowsTitled("Mirrorwright"))
        if (!window.title.starts_with("Mirrorwright \u2013 ") && window.title != "Tobrin.Mirrorwright")
            found.push_back(window);
    return found;
}

// Up to 30 s: the program's start in a sanitizer build is slow.
std::optional<TopWindow> waitForWindow(const std::string& titlePart)
{
    for (auto deadline = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms))
        if (const std::vector<TopWindow> found = titlePart.empty() ? mainWindows() : windowsTitled(titlePart); !found.empty())
            return found.front();
    return std::nullopt;
}

constexpr char programClass[] = "WM_CLASS(STRING) = \"Tobrin.Mirrorwright\", \"Tobrin.Mirrorwright\"\n";

// The class once the window has one: a window may be listed by its name before its class is there.
std::string windowClass(const TopWindow& window)
{
    std::string answer;
    waitFor([&] {
        answer = runCommand("xprop -id " + std::to_string(window.id) + " WM_CLASS").second;
        return answer.starts_with("WM_CLASS(STRING) = ");
    });
    return answer;
}

// What the window manager sends when the user clicks the close box.
void closeWindow(const TopWindow& window)
{
    Display* display = ::XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.id;
    event.xclient.message_type = ::XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(::XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    ::XSendEvent(display, window.id, False, NoEventMask, &event);
    ::XCloseDisplay(display);
}

constexpr char noConfigurationTitle[] = "Folder Comparison and Synchronization";
const std::string mainWindow; // for waitForWindow

class DesktopStart : public testing::Test
{
protected:
    void SetUp() override
    {
        inst.withDisplay = true;
        GlobalConfig cfg = inst.makeGlobalConfig();
        cfg.welcomeDialogLastVersion = programVersion; // no About window over the main window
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

    for (const char* archive : {"", "Icons.zip", "Languages.zip"})
    {
        SCOPED_TRACE(*archive ? archive : "both readable");
        for (const std::string& name : errorLogs())
            fs::remove(inst.configFolder() + "/" + name);
        if (*archive)
        {
            fs::remove(resources / archive);
            kiv::test::writeFile(resources / archive, "not an archive");
        }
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
        const std::vector<std::string> logs = errorLogs();
        ASSERT_EQ(logs.size(), *archive ? 1u : 0u);
        if (*archive)
        {
            EXPECT_NE(kiv::test::readFile(inst.configFolder() + "/" + logs[0]).find(archive), std::string::npos);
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

// On a desktop too, a signal during a batch run cancels the run, which still writes its log and its
// summary; the process then ends with exit code 3 (the windows' session end is not taken).
TEST_F(DesktopStart, ASignalDuringABatchRunCancelsIt)
{
    std::filesystem::create_directories(inst / "L");
    std::filesystem::create_directories(inst / "R");
    kiv::test::writeFile(inst / "L/a.txt", "alpha");
    const std::string job = inst.writeJob("job.mwr_batch", inst.makeJob(inst / "L", inst / "R"));
    ForeignLock other(inst / "L");
    inst.start({job});
    ASSERT_TRUE(other.waitUntilARunWaits()) << inst.stderrSoFar();
    inst.signal(SIGTERM);
    const ProcessResult r = inst.wait(std::chrono::seconds(10));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.out.find("\"syncResult\": \"cancelled\""), std::string::npos) << r.out;
    const std::vector<std::string> logs = inst.logFiles(inst.logFolder());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("Stopped"), std::string::npos) << logs[0];
}
