// ctest-labels: gui
#include "ui/progress/tray_icon.h"

#include "kiv/dpi_scale.h"
#include "kiv/tests/status_notifier_testutil.h"
#include "wx+/image_resources.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

using kiv::test::FakeNotificationArea;
using mrq::MwrTrayIcon;

namespace
{
// Checks the tray icon from the desktop's side: a fake notification area reads what the tray
// publishes and sends it clicks, while two counters record the callbacks that come back. Replies,
// signals and callbacks arrive through the event loop, so the tests pump events until a condition
// holds. The icon images must be loaded before a tray or an expected picture is made.
class TrayIcon : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A fixed scale keeps the 16-pixel icon at 16 pixels on any display.
        kiv::setDpiScaleFactor(1.0);
        kiv::loadImageResources(kiv::PathString(MW_BINARY_DIR "/Resources/Icons.zip"));
    }
    static void TearDownTestSuite() { kiv::releaseImageResources(); }

    template <class T>
    static T await(std::future<T> future)
    {
        EXPECT_TRUE(kiv::pumpEventsUntil([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return future.get();
    }

    std::unique_ptr<MwrTrayIcon> makeTray()
    {
        return std::make_unique<MwrTrayIcon>([this] { ++resumeRequests; }, [this] { ++hostGoneReports; });
    }

    int resumeRequests = 0;
    int hostGoneReports = 0;
};

// Builds the expected picture with a fresh ProgressIcon, so it does not depend on what the tray
// painted before.
kiv::IconPixmap painted(double fraction)
{
    mrq::ProgressIcon icon(kiv::loadImage("start_sync", 16));
    return mrq::toIconPixmap(icon.paintProgressIntoIcon(fraction));
}
}

TEST_F(TrayIcon, ShowsTheRunsProgressAndToolTip)
{
    FakeNotificationArea area(true, true);
    EXPECT_TRUE(MwrTrayIcon::available());
    auto tray = makeTray();
    ASSERT_EQ(area.registeredItems().size(), 1u);
    const std::string item = area.registeredItems()[0];

    FakeNotificationArea::ItemState state = await(area.readItem(item));
    EXPECT_EQ(state.toolTip, "Mirrorwright");
    ASSERT_EQ(state.icons.size(), 1u);
    EXPECT_EQ(state.icons[0].width, 16);
    // Before any progress is set, the icon is the fully painted one.
    EXPECT_EQ(state.icons[0], painted(1.0));

    // The first picture and tool tip are signalled too; signals of one item arrive in order.
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return area.signalCount("NewToolTip") == 1; }));
    EXPECT_EQ(area.signalCount("NewIcon"), 1);
    tray->setProgress(0.5);
    tray->setProgress(0.5 + 1.0 / 1024); // the same pixels: no new picture
    tray->setToolTip(L"Synchronizing... 50%");
    // The tool tip was set last, so once its second signal is here any picture signal before it
    // has arrived too. The two pictures are the first one and the one for 0.5.
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return area.signalCount("NewToolTip") == 2; }));
    EXPECT_EQ(area.signalCount("NewIcon"), 2);
    state = await(area.readItem(item));
    EXPECT_EQ(state.toolTip, "Synchronizing... 50%");
    EXPECT_EQ(state.icons, std::vector<kiv::IconPixmap>{painted(0.5)});
    EXPECT_EQ(state.menuEntries, (std::vector<std::pair<int, std::string>>{{1, "_Restore"}}));
}

TEST_F(TrayIcon, ClickAndRestoreAskForTheWindow)
{
    FakeNotificationArea area(true, true);
    auto tray = makeTray();
    const std::string item = area.registeredItems().at(0);
    await(area.activate(item));
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return resumeRequests == 1; }));
    await(area.clickMenuEntry(item, "_Restore"));
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return resumeRequests == 2; }));

    tray.reset();
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return area.registeredItems().empty(); }));
    // Removing the tray oneself must not count as the notification area going away.
    EXPECT_EQ(hostGoneReports, 0);
}

TEST_F(TrayIcon, ANotificationAreaThatGoesOrIsMissingAsksForTheWindow)
{
    {
        FakeNotificationArea area(true, true);
        auto tray = makeTray();
        // Gives a wrong early report time to arrive before the count is checked.
        kiv::pumpEventsFor(std::chrono::milliseconds(100));
        EXPECT_EQ(hostGoneReports, 0);
        area.unregisterHost();
        EXPECT_TRUE(kiv::pumpEventsUntil([&] { return hostGoneReports == 1; }));
    }
    FakeNotificationArea noWatcher(false, false);
    EXPECT_FALSE(MwrTrayIcon::available());
    auto tray = makeTray(); // the window minimises only, but a tray made anyway must not leave it hidden
    // The count carries on from the block above, so 2 means one report from this tray.
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return hostGoneReports == 2; }));
    tray->setProgress(0.3);

    // The report is delivered through the event loop, so a tray destroyed before events are pumped
    // must drop it; the count stays at 2.
    makeTray().reset(); // gone before its report runs: nothing is called
    kiv::pumpEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(hostGoneReports, 2);
    EXPECT_EQ(resumeRequests, 0);
}
