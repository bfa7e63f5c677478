// Mouse-wheel events scroll the window under the pointer, not the one with the keyboard focus. GTK
// already delivers them that way: a scroll event goes to the widget under the pointer, or to the
// widget that holds a grab (a drag in progress), and never to a window of another program or
// thread. So nothing is hooked into the event loop; this unit keeps the rule for code that routes
// wheel events itself. Nothing here fails.
//
//   focus in a text field, pointer over a grid of the same thread => the grid
//   pointer over a window of another program or thread            => the focused window
//   a window holds the pointer capture (dragging)                  => the focused window
#pragma once

namespace kiv
{
using WindowHandle = const void*; // null: no window

struct WheelEventContext
{
    WindowHandle eventTarget = nullptr;        // where the event would go: the focused window
    WindowHandle windowUnderPointer = nullptr; // at the position the event carries
    WindowHandle captureHolder = nullptr;      // the window holding the pointer capture, if any
    bool pointerWindowOnThisThread = false;    // it belongs to this process and the GUI thread
};

// The window that should get a vertical or horizontal wheel event.
WindowHandle getWheelEventTarget(const WheelEventContext& context);
}
