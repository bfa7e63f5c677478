// Test helpers for notification-area icons: a desktop's side of the session bus (a private
// dbus-daemon, an org.kde.StatusNotifierWatcher and a host that reads an item's properties and
// calls its methods, from a thread of its own), and an event loop whose timers run while the test
// pumps it. Throws std::runtime_error when the daemon cannot be started.
#pragma once

#include "kiv/gui_task_queue.h"
#include "kiv/status_notifier_item.h"
#include "kiv/tests/session_bus_testutil.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <systemd/sd-bus.h>
#include <thread>
#include <vector>

namespace kiv::test
{
// Timers run on the test's thread, inside pumpUntil and pumpFor only.
class PumpedEventLoop : public GuiEventLoop
{
public:
    std::unique_ptr<GuiTimer> createTimer(std::function<void()> onTimer) override;
    // False when the time-out passed first.
    bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void pumpFor(std::chrono::milliseconds duration);

    struct Timer;

private:
    void runDueTimers();
    std::vector<Timer*> timers_;
};

// A notification area on a bus of the test's own, named by DBUS_SESSION_BUS_ADDRESS while it lives.
class FakeNotificationArea
{
public:
    FakeNotificationArea(bool withWatcher, bool withHost);
    ~FakeNotificationArea();
    FakeNotificationArea(const FakeNotificationArea&) = delete;
    FakeNotificationArea& operator=(const FakeNotificationArea&) = delete;

    // The host leaves (StatusNotifierHostUnregistered); the watcher leaves the bus.
    void unregisterHost();
    void stopWatcher();

    // Bus names of the items registered and still on the bus.
    std::vector<std::string> registeredItems();
    // How often items signalled "NewIcon", "NewToolTip", ...
    int signalCount(const std::string& member);

    struct ItemState
    {
        std::string id, title, status, category, toolTip, menuPath;
        bool itemIsMenu = true;
        std::vector<IconPixmap> icons;
        std::vector<std::pair<int, std::string>> menuEntries; // below the root: id, label
    };
    // A host's calls, made from the fake's thread; the item answers while the test pumps its loop. A
    // call that fails (no such item) leaves its exception in the future.
    std::future<ItemState> readItem(const std::string& busName);
    std::future<void> activate(const std::string& busName);
    std::future<void> clickMenuEntry(const std::string& busName, const std::string& label);

private:
    template <class Result>
    std::future<Result> onServer(std::function<Result(sd_bus*)> job);
    void serve();

    static int onRegisterItem(sd_bus_message* m, void* self, sd_bus_error* error);
    static int onRegisterHost(sd_bus_message* m, void* self, sd_bus_error* error);
    static int getProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* self, sd_bus_error*);
    static int onNameOwnerChanged(sd_bus_message* m, void* self, sd_bus_error*);
    static int onItemSignal(sd_bus_message* m, void* self, sd_bus_error*);
    static const sd_bus_vtable watcherVtable[];

    PrivateSessionBus daemon_;
    sd_bus* bus_ = nullptr;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::vector<std::function<void(sd_bus*)>> jobs_;
    std::vector<std::string> items_;
    std::map<std::string, int> signals_;
    bool hostRegistered_ = false;
    std::thread server_;
};
}
