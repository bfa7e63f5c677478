#include "wx+/event_pump.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <gtk/gtk.h>

#include <thread>

namespace kiv
{
void pumpEvents()
{
    // GTK first (display events, GLib timers: wxTimer runs on them), then wx's queue of posted events,
    // then idle handlers, which may post more.
    for (int round = 0; round < 100 && gtk_events_pending(); ++round)
        gtk_main_iteration_do(FALSE);
    if (wxTheApp)
    {
        wxTheApp->ProcessPendingEvents();
        if (wxEventLoopBase::GetActive())
            wxTheApp->ProcessIdle();
        wxTheApp->ProcessPendingEvents();
    }
}

bool pumpEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        pumpEvents();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void pumpEventsFor(std::chrono::milliseconds duration)
{
    pumpEventsUntil([] { return false; }, duration);
}
}
