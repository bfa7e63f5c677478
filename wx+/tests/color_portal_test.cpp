// The desktop's colour preference from the settings portal on a private session bus.
#include "wx+/color_theme.h"

#include "kiv/tests/session_bus_testutil.h"

#include <gtest/gtest.h>

#include <systemd/sd-bus.h>

#include <atomic>
#include <thread>

using namespace kiv;

namespace
{
// Answers Read("org.freedesktop.appearance", "color-scheme") with the scheme, or never.
class FakeSettingsPortal
{
public:
    // The object is registered before the name is requested, so a client that finds the name finds
    // the method too. The thread starts last and from then on is the only user of the connection
    // until the destructor has joined it.
    FakeSettingsPortal(uint32_t scheme, bool answers) : scheme_(scheme), answers_(answers)
    {
        if (sd_bus_open_user(&bus_) < 0 || sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/portal/desktop",
                                                                     "org.freedesktop.portal.Settings", vtable, this) < 0 ||
            sd_bus_request_name(bus_, "org.freedesktop.portal.Desktop", 0) < 0)
            throw std::runtime_error("the fake portal cannot take its name");
        thread_ = std::thread([this] {
            // sd_bus_process returns 0 when nothing is left to do. The wait is limited to 20,000
            // microseconds, so a set stop_ is noticed after about 20 ms even when no message
            // comes.
            while (!stop_)
                if (sd_bus_process(bus_, nullptr) == 0)
                    sd_bus_wait(bus_, 20'000);
        });
    }
    // The thread must have ended before the connection is closed, as it uses bus_ until its loop
    // sees stop_.
    ~FakeSettingsPortal()
    {
        stop_ = true;
        thread_.join();
        sd_bus_flush_close_unref(bus_);
    }

private:
    static int read(sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        auto* self = static_cast<FakeSettingsPortal*>(userdata);
        // A positive result marks the call as handled, so sd-bus sends no error reply either and
        // the caller is left to its own timeout.
        if (!self->answers_)
            return 1; // taken, never answered
        sd_bus_message* reply = nullptr;
        sd_bus_message_new_method_return(call, &reply);
        // The number is wrapped twice: the opened container is the outer variant, and the append
        // writes an inner variant holding the uint32.
        sd_bus_message_open_container(reply, 'v', "v");
        sd_bus_message_append(reply, "v", "u", self->scheme_);
        sd_bus_message_close_container(reply);
        const int rv = sd_bus_send(nullptr, reply, nullptr);
        sd_bus_message_unref(reply);
        return rv;
    }
    static constexpr sd_bus_vtable vtable[] = {SD_BUS_VTABLE_START(0), SD_BUS_METHOD("Read", "ss", "v", read, 0), SD_BUS_VTABLE_END};

    sd_bus* bus_ = nullptr;
    const uint32_t scheme_;
    const bool answers_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(ColorPortal, preferenceComesFromThePortalWhenItAnswersInTime)
{
    // Has to come before PrivateSessionBus is created, while there is no bus to connect to.
    EXPECT_EQ(readPortalDarkPreference(), std::nullopt); // no session bus at all

    test::PrivateSessionBus sessionBus;
    EXPECT_EQ(readPortalDarkPreference(), std::nullopt); // a bus without a portal
    const struct
    {
        uint32_t scheme;
        bool answers;
        std::optional<bool> dark;
    } cases[] = {{1, true, true}, {2, true, false}, {0, true, std::nullopt}, {1, false, std::nullopt}};
    for (const auto& c : cases)
    {
        // Destroyed at the end of each round, which frees the bus name for the next portal. The
        // last case offers scheme 1 but stays silent, so the expected result is empty and not
        // dark.
        const FakeSettingsPortal portal(c.scheme, c.answers);
        EXPECT_EQ(readPortalDarkPreference(), c.dark) << c.scheme << (c.answers ? "" : " never answered");
    }
}
}
