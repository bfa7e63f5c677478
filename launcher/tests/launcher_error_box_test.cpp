// ctest-labels: gui
// A launch error where standard error reaches no one (a start from the desktop leaves it on
// /dev/null) also comes in a box "<program> – Error" that holds the launcher until it is closed; from a
// terminal or a script, where standard error is read, there is no box. The display is an X server of
// the test's own without a window manager.
#include "launcher/tests/launcher_testutil.h"

#include "kiv/tests/x_window_testutil.h"

#include <gtest/gtest.h>

using namespace mrq::test;
using kiv::test::X_STEP_TIME_LIMIT;

namespace
{
class LauncherErrorBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kiv::test::exists("/usr/bin/Xvfb")) << "Xvfb is not installed";
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        x = std::make_unique<kiv::test::XClient>(display.name());
        ASSERT_TRUE(x->connected()) << "cannot connect to " << display.name();
    }

    // GTK without the session's settings store and accessibility bus, which a test has not.
    std::vector<std::string> desktopEnvironment(const Layout& layout) const
    {
        return {"DISPLAY=" + display.name(), "HOME=" + layout.tmp.path(), "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"};
    }

    kiv::test::BareXServer display;
    std::unique_ptr<kiv::test::XClient> x;
};
}

TEST_F(LauncherErrorBox, aMissingBuildStartedFromTheDesktopIsShownInABoxUntilClosed)
{
    const struct
    {
        const char* launcher;
        const char* program;
    } cases[] = {{MW_LAUNCHER_PATH, "Mirrorwright"}, {MW_NIGHTWATCHER_LAUNCHER_PATH, "Nightwatcher"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.program);
        Layout layout;
        placeLayout(layout, c.launcher, c.program, {}); // Bin/ holds no build
        StartedProcess launcher({"/bin/sh", "-c", "exec \"$0\" 2>/dev/null", layout.launcher}, desktopEnvironment(layout));

        const std::optional<kiv::test::XWindowId> box =
            x->waitForShownWindow(std::string(c.program) + " \u2013 Error", [&] { return launcher.running(); });
        ASSERT_TRUE(box) << "no error box appeared";
        EXPECT_TRUE(launcher.running()); // the box waits for the user
        ASSERT_TRUE(x->pressKey(*box, "Return"));
        const std::optional<RunResult> run = launcher.waitForEnd(X_STEP_TIME_LIMIT);
        ASSERT_TRUE(run) << "the box did not close on Return";
        EXPECT_TRUE(run->exited(4)) << run->waitStatus;
    }
}

TEST_F(LauncherErrorBox, aReadStandardErrorGetsTheErrorWithoutABox)
{
    Layout layout;
    placeLayout(layout, MW_LAUNCHER_PATH, "Mirrorwright", {});
    StartedProcess launcher({layout.launcher}, desktopEnvironment(layout)); // standard error: a file
    const std::optional<RunResult> run = launcher.waitForEnd(X_STEP_TIME_LIMIT);
    ASSERT_TRUE(run) << "the launcher waits, for a box no one needs: " << (x->findShownWindow("Mirrorwright \u2013 Error") ? "shown" : "none shown");
    EXPECT_TRUE(run->exited(4)) << run->waitStatus;
    EXPECT_TRUE(run->errors.starts_with("Error: Cannot start " + layout.bin("Mirrorwright_x64") + "\n")) << run->errors;
}
