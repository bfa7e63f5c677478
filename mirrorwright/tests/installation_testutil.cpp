/*
 * Runs the built program as a child process inside a temporary folder and gives tests its exit
 * code, output, files and windows. The constructor fills the folder and tries to start the private
 * bus; start() builds the child's whole environment and spawns it, and wait() polls for its end
 * and reads the output files of that run number. run() joins the two, while the destructor kills a
 * child that was not reaped. The free functions at the end look at windows by running xwininfo and
 * xprop in the test's own process environment, and they poll because another process changes what
 * they look at.
 */
#include "mirrorwright/tests/installation_testutil.h"

#include "base/config/global_config_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

using namespace std::chrono_literals;
using kiv::test::native;

namespace mrq::test
{
namespace
{
constexpr const char* builtFiles[] = {"Mirrorwright_x64", "libmirrorwright_windows.so"};

// Shared by makeGlobalConfig(), writeGlobalConfig() and readGlobalConfig(), so settings are built,
// written and read back against the same folders of this installation.
SettingsEnvironment environmentOf(const TestInstallation& inst)
{
    return makeSettingsEnvironment(native(inst.path()), native(inst / "Resources"), native(inst.configFolder()), false);
}

// Gives the exit code and the output of a shell command. The code is -1 when the pipe cannot be
// opened or the command was ended by a signal, so a caller needs to test only for 0.
std::pair<int, std::string> runCommand(const std::string& commandLine)
{
    std::string output;
    // Standard error is merged in, so that a failing tool's own message lands in the text which
    // the callers report.
    FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
    if (!pipe)
        return {-1, ""};
    char buffer[512];
    // A read may be shorter than the buffer, so just the bytes read are appended; 0 means the
    // command closed its output.
    while (const size_t read = std::fread(buffer, 1, sizeof(buffer), pipe))
        output.append(buffer, read);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}
}

TestInstallation::TestInstallation(const std::optional<LogindFailure>& logindFailure)
{
    namespace fs = std::filesystem;
    fs::create_directories(tmp_ / "Bin");
    for (const char* file : builtFiles) // the program and its window library, found beside it
    {
        // The error_code form keeps a failed link from throwing, which leaves room for the copy.
        // The copy has no such argument: a program that was not built ends the constructor with an
        // exception.
        std::error_code ec;
        fs::create_hard_link(std::string(MW_BINARY_DIR "/Bin/") + file, tmp_ / ("Bin/" + std::string(file)), ec);
        if (ec) // another file system
            fs::copy_file(std::string(MW_BINARY_DIR "/Bin/") + file, tmp_ / ("Bin/" + std::string(file)));
    }
    fs::create_directory_symlink(MW_BINARY_DIR "/Resources", tmp_ / "Resources");
    kiv::test::writeFile(tmp_ / "Uninstall", "");
    for (const char* folder : {"home", "cfg/Mirrorwright", "data", "cache", "tmp"})
        fs::create_directories(tmp_ / folder);
    if (logindFailure) // before the fake serves its first call
        logind_.failWith(logindFailure->name, logindFailure->message);
    // The result decides both what logind() returns and which system bus address start() gives the
    // child.
    busStarted_ = logind_.startPrivateBus();
}

TestInstallation::~TestInstallation()
{
    // wait() sets the pid to -1 once it has reaped the child, so this holds only for one still
    // running or not yet collected. The blocking waitpid() leaves no zombie, and the child is gone
    // before the members, the folder and the fake logind among them, are destroyed.
    if (pid_ > 0)
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

MwrBatchConfig TestInstallation::makeJob(const std::string& left, const std::string& right) const
{
    MwrBatchConfig job;
    MainConfiguration& mainCfg = job.guiCfg.mainCfg;
    mainCfg.firstPair.folderPhraseLeft = native(left);
    mainCfg.firstPair.folderPhraseRight = native(right);
    mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::mirror);
    mainCfg.syncSettings.deletionPolicy = DeletionPolicy::permanent;
    job.batchCfg.autoCloseSummary = true;
    // A failing job then ends by itself with an exit code a test can check, instead of going on to
    // the next item.
    job.batchCfg.errorHandling = BatchErrorHandling::cancel;
    return job;
}

// The name is relative to the installation, and the full path comes back, ready to be used as an
// argument of run().
std::string TestInstallation::writeJob(const std::string& name, const MwrBatchConfig& job) const
{
    const std::string path = tmp_ / name;
    writeBatchConfigFile(job, native(path));
    return path;
}

GlobalConfig TestInstallation::makeGlobalConfig() const
{
    GlobalConfig cfg(environmentOf(*this));
    cfg.logFormat = LogFileFormat::text;
    return cfg;
}

void TestInstallation::writeGlobalConfig(const GlobalConfig& cfg, const std::string& filePath) const
{
    // The path is taken as given, unlike the name in writeJob(): callers pass a full path.
    writeGlobalConfigFile(cfg, native(filePath), environmentOf(*this));
}

GlobalConfig TestInstallation::readGlobalConfig(const std::string& filePath) const
{
    return readGlobalConfigFile(native(filePath), environmentOf(*this)).config;
}

void TestInstallation::start(const std::vector<std::string>& arguments)
{
    // Counted up before the output paths are formed: a later run writes new files, and wait() and
    // stderrSoFar() read those of the latest start.
    ++runNumber_;
    const std::string program = this->program.empty() ? tmp_ / "Bin/Mirrorwright_x64" : this->program;
    // This list is the child's complete environment. Nothing is inherited from the test process,
    // so a variable the child needs has to be added here or through extraEnvironment.
    std::vector<std::string> env{
        "PATH=/usr/local/bin:/usr/bin:/bin",
        "HOME=" + tmp_ / "home",
        "XDG_CONFIG_HOME=" + tmp_ / "cfg",
        "XDG_DATA_HOME=" + tmp_ / "data",
        "XDG_CACHE_HOME=" + tmp_ / "cache",
        "TMPDIR=" + tmp_ / "tmp",
        "LANG=C.UTF-8",
    };
    // Never the machine's logind: a bus without it where no private one can be started.
    env.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + (busStarted_ ? logind_.busAddress() : "unix:path=" + tmp_ / "no-system-bus"));
    // Never the user's session, nor one a library would launch for the display: nothing outlives the test.
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + tmp_ / "no-session-bus");
    if (withDisplay)
        std::ranges::copy(displayEnvironment(), std::back_inserter(env));
    env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
    // The pointers refer into the strings of env, so they are taken after the last entry is added:
    // growing the vector later would leave them dangling. The same holds for args and argv below.
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::vector<std::string> args{program};
    // Changing the user needs root; for another user the flag changes nothing. setpriv replaces
    // itself with the program, so pid_ is the program's own and signals reach it directly.
    if (unprivileged && ::geteuid() == 0)
        args = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const std::string outPath = tmp_ / ("stdout." + std::to_string(runNumber_));
    const std::string errPath = tmp_ / ("stderr." + std::to_string(runNumber_));
    // The actions run in the child in the order they are added, so the folder is changed before
    // the files are opened.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addchdir_np(&actions, tmp_.path().c_str());
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (withoutStandardError)
        ::posix_spawn_file_actions_addclose(&actions, STDERR_FILENO);
    else
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The test's own blocked signals must not reach the child.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    // An empty mask takes effect only together with the POSIX_SPAWN_SETSIGMASK flag set below;
    // without it the child would inherit this thread's mask.
    sigset_t none;
    ::sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    // posix_spawn() does not search PATH, so args[0] has to be a path, which is why setpriv is
    // named in full.
    const int rv = ::posix_spawn(&pid_, args[0].c_str(), &actions, &attributes, argv.data(), envp.data());
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    // Checked after both destroy calls, so that they run on failure too. ASSERT_EQ returns from
    // the function, which is possible here because start() returns void.
    ASSERT_EQ(rv, 0);
}

