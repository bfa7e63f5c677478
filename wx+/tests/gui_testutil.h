// The harness of the window tests. A test file that includes this header gets the GUI test main
// (gui_test_main.cpp): the process starts its own display (wx+/private_display.h, theme Adwaita), the
// toolkit and an active event loop, runs the tests and ends all three; a modal dialog that no test
// scripted fails the test and is answered with Cancel. Here: waiting for windows, scripted answers to
// modal dialogs, simulated input through the X server (XTest: global to the display, so only after the
// target shows and has the focus) and direct events where only a handler's routing matters. (A private
// session bus: kiv/tests/session_bus_testutil.h.) Results come from the widget tree and recorded calls, never
// from pixels or timing; waits have generous time-outs.
#pragma once

#include "wx+/event_pump.h"
#include "wx+/private_display.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/window.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class wxButton;

namespace kiv::test
{
// A test program whose windows need another screen than the private display's usual one says so once,
// at namespace scope, before its main starts the display:
//   const kiv::test::ScreenSizeRequest laptopScreen{{1366, 768}};
struct ScreenSizeRequest
{
    explicit ScreenSizeRequest(ScreenSize screen);
};
// The screen asked for, else the usual one.
ScreenSize getRequestedScreenSize();

// Shown on screen with a size of its own.
bool waitUntilShown(wxWindow& window);
bool waitForFocus(wxWindow& window);
// Shown, and neither the frame's place nor the window's client rectangle on screen change any more
// (the window manager may still move a frame after it maps it, a layout may still be queued): the
// moment from which screen positions for simulated input hold.
bool waitUntilSettled(wxWindow& window);
// Settled where the window manager was asked to put the frame's top-left corner: the client area, as
// the X server has it, lies inside that corner by no more than the decorations.
bool waitUntilPlacedAt(wxWindow& topLevel, wxPoint framePosition);

// The least size of the frame's client area that the window asks the window manager for
// (WM_NORMAL_HINTS, as the X server has it); none where the window has not set one.
std::optional<wxSize> getWindowManagerMinSize(wxWindow& topLevel);

// After simulated pointer input: the X server has the pointer at the screen position with the left
// button as given, and the toolkit has handled the resulting mouse event.
bool waitForPointer(wxPoint screenPos, bool leftDown);

// The first button at any depth below root whose label (mnemonic included) is label; null if none.
wxButton* findButton(wxWindow& root, const wxString& label);
// Every window below root that is shown on screen, each before its children: what the user sees of
// root. Other top-level windows below it (dialogs, popups) and the children of hidden windows are
// left out.
void forEachShownWindow(wxWindow& root, const std::function<void(wxWindow& window)>& visit);

// Answers modal dialogs in the order scripted: each ShowModal returns the answer of the first open
// entry whose text is part of the dialog's title (an empty text fits every dialog), and the dialog is
// never shown. An entry's function may read and change the dialog first. Unused entries fail the test
// when the script goes.
class ModalScript : public wxModalDialogHook
{
public:
    ModalScript() { Register(); }
    ~ModalScript() override;

    void answer(std::wstring titlePart, int returnCode);
    void answer(std::wstring titlePart, std::function<int(wxDialog&)> handle);

    // Titles of the dialogs answered so far.
    const std::vector<std::wstring>& answered() const { return answered_; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    struct Entry
    {
        std::wstring titlePart;
        std::function<int(wxDialog&)> handle;
    };
    std::vector<Entry> entries_;
    std::vector<std::wstring> answered_;
};

// Through the X server, at client coordinates of the window, once it has settled; each step's screen
// position is taken when the step is made, and the events are handled when these return.
void simulateClick(wxWindow& window, wxPoint clientPos, int button = wxMOUSE_BTN_LEFT);
// Presses at from, moves in a few steps to to and releases there; modifiers (wxMOD_CONTROL,
// wxMOD_SHIFT) are held throughout.
void simulateDrag(wxWindow& window, wxPoint from, wxPoint to, int modifiers = wxMOD_NONE);
// To the window that has the focus.
void simulateKey(int keyCode, int modifiers = wxMOD_NONE);
// Moves the pointer to the client position and turns the wheel by notches: positive away from the
// user (up), negative towards (down); returns once the toolkit has handed out a wheel event per notch.
void simulateWheel(wxWindow& window, wxPoint clientPos, int notches);

// The warnings and criticals the toolkit (GTK, GDK, GLib, Pango) logs while a recorder lives, as
// "domain: message"; they are printed as always. A GTK complaint has a cause in the program (a size
// below a minimum, a scrollbar in a zero-sized area), so tests fail on them. One recorder at a time.
class ToolkitWarnings
{
public:
    ToolkitWarnings();
    ~ToolkitWarnings();
    ToolkitWarnings(const ToolkitWarnings&) = delete;
    ToolkitWarnings& operator=(const ToolkitWarnings&) = delete;

    // The messages so far, which are then forgotten.
    std::vector<std::string> take();
};
// The test main's: every message of the process passes the recorders' writer (GLib allows one).
void installToolkitLogWriter();

// Straight to the window's handlers: type is wxEVT_LEFT_DOWN, wxEVT_MOTION and the like.
bool sendMouseEvent(wxWindow& window, wxEventType type, wxPoint clientPos, int modifiers = wxMOD_NONE);
bool sendKeyDown(wxWindow& window, int keyCode, int modifiers = wxMOD_NONE);

}
