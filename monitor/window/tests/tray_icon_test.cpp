// ctest-labels: gui
// Nightwatcher's icon while it monitors: texts and menus of each mode, the dimmed picture's brightness,
// the icon on a fake notification area (tool tip, pictures, the flashing error, clicks and menu
// entries), the status window without a host, and the monitor's callbacks on an injected clock
// (Retry resumes at once, Cancel asks for the window, 15 s without a choice let the loop retry).
#include "monitor/window/tray_monitor.h"

#include "kiv/dpi_scale.h"
#include "kiv/tests/status_notifier_testutil.h"
#include "wx+/event_pump.h"
#include "wx+/gui_event_loop.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

using kiv::test::FakeNotificationArea;
using namespace nwt;

namespace
{
template <class T>
T await(std::future<T> future)
{
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return future.get();
}

class TrayIconTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        kiv::setDpiScaleFactor(1.0);
        kiv::loadImageResources(kiv::PathString(MW_BINARY_DIR "/Resources/Icons.zip"));
    }
    static void TearDownTestSuite() { kiv::releaseImageResources(); }
};

wxImage solidImage(int width, int height, unsigned char value, std::optional<std::vector<unsigned char>> alpha = std::nullopt)
{
    wxImage image(width, height);
    std::fill(image.GetData(), image.GetData() + 3 * width * height, value);
    if (alpha)
    {
        image.SetAlpha();
        std::copy(alpha->begin(), alpha->end(), image.GetAlpha());
    }
    return image;
}

// The brightness the dimmed picture is brought to: alpha-weighted with alpha, else plain; 0 when empty
// or transparent.
int meanBrightness(const wxImage& image)
{
    if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return 0;
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    const unsigned char* rgb = image.GetData();
    uint64_t weighted = 0, weights = 0;
    for (size_t i = 0; i < pixels; ++i)
    {
        const unsigned weight = image.HasAlpha() ? image.GetAlpha()[i] : 1;
        weighted += (uint64_t{rgb[3 * i]} + rgb[3 * i + 1] + rgb[3 * i + 2]) * weight;
        weights += weight;
    }
    return weights == 0 ? 0 : static_cast<int>(weighted / (3 * weights));
}

wxImage dimmedImage(const wxImage& image)
{
    return kiv::toGreyScale(image);
}

std::vector<std::string> labels(const FakeNotificationArea::ItemState& state)
{
    std::vector<std::string> result;
    for (const auto& [id, label] : state.menuEntries)
        result.push_back(label);
    return result;
}
}

TEST(TrayTexts, ToolTipsMenusAndClicksOfEachMode)
{
    EXPECT_EQ(trayToolTip(L"Weekly", trayStatusText(TrayMode::active, {})), L"Nightwatcher \u2013 Weekly\nDirectory monitoring active");
    EXPECT_EQ(trayToolTip(L"", trayStatusText(TrayMode::waiting, kiv::PathString("/media/usb"))),
              L"Nightwatcher\nWaiting until directory is available: \"/media/usb\"");
    EXPECT_EQ(trayStatusText(TrayMode::waiting, kiv::PathString("/home/kim/smb://kim:pa/ss w@nas/share")),
              L"Waiting until directory is available: \"/home/kim/smb://kim:***@nas/share\"");
    EXPECT_EQ(trayStatusText(TrayMode::error, {}), L"Error");

    const struct
    {
        TrayMode mode;
        std::wstring first;
        TrayRequest click;
    } modes[] = {
        {TrayMode::active, L"&Configure", TrayRequest::configure},
        {TrayMode::waiting, L"&Configure", TrayRequest::configure},
        {TrayMode::error, L"&Show error message", TrayRequest::showError},
    };
    for (const auto& m : modes)
    {
        const std::vector<TrayMenuEntry> menu = trayMenu(m.mode);
        ASSERT_EQ(menu.size(), 3u);
        EXPECT_EQ(menu[0].label, m.first);
        EXPECT_EQ(menu[0].request, m.click);
        EXPECT_EQ(menu[1].request, TrayRequest::none);
        EXPECT_EQ(menu[2].label, L"&Quit");
        EXPECT_EQ(menu[2].request, TrayRequest::quit);
        EXPECT_EQ(leftClickRequest(m.mode), m.click);
    }
}

