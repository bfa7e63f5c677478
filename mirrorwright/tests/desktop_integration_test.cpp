// ctest-labels: gui
// The desktop integration as `cmake --install` lays it out in a prefix of the test's own: both desktop
// entries validate, the file types are known by their names (whatever the case), both programs are
// their types' default applications, a batch job opened as a file manager opens it (`gio open`, no
// display) runs and writes its log, a configuration opened so on a display shows its window and the
// program ends with it, and the Uninstall script takes every file away again, after which the desktop
// no longer knows the types. Once in a plain prefix with the data folder below it, once in
// a prefix whose name needs quoting in the entry's Exec line, with a data folder in the home folder.
#include "mirrorwright/tests/installation_testutil.h"
#include "base/build_info.h"
#include "wx+/private_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mrq;
using namespace mrq::test;
using namespace std::chrono_literals;
using kiv::test::exists;
using kiv::test::readFile;

namespace
{
struct ToolResult
{
    int exitCode = -1; // -1: did not end in time
    std::string output; // standard output and standard error
};

// A program of the test's own, started without a shell, to its end (60 s at most).
ToolResult runTool(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, const std::string& outputPath)
{
    std::vector<std::string> args = arguments, env = environment;
    std::vector<char*> argv, envp;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {-1, "cannot start " + args[0] + ": " + std::strerror(spawned)};
    ToolResult result;
    for (auto deadline = std::chrono::steady_clock::now() + 60s;; std::this_thread::sleep_for(10ms))
    {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
        {
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
    }
    result.output = readFile(outputPath);
    return result;
}

// The children of this process, including the orphans it adopted as their reaper.
std::set<pid_t> childProcesses()
{
    std::set<pid_t> children;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream in(task.path() / "children");
        for (pid_t pid = 0; in >> pid;)
            children.insert(pid);
    }
    return children;
}

// Files below the folder, as relative paths.
std::vector<std::string> filesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    if (!exists(folder))
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

// What the desktop's tools write from the folders they refresh: no installed file, kept for the other
// programs the folders serve.
bool isDesktopDatabase(const std::string& pathInDataFolder)
{
    return (pathInDataFolder.starts_with("mime/") && !pathInDataFolder.starts_with("mime/packages/")) || pathInDataFolder == "applications/mimeinfo.cache" ||
           pathInDataFolder == "icons/hicolor/icon-theme.cache";
}

class DesktopIntegration : public testing::Test
{
protected:
    void SetUp() override
    {
        // A launched program is the child of `gio open`, which ends at once: it comes to this process.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        std::filesystem::create_directories(inst / "L/sub");
        std::filesystem::create_directories(inst / "R");
        kiv::test::writeFile(inst / "L/a.txt", "alpha");
        kiv::test::writeFile(inst / "L/sub/b.txt", "beta!");
        ::mkdir((inst / "runtime").c_str(), 0700);
    }
    void TearDown() override
    {
        for (const pid_t pid : launched)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    // The desktop's surroundings: no session bus, the data folder before the system's, no display
    // unless the test started its own.
    std::vector<std::string> desktopEnvironment() const
    {
        std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin",
                "HOME=" + inst / "home",
                "XDG_CONFIG_HOME=" + inst / "cfg",
                "XDG_DATA_HOME=" + inst / "data",
                "XDG_CACHE_HOME=" + inst / "cache",
                "XDG_RUNTIME_DIR=" + inst / "runtime",
                "XDG_DATA_DIRS=" + dataDir + ":/usr/share",
                "TMPDIR=" + inst / "tmp",
                "LANG=C.UTF-8",
                "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + inst / "no-system-bus",
                // with a display, GLib would start a session bus of its own for the tools
                "DBUS_SESSION_BUS_ADDRESS=unix:path=" + inst / "no-session-bus"};
        if (display)
            std::ranges::copy(displayEnvironment(), std::back_inserter(env));
        return env;
    }

    ToolResult tool(const std::vector<std::string>& arguments) { return runTool(arguments, desktopEnvironment(), inst / "tool.out"); }

