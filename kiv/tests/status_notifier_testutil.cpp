/*
 * Plays the desktop's half of the tray protocol over sd-bus and fires GUI timers on the test's
 * thread. While the server thread runs, it alone uses the connection: serve() dispatches messages
 * to the static callbacks, then runs the jobs that onServer() queued. The items, signal counts,
 * host flag and job queue are shared between the threads under lock_. A job that calls an item
 * blocks the server thread until the reply comes, so a test has to pump its loop before it waits
 * on such a future.
 */
#include "kiv/tests/status_notifier_testutil.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kiv::test
{
namespace
{
constexpr char watcherName[] = "org.kde.StatusNotifierWatcher";
constexpr char itemInterface[] = "org.kde.StatusNotifierItem";
constexpr char itemPath[] = "/StatusNotifierItem";
constexpr char menuInterface[] = "com.canonical.dbusmenu";

// sd-bus reports failure as a negative errno; zero and positive results pass. With rv = -2 and
// what = "label" the text is "label: No such file or directory".
void check(int rv, const std::string& what)
{
    if (rv < 0)
        throw std::runtime_error(what + ": " + std::strerror(-rv));
}

// Drops its reference on every way out, including a throw from check(). sd_bus_message_unref
// accepts the null left by a failed call.
struct Message
{
    sd_bus_message* m = nullptr;
    ~Message() { sd_bus_message_unref(m); }
};

struct Error
{
    sd_bus_error e{nullptr, nullptr, 0};
    ~Error() { sd_bus_error_free(&e); }
};

// Prefers the D-Bus error's name and message, and falls back to the errno text when the call
// failed without setting one.
void checkCall(const Error& error, int rv, const std::string& what)
{
    if (rv < 0)
        throw std::runtime_error(what + ": " + (sd_bus_error_is_set(&error.e) ? std::string(error.e.name) + " " + (error.e.message ? error.e.message : "")
                                                                              : std::string(std::strerror(-rv))));
}

std::string stringProperty(sd_bus* bus, const std::string& name, const char* path, const char* interface, const char* property)
{
    Error error;
    char* value = nullptr;
    checkCall(error, sd_bus_get_property_string(bus, name.c_str(), path, interface, property, &error.e, &value), property);
    // The string was allocated by sd-bus with malloc, so it is copied and then released with
    // free().
    std::string result = value;
    std::free(value);
    return result;
}

// Reads one (ia{sv}av) entry of a menu layout, its children after it.
void readMenuEntry(sd_bus_message* m, std::vector<std::pair<int, std::string>>& entries, bool isRoot)
{
    // The read position must stand at the entry's struct, and is just behind it on return. Entries
    // are collected depth first, a parent ahead of its children: a root holding 1 (with child 2)
    // and 3 gives 1, 2, 3.
    int32_t id = 0;
    check(sd_bus_message_enter_container(m, 'r', "ia{sv}av"), "layout entry");
    check(sd_bus_message_read(m, "i", &id), "entry id");
    std::string label;
    check(sd_bus_message_enter_container(m, 'a', "{sv}"), "entry properties");
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0)
    {
        const char* key = nullptr;
        check(sd_bus_message_read(m, "s", &key), "property name");
        // Other properties have to be skipped explicitly, because a container can be left only
        // after all of it was read.
        if (std::string_view(key) == "label")
        {
            const char* text = nullptr;
            check(sd_bus_message_read(m, "v", "s", &text), "label");
            label = text;
        }
        else
            check(sd_bus_message_skip(m, "v"), "property value");
        check(sd_bus_message_exit_container(m), "property");
    }
    check(sd_bus_message_exit_container(m), "entry properties");
    // An entry without a label is kept with an empty text.
    if (!isRoot)
        entries.emplace_back(id, label);
    check(sd_bus_message_enter_container(m, 'a', "v"), "children");
    // Each child is wrapped in a variant, so one more container surrounds the recursive call.
    // Entering returns 0 at the end of the array.
    while (sd_bus_message_enter_container(m, 'v', "(ia{sv}av)") > 0)
    {
        readMenuEntry(m, entries, false);
        check(sd_bus_message_exit_container(m), "child");
    }
    check(sd_bus_message_exit_container(m), "children");
    check(sd_bus_message_exit_container(m), "layout entry");
}

std::vector<std::pair<int, std::string>> menuEntries(sd_bus* bus, const std::string& name, const std::string& menuPath)
{
    Error error;
    Message reply;
    // Asks for everything below id 0: -1 means unlimited depth, and the last 0 is the element
    // count of an empty "as", so no property filter applies.
    checkCall(error, sd_bus_call_method(bus, name.c_str(), menuPath.c_str(), menuInterface, "GetLayout", &error.e, &reply.m, "iias", 0, -1, 0), "GetLayout");
    // Unused, but it precedes the root entry in the reply and has to be read to get there.
    uint32_t revision = 0;
    check(sd_bus_message_read(reply.m, "u", &revision), "revision");
    std::vector<std::pair<int, std::string>> entries;
    readMenuEntry(reply.m, entries, true);
    return entries;
}
}

