// Nightwatcher run as a process from a temporary installed copy (Bin/ program and its window library,
// Uninstall marker), so its configuration folder is the test's own and the build tree is never written.
#include "monitor/monitor_config.h"

#include "kiv/tests/sandbox_testutil.h"
#include "kiv/tests/syscall_testutil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace nwt;
using namespace kiv::test;
using namespace std::chrono_literals;

namespace
{
class Installation
{
public:
    Installation()
    {
        std::filesystem::create_directories(tmp_ / "Bin");
        for (const char* file : {"Nightwatcher_x64", "libnightwatcher_windows.so"})
            std::filesystem::copy_file(std::string(MW_BINARY_DIR "/Bin/") + file, tmp_ / ("Bin/" + std::string(file)));
        std::filesystem::create_directories(tmp_ / "Resources");
        std::filesystem::copy_file(MW_BINARY_DIR "/Resources/Languages.zip", tmp_ / "Resources/Languages.zip");
        writeFile(tmp_ / "Uninstall", "");
        std::filesystem::create_directories(tmp_ / "cfg/Mirrorwright");
        std::filesystem::create_directories(tmp_ / "w");
    }
    ~Installation()
    {
        if (pid_ > 0)
        {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    std::string operator/(const std::string& name) const { return tmp_ / name; }
    std::string configFolder() const { return tmp_ / "cfg/Mirrorwright"; }

    // Delay 1 s; the command appends "change_path|change_action" to the file "log".
    std::string writeRealConfig(const std::string& name, const std::vector<std::string>& folders)
    {
        MwrRealConfig config;
        for (const std::string& folder : folders)
            config.directories.push_back(native(folder));
        config.commandline = native("printf '%s|%s\\n' %change_path% \"$change_action\" >> " + tmp_ / "log");
        config.delay = 1;
        impl::writeConfig(config, native(tmp_ / name), native(configFolder()));
        return tmp_ / name;
    }

    void start(const std::vector<std::string>& arguments)
    {
        const std::string program = tmp_ / "Bin/Nightwatcher_x64";
        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry)
            if (!std::string_view(*entry).starts_with("DISPLAY=") && !std::string_view(*entry).starts_with("WAYLAND_DISPLAY=") &&
                !std::string_view(*entry).starts_with("XDG_CONFIG_HOME=") && !std::string_view(*entry).starts_with("HOME="))
                env.emplace_back(*entry);
        env.push_back("XDG_CONFIG_HOME=" + tmp_ / "cfg");
        env.push_back("HOME=" + tmp_.path());
        env.push_back("MIRRORWRIGHT_HEADLESS=1");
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
        ::posix_spawn_file_actions_addchdir_np(&actions, tmp_.path().c_str());
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (tmp_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        ASSERT_EQ(::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
        ::posix_spawn_file_actions_destroy(&actions);
    }

    std::string stderrText() const { return exists(tmp_ / "stderr") ? readFile(tmp_ / "stderr") : ""; }
    std::string logText() const { return exists(tmp_ / "log") ? readFile(tmp_ / "log") : ""; }

    // Polls up to 10 s.
    bool waitFor(const std::function<bool()>& condition) const
    {
        for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms))
            if (condition())
                return true;
        return false;
    }

    // The exit code; -1 when it has not ended within 10 s.
    int waitForExit()
    {
        for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms))
        {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_)
            {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        return -1;
    }

    void signal(int number) const { ::kill(pid_, number); }

    // The files the running process maps, the kernel's account (/proc/<pid>/maps), one a line.
    std::string mappedFiles() const { return readFile("/proc/" + std::to_string(pid_) + "/maps"); }

    // True while one of the process's inotify descriptors watches the folder: the kernel's own account,
    // so it shows that watching has started whatever the program writes.
    bool watches(const std::string& folder) const
    {
        char inode[32];
        std::snprintf(inode, sizeof(inode), "ino:%llx ", static_cast<unsigned long long>(lstatItem(folder).st_ino));
        const std::string process = "/proc/" + std::to_string(pid_);
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator(process + "/fd", error))
            if (std::filesystem::read_symlink(fd.path(), error) == "anon_inode:inotify" &&
                readFile(process + "/fdinfo/" + fd.path().filename().string()).find(inode) != std::string::npos)
                return true;
        return false;
    }

private:
    TempFolder tmp_;
    pid_t pid_ = -1;
};
}

TEST(Nightwatcher, HeadlessRunWaitsWatchesRunsTheCommandAndEndsWith3)
{
    Installation install;
    const std::string config = install.writeRealConfig("c.mwr_real", {install / "w", install / "later"});
    install.start({"c.mwr_real"});
    ASSERT_TRUE(install.waitFor([&] { return install.stderrText().find("Waiting until directory is available:") != std::string::npos; }))
        << install.stderrText();
    std::this_thread::sleep_for(300ms);
    std::filesystem::create_directory(install / "later");
    ASSERT_TRUE(install.waitFor([&] { return install.logText() == "|Create\n"; })) << install.logText();
    // The watchers end before the command starts and are made afresh after it returns.
    ASSERT_TRUE(install.waitFor([&] { return install.watches(install / "w"); }));

    writeFile(install / "w/new file", "x");
    ASSERT_TRUE(install.waitFor([&] { return install.logText() == "|Create\n" + install / "w/new file" + "|Create\n"; })) << install.logText();

    install.signal(SIGTERM);
    EXPECT_EQ(install.waitForExit(), 3);
    EXPECT_EQ(install.stderrText(), "Waiting until directory is available: \"" + install / "later" + "\"\nDirectory monitoring active\n");
    // the configuration folder's last run, private to the user
    EXPECT_EQ(lstatItem(install.configFolder() + "/LastRun.mwr_real").st_mode & 0777, 0600u);
    EXPECT_EQ(readFile(install.configFolder() + "/LastRun.mwr_real"), readFile(config));
}

