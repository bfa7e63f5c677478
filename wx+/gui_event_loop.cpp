/*
 * Implements the queue's timer interface with wxTimer, each timer calling back the function it was
 * created with. The one shared loop object holds no state of its own.
 */
#include "wx+/gui_event_loop.h"

#include <wx/timer.h>

namespace kiv
{
namespace
{
class WxGuiTimer : public GuiTimer
{
public:
    explicit WxGuiTimer(std::function<void()> onTimer) : onTimer_(std::move(onTimer))
    {
        // The handler captures this, so the object must stay at its address while the timer lives.
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { onTimer_(); });
    }
    ~WxGuiTimer() override { timer_.Stop(); }

    void start(int intervalMs) override { timer_.Start(intervalMs, wxTIMER_CONTINUOUS); }
    void stop() override { timer_.Stop(); }
    bool isRunning() const override { return timer_.IsRunning(); }

private:
    // Declared before timer_, so it is destroyed after it and outlives the timer that calls it.
    std::function<void()> onTimer_;
    wxTimer timer_;
};

class WxGuiEventLoop : public GuiEventLoop
{
public:
    std::unique_ptr<GuiTimer> createTimer(std::function<void()> onTimer) override
    {
        return std::make_unique<WxGuiTimer>(std::move(onTimer));
    }
};
}

GuiEventLoop& guiEventLoop()
{
    static WxGuiEventLoop loop;
    return loop;
}
}
