// The mouse wheel over a control inside a scrolled area (a folder box, a choice, a grid that shows all
// its rows) scrolls the area as it does over the area's own background. wxWidgets leaves the wheel to
// GTK, which hands it to the first widget that takes it: a combo box steps to another entry, a choice
// to another value, and a grid's own bar at its end swallows the turn. GUI thread only; nothing fails.
//
//   getWheelScrollDistance(-120, 120, 3, 10.0) => 30.0: one notch towards the user, three lines down
//   getWheelScrollDistance(60, 120, 3, 10.0)   => -15.0: half a notch of a touchpad away from the user
#pragma once

#include <wx/event.h>
#include <wx/window.h>

namespace kiv
{
// In pixels, positive downwards: lineStep is the area's step for one line.
double getWheelScrollDistance(int wheelRotation, int wheelDelta, int linesPerAction, double lineStep);

// The vertical wheel turn moves the first scroll bar, of the window itself or of a window around it
// below its top-level window, that can still move that way, as the bar's own handling would (so the
// area's scroll events come as they do then); false when none can. A horizontal turn moves nothing.
bool scrollByWheel(wxWindow& window, const wxMouseEvent& wheel);

// Every wheel turn over the window and the windows in it goes to scrollByWheel and nowhere else:
// the control's value never changes by the wheel.
void passWheelToScrollBars(wxWindow& window);
}
