/*
 * Starts a program and measures the time until its window has answered two _NET_WM_PING messages,
 * the second of which marks the first idle. The constructor opens an X connection of its own and
 * listens on the root window; each call of measureFirstIdle then finds the program's window
 * through the window manager's client list, waits until it is viewable and pings it. This needs a
 * window manager that keeps _NET_CLIENT_LIST and a program that sets _NET_WM_PID. The Xlib struct
 * holds the connection and the ping counter, which starts measured one after another share.
 */
#include "bench/gui/bench_startup_window.h"

#include "kiv/child_watchdog.h"
#include "kiv/sys_error.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mwbench
{
namespace
{
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// For one whole start, from the launch to the second answer, not for each step.
constexpr auto startLimit = 60s;

// A window of the program may go at any moment (a splash, a program that ends): the calls on it
// fail, which must not end the bench, as Xlib's own handler would.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The exit code of an ended child as the shell shows it (128 + signal); nullopt while it runs.
std::optional<int> endedWith(pid_t pid)
{
    // waitpid gives 0 while the child runs and -1 on an error; both come back as nullopt. A found
    // exit also reaps the child, so its pid must not be used afterwards. A child ended by SIGTERM
    // (15) gives 143.
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) != pid)
        return std::nullopt;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Asks the child to end, looks every 10 ms for up to 10 s, then kills it. SIGKILL cannot be
// ignored, so the last, blocking waitpid returns. The child must not have been reaped before, as
// its pid could then belong to another process.
void endChild(pid_t pid)
{
    ::kill(pid, SIGTERM);
    for (const auto deadline = Clock::now() + 10s; Clock::now() < deadline; std::this_thread::sleep_for(10ms))
        if (endedWith(pid))
            return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}
}

struct StartWatch::Xlib
{
    Display* display = nullptr;
    XErrorHandler previousErrorHandler = nullptr;
    Window root = 0;
    Atom clientList = 0;
    Atom wmPid = 0;
    Atom wmProtocols = 0;
    Atom wmPing = 0;
    Atom wmName = 0;
    Atom utf8String = 0;
    // Counts on over all starts of this StartWatch, so each ping has a number of its own.
    long pingStamp = 0;

    // Gives nullopt when the window is gone, or the property is missing or of another type.
    std::optional<unsigned long> cardinalOf(Window window, Atom property) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        std::optional<unsigned long> value;
        // Xlib hands over items of format 32 as an array of long, 8 bytes each on 64-bit Linux, so
        // the cast has to be to unsigned long and not to a 32-bit type.
        if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data) == Success &&
            data && count == 1 && format == 32)
            value = *reinterpret_cast<unsigned long*>(data);
        // Freed apart from the check above, because Xlib may also hand over a buffer when the
        // value does not pass it.
        if (data)
            XFree(data);
        return value;
    }

    // The managed window of the process, 0 while there is none.
    Window clientOf(pid_t pid) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        Window found = 0;
        if (XGetWindowProperty(display, root, clientList, 0, 4096, False, XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
            data && format == 32)
        {
            const auto* windows = reinterpret_cast<const Window*>(data);
            // A window without a process id gives nullopt, which equals no number, so it is passed
            // over. The first match in the list wins.
            for (unsigned long i = 0; i < count && !found; ++i)
                if (cardinalOf(windows[i], wmPid) == static_cast<unsigned long>(pid))
                    found = windows[i];
        }
        if (data)
            XFree(data);
        return found;
    }

    // The length is counted in units of 4 bytes, so up to 4096 bytes of UTF-8 are read. The title
    // is empty when the property is missing.
    std::string titleOf(Window window) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(display, window, wmName, 0, 1024, False, utf8String, &type, &format, &count, &remaining, &data) == Success &&
            data && format == 8)
            title.assign(reinterpret_cast<const char*>(data), count);
        if (data)
            XFree(data);
        return title;
    }

    // Viewable means that the window and all its ancestors are mapped. For a window that has gone
    // the call fails and the answer is false.
    bool isViewable(Window window) const
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    }

    // The counter stands where the protocol has a timestamp; the program sends it back unchanged.
    // The flush gets the message out at once instead of leaving it in Xlib's buffer.
    void sendPing(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = wmProtocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(wmPing);
        event.xclient.data.l[1] = ++pingStamp;
        event.xclient.data.l[2] = static_cast<long>(window);
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }

    // The program answers by sending the message back to the root window.
    bool isPingAnswer(const XEvent& event, Window window) const
    {
        // Only the latest ping counts: once number 2 is sent, a late answer carrying 1 is ignored.
        return event.type == ClientMessage && event.xclient.message_type == wmProtocols && event.xclient.format == 32 &&
               static_cast<Atom>(event.xclient.data.l[0]) == wmPing && event.xclient.data.l[1] == pingStamp &&
               static_cast<Window>(event.xclient.data.l[2]) == window;
    }
};

