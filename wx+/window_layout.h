// Windows reopen where the user left them: setInitial applies a saved size, position and maximised
// state (a position only where it keeps the window on a display, moved so that the whole window lies
// within that display's work area, a size cut to the displays; on X11 the position, saved or centred,
// is asked of the window manager again once the window is mapped), and getBeforeClose reads the
// normal (restored) rectangle back, which the window tracks from its own size and move events, since
// GTK reports no placement. A window that grows to a new minimum stays within the work area too.
// Wayland gives no positions: none is applied or read.
// Also: a label set only when it changes, the focus given only while the program is active, and a
// font relative to the GUI font. GUI thread only. setInitial twice for one live window is a contract
// violation (std::logic_error); a window destroyed without getBeforeClose leaves nothing behind.
//
//   placeWindow(size 3000x800 at (100,100), areas 1920 + 1920 side by side) => kept at 3000 wide
//   saved y 5 DIP above the work area => position used; 6 DIP above => centred on its display
//   saved 1080x600 at (279,220), one area 1366x768 => at (279,168): the bottom on the area's edge
#pragma once

#include "kiv/window_layout.h"

#include <wx/control.h>
#include <wx/gdicmn.h>
#include <wx/toplevel.h>

#include <optional>
#include <vector>

namespace kiv
{
namespace WindowLayout
{
// The saved record (Rect) as the toolkit measures it.
struct ScreenRect
{
    wxSize size{0, 0}; // 0 or less: none saved
    std::optional<wxPoint> position;
    bool maximised = false;
};
ScreenRect toScreenRect(const Rect& saved);
Rect toSavedRect(const ScreenRect& screen);

// Where a window goes: at the position with the size, or with the size and centred on its display.
struct Placement
{
    std::optional<wxPoint> position;
    wxSize size;
    bool maximise = false;
};

// workAreas: every display's work area in the system's order; currentArea: that of the display the
// window is on; tolerance: how far the saved top may lie above a work area (5 DIP).
Placement placeWindow(const ScreenRect& saved, wxSize defaultSize, const std::vector<wxRect>& workAreas, const wxRect& currentArea, int tolerance);

// The window moved, the least it takes, to lie within the area; where it is wider or higher than the
// area (a window over two displays) it lies within bounds in that direction instead, cut to them. A
// top up to tolerance above the area stays where it is.
wxRect keepWithin(const wxRect& window, const wxRect& area, const wxRect& bounds, int tolerance);

void setInitial(wxTopLevelWindow& window, const ScreenRect& layout, wxSize defaultSize);
ScreenRect getBeforeClose(wxTopLevelWindow& window);
// The window's minimum size; a window below it grows to it to the right and down (as the toolkit
// grows it) and moves back into the work area of its display where that took it past the area's edge.
void setMinSizeWithinWorkArea(wxTopLevelWindow& window, wxSize minSize);
}

// The label (mnemonics shown literally) only when it differs; *layoutChanged is set, never cleared,
// when a shown control's label changes its length.
void setTextIfChanged(wxControl& control, const wxString& text, bool* layoutChanged = nullptr);

void setFocusIfActive(wxWindow& window);

// Gives the focus back at the end of the scope to the window that had it, if that still exists.
class FocusPreserver
{
public:
    FocusPreserver();
    ~FocusPreserver();
    FocusPreserver(const FocusPreserver&) = delete;
    FocusPreserver& operator=(const FocusPreserver&) = delete;

private:
    int focusId_;
};

void setRelativeFontSize(wxWindow& window, double factor);
}
