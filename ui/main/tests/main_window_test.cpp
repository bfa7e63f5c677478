// ctest-labels: gui
// The main window's construction, event bindings, closing and start-up, on a real window.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

TEST(MainWindow, OpensAndCloses)
{
    test::MainWindowFixture fixture;
    ASSERT_NE(fixture.get(), nullptr);
    EXPECT_TRUE(fixture.window().IsShown());
    EXPECT_TRUE(fixture.close());
}