StartWatch::StartWatch(const std::string& displayName) : x_(new Xlib)
{
    x_->display = XOpenDisplay(displayName.c_str());
    if (!x_->display)
    {
        // The destructor does not run for a constructor that throws, so the struct is freed by
        // hand.
        delete x_;
        throw std::runtime_error("cannot open the display " + displayName);
    }
    // The handler applies to the whole process, not just this connection; the old one is kept for
    // the destructor to put back.
    x_->previousErrorHandler = XSetErrorHandler(ignoreXError);
    x_->root = DefaultRootWindow(x_->display);
    x_->clientList = XInternAtom(x_->display, "_NET_CLIENT_LIST", False);
    x_->wmPid = XInternAtom(x_->display, "_NET_WM_PID", False);
    x_->wmProtocols = XInternAtom(x_->display, "WM_PROTOCOLS", False);
    x_->wmPing = XInternAtom(x_->display, "_NET_WM_PING", False);
    x_->wmName = XInternAtom(x_->display, "_NET_WM_NAME", False);
    x_->utf8String = XInternAtom(x_->display, "UTF8_STRING", False);
    // Property changes: the window manager's client list; substructure: map events and ping answers.
    XSelectInput(x_->display, x_->root, PropertyChangeMask | SubstructureNotifyMask);
    // Waits until the server has handled the selection, so that no change of the client list is
    // missed once a program starts.
    XSync(x_->display, False);
}

StartWatch::~StartWatch()
{
    // Closed while ignoreXError is still in place, so that errors arriving during the close do not
    // end the process.
    XCloseDisplay(x_->display);
    XSetErrorHandler(x_->previousErrorHandler);
    delete x_;
}

StartWatch::FirstIdle StartWatch::measureFirstIdle(const ProgramLaunch& launch)
{
    const std::string& name = launch.argv[0];
    XSync(x_->display, True); // nothing left from an earlier program

    // Taken before the launch, so creating the process is part of the measured time.
    const Clock::time_point start = Clock::now();
    const pid_t pid = startProgram(launch);
    std::optional<kiv::ChildWatchdog> tie; // the child ends with the bench, however that ends
    try
    {
        tie.emplace(pid);
    }
    catch (const kiv::SysError&)
    {
        endChild(pid);
        throw std::runtime_error("cannot tie " + name + " to the bench");
    }

    Window client = 0;
    bool pinged = false;
    int answers = 0;
    // The list is read once at the start and then only after it has changed, which spares a round
    // trip per listed window on every turn.
    bool lookForClient = true;
    for (;;)
    {
        if (!client && lookForClient)
        {
            client = x_->clientOf(pid);
            lookForClient = false;
            // Map events of the window itself now wake the poll below, and the next turn checks
            // again whether it is viewable.
            if (client)
                XSelectInput(x_->display, client, StructureNotifyMask);
        }
        if (client && !pinged && x_->isViewable(client))
        {
            x_->sendPing(client);
            pinged = true;
        }
        // The queue is emptied before the poll: events Xlib has already read no longer make the
        // socket readable, so the poll would sleep past them.
        while (XPending(x_->display) > 0)
        {
            XEvent event{};
            XNextEvent(x_->display, &event);
            if (pinged && x_->isPingAnswer(event, client))
            {
                // The first answer comes from the loop's first turn, before the idle work that
                // follows it; a ping sent then is answered once that work is done.
                if (++answers == 1)
                {
                    x_->sendPing(client);
                    continue;
                }
                // The time is fixed before the title is read and the program is ended, so neither
                // adds to it.
                const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                FirstIdle result{seconds, x_->titleOf(client)};
                endChild(pid);
                return result;
            }
            if (event.type == PropertyNotify && event.xproperty.atom == x_->clientList)
                lookForClient = true;
        }
        // endedWith has already reaped the child here, so endChild must not follow. A crash with
        // signal 11 is reported as exit code 139.
        if (const std::optional<int> exitCode = endedWith(pid))
            throw std::runtime_error(name + " ended with exit code " + std::to_string(*exitCode) + " before its window was open and idle");
        if (Clock::now() - start > startLimit)
        {
            endChild(pid);
            throw std::runtime_error(name + (client ? " did not answer on its window" : " opened no window") + " within " +
                                     std::to_string(startLimit.count()) + " s");
        }
        // Wakes on X traffic, or after 20 ms at the latest, so that the program's end and the time
        // limit are noticed even when no event comes.
        pollfd connection{ConnectionNumber(x_->display), POLLIN, 0};
        ::poll(&connection, 1, 20);
    }
}
}