// Changes what exists at the time of the call, so it belongs after the test's folders and files
// are written and before the rights a test takes away.
void TestInstallation::openToEveryone() const
{
    namespace fs = std::filesystem;
    const fs::perms file = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
                           fs::perms::others_read | fs::perms::others_write;
    fs::permissions(tmp_.path(), fs::perms::all);
    // The iterator does not list the top folder, hence the separate call above, and it does not
    // descend into linked folders. The link itself must be skipped as well: fs::permissions()
    // follows it and would change the Resources folder of the build tree.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tmp_.path()))
        // the built files are hard links of the build tree's: their modes (0755) are left alone
        if (!entry.is_symlink() && entry.path().parent_path() != fs::path(tmp_ / "Bin"))
            fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : file);
}

void TestInstallation::signal(int number) const { ::kill(pid_, number); }

std::string TestInstallation::stderrSoFar() const
{
    const std::string path = tmp_ / ("stderr." + std::to_string(runNumber_));
    // The file is absent before the first start and when the child runs without standard error;
    // both give an empty text.
    return kiv::test::exists(path) ? kiv::test::readFile(path) : "";
}

// Polls every 10 ms instead of blocking, so the limit can be kept. When it passes, exitCode stays
// -1, the output so far is returned and the child keeps running: a second wait() can still collect
// it, or else the destructor ends it.
ProcessResult TestInstallation::wait(std::chrono::seconds limit)
{
    ProcessResult result;
    for (auto deadline = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(10ms))
    {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_)
        {
            // Once reaped, the number may be given to another process, so the destructor must not
            // see it any more.
            pid_ = -1;
            // A child that calls exit(3) gives 3; one ended by SIGTERM (15) gives 128 + 15 = 143.
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
    }
    result.out = kiv::test::readFile(tmp_ / ("stdout." + std::to_string(runNumber_)));
    result.err = stderrSoFar();
    return result;
}