// A repeating timer without a thread: it records when it is due, and the loop fires it while
// pumped. The loop holds a bare pointer until the destructor removes it, so the loop must outlive
// its timers.
struct PumpedEventLoop::Timer : GuiTimer
{
    Timer(PumpedEventLoop& loop, std::function<void()> callback) : owner(loop), onTimer(std::move(callback)) { owner.timers_.push_back(this); }
    ~Timer() override { std::erase(owner.timers_, this); }
    void start(int ms) override
    {
        intervalMs = ms;
        due = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        running = true;
    }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }

    PumpedEventLoop& owner;
    std::function<void()> onTimer;
    int intervalMs = 0;
    bool running = false;
    std::chrono::steady_clock::time_point due;
};

std::unique_ptr<GuiTimer> PumpedEventLoop::createTimer(std::function<void()> onTimer)
{
    return std::make_unique<Timer>(*this, std::move(onTimer));
}

void PumpedEventLoop::runDueTimers()
{
    const auto now = std::chrono::steady_clock::now();
    // Walks a copy, because a callback may create or destroy timers. Each pointer is looked up in
    // timers_ before it is dereferenced, as an earlier callback may have destroyed that timer.
    for (Timer* timer : std::vector<Timer*>(timers_))
        if (std::find(timers_.begin(), timers_.end(), timer) != timers_.end() && timer->running && timer->due <= now)
        {
            // Re-armed before the callback, so that a stop() or start() made there stays in force.
            // Missed ticks are dropped: a 100 ms timer reached 350 ms late fires once and is next
            // due 100 ms from now.
            timer->due = now + std::chrono::milliseconds(timer->intervalMs);
            timer->onTimer();
        }
}

bool PumpedEventLoop::pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Tested ahead of the deadline, so a condition that already holds succeeds even with a zero
    // time-out, and without running a timer.
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        runDueTimers();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void PumpedEventLoop::pumpFor(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    // The extra second keeps the deadline behind the end: for 50 ms the condition turns true at 50
    // ms, the time-out would come at 1050 ms.
    pumpUntil([&] { return std::chrono::steady_clock::now() >= end; }, duration + std::chrono::seconds(1));
}

// Must stay alive while the object is registered. The getters' offset is 0, so getProperty
// receives the registered this unchanged. The signal rows only describe the interface; sending is
// done with sd_bus_emit_signal.
const sd_bus_vtable FakeNotificationArea::watcherVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", onRegisterItem, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("RegisterStatusNotifierHost", "s", "", onRegisterHost, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("RegisteredStatusNotifierItems", "as", getProperty, 0, 0),
    SD_BUS_PROPERTY("IsStatusNotifierHostRegistered", "b", getProperty, 0, 0),
    SD_BUS_PROPERTY("ProtocolVersion", "i", getProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_SIGNAL("StatusNotifierItemRegistered", "s", 0),
    SD_BUS_SIGNAL("StatusNotifierItemUnregistered", "s", 0),
    SD_BUS_SIGNAL("StatusNotifierHostRegistered", "", 0),
    SD_BUS_SIGNAL("StatusNotifierHostUnregistered", "", 0),
    SD_BUS_VTABLE_END,
};

