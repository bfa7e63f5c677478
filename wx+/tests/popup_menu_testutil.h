// A bound on the popup menus a test opens and closes with simulated keys: a key the loaded X server
// delivered before the menu held the keyboard is lost, and the popup call would then never return.
// While a deadline lives, a popup menu of its window that is still open a minute (or the time given)
// after it opened is closed, failing the test with the reason, so the run goes on. Needs the harness's display
// (gui_testutil.h).
#pragma once

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <chrono>

namespace kiv::test
{
class PopupMenuDeadline
{
public:
    explicit PopupMenuDeadline(wxWindow& window, std::chrono::milliseconds timeLimit = std::chrono::minutes(1));
    ~PopupMenuDeadline();
    PopupMenuDeadline(const PopupMenuDeadline&) = delete;
    PopupMenuDeadline& operator=(const PopupMenuDeadline&) = delete;

    // The popup (not a submenu of it) that opened and has not closed yet; null if none.
    wxMenu* openMenu() const { return openMenu_; }

private:
    void onMenuOpen(wxMenuEvent& event);
    void onMenuClose(wxMenuEvent& event);
    void onDeadline(wxTimerEvent& event);

    wxWindow& window_;
    const std::chrono::milliseconds timeLimit_;
    wxMenu* openMenu_ = nullptr;
    wxTimer deadline_;
};
}
