/*
 * Starts Xvfb, reads the display number it chose from a pipe, points this process's environment at
 * that display and then starts openbox, which inherits the environment. The constructor returns
 * only after the window manager has announced itself. The order is fixed: each step needs the
 * result of the one before. Whatever fails once a child may be running goes through stop() before
 * the exception leaves.
 */
#include "wx+/private_display.h"

#include "kiv/sys_error.h"
#include "kiv/utf.h"
#include "wx+/toolkit_leak_suppressions.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program; it is passed on so that children see the variables
// set here.
extern char** environ;

// What runs on a private display (the window tests, the shot tool) starts the toolkit.
extern "C" const char* __lsan_default_suppressions() { return kiv::toolkitLeakSuppressions; }

namespace kiv
{
namespace
{
// Applies to each wait separately, so the two waits together can take about 40 seconds.
constexpr auto startTimeout = std::chrono::seconds(20);

// Starts a program found through PATH with its standard streams on /dev/null. A keepFd of 0 or
// more reaches the child as descriptor 3, -1 passes none. The caller has to end and reap the
// returned process.
pid_t spawnQuietly(const std::vector<std::string>& argv, int keepFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, 3); // clears close-on-exec on the copy
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // Returns the error number instead of setting errno, hence rv in the message.
    const int rv = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rv != 0)
        throw SysError(describeSystemError("posix_spawnp(" + argv[0] + ")", rv));
    return pid;
}

void endProcess(pid_t& pid)
{
    // Not just a shortcut: kill with -1 or 0 would signal a whole set of processes. Resetting pid
    // below makes a second call do nothing.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

// The number Xvfb writes once it accepts connections; empty when it ended or took too long.
std::string readDisplayNumber(int fd)
{
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    while (std::chrono::steady_clock::now() < deadline)
    {
        // Polls in slices of 100 ms so that the deadline is checked even while nothing arrives.
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0)
            continue;
        char c = 0;
        // Zero bytes mean that the write end is closed, so Xvfb has ended. Digits read so far are
        // dropped; "5", "7", newline gives "57".
        if (::read(fd, &c, 1) != 1)
            break;
        if (c == '\n')
            return number;
        number += c;
    }
    return {};
}

// A window manager announces itself with _NET_SUPPORTING_WM_CHECK on the root window.
bool waitForWindowManager(const std::string& displayName, pid_t wmPid)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return false;
    // False creates the atom if it does not exist yet, as the window manager may not have started
    // using it.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    bool found = false;
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    // waitpid with WNOHANG gives 0 while the child runs, so a window manager that dies ends the
    // wait before the deadline.
    while (!found && std::chrono::steady_clock::now() < deadline && ::waitpid(wmPid, nullptr, WNOHANG) == 0)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // A missing property also returns Success, with a count of 0; only a count above 0 shows
        // the announcement.
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining, &data) ==
                Success &&
            count > 0)
            found = true;
        if (data)
            XFree(data);
        if (!found)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
    return found;
}
}

PrivateDisplay::PrivateDisplay(const std::string& gtkTheme, ScreenSize screen)
{
    const std::string screenArg = std::to_string(screen.width) + 'x' + std::to_string(screen.height) + "x24";
    int fds[2];
    // Close-on-exec keeps both ends out of the children, except for the copy Xvfb gets as
    // descriptor 3.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw SysError(describeSystemError("pipe2", errno));
    try
    {
        xvfbPid_ = spawnQuietly({"Xvfb", "-displayfd", "3", "-screen", "0", screenArg, "-dpi", "96", "-nolisten", "tcp"}, fds[1]);
        xvfbTie_.emplace(xvfbPid_);
    }
    catch (const SysError&)
    {
        ::close(fds[0]);
        ::close(fds[1]);
        // A constructor that throws never reaches the destructor, so it has to clean up itself,
        // here and below.
        stop();
        throw;
    }
    ::close(fds[1]);
    // The parent's write end must be closed by now, or the read would never see the end of the
    // pipe when Xvfb dies.
    const std::string number = readDisplayNumber(fds[0]);
    ::close(fds[0]);
    if (number.empty())
    {
        stop();
        throw SysError(L"Xvfb did not report a display [Xvfb -displayfd]");
    }
    displayName_ = ":" + number;

    ::setenv("DISPLAY", displayName_.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("GDK_BACKEND", "x11", 1);
    ::setenv("GTK_THEME", gtkTheme.c_str(), 1);
    ::setenv("GTK_OVERLAY_SCROLLING", "0", 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);

    try
    {
        openboxPid_ = spawnQuietly({"openbox", "--sm-disable"}, -1);
        openboxTie_.emplace(openboxPid_);
    }
    catch (const SysError&)
    {
        stop();
        throw;
    }
    if (!waitForWindowManager(displayName_, openboxPid_))
    {
        stop();
        throw SysError(L"openbox did not take the display " + utfConvert<std::wstring>(displayName_) + L" [openbox --sm-disable]");
    }
}

PrivateDisplay::~PrivateDisplay()
{
    stop();
}

// Copes with a half-started object: empty ties and pids of -1 are skipped. The window manager goes
// before the server it is connected to, and each tie is dropped before its process is reaped.
void PrivateDisplay::stop()
{
    openboxTie_.reset();
    endProcess(openboxPid_);
    xvfbTie_.reset();
    endProcess(xvfbPid_);
}
}