TEST(TrayTexts, DimmedPictureIsNormalisedTo160)
{
    const struct
    {
        const char* name;
        wxImage image;
        int mean;
    } cases[] = {
        {"opaque dark", solidImage(2, 2, 40), 40},
        {"no alpha bright", solidImage(3, 1, 250), 250},
        {"alpha weights", [] {
             wxImage image = solidImage(2, 1, 0, std::vector<unsigned char>{255, 85});
             image.SetRGB(1, 0, 100, 100, 100); // (100 * 85) / (255 + 85) = 25
             return image;
         }(), 25},
        {"transparent", solidImage(2, 2, 90, std::vector<unsigned char>{0, 0, 0, 0}), 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(meanBrightness(c.image), c.mean) << c.name;
        if (c.mean != 0)
        {
            EXPECT_EQ(meanBrightness(dimmedImage(c.image)), 160) << c.name;
        }
    }
    EXPECT_EQ(meanBrightness(wxImage()), 0);

    // Grey with equal weights; the colours' differences stay.
    wxImage colours = solidImage(2, 1, 0);
    colours.SetRGB(0, 0, 30, 60, 90);
    colours.SetRGB(1, 0, 90, 120, 150);
    const wxImage dimmed = dimmedImage(colours);
    EXPECT_EQ(dimmed.GetRed(0, 0), dimmed.GetBlue(0, 0));
    EXPECT_EQ(dimmed.GetRed(1, 0) - dimmed.GetRed(0, 0), 60);
    EXPECT_EQ(meanBrightness(dimmed), 160);
}

TEST_F(TrayIconTest, NotificationAreaShowsModesAndTakesClicks)
{
    FakeNotificationArea area(true, true);
    TrayIcon tray(L"Weekly", kiv::guiEventLoop());
    EXPECT_EQ(tray.statusWindow(), nullptr);
    ASSERT_EQ(area.registeredItems().size(), 1u);
    const std::string item = area.registeredItems()[0];

    const wxImage base = kiv::loadImage("start_nwt", 16);
    ASSERT_TRUE(base.IsOk());
    FakeNotificationArea::ItemState state = await(area.readItem(item));
    EXPECT_EQ(state.toolTip, "Nightwatcher \u2013 Weekly\nDirectory monitoring active");
    EXPECT_EQ(state.icons, std::vector<kiv::IconPixmap>{kiv::toIconPixmap(base)});
    EXPECT_EQ(labels(state), (std::vector<std::string>{"_Configure", "", "_Quit"}));

    tray.setMode(TrayMode::waiting, kiv::PathString("/media/usb"));
    state = await(area.readItem(item));
    EXPECT_EQ(state.toolTip, "Nightwatcher \u2013 Weekly\nWaiting until directory is available: \"/media/usb\"");
    EXPECT_EQ(state.icons, std::vector<kiv::IconPixmap>{kiv::toIconPixmap(dimmedImage(base))});

    // The error flashes: the first tick shows the dimmed picture, the next the normal one.
    tray.setMode(TrayMode::error, {});
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return tray.toolTip() == L"Nightwatcher \u2013 Weekly\nError"; }));
    const kiv::IconPixmap firstFlash = kiv::toIconPixmap(tray.shownImage());
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return kiv::toIconPixmap(tray.shownImage()) != firstFlash; }));
    state = await(area.readItem(item));
    EXPECT_EQ(labels(state), (std::vector<std::string>{"_Show error message", "", "_Quit"}));

    await(area.activate(item));
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return tray.requested(TrayRequest::showError); }));
    EXPECT_FALSE(tray.requested(TrayRequest::configure));

    tray.setMode(TrayMode::active, {}); // the flashing stops
    const kiv::IconPixmap steady = kiv::toIconPixmap(tray.shownImage());
    EXPECT_EQ(steady, kiv::toIconPixmap(base));
    await(area.clickMenuEntry(item, "_Quit"));
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return tray.requested(TrayRequest::quit); }));
    EXPECT_EQ(kiv::toIconPixmap(tray.shownImage()), steady);
}

TEST_F(TrayIconTest, WithoutAHostTheStatusWindowTakesItsPlace)
{
    for (const bool withWatcher : {false, true})
    {
        FakeNotificationArea area(withWatcher, false);
        TrayIcon tray(L"", kiv::guiEventLoop());
        TrayStatusWindow* window = tray.statusWindow();
        ASSERT_NE(window, nullptr) << withWatcher;
        EXPECT_EQ(tray.notificationItem(), nullptr);
        EXPECT_TRUE(window->IsShown());
        EXPECT_EQ(window->textStatus->GetLabel(), "Nightwatcher\nDirectory monitoring active");
        ASSERT_EQ(window->entryButtons.size(), 2u);
        EXPECT_EQ(window->entryButtons[0]->GetLabel(), "&Configure");
        EXPECT_EQ(window->entryButtons[1]->GetLabel(), "&Quit");

        tray.setMode(TrayMode::error, {});
        ASSERT_TRUE(kiv::pumpEventsUntil([&] { return window->entryButtons.size() == 2 && window->entryButtons[0]->GetLabel() == "&Show error message"; }));
        wxCommandEvent click(wxEVT_BUTTON, window->entryButtons[0]->GetId());
        click.SetEventObject(window->entryButtons[0]);
        window->entryButtons[0]->ProcessWindowEvent(click);
        EXPECT_TRUE(tray.requested(TrayRequest::showError));
        window->Close(); // the close box asks what a click asks, and the window stays
        EXPECT_TRUE(window->IsShown());
    }
}

