// ctest-labels: gui
#include "wx+/display_scale.h"

#include "kiv/dpi_scale.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kiv;

namespace
{
// Read when GTK starts, before the first test: this program's display only.
const bool desktopScaled = ::setenv("GDK_SCALE", "2", 1) == 0;

TEST(DisplayScale, measuredFromTheDesktopScale)
{
    ASSERT_TRUE(desktopScaled);
    measureDpiScaleFactor();
    EXPECT_DOUBLE_EQ(getDpiScaleFactor(), 2.0);
    setDpiScaleFactor(1.0);
}
}
