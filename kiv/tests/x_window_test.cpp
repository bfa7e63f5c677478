// ctest-labels: gui
// The window steps of the tests that drive another process's windows: a window counts as there only
// once the server shows it, a key reaches the window it is meant for on a server without a window
// manager, and a child whose step failed is ended with its guard.
#include "kiv/tests/child_process_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/tests/x_window_testutil.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace kiv::test;

namespace
{
// A window of the test's own on the server, with a title, that records the keys pressed in it.
class KeyWindow
{
public:
    KeyWindow(const std::string& displayName, const std::string& title) : display_(::XOpenDisplay(displayName.c_str()))
    {
        if (!display_)
            return;
        window_ = ::XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, 200, 100, 0, 0, 0);
        ::XStoreName(display_, window_, title.c_str());
        ::XSelectInput(display_, window_, KeyPressMask | StructureNotifyMask);
        ::XSync(display_, False);
    }
    ~KeyWindow()
    {
        if (display_)
            ::XCloseDisplay(display_);
    }
    KeyWindow(const KeyWindow&) = delete;
    KeyWindow& operator=(const KeyWindow&) = delete;

    bool opened() const { return display_ != nullptr; }
    XWindowId id() const { return window_; }
    void map()
    {
        ::XMapWindow(display_, window_);
        ::XSync(display_, False);
    }

    // The key names pressed in the window so far.
    std::vector<std::string> keysPressed()
    {
        ::XSync(display_, False);
        while (::XPending(display_))
        {
            XEvent event{};
            ::XNextEvent(display_, &event);
            if (event.type == KeyPress)
                keys_.emplace_back(::XKeysymToString(::XLookupKeysym(&event.xkey, 0)));
        }
        return keys_;
    }

private:
    Display* display_ = nullptr;
    Window window_ = None;
    std::vector<std::string> keys_;
};
}

TEST(XWindowSteps, aWindowIsFoundOnlyOnceShownAndTakesTheKeyWithoutAWindowManager)
{
    ASSERT_TRUE(exists("/usr/bin/Xvfb")) << "Xvfb is not installed";
    const BareXServer server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    XClient x(server.name());
    ASSERT_TRUE(x.connected());

    KeyWindow window(server.name(), "Select a folder");
    ASSERT_TRUE(window.opened());
    // Created but not mapped: a key sent now would find no window to take the focus.
    EXPECT_FALSE(x.findShownWindow("Select a folder"));
    EXPECT_FALSE(x.waitForShownWindow("Select a folder", [] { return false; }));

    window.map();
    const std::optional<XWindowId> found = x.waitForShownWindow("Select a folder");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, window.id());
    EXPECT_FALSE(x.findShownWindow("Select")); // the whole title, not a part

    ASSERT_TRUE(x.pressKey(*found, "Escape"));
    ASSERT_TRUE(x.pressKey(*found, "Return"));
    EXPECT_EQ(window.keysPressed(), (std::vector<std::string>{"Escape", "Return"}));
    EXPECT_FALSE(x.pressKey(*found, "NoSuchKeyName"));
    EXPECT_FALSE(x.pressKey(0x7ffffff, "Escape")); // no such window: fails at once, no wait
}

TEST(XWindowSteps, aGuardEndsItsChildWhenTheStepReturns)
{
    pid_t pid = -1;
    {
        ChildGuard child = startInChild([] {
            ::pause();
            return 0;
        });
        pid = child.pid();
        ASSERT_GT(pid, 0);
        EXPECT_FALSE(child.waitForEnd(std::chrono::milliseconds(50))); // still waiting for its answer
        EXPECT_TRUE(child.running());
    }
    EXPECT_NE(::kill(pid, 0), 0); // killed and reaped: no such process any more

    ChildGuard ending = startInChild([] { return 7; });
    const std::optional<int> status = ending.waitForEnd(X_STEP_TIME_LIMIT);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 7);
    EXPECT_FALSE(ending.running());
}
