// ctest-labels: gui
// The desktop program from a temporary installation (cmake --install into a prefix of the test's own):
// its windows carry the class "Tobrin.Nightwatcher"; SIGTERM while monitoring saves LastRun.mwr_real
// and ends it with exit code 3, telling nothing; a wrong argument goes to standard error, and only
// where that reaches no one also into a box; the desktop entry validates and is the application of
// the .mwr_real type; the Uninstall script removes every file the installation made.
#include "monitor/monitor_config.h"

#include "kiv/tests/sandbox_testutil.h"
#include "kiv/tests/x_window_testutil.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace nwt;
using namespace std::chrono_literals;
using kiv::test::native;

namespace
{
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Output and exit code of a shell command line of the test's own.
std::pair<int, std::string> run(const std::string& commandLine)
{
    std::string output;
    FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
    if (!pipe)
        return {-1, ""};
    char buffer[512];
    while (size_t read = std::fread(buffer, 1, sizeof(buffer), pipe))
        output.append(buffer, read);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// As long as any step through the X server may take on a loaded machine.
bool waitFor(const std::function<bool()>& condition)
{
    for (auto deadline = std::chrono::steady_clock::now() + kiv::test::X_STEP_TIME_LIMIT; std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms))
        if (condition())
            return true;
    return false;
}

class DesktopInstallation : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* component : {"nightwatcher", "launchers", "resources"})
        {
            const auto [code, output] = run("cmake --install '" MW_BINARY_DIR "' --component " + std::string(component) + " --prefix '" + prefix() + "'");
            ASSERT_EQ(code, 0) << output;
        }
        std::filesystem::create_directories(temp / "cfg/Mirrorwright");
        std::filesystem::create_directories(temp / "watched");
    }
    void TearDown() override
    {
        if (pid > 0)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    std::string prefix() const { return temp / "prefix"; }

    void start(const std::vector<std::string>& arguments)
    {
        const std::string program = prefix() + "/lib/mirrorwright/Bin/Nightwatcher_x64";
        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry)
        {
            const std::string_view text(*entry);
            if (!text.starts_with("XDG_CONFIG_HOME=") && !text.starts_with("HOME=") && !text.starts_with("DBUS_SESSION_BUS_ADDRESS=") &&
                !text.starts_with("MIRRORWRIGHT_HEADLESS="))
                env.emplace_back(text);
        }
        env.push_back("XDG_CONFIG_HOME=" + temp / "cfg");
        env.push_back("HOME=" + temp.path());
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> args{program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        // A desktop start leaves standard error on /dev/null.
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, withoutStandardError ? "/dev/null" : (temp / "stderr").c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
        ::posix_spawn_file_actions_destroy(&actions);
    }

    int waitForExit()
    {
        int result = -1;
        waitFor([&] {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) != pid)
                return false;
            pid = -1;
            result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        });
        return result;
    }

    // The windows of the process whose title matches the pattern (xdotool's search).
    bool hasWindowNamed(const std::string& pattern) const
    {
        const auto [code, output] = run("xdotool search --all --pid " + std::to_string(pid) + " --name '" + pattern + "'");
        return code == 0 && !output.empty();
    }

    kiv::test::TempFolder temp;
    pid_t pid = -1;
    bool withoutStandardError = false;
};
}

TEST_F(DesktopInstallation, WindowClassAndSessionEndWhileMonitoring)
{
    const MwrRealConfig config{{native(temp / "watched")}, native("true"), 1};
    impl::writeConfig(config, native(temp / "Weekly.mwr_real"), native(temp / "cfg/Mirrorwright"));
    start({temp / "Weekly.mwr_real"});

    // Without a notification area the status window stands in for the icon: a window of the program
    // (not the toolkit's leader window, named by the application id before the program's windows exist).
    std::string windowId;
    ASSERT_TRUE(waitFor([&] {
        const auto [code, output] = run("xdotool search --all --pid " + std::to_string(pid) + " --name '^Nightwatcher'");
        windowId = output.substr(0, output.find('\n'));
        return code == 0 && !windowId.empty();
    })) << readText(temp / "stderr");
    const auto [code, wmClass] = run("xprop -id " + windowId + " WM_CLASS");
    EXPECT_EQ(wmClass, "WM_CLASS(STRING) = \"Tobrin.Nightwatcher\", \"Tobrin.Nightwatcher\"\n");

    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(), 3);
    EXPECT_EQ(readConfig(native(temp / "cfg/Mirrorwright/LastRun.mwr_real")).config, config);
    EXPECT_EQ(readText(temp / "stderr").find("rror"), std::string::npos) << readText(temp / "stderr");
}

