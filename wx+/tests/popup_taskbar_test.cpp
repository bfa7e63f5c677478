// ctest-labels: gui
// Warning and error popups flag the dock entry of their parent while open and give it back after.
#include "wx+/popup_dialog.h"
#include "wx+/tests/gui_testutil.h"
#include "kiv/tests/session_bus_testutil.h"

#include <gtest/gtest.h>

#include <systemd/sd-bus.h>

#include <wx/frame.h>

#include <chrono>
#include <optional>

using namespace kiv;
using namespace kiv::test;

namespace
{
// The "urgent" property of the LauncherEntry updates that set it (the state's), in order.
int onUpdate(sd_bus_message* m, void* userdata, sd_bus_error*)
{
    // Stays empty unless the update carries "urgent", so an update of other properties adds
    // nothing to the vector.
    std::optional<bool> urgent;
    const char* uri = nullptr;
    // The signal's body is a string followed by an array of name and variant pairs; the string is
    // read only to get past it.
    if (sd_bus_message_read(m, "s", &uri) >= 0 && sd_bus_message_enter_container(m, 'a', "{sv}") >= 0)
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0)
        {
            const char* name = nullptr;
            const char* type = nullptr;
            sd_bus_message_read(m, "s", &name);
            sd_bus_message_peek_type(m, nullptr, &type);
            if (std::string(name) == "urgent" && std::string(type) == "b")
            {
                // sd-bus stores a "b" through an int pointer, so a bool here would be overrun.
                int value = 0;
                sd_bus_message_enter_container(m, 'v', "b");
                sd_bus_message_read(m, "b", &value);
                sd_bus_message_exit_container(m);
                urgent = value != 0;
            }
            else
                sd_bus_message_skip(m, "v");
            // sd-bus refuses to leave a container that still has unread content, which is why the
            // value was either read or skipped first.
            sd_bus_message_exit_container(m);
        }
    if (urgent)
        static_cast<std::vector<bool>*>(userdata)->push_back(*urgent);
    return 0;
}

TEST(PopupTaskbar, warningAndErrorFlagTheDockEntryThenRestoreIt)
{
    PrivateSessionBus sessionBus;
    sd_bus* listener = nullptr;
    ASSERT_GE(sd_bus_open_user(&listener), 0);
    std::vector<bool> urgent;
    // No slot is kept, so the match lives as long as the connection. The callback runs only inside
    // sd_bus_process on this thread, so the vector needs no lock.
    ASSERT_GE(sd_bus_match_signal(listener, nullptr, nullptr, nullptr, "com.canonical.Unity.LauncherEntry", "Update", onUpdate, &urgent), 0);
    const auto waitForUpdates = [&](size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Sleeps up to 100 ms (the argument is in microseconds) only when nothing was left to
        // process. After 20 seconds it returns without a failure, so callers check the size
        // themselves before using back().
        while (urgent.size() < count && std::chrono::steady_clock::now() < deadline)
            if (sd_bus_process(listener, nullptr) == 0)
                sd_bus_wait(listener, 100'000);
    };

    auto* parent = new wxFrame(nullptr, wxID_ANY, "sync");
    for (DialogInfoType type : {DialogInfoType::warning, DialogInfoType::error})
    {
        // Counts are relative to what earlier rounds left: starting from 0, opening the popup must
        // bring the size to at least 1 and closing it to at least 2.
        const size_t before = urgent.size();
        {
            StandardPopupDialog popup(parent, type, PopupDialogCfg(), L"&Ignore", L"", L"");
            waitForUpdates(before + 1);
            ASSERT_GT(urgent.size(), before);
            EXPECT_EQ(urgent.back(), true) << static_cast<int>(type);
        }
        // The popup was destroyed at the end of the scope above, which is what this second update
        // answers.
        waitForUpdates(before + 2);
        ASSERT_GT(urgent.size(), before + 1);
        EXPECT_EQ(urgent.back(), false) << static_cast<int>(type); // what the entry showed before
    }
    const size_t before = urgent.size();
    {
        StandardPopupDialog info(parent, DialogInfoType::info, PopupDialogCfg(), L"&OK", L"", L"");
    }
    sd_bus_process(listener, nullptr);
    EXPECT_EQ(urgent.size(), before); // information leaves the entry alone
    sd_bus_flush_close_unref(listener);
    // wxWidgets defers the deletion of a top-level window, so events are pumped to let it happen
    // within the test.
    parent->Destroy();
    pumpEvents();
}
}
