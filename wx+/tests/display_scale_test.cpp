#include "wx+/display_scale.h"

#include "kiv/dpi_scale.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace
{
TEST(DisplayScale, withoutDisplayTheScaleStays)
{
    // Not a GUI process: GDK has no display.
    setDpiScaleFactor(1.25);
    measureDpiScaleFactor();
    EXPECT_EQ(getDpiScaleFactor(), 1.25);
    setDpiScaleFactor(1.0);
}
}