FakeNotificationArea::FakeNotificationArea(bool withWatcher, bool withHost) : hostRegistered_(withHost)
{
    // The destructor does not run when the constructor throws, so the connection is closed here.
    const auto fail = [this](const std::string& what) {
        sd_bus_flush_close_unref(bus_);
        throw std::runtime_error(what);
    };
    if (sd_bus_new(&bus_) < 0 || sd_bus_set_address(bus_, daemon_.address().c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 || sd_bus_start(bus_) < 0 ||
        sd_bus_add_match(bus_, nullptr,
                         "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged'",
                         onNameOwnerChanged, this) < 0 ||
        sd_bus_add_match(bus_, nullptr, "type='signal',interface='org.kde.StatusNotifierItem'", onItemSignal, this) < 0)
        fail("fake notification area: no connection");
    // The object is added before the name is requested, so a client that sees the name finds the
    // methods there. Without a watcher the matches and the host's calls still work.
    if (withWatcher && (sd_bus_add_object_vtable(bus_, nullptr, "/StatusNotifierWatcher", watcherName, watcherVtable, this) < 0 ||
                        sd_bus_request_name(bus_, watcherName, 0) < 0))
        fail("fake notification area: no watcher");
    // Started last, since an sd_bus connection must not be used by two threads at once and the
    // set-up above uses it on this one.
    server_ = std::thread([this] { serve(); });
}

FakeNotificationArea::~FakeNotificationArea()
{
    // The join has to come before bus_ is touched here. It waits for the current 10 ms wait, or
    // for a running job's call to end.
    stop_ = true;
    server_.join();
    sd_bus_flush_close_unref(bus_);
}

void FakeNotificationArea::serve()
{
    while (!stop_)
    {
        int rv;
        while ((rv = sd_bus_process(bus_, nullptr)) > 0)
            ;
        std::vector<std::function<void(sd_bus*)>> jobs;
        {
            // The queue is swapped out and the lock released before the jobs run, because a job
            // may take lock_ itself, as the one in unregisterHost does.
            std::lock_guard guard(lock_);
            jobs.swap(jobs_);
        }
        for (auto& job : jobs)
            job(bus_);
        // After jobs the wait is skipped, as their blocking calls may have queued other messages
        // that need dispatching. Otherwise it lasts at most 10'000 microseconds; neither stop_ nor
        // a new job interrupts it.
        if (rv < 0 || (jobs.empty() && sd_bus_wait(bus_, 10'000) < 0))
            break;
    }
}

template <class Result>
std::future<Result> FakeNotificationArea::onServer(std::function<Result(sd_bus*)> job)
{
    // std::function needs a copyable callable and a promise is not copyable, so the job holds it
    // through a shared_ptr.
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> result = promise->get_future();
    std::lock_guard guard(lock_);
    jobs_.push_back([promise, job = std::move(job)](sd_bus* bus) {
        // An exception that left the thread's function would terminate the process, so it is
        // handed to the future instead.
        try
        {
            if constexpr (std::is_void_v<Result>)
            {
                job(bus);
                promise->set_value();
            }
            else
                promise->set_value(job(bus));
        }
        catch (...)
        {
            promise->set_exception(std::current_exception());
        }
    });
    return result;
}

void FakeNotificationArea::unregisterHost()
{
    // get() waits for the job and rethrows its failure. No pumping is needed meanwhile, because no
    // item has to answer.
    onServer<void>([this](sd_bus* bus) {
        {
            // Cleared before the signal goes out, so a client that reads the property in response
            // gets false.
            std::lock_guard guard(lock_);
            hostRegistered_ = false;
        }
        check(sd_bus_emit_signal(bus, "/StatusNotifierWatcher", watcherName, "StatusNotifierHostUnregistered", nullptr), "host signal");
    }).get();
}

void FakeNotificationArea::stopWatcher()
{
    // Only the name is given up; the connection and its matches stay, so item signals are still
    // counted.
    onServer<void>([](sd_bus* bus) { check(sd_bus_release_name(bus, watcherName), "release watcher"); }).get();
}

std::vector<std::string> FakeNotificationArea::registeredItems()
{
    std::lock_guard guard(lock_);
    return items_;
}

int FakeNotificationArea::signalCount(const std::string& member)
{
    std::lock_guard guard(lock_);
    // A member not seen yet is inserted with 0. The count covers all items together.
    return signals_[member];
}

std::future<FakeNotificationArea::ItemState> FakeNotificationArea::readItem(const std::string& busName)
{
    // busName is captured by value because the job can run after this function has returned.
    return onServer<ItemState>([busName](sd_bus* bus) {
        ItemState state;
        state.id = stringProperty(bus, busName, itemPath, itemInterface, "Id");
        state.title = stringProperty(bus, busName, itemPath, itemInterface, "Title");
        state.status = stringProperty(bus, busName, itemPath, itemInterface, "Status");
        state.category = stringProperty(bus, busName, itemPath, itemInterface, "Category");
        Error error;
        // sd-bus writes a 'b' as an int, so a bool would be too small.
        int isMenu = 1;
        checkCall(error, sd_bus_get_property_trivial(bus, busName.c_str(), itemPath, itemInterface, "ItemIsMenu", &error.e, 'b', &isMenu), "ItemIsMenu");
        state.itemIsMenu = isMenu;
        {
            Message reply;
            checkCall(error, sd_bus_get_property(bus, busName.c_str(), itemPath, itemInterface, "Menu", &error.e, &reply.m, "o"), "Menu");
            const char* path = nullptr;
            check(sd_bus_message_read(reply.m, "o", &path), "Menu");
            state.menuPath = path;
        }
        {
            Message reply;
            checkCall(error, sd_bus_get_property(bus, busName.c_str(), itemPath, itemInterface, "IconPixmap", &error.e, &reply.m, "a(iiay)"), "IconPixmap");
            check(sd_bus_message_enter_container(reply.m, 'a', "(iiay)"), "IconPixmap");
            while (sd_bus_message_enter_container(reply.m, 'r', "iiay") > 0)
            {
                IconPixmap icon;
                const void* data = nullptr;
                size_t size = 0;
                check(sd_bus_message_read(reply.m, "ii", &icon.width, &icon.height), "pixmap size");
                check(sd_bus_message_read_array(reply.m, 'y', &data, &size), "pixmap bytes");
                // The bytes lie inside the reply, which is released at the end of the block, hence
                // the copy.
                icon.argb.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
                state.icons.push_back(std::move(icon));
                check(sd_bus_message_exit_container(reply.m), "pixmap");
            }
        }
        {
            Message reply;
            checkCall(error, sd_bus_get_property(bus, busName.c_str(), itemPath, itemInterface, "ToolTip", &error.e, &reply.m, "(sa(iiay)ss)"), "ToolTip");
            const char *iconName = nullptr, *title = nullptr, *description = nullptr;
            check(sd_bus_message_enter_container(reply.m, 'r', "sa(iiay)ss"), "ToolTip");
            check(sd_bus_message_read(reply.m, "s", &iconName), "ToolTip");
            // Fields are read strictly in order, so the pixmaps are skipped to reach the title,
            // the one field kept.
            check(sd_bus_message_skip(reply.m, "a(iiay)"), "ToolTip");
            check(sd_bus_message_read(reply.m, "ss", &title, &description), "ToolTip");
            state.toolTip = title;
        }
        state.menuEntries = menuEntries(bus, busName, state.menuPath);
        return state;
    });
}

std::future<void> FakeNotificationArea::activate(const std::string& busName)
{
    return onServer<void>([busName](sd_bus* bus) {
        Error error;
        checkCall(error, sd_bus_call_method(bus, busName.c_str(), itemPath, itemInterface, "Activate", &error.e, nullptr, "ii", 10, 20), "Activate");
    });
}

std::future<void> FakeNotificationArea::clickMenuEntry(const std::string& busName, const std::string& label)
{
    return onServer<void>([busName, label](sd_bus* bus) {
        const std::string menuPath = [&] {
            Error error;
            Message reply;
            checkCall(error, sd_bus_get_property(bus, busName.c_str(), itemPath, itemInterface, "Menu", &error.e, &reply.m, "o"), "Menu");
            const char* path = nullptr;
            check(sd_bus_message_read(reply.m, "o", &path), "Menu");
            return std::string(path);
        }();
        // The layout is fetched for each click, so the id fits the menu as it is now. Among equal
        // labels the first in menu order is clicked.
        for (const auto& [id, entryLabel] : menuEntries(bus, busName, menuPath))
            if (entryLabel == label)
            {
                Error error;
                // The "v" takes two arguments, its content type "i" and the value 0; 0u is the
                // timestamp.
                checkCall(error, sd_bus_call_method(bus, busName.c_str(), menuPath.c_str(), menuInterface, "Event", &error.e, nullptr, "isvu", id, "clicked",
                                             "i", 0, 0u),
                          "Event");
                return;
            }
        throw std::runtime_error("no menu entry " + label);
    });
}

int FakeNotificationArea::onRegisterItem(sd_bus_message* m, void* self, sd_bus_error*)
{
    auto& fake = *static_cast<FakeNotificationArea*>(self);
    const char* service = nullptr;
    if (const int rv = sd_bus_message_read(m, "s", &service); rv < 0)
        return rv;
    // An item may register with an object path instead of a bus name; then the sender's unique
    // name is stored. "/StatusNotifierItem" from ":1.5" gives ":1.5", while "org.example.Item" is
    // stored as it is.
    const std::string name = service[0] == '/' ? sd_bus_message_get_sender(m) : service;
    {
        std::lock_guard guard(fake.lock_);
        fake.items_.push_back(name);
    }
    sd_bus_emit_signal(sd_bus_message_get_bus(m), "/StatusNotifierWatcher", watcherName, "StatusNotifierItemRegistered", "s", name.c_str());
    return sd_bus_reply_method_return(m, "");
}

int FakeNotificationArea::onRegisterHost(sd_bus_message* m, void* self, sd_bus_error*)
{
    auto& fake = *static_cast<FakeNotificationArea*>(self);
    std::lock_guard guard(fake.lock_);
    fake.hostRegistered_ = true;
    return sd_bus_reply_method_return(m, "");
}

int FakeNotificationArea::getProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* self, sd_bus_error*)
{
    auto& fake = *static_cast<FakeNotificationArea*>(self);
    std::lock_guard guard(fake.lock_);
    const std::string_view name = property;
    if (name == "IsStatusNotifierHostRegistered")
        return sd_bus_message_append(reply, "b", fake.hostRegistered_);
    if (name == "ProtocolVersion")
        return sd_bus_message_append(reply, "i", 0);
    // Every property not handled above gets the item list. After a failed append the rest is left
    // out and the error returned.
    int rv = sd_bus_message_open_container(reply, 'a', "s");
    for (const std::string& item : fake.items_)
        if (rv >= 0)
            rv = sd_bus_message_append(reply, "s", item.c_str());
    return rv < 0 ? rv : sd_bus_message_close_container(reply);
}

int FakeNotificationArea::onNameOwnerChanged(sd_bus_message* m, void* self, sd_bus_error*)
{
    auto& fake = *static_cast<FakeNotificationArea*>(self);
    const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
    // An empty new owner means the name left the bus. The daemon reports unique and well-known
    // names alike, so both forms stored by onRegisterItem are matched, repeated registrations
    // included.
    if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) >= 0 && !*newOwner)
    {
        std::lock_guard guard(fake.lock_);
        std::erase(fake.items_, std::string(name)); // an item that leaves the bus is no longer shown
    }
    return 0;
}

int FakeNotificationArea::onItemSignal(sd_bus_message* m, void* self, sd_bus_error*)
{
    auto& fake = *static_cast<FakeNotificationArea*>(self);
    std::lock_guard guard(fake.lock_);
    ++fake.signals_[sd_bus_message_get_member(m)];
    return 0;
}
}
