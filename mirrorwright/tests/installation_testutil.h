// The real Mirrorwright_x64 run as a process from a temporary installed copy: <tmp>/Bin holds hard
// links (or copies) of the built program and its window library, Resources/ is linked beside it and an Uninstall marker makes
// it an installed copy, so its configuration folder is <tmp>/cfg/Mirrorwright and the build tree is
// never written. The child gets a home and XDG folders of its own, no display (or this process's,
// where asked), no session bus, /dev/null as input, its standard output and standard error in
// separate files, and as system bus a private dbus-daemon with a fake logind when one can be started.
#pragma once

#include "base/config/global_config.h"
#include "base/db/dir_lock.h"
#include "base/config/job_config.h"
#include "kiv/tests/logind_testutil.h"
#include "kiv/tests/sandbox_testutil.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace mrq::test
{
struct ProcessResult
{
    int exitCode = -1; // 128 + signal for a child ended by a signal; -1: did not end in time
    std::string out;
    std::string err;
};

// An error the fake logind answers every power call with: name and message.
struct LogindFailure
{
    std::string name;
    std::string message;
};

class TestInstallation
{
public:
    explicit TestInstallation(const std::optional<LogindFailure>& logindFailure = std::nullopt);
    ~TestInstallation();

    std::string operator/(const std::string& name) const { return tmp_ / name; }
    const std::string& path() const { return tmp_.path(); }
    std::string configFolder() const { return tmp_ / "cfg/Mirrorwright"; }
    std::string logFolder() const { return configFolder() + "/Logs"; }

    // The fake logind on the child's system bus; null where no dbus-daemon can be started here.
    kiv::test::FakeLogind* logind() { return busStarted_ ? &logind_ : nullptr; }

    // Extra "NAME=value" entries of the child's environment (such as "TZ=Asia/Kolkata").
    std::vector<std::string> extraEnvironment;
    // Under root the child runs as nobody, so that modes bind it; everything below the installation
    // is then made writable for everyone first (a test takes rights away afterwards).
    bool unprivileged = false;
    // The program started in place of the copy in Bin/ (such as a launcher of a real installation).
    std::string program;
    // The child starts without standard error (a service started without one).
    bool withoutStandardError = false;
    // The child shows its windows on this process's display: DISPLAY and the GTK settings a private
    // display of the tests sets (wx+/private_display.h).
    bool withDisplay = false;
    pid_t pid() const { return pid_; }

    // A job over two folders, Mirror variant, auto-close, stop at the first error.
    MwrBatchConfig makeJob(const std::string& left, const std::string& right) const;
    std::string writeJob(const std::string& name, const MwrBatchConfig& job) const;
    // Global settings with text logs, so tests read the log as it is.
    GlobalConfig makeGlobalConfig() const;
    void writeGlobalConfig(const GlobalConfig& cfg, const std::string& filePath) const;
    GlobalConfig readGlobalConfig(const std::string& filePath) const;

    // For an unprivileged child under root: every folder 0777, every file 0666 but the program.
    void openToEveryone() const;

    // Runs the program to its end (30 s at most).
    ProcessResult run(const std::vector<std::string>& arguments);

    // The same in two steps, for signals in between.
    void start(const std::vector<std::string>& arguments);
    void signal(int number) const;
    ProcessResult wait(std::chrono::seconds limit = std::chrono::seconds(30));
    std::string stderrSoFar() const;

    // The text of every log file in the folder, in name order.
    std::vector<std::string> logFiles(const std::string& folder) const;
    // Files and folders below the folder, as relative paths with their content ("a/b.txt=text").
    std::vector<std::string> folderContent(const std::string& folder) const;

private:
    kiv::test::TempFolder tmp_;
    kiv::test::FakeLogind logind_;
    bool busStarted_ = false;
    pid_t pid_ = -1;
    int runNumber_ = 0;
};

// Polls up to 10 s.
bool waitFor(const std::function<bool()>& condition);

// Another run's lock on a folder, held by this process until the object ends: a run of the program
// on that folder waits for it.
class ForeignLock
{
public:
    explicit ForeignLock(const std::string& folder);
    ~ForeignLock();
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    // True once a run reads the lock (it waits for it then); false after 10 s.
    bool waitUntilARunWaits() const;

private:
    std::unique_ptr<DirLock> lock_;
    std::string lockFile_;
    int inotifyFd_ = -1;
};

// The top windows of the display in DISPLAY (a private display of the tests), found with xwininfo,
// read with xprop and closed as the window manager closes them (WM_DELETE_WINDOW).
struct TopWindow
{
    unsigned long id = 0;
    std::string title;
};
std::string windowTree();
// DISPLAY and the GTK settings of this process's private display, as "NAME=value" entries for a child.
std::vector<std::string> displayEnvironment();
// The named windows whose title holds the text.
std::vector<TopWindow> windowsTitled(const std::string& titlePart);
// Mirrorwright's main windows: the titles naming the program but for its popups without parent
// ("Mirrorwright – …") and the toolkit's leader window.
std::vector<TopWindow> mainWindows();
// The first window titled with the text (a main window for an empty text); up to 30 s, for the slow
// start of a sanitizer build.
std::optional<TopWindow> waitForWindow(const std::string& titlePart);
// The window's WM_CLASS line as xprop prints it, once the window has one.
std::string windowClass(const TopWindow& window);
inline constexpr char programClass[] = "WM_CLASS(STRING) = \"Tobrin.Mirrorwright\", \"Tobrin.Mirrorwright\"\n";
// True once the window manager shows the window (WM_STATE Normal).
bool waitUntilShown(const TopWindow& window);
// What the window manager sends when the user clicks the close box.
void closeWindow(const TopWindow& window);
}
