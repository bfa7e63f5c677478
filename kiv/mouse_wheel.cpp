#include "kiv/mouse_wheel.h"

namespace kiv
{
WindowHandle getWheelEventTarget(const WheelEventContext& context)
{
    // A window of another thread would never see the event: its queue is not ours.
    if (!context.windowUnderPointer || context.windowUnderPointer == context.eventTarget || context.captureHolder ||
        !context.pointerWindowOnThisThread)
        return context.eventTarget;
    return context.windowUnderPointer;
}
}
