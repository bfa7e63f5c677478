// ctest-labels: gui
#include "wx+/display_scale.h"

#include "kiv/dpi_scale.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdlib>

using namespace kiv;

namespace
{
// Read when GTK starts, before the first test: this program's display only.
const bool desktopScaled = ::setenv("GDK_SCALE", "2", 1) == 0;

TEST(DisplayScale, followsTheTextResolutionAlone)
{
    ASSERT_TRUE(desktopScaled);
    measureDpiScaleFactor();
    EXPECT_DOUBLE_EQ(getDpiScaleFactor(), 1.0); // GDK's window scale counts already

    g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", 144 * 1024, nullptr);
    measureDpiScaleFactor();
    EXPECT_DOUBLE_EQ(getDpiScaleFactor(), 1.5);
    setDpiScaleFactor(1.0);
}
}
