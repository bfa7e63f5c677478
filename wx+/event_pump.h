// Running the GUI thread's events from code that waits for a window (the window tests, shots): queued
// events, idle handlers, timers and the display's events, until a condition holds or a time-out
// passes. Needs the GUI layer started; GUI thread only.
//
//   pumpEventsUntil([&] { return frame->IsShownOnScreen(); })  => true once mapped, false after 10 s
#pragma once

#include <chrono>
#include <functional>

namespace kiv
{
// Runs what is due now, without waiting for more.
void pumpEvents();

// False when the time-out passed first; the condition is checked before each round.
bool pumpEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Keeps running events for the given time (for paint and window-manager round trips that signal nothing).
void pumpEventsFor(std::chrono::milliseconds duration);
}
