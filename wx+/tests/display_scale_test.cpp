// ctest-labels: gui
#include "wx+/display_scale.h"

#include "kiv/dpi_scale.h"
#include "wx+/tests/xvfb_testutil.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <cstdlib>

using namespace kiv;

namespace
{
TEST(DisplayScale, withoutDisplayTheScaleStays)
{
    if (wxTheApp)
        GTEST_SKIP() << "the GUI layer already runs in this process";
    // Not a GUI process yet: GDK has no display.
    setDpiScaleFactor(1.25);
    measureDpiScaleFactor();
    EXPECT_EQ(getDpiScaleFactor(), 1.25);
    setDpiScaleFactor(1.0);
}

TEST(DisplayScale, measuredFromTheDesktopScale)
{
    ::setenv("GDK_SCALE", "2", 1); // read when GTK starts: this test program's display only
    if (!test::startTestDisplay())
        GTEST_SKIP() << "no Xvfb";
    measureDpiScaleFactor();
    EXPECT_DOUBLE_EQ(getDpiScaleFactor(), 2.0);
    setDpiScaleFactor(1.0);
}
}
