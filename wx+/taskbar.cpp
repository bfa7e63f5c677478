/*
 * Sends progress and state to the dock as D-Bus signals and remembers for each outermost window
 * what was last sent. A Taskbar copies that remembered display when it is built, updates it after
 * each successful signal, and sends the copy back when it is destroyed. Objects over the same
 * window share the entry, so they must end in reverse order of their creation for the right
 * display to return. Those built without a back end of their own share one bus connection.
 */
#include "wx+/taskbar.h"

#include "kiv/sd_bus_call.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <unordered_map>

namespace kiv
{
namespace
{
constexpr uint64_t progressScale = 1'000'000;

class LauncherEntryBackEnd : public TaskbarBackEnd
{
public:
    LauncherEntryBackEnd() : bus_(impl::openSessionBus()) {}

    void setProgressValue(uint64_t completed, uint64_t total) override
    {
        // A total of 0 counts as no progress, which avoids dividing by zero.
        const double progress = total == 0 ? 0 : static_cast<double>(completed) / static_cast<double>(total);
        emitUpdate([progress](sd_bus_message* m) { return sd_bus_message_append(m, "{sv}", "progress", "d", progress); });
    }

    void setProgressState(TaskbarState state) override
    {
        // These are int because sd-bus reads a "b" argument as an int. Both properties go out with
        // every state, so a change from error to normal also clears the urgent mark.
        const int visible = state == TaskbarState::normal || state == TaskbarState::error || state == TaskbarState::paused;
        const int urgent = state == TaskbarState::error || state == TaskbarState::paused;
        emitUpdate([&](sd_bus_message* m) {
            const int rv = sd_bus_message_append(m, "{sv}", "progress-visible", "b", visible);
            return rv < 0 ? rv : sd_bus_message_append(m, "{sv}", "urgent", "b", urgent);
        });
    }

private:
    // Builds and sends one Update signal: the application URI, then a dictionary that
    // appendProperties fills. Each step runs only while rv is not negative, so the first error
    // code is the one reported.
    template <class AppendProperties>
    void emitUpdate(AppendProperties appendProperties)
    {
        sd_bus_message* raw = nullptr;
        int rv = sd_bus_message_new_signal(bus_.get(), &raw, "/com/canonical/unity/launcherentry/mirrorwright",
                                           "com.canonical.Unity.LauncherEntry", "Update");
        // Takes ownership before rv is checked, so that the message is released on every path,
        // including the throws.
        impl::SdBusMessagePtr message(raw);
        if (rv >= 0)
            rv = sd_bus_message_append(message.get(), "s", launcherEntryAppUri);
        if (rv >= 0)
            rv = sd_bus_message_open_container(message.get(), 'a', "{sv}");
        if (rv >= 0)
            rv = appendProperties(message.get());
        if (rv >= 0)
            rv = sd_bus_message_close_container(message.get());
        if (rv < 0)
            throw SysError(describeSystemError("sd_bus_message_append(LauncherEntry.Update)", -rv));
        if (rv = sd_bus_send(bus_.get(), message.get(), nullptr); rv < 0)
            throw SysError(describeSystemError("sd_bus_send(LauncherEntry.Update)", -rv));
        // Sending may only queue the message; the flush writes it out before the call returns.
        if (rv = sd_bus_flush(bus_.get()); rv < 0)
            throw SysError(describeSystemError("sd_bus_flush", -rv));
    }

    impl::SdBusPtr bus_;
};

void reportFailedUpdate([[maybe_unused]] const SysError& e)
{
#ifndef NDEBUG
    std::cerr << utfConvert<std::string>(e.toString()) << '\n';
#endif
}

// Climbs to the window without a parent, so that a popup and the progress window it belongs to
// share one remembered display.
const wxWindow* outermostWindow(const wxWindow* window)
{
    while (window->GetParent())
        window = window->GetParent();
    return window;
}

std::shared_ptr<TaskbarBackEnd> sessionBusBackEnd()
{
    // Opened at the first use; without a bus then, the program runs without a dock display.
    static const std::shared_ptr<TaskbarBackEnd> backEnd = []() -> std::shared_ptr<TaskbarBackEnd> {
        try
        {
            return makeLauncherEntryBackEnd();
        }
        catch (const SysError& e)
        {
            reportFailedUpdate(e);
            // The null result is kept as well: the static is initialised once, so later calls
            // throw at once and do not try the bus again.
            return nullptr;
        }
    }();
    if (!backEnd)
        throw TaskbarNotAvailable();
    return backEnd;
}
}

std::shared_ptr<TaskbarBackEnd> makeLauncherEntryBackEnd()
{
    return std::make_shared<LauncherEntryBackEnd>();
}

Taskbar::Display& Taskbar::displayOf(const wxWindow* root)
{
    static std::unordered_map<const wxWindow*, Display> displays;
    // A window not seen before gets a default entry: no progress, fraction 0.
    return displays[root];
}

// Without a window the bus is not opened; the constructor this delegates to then throws.
Taskbar::Taskbar(const wxWindow* window) : Taskbar(window, window ? sessionBusBackEnd() : nullptr) {}

Taskbar::Taskbar(const wxWindow* window, std::shared_ptr<TaskbarBackEnd> backEnd) : root_(nullptr), backEnd_(std::move(backEnd))
{
    if (!window || !backEnd_)
        throw TaskbarNotAvailable();
    root_ = outermostWindow(window);
    previous_ = displayOf(root_);
}

Taskbar::~Taskbar()
{
    // Both calls catch SysError, so a failed signal does not escape the destructor.
    setProgress(previous_.fraction);
    setState(previous_.state);
}

void Taskbar::setStatus(Status status)
{
    switch (status)
    {
        case Status::normal:
            return setState(TaskbarState::normal);
        case Status::indeterminate:
            return setState(TaskbarState::indeterminate);
        case Status::paused:
        case Status::warning:
            return setState(TaskbarState::paused);
        case Status::error:
            return setState(TaskbarState::error);
    }
}

void Taskbar::setProgress(double fraction)
{
    // NaN is tested first because std::clamp would hand it through, and its conversion to an
    // integer is undefined.
    fraction = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    try
    {
        // The cast cuts off the rest: 0.1234567 is sent as 123,456.
        backEnd_->setProgressValue(static_cast<uint64_t>(fraction * progressScale), progressScale);
        displayOf(root_).fraction = fraction;
    }
    catch (const SysError& e)
    {
        reportFailedUpdate(e);
    }
}

void Taskbar::setState(TaskbarState state)
{
    try
    {
        backEnd_->setProgressState(state);
        // Remembered only after the back end took it, so that a Taskbar built later does not
        // restore a state that was never sent.
        displayOf(root_).state = state;
    }
    catch (const SysError& e)
    {
        reportFailedUpdate(e);
    }
}
}