ProcessResult TestInstallation::run(const std::vector<std::string>& arguments)
{
    start(arguments);
    return wait();
}

std::vector<std::string> TestInstallation::logFiles(const std::string& folder) const
{
    std::vector<std::string> names = kiv::test::listFolderNames(folder);
    // The sort gives tests a fixed order to compare. Names that end in neither .log nor .html are
    // left out below.
    std::sort(names.begin(), names.end());
    std::vector<std::string> texts;
    for (const std::string& name : names)
        if (name.ends_with(".log") || name.ends_with(".html"))
            texts.push_back(kiv::test::readFile(folder + '/' + name));
    return texts;
}

// A folder "a" holding b.txt with the content "text" gives {"a/", "a/b.txt=text"}. A missing
// folder gives the same empty list as an empty one.
std::vector<std::string> TestInstallation::folderContent(const std::string& folder) const
{
    namespace fs = std::filesystem;
    std::vector<std::string> items;
    if (!fs::exists(folder))
        return items;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    {
        const std::string rel = fs::relative(entry.path(), folder);
        items.push_back(entry.is_regular_file() ? rel + '=' + kiv::test::readFile(entry.path()) : rel + '/');
    }
    std::sort(items.begin(), items.end());
    return items;
}

// The condition is tried at once and then after pauses of 20 ms. The time is looked at only
// between tries, so a slow condition can overrun the limit. Callers that need the last answer keep
// it in a variable captured by the lambda.
bool waitFor(const std::function<bool()>& condition)
{
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms))
        if (condition())
            return true;
    return false;
}