TEST_F(TrayIconTest, HostThatGoesLeavesTheStatusWindow)
{
    FakeNotificationArea area(true, true);
    TrayIcon tray(L"Tom & Jerry", kiv::guiEventLoop()); // a name, not a mnemonic
    ASSERT_NE(tray.notificationItem(), nullptr);
    area.unregisterHost();
    ASSERT_TRUE(kiv::pumpEventsUntil([&] {
        tray.setMode(TrayMode::active, {});
        return tray.statusWindow() != nullptr;
    }));
    EXPECT_EQ(tray.notificationItem(), nullptr);
    EXPECT_EQ(tray.statusWindow()->textStatus->GetLabelText().ToStdWstring(), L"Nightwatcher \u2013 Tom & Jerry\nDirectory monitoring active");
}

namespace
{
// Time passes only by the monitor's own sleeps.
struct FakeClock
{
    MonitorClock clock()
    {
        return {
            .now = [this] { return now; },
            .sleep = [this](std::chrono::milliseconds duration) { now += duration; },
            .yield = [this] {
                ++yields;
                kiv::pumpEvents();
                if (onYield)
                    onYield();
            },
        };
    }
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    int yields = 0;
    std::function<void()> onYield;
};
}

TEST_F(TrayIconTest, ErrorChoicesOnTheInjectedClock)
{
    FakeNotificationArea area(true, true);
    FakeClock time;
    std::vector<std::wstring> prompts;
    bool retry = true;
    TrayMonitorUi ui(L"Weekly", kiv::guiEventLoop(), time.clock(), [&](const std::wstring& text) {
        prompts.push_back(text);
        return retry;
    });

    // Status updates yield at most every 100 ms.
    EXPECT_EQ(ui.updateStatus(nullptr), std::nullopt);
    EXPECT_EQ(time.yields, 1);
    time.now += std::chrono::milliseconds(100);
    EXPECT_EQ(ui.updateStatus(nullptr), std::nullopt);
    EXPECT_EQ(time.yields, 1);
    time.now += std::chrono::milliseconds(1);
    EXPECT_EQ(ui.updateStatus(nullptr), std::nullopt);
    EXPECT_EQ(time.yields, 2);

    // No choice for 15 s: back to the loop, which retries; its next status stops the flashing.
    const auto start = time.now;
    EXPECT_EQ(ui.reportError(L"Cannot monitor directory \"/a\"."), std::nullopt);
    EXPECT_EQ(time.now - start, ERROR_CHOICE_TIMEOUT);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(ui.trayIcon()->mode(), TrayMode::error);
    ui.updateStatus(nullptr);
    EXPECT_EQ(ui.trayIcon()->mode(), TrayMode::active);

    // A click during the error opens the popup: Retry resumes at once, Cancel asks for the window.
    const std::string item = area.registeredItems().at(0);
    for (const auto& [answer, expected] : std::vector<std::pair<bool, std::optional<CancelReason>>>{{true, std::nullopt}, {false, CancelReason::requestConfigWindow}})
    {
        retry = answer;
        std::optional<std::future<void>> click;
        time.onYield = [&] {
            if (click)
                return;
            click = area.activate(item); // answered, and the click handled, while the item reads the bus
            ASSERT_TRUE(kiv::pumpEventsUntil([&] { return click->wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        };
        const auto before = time.now;
        EXPECT_EQ(ui.reportError(L"Command \"x\" failed."), expected);
        EXPECT_LT(time.now - before, ERROR_CHOICE_TIMEOUT);
        time.onYield = nullptr;
        ASSERT_TRUE(click);
        await(std::move(*click));
    }
    EXPECT_EQ(prompts, (std::vector<std::wstring>{L"Command \"x\" failed.", L"Command \"x\" failed."}));

    // Quit from the menu ends the run at the next yield.
    ui.updateStatus(nullptr);
    await(area.clickMenuEntry(item, "_Quit"));
    time.now += std::chrono::seconds(1);
    ASSERT_TRUE(kiv::pumpEventsUntil([&] {
        time.now += std::chrono::milliseconds(101);
        return ui.updateStatus(nullptr) == CancelReason::requestExit;
    }));
}
