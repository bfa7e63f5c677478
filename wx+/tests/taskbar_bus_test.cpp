/*
 * Checks over a real D-Bus connection what the launcher back end sends to a dock. A listener on a
 * private session bus subscribes to the Update signal, the back end is given a progress and an
 * error state, and the callback turns each signal into text for comparison. The bus must exist
 * before either side connects, and the subscription before the first update, as signals are not
 * kept for late listeners.
 */
#include "wx+/taskbar.h"

#include "kiv/tests/session_bus_testutil.h"

#include <gtest/gtest.h>

#include <systemd/sd-bus.h>

#include <chrono>
#include <map>

using namespace kiv;

namespace
{
struct LauncherUpdate
{
    std::string appUri;
    std::map<std::string, std::string> properties; // name => value as text
};

int onUpdate(sd_bus_message* m, void* userdata, sd_bus_error*)
{
    LauncherUpdate update;
    const char* uri = nullptr;
    if (sd_bus_message_read(m, "s", &uri) < 0 || sd_bus_message_enter_container(m, 'a', "{sv}") < 0)
        return 0;
    update.appUri = uri;
    // Entering returns 0 at the end of the array, which ends the loop. Each entry needs two exits,
    // variant first, before the next can be entered.
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0)
    {
        const char* name = nullptr;
        const char* type = nullptr;
        sd_bus_message_read(m, "s", &name);
        sd_bus_message_peek_type(m, nullptr, &type);
        sd_bus_message_enter_container(m, 'v', type);
        if (std::string(type) == "d")
        {
            double d = 0;
            sd_bus_message_read(m, "d", &d);
            update.properties[name] = std::to_string(d);
        }
        else
        {
            int b = 0;
            sd_bus_message_read(m, "b", &b);
            update.properties[name] = b ? "true" : "false";
        }
        sd_bus_message_exit_container(m);
        sd_bus_message_exit_container(m);
    }
    static_cast<std::vector<LauncherUpdate>*>(userdata)->push_back(update);
    return 0;
}

TEST(TaskbarBus, dockListenerReceivesUpdates)
{
    test::PrivateSessionBus sessionBus;
    sd_bus* listener = nullptr;
    ASSERT_GE(sd_bus_open_user(&listener), 0);
    std::vector<LauncherUpdate> updates;
    ASSERT_GE(sd_bus_match_signal(listener, nullptr, nullptr, nullptr, "com.canonical.Unity.LauncherEntry", "Update", onUpdate, &updates), 0);

    const std::shared_ptr<TaskbarBackEnd> backEnd = makeLauncherEntryBackEnd();
    backEnd->setProgressValue(250'000, 1'000'000);
    backEnd->setProgressState(TaskbarState::error);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Processing returns 0 when nothing is pending; only then does the loop wait, at most 0.1 s at
    // a time, until both updates are in or the deadline has passed.
    while (updates.size() < 2 && std::chrono::steady_clock::now() < deadline)
        if (sd_bus_process(listener, nullptr) == 0)
            sd_bus_wait(listener, 100'000);
    sd_bus_flush_close_unref(listener);

    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].appUri, "application://Tobrin.Mirrorwright.desktop");
    EXPECT_EQ(updates[0].properties, (std::map<std::string, std::string>{{"progress", "0.250000"}}));
    EXPECT_EQ(updates[1].properties, (std::map<std::string, std::string>{{"progress-visible", "true"}, {"urgent", "true"}}));
}
}