    // The whole project into the prefix: with `cmake --install` and the data folder of the build's
    // configuration (no dataFolderNamed), or through the install script with the data folder named;
    // dataFolder is where the files are expected.
    void install(const std::string& prefixPath, const std::string& dataFolder, const std::optional<std::string>& dataFolderNamed = std::nullopt)
    {
        prefix = prefixPath;
        dataDir = dataFolder;
        // The install notes what it wrote in the build folder; the note that was there before comes back.
        const std::string manifest = MW_BINARY_DIR "/install_manifest.txt";
        const std::optional<std::string> manifestBefore = exists(manifest) ? std::optional(readFile(manifest)) : std::nullopt;
        const ToolResult installed =
            dataFolderNamed ? tool({MW_CMAKE_COMMAND, "-DCMAKE_INSTALL_PREFIX=" + prefix, "-DMW_XDG_DATA_DIR=" + *dataFolderNamed, "-P", MW_BINARY_DIR "/cmake_install.cmake"})
                            : tool({MW_CMAKE_COMMAND, "--install", MW_BINARY_DIR, "--prefix", prefix});
        if (manifestBefore)
            kiv::test::writeFile(manifest, *manifestBefore);
        else
            std::filesystem::remove(manifest);
        ASSERT_EQ(installed.exitCode, 0) << installed.output;
        EXPECT_EQ(installed.output.find("Not refreshed"), std::string::npos) << installed.output;
    }

    std::string contentType(const std::string& path)
    {
        const ToolResult info = tool({"gio", "info", "--attributes=standard::content-type", path});
        EXPECT_EQ(info.exitCode, 0) << info.output;
        const std::string key = "standard::content-type: ";
        const size_t pos = info.output.find(key);
        return pos == std::string::npos ? info.output : info.output.substr(pos + key.size(), info.output.find('\n', pos) - pos - key.size());
    }

    // Opens the file as a file manager does: the program it started is in `launched`.
    void open(const std::string& path)
    {
        const std::set<pid_t> before = childProcesses();
        const ToolResult opened = tool({"gio", "open", path});
        ASSERT_EQ(opened.exitCode, 0) << opened.output;
        for (const pid_t pid : childProcesses())
            if (!before.contains(pid))
                launched.push_back(pid);
        ASSERT_FALSE(launched.empty()) << "gio open started nothing";
    }

    // Waits for the started programs to end and reaps them.
    void waitForLaunchedToEnd()
    {
        for (auto deadline = std::chrono::steady_clock::now() + 30s; !launched.empty() && std::chrono::steady_clock::now() < deadline;
             std::this_thread::sleep_for(20ms))
            std::erase_if(launched, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == pid; });
        std::string left;
        for (const pid_t pid : launched)
        {
            std::ifstream cmd("/proc/" + std::to_string(pid) + "/cmdline");
            std::string line;
            std::getline(cmd, line, '\0');
            left += " " + std::to_string(pid) + ":" + line;
        }
        EXPECT_TRUE(launched.empty()) << "the started program did not end:" << left;
    }

    void openAndWait(const std::string& path)
    {
        ASSERT_NO_FATAL_FAILURE(open(path));
        waitForLaunchedToEnd();
    }

    void expectJobRan()
    {
        EXPECT_EQ(inst.folderContent(inst / "R"), (std::vector<std::string>{"a.txt=alpha", "sub/", "sub/b.txt=beta!"}));
        EXPECT_EQ(inst.logFiles(inst.logFolder()).size(), 1u) << readFile(inst / "tool.out");
    }

    // Every file the installation made is gone; the refreshed databases no longer know the types.
    void expectUninstalled(const std::vector<std::string>& typedFiles, const std::string& othersFile = "")
    {
        const ToolResult uninstalled = tool({prefix + "/lib/mirrorwright/Uninstall"});
        EXPECT_EQ(uninstalled.exitCode, 0) << uninstalled.output;
        EXPECT_EQ(filesBelow(prefix + "/lib"), std::vector<std::string>{});
        for (const std::string& left : filesBelow(dataDir))
            EXPECT_TRUE(isDesktopDatabase(left) || left == othersFile) << left;
        for (const std::string& name : typedFiles)
            EXPECT_FALSE(contentType(inst / name).starts_with("application/x-mirrorwright")) << name;
    }

