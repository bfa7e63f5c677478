/*
 * Runs a tray item against a fake notification area on the session bus and checks both directions:
 * what the host reads from the item, and which handlers the host's actions trigger. The item works
 * through an event loop that the test pumps by hand, so results and handler calls appear only
 * while the loop is pumped. Each test therefore creates the area first, then the loop and the
 * counters, and the item last. Checks that something did not happen pump for a fixed time before
 * they look at the counters.
 */
#include "kiv/status_notifier_item.h"

#include "kiv/sys_error.h"
#include "kiv/tests/status_notifier_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using kiv::IconPixmap;
using kiv::StatusNotifierItem;
using kiv::test::FakeNotificationArea;
using kiv::test::PumpedEventLoop;

namespace
{
// Counts handler calls. The handlers hold references to it, so it must outlive the item.
struct Calls
{
    int activate = 0, menuEntry = 0, hostGone = 0;
};

std::unique_ptr<StatusNotifierItem> makeItem(PumpedEventLoop& loop, Calls& calls)
{
    // Handlers is filled by position: activation, menu entry, loss of the host. Swapping two
    // lambdas would still compile and only mix up the counters.
    return std::make_unique<StatusNotifierItem>(loop, "Mirrorwright", L"Mirrorwright", L"&Restore",
                                                StatusNotifierItem::Handlers{[&] { ++calls.activate; }, [&] { ++calls.menuEntry; },
                                                                             [&] { ++calls.hostGone; }});
}

// Two pixels by one at four bytes each make the eight bytes. Different shades give different
// pixels, and equal shades give equal icons.
IconPixmap pixmap(unsigned char shade)
{
    IconPixmap icon{2, 1, {255, shade, 0, 0, 128, 0, shade, 0}};
    return icon;
}

// Pumps until the future is ready, because blocking in get() straight away would leave the item
// unable to answer on this thread. get() also rethrows an error stored in the future, which the
// test of a vanished item relies on.
template <class T>
T await(PumpedEventLoop& loop, std::future<T> future)
{
    EXPECT_TRUE(loop.pumpUntil([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return future.get();
}
}

TEST(StatusNotifierItem, RegistersAndShowsItsPropertiesToTheHost)
{
    FakeNotificationArea area(true, true);
    PumpedEventLoop loop;
    Calls calls;
    auto item = makeItem(loop, calls);
    // Checked without pumping first: the item is already registered when its constructor returns.
    ASSERT_EQ(area.registeredItems(), std::vector<std::string>{item->busName()});

    item->setToolTip(L"Synchronizing... 40%");
    item->setIcon(pixmap(10));
    const FakeNotificationArea::ItemState state = await(loop, area.readItem(item->busName()));
    EXPECT_EQ(state.id, "Mirrorwright");
    EXPECT_EQ(state.title, "Mirrorwright");
    EXPECT_EQ(state.status, "Active");
    EXPECT_EQ(state.category, "ApplicationStatus");
    EXPECT_FALSE(state.itemIsMenu); // a left click activates, the menu comes on the right
    EXPECT_EQ(state.toolTip, "Synchronizing... 40%");
    EXPECT_EQ(state.icons, std::vector<IconPixmap>{pixmap(10)});
    EXPECT_EQ(state.menuEntries, (std::vector<std::pair<int, std::string>>{{1, "_Restore"}}));
}

TEST(StatusNotifierItem, SignalsANewIconOnlyWhenThePixelsChange)
{
    FakeNotificationArea area(true, true);
    PumpedEventLoop loop;
    Calls calls;
    auto item = makeItem(loop, calls);
    item->setIcon(pixmap(1));
    item->setIcon(pixmap(1));
    item->setIcon(pixmap(2));
    item->setToolTip(L"a");
    item->setToolTip(L"a");
    item->setToolTip(L"b");
    // Signals arrive in order: once the last tool tip is counted, every icon signal is too.
    ASSERT_TRUE(loop.pumpUntil([&] { return area.signalCount("NewToolTip") == 2; }));
    // Shades 1, 1, 2 make two signals: the first icon and the change to 2. The repeated 1 is
    // silent.
    EXPECT_EQ(area.signalCount("NewIcon"), 2);
    EXPECT_EQ(await(loop, area.readItem(item->busName())).icons, std::vector<IconPixmap>{pixmap(2)});
}

TEST(StatusNotifierItem, ClickAndMenuEntryCallTheirHandlersUntilTheItemIsGone)
{
    FakeNotificationArea area(true, true);
    PumpedEventLoop loop;
    Calls calls;
    auto item = makeItem(loop, calls);
    // Copied now, because the name is still needed after the item is destroyed.
    const std::string name = item->busName();

    await(loop, area.activate(name));
    ASSERT_TRUE(loop.pumpUntil([&] { return calls.activate == 1; }));
    await(loop, area.clickMenuEntry(name, "_Restore"));
    ASSERT_TRUE(loop.pumpUntil([&] { return calls.menuEntry == 1; }));
    // The click on the menu entry must not count as an activation too.
    EXPECT_EQ(calls.activate, 1);

    item.reset();
    EXPECT_TRUE(loop.pumpUntil([&] { return area.registeredItems().empty(); }));
    EXPECT_ANY_THROW(await(loop, area.activate(name)));
    // Gives a stray handler call time to arrive before the counters are compared.
    loop.pumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(calls.activate, 1);
    // Destroying the item on purpose is not reported as a lost host.
    EXPECT_EQ(calls.hostGone, 0);
}

TEST(StatusNotifierItem, ReportsOnceWhenTheHostOrTheWatcherGoes)
{
    for (const bool watcherLeaves : {false, true})
    {
        FakeNotificationArea area(true, true);
        PumpedEventLoop loop;
        Calls calls;
        auto item = makeItem(loop, calls);
        // Shows that nothing is reported while host and watcher are both present, so the later
        // count stems from the departure.
        loop.pumpFor(std::chrono::milliseconds(60));
        EXPECT_EQ(calls.hostGone, 0);
        if (watcherLeaves)
            area.stopWatcher();
        else
            area.unregisterHost();
        EXPECT_TRUE(loop.pumpUntil([&] { return calls.hostGone == 1; })) << watcherLeaves;
        // Pumps on after the first report, so that a second one would be noticed.
        loop.pumpFor(std::chrono::milliseconds(120));
        EXPECT_EQ(calls.hostGone, 1) << watcherLeaves;
    }
}

TEST(StatusNotifierItem, AvailableOnlyWithAWatcherThatHasAHost)
{
    struct Case
    {
        bool watcher, host, available;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, false, false}})
    {
        FakeNotificationArea area(c.watcher, c.host);
        EXPECT_EQ(kiv::statusNotifierHostAvailable(), c.available) << c.watcher << c.host;
        if (!c.watcher)
        {
            PumpedEventLoop loop;
            Calls calls;
            // Without a watcher the constructor throws rather than leaving an item that nobody
            // shows.
            EXPECT_THROW(makeItem(loop, calls), kiv::SysError);
        }
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    // A bus that cannot be reached counts as no host and does not raise an error.
    EXPECT_FALSE(kiv::statusNotifierHostAvailable());
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(StatusNotifierItem, MenuEntryCarriesItsMnemonicInTheMenusForm)
{
    FakeNotificationArea area(true, true);
    PumpedEventLoop loop;
    // A single & marks the mnemonic and becomes _, a doubled && stands for a plain &, and a
    // literal _ is doubled so that the menu does not take it for a mnemonic.
    const std::pair<std::wstring, std::string> cases[] = {{L"&Restore", "_Restore"}, {L"Fish && chips", "Fish & chips"}, {L"snake_case", "snake__case"}};
    for (const auto& [entry, label] : cases)
    {
        StatusNotifierItem item(loop, "Mirrorwright", L"Mirrorwright", entry, {});
        EXPECT_EQ(await(loop, area.readItem(item.busName())).menuEntries, (std::vector<std::pair<int, std::string>>{{1, label}}));
    }
}