// The lock is taken in the initializer list, before the body adds its watch, because inotify can
// watch only a file that exists.
ForeignLock::ForeignLock(const std::string& folder) :
    lock_(std::make_unique<DirLock>(native(folder), PathString("sync.mwr_lock"), DirLockStatusCallback(), std::chrono::milliseconds(25))),
    lockFile_(folder + "/sync.mwr_lock")
{
    // The lock's own life signs only write; a run that comes to wait for it reads who holds it.
    inotifyFd_ = ::inotify_init1(IN_CLOEXEC);
    if (inotifyFd_ >= 0)
        ::inotify_add_watch(inotifyFd_, lockFile_.c_str(), IN_ACCESS);
}

ForeignLock::~ForeignLock()
{
    if (inotifyFd_ >= 0)
        ::close(inotifyFd_);
}

bool ForeignLock::waitUntilARunWaits() const
{
    // The event is not read from the descriptor, so after the first success further calls return
    // true at once. poll() gives 0 when the 10 s pass and -1 on an error, and both count as false.
    pollfd entry{inotifyFd_, POLLIN, 0};
    return inotifyFd_ >= 0 && ::poll(&entry, 1, 10'000) == 1;
}

std::vector<std::string> displayEnvironment()
{
    std::vector<std::string> env;
    // A variable not set here is left out, so it is unset in the child too, not empty.
    for (const char* name : {"DISPLAY", "GDK_BACKEND", "GTK_THEME", "GTK_OVERLAY_SCROLLING", "GSETTINGS_BACKEND", "NO_AT_BRIDGE"})
        if (const char* value = std::getenv(name))
            env.push_back(std::string(name) + '=' + value);
    return env;
}

// xwininfo fails when a window goes while it walks the tree: it is asked again.
std::string windowTree()
{
    std::pair<int, std::string> answer;
    waitFor([&] {
        answer = runCommand("xwininfo -root -tree");
        return answer.first == 0;
    });
    // EXPECT, since a function that returns a value cannot use ASSERT. The text is returned even
    // after a failure.
    EXPECT_EQ(answer.first, 0) << answer.second;
    return answer.second;
}

// The named windows on the display whose title holds the text.
std::vector<TopWindow> windowsTitled(const std::string& titlePart)
{
    const std::string tree = windowTree();
    // A line such as 0x200003 "a.mwr_gui": ( gives the id 2097155 and the title a.mwr_gui. The
    // greedy middle part runs to the last quote followed by a colon and a bracket, so quotes
    // inside a title are kept. Windows without a name have no quoted part and do not match.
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

// The class once the window has one: a window may be listed by its name before its class is there.
std::string windowClass(const TopWindow& window)
{
    std::string answer;
    // The result of waitFor() is not used: after 10 s the last answer of xprop is returned, so a
    // failed comparison shows what it said. The line break at its end is kept, as in programClass.
    waitFor([&] {
        answer = runCommand("xprop -id " + std::to_string(window.id) + " WM_CLASS").second;
        return answer.starts_with("WM_CLASS(STRING) = ");
    });
    return answer;
}

bool waitUntilShown(const TopWindow& window)
{
    // WM_STATE is set by the window manager, so on a display without one this ends as false after
    // 10 s.
    return waitFor([&] { return runCommand("xprop -id " + std::to_string(window.id) + " WM_STATE").second.find("Normal") != std::string::npos; });
}

// What the window manager sends when the user clicks the close box.
void closeWindow(const TopWindow& window)
{
    // Opens the display named by this process's DISPLAY, the one xwininfo and xprop use as well.
    Display* display = ::XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.id;
    event.xclient.message_type = ::XInternAtom(display, "WM_PROTOCOLS", False);
    // The data is passed as 32-bit items, which Xlib takes from an array of long, hence the cast
    // of the atom below.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(::XInternAtom(display, "WM_DELETE_WINDOW", False));
    // With an empty event mask the event goes to the client that created the window. Closing the
    // connection also sends the queued request. It only asks for the close, so a test has to wait
    // for the effect.
    event.xclient.data.l[1] = CurrentTime;
    ::XSendEvent(display, window.id, False, NoEventMask, &event);
    ::XCloseDisplay(display);
}
}
