// Which of two top-level windows lies above the other on the screen. On X11 the answer comes from the
// X server's own stacking of the root window's children (the window managers' frames, or the windows
// themselves without a window manager), so it holds whatever the window manager thinks or allows.
// Where the server gives no answer (Wayland, a window not realised or not shown) the order is unknown.
// GUI thread only; nothing fails.
//
//   stacking (bottom first) {7, 3, 9}: compareStacking(.., 9, 3) => firstAbove, (.., 3, 9) => secondAbove
//   a window not in the stacking                                   => unknown
#pragma once

#include <wx/toplevel.h>

#include <cstdint>
#include <vector>

namespace kiv
{
enum class StackingOrder
{
    firstAbove,
    secondAbove,
    unknown,
};

// Over the windows' ids in stacking order, the bottom one first.
StackingOrder compareStacking(const std::vector<uint64_t>& bottomToTop, uint64_t first, uint64_t second);

StackingOrder compareStacking(wxTopLevelWindow& first, wxTopLevelWindow& second);
}
