/*
 * Gives the test process its own X server and a wxWidgets started on it. The server is forked
 * first and reports its display number through a pipe; only then is DISPLAY set, which wxWidgets
 * needs when it connects. The server's process id is kept so that it can be stopped and reaped at
 * exit.
 */
#include "wx+/tests/xvfb_testutil.h"

#include <wx/app.h>
#include <wx/init.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The GUI layer's libraries keep caches for the life of the process (fonts, the session bus, GTK's
// start-up): the leak checker of the sanitizer build is told to look past them in window tests.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libgtk-3.so\nleak:libgdk-3.so\n"
           "leak:libpango\nleak:libcairo.so\nleak:libgobject-2.0.so\n";
}

namespace kiv::test
{
namespace
{
pid_t xvfbPid = -1;

void stopXvfb()
{
    if (xvfbPid > 0)
    {
        ::kill(xvfbPid, SIGTERM);
        ::waitpid(xvfbPid, nullptr, 0);
        xvfbPid = -1;
    }
}

bool startXvfb()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    // This blocks until the server has written its number and a newline. If the server cannot be
    // run, the child exits and the pipe ends, which leaves the number empty; that works only
    // because the parent has closed its own writing end.
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.empty())
    {
        ::waitpid(pid, nullptr, 0);
        return false;
    }
    xvfbPid = pid;
    std::atexit(stopXvfb);
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    return true;
}
}

bool startTestDisplay()
{
    // The static runs the start once and keeps a failure as well, so later calls do not try again.
    static const bool started = [] {
        if (!startXvfb())
            return false;
        static int argc = 1;
        static char name[] = "gui-test";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp());
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return started;
}
}