TEST(Nightwatcher, EndSignalsGiveExitCode3)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
    {
        Installation install;
        install.writeRealConfig("c.mwr_real", {install / "w"});
        install.start({"c.mwr_real"});
        ASSERT_TRUE(install.waitFor([&] { return install.stderrText().find("Directory monitoring active") != std::string::npos; }));
        install.signal(signal);
        EXPECT_EQ(install.waitForExit(), 3) << signal;
    }
}

// Monitoring without a display maps no library of the desktop, though its window library lies beside it.
TEST(Nightwatcher, HeadlessMonitoringMapsNoLibraryOfTheDesktop)
{
    Installation install;
    install.writeRealConfig("c.mwr_real", {install / "w"});
    install.start({"c.mwr_real"});
    ASSERT_TRUE(install.waitFor([&] { return install.watches(install / "w"); })) << install.stderrText();
    const std::string maps = install.mappedFiles();
    EXPECT_NE(maps.find("/libc.so.6"), std::string::npos) << maps;
    for (const char* nameStart : {"/libnightwatcher_windows.so", "/libgtk-", "/libgdk-", "/libwx_gtk", "/libX11."})
        EXPECT_EQ(maps.find(nameStart), std::string::npos) << nameStart << " mapped:\n" << maps;
    install.signal(SIGTERM);
    EXPECT_EQ(install.waitForExit(), 3);
}

TEST(Nightwatcher, CommandLineTakesTheFirstConfigurationInAnyLetterCase)
{
    Installation install;
    writeFile(install / "JOB.MWR_BATCH", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Mirrorwright XmlType=\"BATCH\" XmlFormat=\"23\">"
                                         "<FolderPairs><Pair><Left>" + install / "w" + "</Left><Right>" + install / "w" + "</Right></Pair></FolderPairs></Mirrorwright>\n");
    install.start({"JOB.MWR_BATCH", "missing.mwr_real"});
    ASSERT_TRUE(install.waitFor([&] { return install.stderrText().find("Directory monitoring active") != std::string::npos; })) << install.stderrText();
    install.signal(SIGTERM);
    EXPECT_EQ(install.waitForExit(), 3);
    EXPECT_EQ(install.stderrText(), "Directory monitoring active\n");
}

TEST(Nightwatcher, WrongExtensionEndsWithTheMessageAndTheExtraLogAtExit)
{
    Installation install;
    install.writeRealConfig("c.mwr_real", {install / "w"});
    // a broken file of the main program: recorded at start-up, shown when the process ends
    writeFile(install.configFolder() + "/GlobalSettings.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Mirrorwright XmlType=\"GLOBAL\"/>\n");
    install.start({"c.mwr_real", "notes.txt"});
    EXPECT_EQ(install.waitForExit(), 4);

    const std::string text = install.stderrText();
    const std::string badArgument = "Error: Cannot open file \"" + install / "notes.txt" +
                                    "\".\n\nUnexpected file extension: \"txt\"\nExpected: mwr_real, mwr_batch\n";
    ASSERT_EQ(text.substr(0, badArgument.size()), badArgument);

    std::string extraLog = text.substr(badArgument.size());
    ASSERT_EQ(extraLog.substr(0, 8), "Error: [");
    const size_t timeEnd = extraLog.find(']');
    ASSERT_NE(timeEnd, std::string::npos);
    const std::string indent(timeEnd + 1 - 7 + 10, ' '); // "[time]  Error:  "
    EXPECT_EQ(extraLog.substr(timeEnd), "]  Error:  File \"" + install.configFolder() + "/GlobalSettings.xml\" does not contain a valid configuration.\n" +
                                            indent + "The following XML elements could not be read:\n" + indent + "<Mirrorwright> <Language>\n" + indent +
                                            "<Mirrorwright> <ColorTheme>\n");
}

TEST(Nightwatcher, UnusableConfigurationEndsWith4AndTheMessage)
{
    struct Case
    {
        std::string name;
        std::function<std::string(Installation&)> prepare; // the configuration's file name
        std::string message;
    };
    const std::vector<Case> cases{
        {"blank folders", [](Installation& install) { return install.writeRealConfig("c.mwr_real", {"  ", ""}); },
         "A folder input field is empty."},
        {"not a configuration", [](Installation& install) { writeFile(install / "c.mwr_real", "no XML"); return install / "c.mwr_real"; },
         "c.mwr_real"},
        {"missing file", [](Installation& install) { return install / "gone.mwr_real"; }, "gone.mwr_real"},
        {"wrong extension", [](Installation& install) { return install / "notes.txt"; }, "Unexpected file extension"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Installation install;
        install.start({c.prepare(install)});
        EXPECT_EQ(install.waitForExit(), 4);
        EXPECT_NE(install.stderrText().find(c.message), std::string::npos) << install.stderrText();
        EXPECT_FALSE(exists(install.configFolder() + "/LastRun.mwr_real"));
    }
}
