// How the desktop blinks a text caret, for windows that draw a caret of their own: the period of one
// phase, or nothing when blinking is off (the caret then stays shown and no timer is needed). GUI
// thread only; without desktop settings the toolkit's default of 1.2 s per cycle holds.
//
//   gtk-cursor-blink true, gtk-cursor-blink-time 1200 => 600 ms      gtk-cursor-blink false => none
#pragma once

#include <chrono>
#include <optional>

namespace kiv
{
// The desktop's time of a whole cycle (shown and hidden) split into its two phases.
std::optional<std::chrono::milliseconds> caretBlinkPhase(bool blinking, int cycleMs);

std::optional<std::chrono::milliseconds> getCaretBlinkPhase();
}
