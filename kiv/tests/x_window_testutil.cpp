/*
 * Starts a private Xvfb, finds windows on a display by title and presses keys in them. BareXServer
 * learns the display number from the server through a pipe, and an XClient opened with that name
 * searches the window tree, polling until a window is viewable. A key is sent only after the
 * server has confirmed the focus. The X error handler is shared by the whole process, so XClient
 * swaps it while connected and puts the earlier one back. A server should be declared before its
 * clients, so that it is destroyed after them.
 */
#include "kiv/tests/x_window_testutil.h"

#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kiv::test
{
namespace
{
constexpr auto POLL_STEP = std::chrono::milliseconds(20);

// Xlib's default handler ends the process on an error such as BadWindow. With this one, a failed
// request shows only in the return values, which the callers therefore have to check.
int ignoreError(Display*, XErrorEvent*) { return 0; }

// Kept outside the class because Xlib has one handler per process, not per display. A second
// client opened meanwhile would store ignoreError here and lose the real one.
XErrorHandler previousErrorHandler = nullptr;

std::string titleOf(Display* display, Window window)
{
    const Atom utf8 = ::XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The 4096 counts 32-bit units, so up to 16384 bytes are read; with format 8, count is in
    // bytes. A window without the property still gives Success, but with type None, and so falls
    // through to the older name.
    if (::XGetWindowProperty(display, window, ::XInternAtom(display, "_NET_WM_NAME", False), 0, 4096, False, utf8, &type, &format, &count,
                             &after, &data) == Success &&
        data && type == utf8 && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    else if (char* name = nullptr; ::XFetchName(display, window, &name) && name)
    {
        title = name;
        ::XFree(name);
    }
    // Done after both branches, since a property of another type or format can leave a buffer as
    // well.
    if (data)
        ::XFree(data);
    return title;
}

// Searches depth first and stops at the first match. Going below the top level matters because a
// window manager may put a window inside a frame of its own.
std::optional<Window> findBelow(Display* display, Window parent, const std::string& title)
{
    Window root = None, parentOfParent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    // A window can vanish between being listed and being queried; that ends only this branch, and
    // the caller goes on with the siblings.
    if (!::XQueryTree(display, parent, &root, &parentOfParent, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i)
    {
        XWindowAttributes attributes{};
        // The children of an unviewable window are unviewable too.
        if (!::XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        if (titleOf(display, children[i]) == title)
            found = children[i];
        else
            found = findBelow(display, children[i], title);
    }
    if (children)
        ::XFree(children);
    return found;
}
}

BareXServer::BareXServer()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    pid_ = ::fork();
    // The child leaves through execl or _exit, so it never runs the test's own code or
    // destructors; 127 is the shell's code for a command not found.
    if (pid_ == 0)
    {
        ::dup2(fds[1], 3);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDERR_FILENO);
        ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1024x768x24", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    char number[32] = {};
    ssize_t got = 0;
    // The number may arrive in pieces, so reading goes on to the newline. If Xvfb cannot start,
    // read returns 0 once no write end is open, which is why the parent closes its own first.
    for (ssize_t n; got < static_cast<ssize_t>(sizeof(number) - 1) && (n = ::read(fds[0], number + got, sizeof(number) - 1 - got)) > 0;)
    {
        got += n;
        if (number[got - 1] == '\n')
            break;
    }
    ::close(fds[0]);
    // The newline is dropped: "99\n" has got == 3 and gives ":99". Without a digit before it the
    // name stays empty, which tells the caller that no server started.
    if (got > 1)
        name_ = ":" + std::string(number, static_cast<size_t>(got - 1));
}

BareXServer::~BareXServer()
{
    // The check matters: after a failed pipe or fork pid_ is -1, and kill(-1) would signal every
    // process the user may signal.
    if (pid_ > 0)
    {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

XClient::XClient(const std::string& displayName) : display_(::XOpenDisplay(displayName.c_str()))
{
    if (display_)
        previousErrorHandler = ::XSetErrorHandler(ignoreError);
}

XClient::~XClient()
{
    // Closing comes first, because it can still deliver errors of earlier requests, and these
    // should reach ignoreError.
    if (display_)
    {
        ::XCloseDisplay(display_);
        ::XSetErrorHandler(previousErrorHandler);
    }
}

std::optional<XWindowId> XClient::findShownWindow(const std::string& title)
{
    if (!display_)
        return std::nullopt;
    ::XSync(display_, False);
    return findBelow(display_, DefaultRootWindow(display_), title);
}

std::optional<XWindowId> XClient::waitForShownWindow(const std::string& title, const std::function<bool()>& keepWaiting)
{
    // The search comes before the checks, so there is at least one look even when keepWaiting
    // answers false at once.
    for (const auto deadline = std::chrono::steady_clock::now() + X_STEP_TIME_LIMIT;; std::this_thread::sleep_for(POLL_STEP))
    {
        if (const std::optional<XWindowId> window = findShownWindow(title))
            return window;
        // An empty std::function, the default, would throw if called, so it is tested first and
        // means waiting until the deadline.
        if (std::chrono::steady_clock::now() >= deadline || (keepWaiting && !keepWaiting()))
            return std::nullopt;
    }
}

testing::AssertionResult XClient::pressKey(XWindowId window, const std::string& keyName)
{
    if (!display_)
        return testing::AssertionFailure() << "no connection to the display";
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!::XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor))
        return testing::AssertionFailure() << "the display has no XTest extension";
    const KeySym symbol = ::XStringToKeysym(keyName.c_str());
    // X keycodes start at 8, so 0 can stand for both an unknown name and a key missing from this
    // keyboard.
    const KeyCode code = symbol == NoSymbol ? 0 : ::XKeysymToKeycode(display_, symbol);
    if (code == 0)
        return testing::AssertionFailure() << "the display has no key \"" << keyName << "\"";

    // Keys go where the focus is; a window manager, if any, may still be moving it when the window
    // shows, so the focus is asked for until the server reports it there.
    for (const auto deadline = std::chrono::steady_clock::now() + X_STEP_TIME_LIMIT;; std::this_thread::sleep_for(POLL_STEP))
    {
        ::XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        ::XSync(display_, False);
        Window focus = None;
        int revertTo = 0;
        ::XGetInputFocus(display_, &focus, &revertTo);
        // XSetInputFocus reports no failure itself, and its error for an unviewable window is
        // ignored, so only asking back shows whether it worked.
        if (focus == window)
            break;
        // A window that no longer exists fails here at once instead of using up the whole time
        // limit.
        if (XWindowAttributes attributes{}; !::XGetWindowAttributes(display_, window, &attributes))
            return testing::AssertionFailure() << "window " << window << " went away before \"" << keyName << "\" could be pressed in it";
        if (std::chrono::steady_clock::now() >= deadline)
            return testing::AssertionFailure() << "window " << window << " did not take the keyboard focus for \"" << keyName << "\"";
    }
    ::XTestFakeKeyEvent(display_, code, True, CurrentTime);
    ::XTestFakeKeyEvent(display_, code, False, CurrentTime);
    ::XSync(display_, False);
    // Success means the server has processed the press and release, not that the window's owner
    // has read them yet.
    return testing::AssertionSuccess();
}
}