TEST_F(DesktopInstallation, AWrongArgumentIsShownInABoxOnlyWhereStandardErrorReachesNoOne)
{
    // From a terminal or a script: the one line on standard error, no box, the end at once.
    start({temp / "notes.txt"});
    const int exitCode = waitForExit();
    const std::string err = readText(temp / "stderr");
    EXPECT_EQ(exitCode, 0) << err;
    EXPECT_TRUE(err.starts_with("Error: Cannot open file \"" + temp / "notes.txt" + "\".")) << err;
    EXPECT_NE(err.find("Unexpected file extension: \"txt\""), std::string::npos) << err;

    // From the desktop: the box, until the user closes it (here: the session ends).
    withoutStandardError = true;
    start({temp / "notes.txt"});
    EXPECT_TRUE(waitFor([&] { return hasWindowNamed("^Nightwatcher \u2013 Error$"); }));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(), 3);
}

TEST_F(DesktopInstallation, DesktopEntryValidatesAndOpensTheConfigurationType)
{
    const std::string share = prefix() + "/share";
    const std::string entry = share + "/applications/Tobrin.Nightwatcher.desktop";
    const auto [valid, problems] = run("desktop-file-validate '" + entry + "'");
    EXPECT_EQ(valid, 0) << problems;
    EXPECT_NE(readText(entry).find("Exec=" + prefix() + "/lib/mirrorwright/Nightwatcher %f\n"), std::string::npos);

    // The install refreshed the desktop's databases; the desktop's question.
    const auto [code, answer] = run("env XDG_DATA_DIRS='" + share + ":/usr/share' XDG_DATA_HOME='" + temp / "data" + "' gio mime application/x-mirrorwright-real");
    EXPECT_EQ(code, 0) << answer;
    EXPECT_NE(answer.find("Default application for \u201Capplication/x-mirrorwright-real\u201D: Tobrin.Nightwatcher.desktop"), std::string::npos) << answer;
}

TEST_F(DesktopInstallation, UninstallRemovesEveryInstalledFile)
{
    const auto files = [&]
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix()))
            if (!entry.is_directory())
                found.push_back(std::filesystem::relative(entry.path(), prefix()).string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> installed = files();
    for (const char* item : {"share/applications/Tobrin.Nightwatcher.desktop", "share/mime/packages/x-mirrorwright-real.xml",
                             "share/icons/hicolor/32x32/apps/Tobrin.Nightwatcher.png", "share/icons/hicolor/256x256/mimetypes/application-x-mirrorwright-real.png",
                             "lib/mirrorwright/Bin/Nightwatcher_x64"})
        EXPECT_TRUE(std::find(installed.begin(), installed.end(), item) != installed.end()) << item;

    const auto [code, output] = run("'" + prefix() + "/lib/mirrorwright/Uninstall'");
    EXPECT_EQ(code, 0) << output;
    // What stays are the databases the desktop's tools wrote from the folders, refreshed without the type.
    for (const std::string& left : files())
        EXPECT_TRUE((left.starts_with("share/mime/") && !left.starts_with("share/mime/packages/")) || left == "share/applications/mimeinfo.cache") << left;
    EXPECT_EQ(readText(prefix() + "/share/mime/globs2").find("mirrorwright"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(prefix() + "/lib/mirrorwright"));
}