    TestInstallation inst;
    std::optional<kiv::PrivateDisplay> display; // started by a test that opens windows
    std::string prefix;
    std::string dataDir;
    std::vector<pid_t> launched;
};
}

TEST_F(DesktopIntegration, EntriesOwnTheirFileTypesAndADoubleClickRunsTheJob)
{
    // The theme folder has another program's icon and a cache, as a system's has: the install brings
    // the cache up to date, the uninstall too, and the other icon stays.
    const std::string iconCache = inst / "prefix/share/icons/hicolor/icon-theme.cache";
    const std::string otherIcon = "icons/hicolor/48x48/apps/Other.png";
    std::filesystem::create_directories(inst / "prefix/share/icons/hicolor/48x48/apps");
    std::filesystem::copy_file(MW_SOURCE_DIR "/resources/icons/Mirrorwright.png", inst / "prefix/share/" + otherIcon);
    const ToolResult cached = tool({"gtk-update-icon-cache", "--quiet", "--ignore-theme-index", inst / "prefix/share/icons/hicolor"});
    ASSERT_EQ(cached.exitCode, 0) << cached.output;
    ASSERT_EQ(readFile(iconCache).find("Tobrin.Mirrorwright"), std::string::npos);

    install(inst / "prefix", inst / "prefix/share");
    EXPECT_NE(readFile(iconCache).find("Tobrin.Mirrorwright"), std::string::npos);
    const std::string entries = dataDir + "/applications/";
    for (const std::string entry : {"Tobrin.Mirrorwright.desktop", "Tobrin.Nightwatcher.desktop"})
    {
        const ToolResult validation = tool({"desktop-file-validate", entries + entry});
        EXPECT_EQ(validation.exitCode, 0) << entry << ": " << validation.output;
        EXPECT_EQ(validation.output, "") << entry;
    }
    const std::string entry = readFile(entries + "Tobrin.Mirrorwright.desktop");
    EXPECT_NE(entry.find("\nExec=" + prefix + "/lib/mirrorwright/Mirrorwright %F\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nStartupWMClass=Tobrin.Mirrorwright\n"), std::string::npos) << entry;
    for (const std::string icon : {"16x16/apps/Tobrin.Mirrorwright.png", "256x256/apps/Tobrin.Mirrorwright.png",
                                   "48x48/mimetypes/application-x-mirrorwright-gui.png", "48x48/mimetypes/application-x-mirrorwright-batch.png"})
        EXPECT_TRUE(exists(dataDir + "/icons/hicolor/" + icon)) << icon;

    const MwrBatchConfig job = inst.makeJob(inst / "L", inst / "R");
    const std::string jobPath = inst.writeJob("a.mwr_batch", job);
    inst.writeJob("A.MWR_BATCH", job);
    writeGuiConfigFile(job.guiCfg, kiv::test::native(inst / "x.mwr_gui"));
    kiv::test::writeFile(inst / "w.mwr_real", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Nightwatcher XmlType=\"REAL\"/>\n");
    const std::pair<std::string, std::string> types[] = {{"a.mwr_batch", "application/x-mirrorwright-batch"},
                                                         {"A.MWR_BATCH", "application/x-mirrorwright-batch"},
                                                         {"x.mwr_gui", "application/x-mirrorwright-gui"},
                                                         {"w.mwr_real", "application/x-mirrorwright-real"}};
    for (const auto& [name, type] : types)
        EXPECT_EQ(contentType(inst / name), type) << name;

    const std::pair<std::string, std::string> defaults[] = {{"application/x-mirrorwright-gui", "Tobrin.Mirrorwright.desktop"},
                                                            {"application/x-mirrorwright-batch", "Tobrin.Mirrorwright.desktop"},
                                                            {"application/x-mirrorwright-real", "Tobrin.Nightwatcher.desktop"}};
    for (const auto& [type, application] : defaults)
    {
        const ToolResult answer = tool({"gio", "mime", type});
        EXPECT_EQ(answer.exitCode, 0) << answer.output;
        EXPECT_NE(answer.output.find("Default application for \u201C" + type + "\u201D: " + application + "\n"), std::string::npos) << answer.output;
    }

    openAndWait(jobPath);
    expectJobRan();
    expectUninstalled({"a.mwr_batch", "x.mwr_gui", "w.mwr_real"}, otherIcon);
    EXPECT_TRUE(exists(dataDir + "/" + otherIcon));
    EXPECT_EQ(readFile(iconCache).find("Tobrin.Mirrorwright"), std::string::npos);
    EXPECT_NE(readFile(iconCache).find("Other"), std::string::npos);
}

TEST_F(DesktopIntegration, UserInstallBelowAPrefixNeedingQuotesStartsTheProgram)
{
    // A user's install: the data folder in the home folder.
    install(inst / "Zoë's $HOME (copy)", inst / "home/xdg data", "~/xdg data");
    const std::string entryPath = dataDir + "/applications/Tobrin.Mirrorwright.desktop";
    const std::string entry = readFile(entryPath);
    // In double quotes, '$' escaped by a backslash, the backslash itself escaped as a string's is.
    EXPECT_NE(entry.find("\nExec=\"" + inst / "Zoë's \\\\$HOME (copy)/lib/mirrorwright/Mirrorwright\" %F\n"), std::string::npos) << entry;
    const ToolResult validation = tool({"desktop-file-validate", entryPath});
    EXPECT_EQ(validation.exitCode, 0) << validation.output;
    EXPECT_EQ(validation.output, "");
    EXPECT_FALSE(exists(prefix + "/share")) << "the named data folder takes the prefix's place";
    EXPECT_FALSE(exists(dataDir + "/icons/hicolor/icon-theme.cache")) << "a cache GTK would trust over the folder";

    const std::string jobPath = inst.writeJob("a.mwr_batch", inst.makeJob(inst / "L", inst / "R"));
    EXPECT_EQ(contentType(jobPath), "application/x-mirrorwright-batch");
    openAndWait(jobPath);
    expectJobRan();
    expectUninstalled({"a.mwr_batch"});
}

// The configuration's folders are there, so opening it starts their comparison at once: the close,
// sent as soon as the window is shown, may reach the program while that comparison runs.
TEST_F(DesktopIntegration, OpeningAConfigurationOnADisplayShowsItsWindowAndTheProgramEndsWithIt)
{
    display.emplace("Adwaita");
    install(inst / "prefix", inst / "prefix/share");
    GlobalConfig cfg = inst.makeGlobalConfig();
    cfg.welcomeDialogLastVersion = getVersionTextUtf8(); // no About window over the main window
    inst.writeGlobalConfig(cfg, inst.configFolder() + "/GlobalSettings.xml");
    MwrGuiConfig gui;
    gui.mainCfg.firstPair.folderPhraseLeft = kiv::test::native(inst / "L");
    gui.mainCfg.firstPair.folderPhraseRight = kiv::test::native(inst / "R");
    writeGuiConfigFile(gui, kiv::test::native(inst / "x.mwr_gui"));
    const std::set<pid_t> servers = childProcesses();

    ASSERT_NO_FATAL_FAILURE(open(inst / "x.mwr_gui"));
    const std::optional<TopWindow> window = waitForWindow("");
    ASSERT_TRUE(window) << windowTree() << readFile(inst / "tool.out");
    EXPECT_TRUE(window->title.starts_with("x [" + inst.path() + "] \u2013 Mirrorwright ")) << window->title;
    EXPECT_EQ(windowClass(*window), programClass);
    ASSERT_TRUE(waitUntilShown(*window));
    closeWindow(*window);
    waitForLaunchedToEnd();
    if (!launched.empty())
        ADD_FAILURE() << windowTree();
    EXPECT_EQ(childProcesses(), servers) << "a process the opening started is left";
    EXPECT_TRUE(mainWindows().empty()) << windowTree();
    EXPECT_EQ(inst.folderContent(inst / "R"), std::vector<std::string>{}) << "opening a configuration runs nothing";
}
