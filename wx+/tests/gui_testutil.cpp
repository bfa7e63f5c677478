/*
 * Drives and observes real windows for the tests. The simulate functions put input into the X
 * server, as a user's hand would, and wait after each step until the server and the toolkit have
 * caught up; the send functions skip the display and hand an event straight to a window's
 * handlers. Input is handled only while the calling thread pumps events, so the waits are also
 * what delivers it. ModalScript answers modal dialogs from a list of title parts, and a recorder
 * collects toolkit warnings through one shared slot that the log writer fills.
 */
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include <wx/eventfilter.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <glib.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <utility>

// Last: X's macros (None, True, Status) would rename what other headers declare.
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace kiv::test
{
namespace
{
ScreenSize& requestedScreen()
{
    static ScreenSize screen; // constructed on first use: requests come during static initialisation
    return screen;
}
}

// The request lives in the shared slot, not in this object, so a later one replaces it; it has an
// effect only if made before the size is read.
ScreenSizeRequest::ScreenSizeRequest(ScreenSize screen) { requestedScreen() = screen; }

ScreenSize getRequestedScreenSize() { return requestedScreen(); }

// Empty if the window is not realised yet, is not an X11 window or has no minimum size set.
std::optional<wxSize> getWindowManagerMinSize(wxWindow& topLevel)
{
    GdkWindow* window = topLevel.GetHandle() ? gtk_widget_get_window(topLevel.GetHandle()) : nullptr;
    if (!window || !GDK_IS_X11_WINDOW(window))
        return std::nullopt;
    Display* display = gdk_x11_display_get_xdisplay(gdk_window_get_display(window));
    XSync(display, False); // what the toolkit set has reached the server
    XSizeHints hints{};
    long supplied = 0;
    // Without the PMinSize flag the two minimum fields mean nothing, even when the call succeeds.
    if (!XGetWMNormalHints(display, gdk_x11_window_get_xid(window), &hints, &supplied) || !(hints.flags & PMinSize))
        return std::nullopt;
    return wxSize(hints.min_width, hints.min_height);
}

bool waitUntilShown(wxWindow& window)
{
    return pumpEventsUntil([&] {
        const wxSize size = window.GetSize();
        // A window can count as shown before layout has given it a size, so both are required.
        return window.IsShownOnScreen() && size.x > 0 && size.y > 0;
    });
}

namespace
{
struct ScreenPlacement
{
    wxPoint frame;
    wxPoint client;
    wxSize clientSize;
    bool operator==(const ScreenPlacement&) const = default;
};

ScreenPlacement placementOf(wxWindow& window)
{
    wxWindow* top = wxGetTopLevelParent(&window);
    // Both the frame and the client origin are taken: decorations added by the window manager can
    // shift one and not the other.
    return {top ? top->GetScreenPosition() : wxPoint(), window.ClientToScreen(wxPoint(0, 0)), window.GetClientSize()};
}

// Long enough for the window manager's answer to a map or move to come back.
constexpr std::chrono::milliseconds placementRoundTrip(50);
}

bool waitUntilSettled(wxWindow& window)
{
    if (!waitUntilShown(window))
        return false;
    // Empty at first, so the first sample never matches: success takes two equal samples, 50 ms
    // apart or more.
    std::optional<ScreenPlacement> previous;
    return pumpEventsUntil(
        [&] {
            pumpEventsFor(placementRoundTrip);
            const ScreenPlacement now = placementOf(window);
            const bool same = previous == now && window.IsShownOnScreen();
            previous = now;
            return same;
        },
        std::chrono::seconds(20));
}

bool waitUntilPlacedAt(wxWindow& topLevel, wxPoint framePosition)
{
    constexpr int maxBorder = 40; // a frame's side and the window manager's title bar
    constexpr int maxTitleBar = 60;
    const auto placed = [&] {
        const wxPoint client = topLevel.ClientToScreen(wxPoint(0, 0));
        // For a frame position of (100, 100) the client origin may lie at x 100 to 140 and y 100
        // to 160.
        return client.x >= framePosition.x && client.x - framePosition.x <= maxBorder && client.y >= framePosition.y &&
               client.y - framePosition.y <= maxTitleBar;
    };
    return waitUntilSettled(topLevel) && pumpEventsUntil(placed);
}

namespace
{
// Tells when the toolkit has handed any window a mouse event at the screen position with the left
// button as given (a window may pass an event on with its own coordinates: any match counts).
class MouseEventWatch : public wxEventFilter
{
public:
    // The toolkit keeps a bare pointer to the filter, so the destructor has to take it out again.
    MouseEventWatch(wxPoint screenPos, bool leftDown) : screenPos_(screenPos), leftDown_(leftDown) { wxEvtHandler::AddFilter(this); }
    ~MouseEventWatch() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_MOTION || type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP || type == wxEVT_ENTER_WINDOW)
            if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
            {
                const auto& mouse = static_cast<wxMouseEvent&>(event);
                // For a press or release the event type decides, whatever button state the event
                // carries; for a motion or enter event the state is all there is.
                const bool leftDown = type == wxEVT_LEFT_DOWN || (type != wxEVT_LEFT_UP && mouse.LeftIsDown());
                if (leftDown == leftDown_ && window->ClientToScreen(mouse.GetPosition()) == screenPos_)
                    arrived_ = true;
            }
        // Watching only: the event goes on to its window as usual.
        return Event_Skip;
    }

    bool arrived() const { return arrived_; }

private:
    const wxPoint screenPos_;
    const bool leftDown_;
    bool arrived_ = false;
};
}

bool waitForPointer(wxPoint screenPos, bool leftDown)
{
    const MouseEventWatch watch(screenPos, leftDown); // input is handled only while this thread pumps: nothing is missed
    const bool atServer = pumpEventsUntil([&] {
        const wxMouseState state = wxGetMouseState();
        return state.GetPosition() == screenPos && state.LeftIsDown() == leftDown;
    });
    if (!atServer)
        return false;
    // A window that is disabled or under a grab gets no event: the wait for one is bounded and quiet.
    pumpEventsUntil([&] { return watch.arrived(); }, std::chrono::milliseconds(250));
    pumpEvents();
    // True says only that the server has the state; the toolkit's event may have failed to come
    // within the 250 ms.
    return true;
}

// Searches depth first and returns the first match, or null. The label has to match as GetLabel
// gives it, mnemonic ampersands included. The button still belongs to its parent.
wxButton* findButton(wxWindow& root, const wxString& label)
{
    for (wxWindow* child : root.GetChildren())
    {
        if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetLabel() == label)
            return button;
        if (wxButton* inner = findButton(*child, label))
            return inner;
    }
    return nullptr;
}

void forEachShownWindow(wxWindow& root, const std::function<void(wxWindow& window)>& visit)
{
    for (wxWindow* child : root.GetChildren())
    {
        // A window skipped here is skipped with all its children. One that is visited is used
        // again after the visit, so visit must not delete it.
        if (child->IsTopLevel() || !child->IsShownOnScreen())
            continue;
        visit(*child);
        forEachShownWindow(*child, visit);
    }
}

bool waitForFocus(wxWindow& window)
{
    window.SetFocus();
    return pumpEventsUntil([&] { return wxWindow::FindFocus() == &window; });
}

ModalScript::~ModalScript()
{
    for (const Entry& entry : entries_)
        ADD_FAILURE() << "no modal dialog came for the scripted answer to \"" << std::string(wxString(entry.titlePart).utf8_str()) << "\"";
}

void ModalScript::answer(std::wstring titlePart, int returnCode)
{
    answer(std::move(titlePart), [returnCode](wxDialog&) { return returnCode; });
}

void ModalScript::answer(std::wstring titlePart, std::function<int(wxDialog&)> handle)
{
    entries_.push_back({std::move(titlePart), std::move(handle)});
}

namespace
{
// A native message dialog keeps its title as a caption until it is shown; a file chooser is GTK's
// own window, whose title wxWidgets hands to GTK without keeping it.
std::wstring titleOf(wxDialog& dialog)
{
    if (const auto* message = dynamic_cast<const wxMessageDialogBase*>(&dialog))
        return message->GetCaption().ToStdWstring();
    if (dynamic_cast<const wxFileDialog*>(&dialog) && GTK_IS_WINDOW(dialog.GetHandle()))
        if (const char* title = gtk_window_get_title(GTK_WINDOW(dialog.GetHandle())))
            return wxString::FromUTF8(title).ToStdWstring();
    return dialog.GetTitle().ToStdWstring();
}
}

int ModalScript::Enter(wxDialog* dialog)
{
    const std::wstring title = titleOf(*dialog);
    // Entries are tried in the order they were added, and each serves one dialog.
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (title.find(it->titlePart) != std::wstring::npos)
        {
            // Moved out and erased before the call: the handler may open another modal dialog,
            // which enters here again and changes entries_, so neither the iterator nor the entry
            // may be used afterwards.
            const std::function<int(wxDialog&)> handle = std::move(it->handle);
            entries_.erase(it);
            answered_.push_back(title);
            return handle(*dialog);
        }
    return wxID_NONE; // not ours: the hooks registered earlier decide
}

namespace
{
constexpr int simulatedDragSteps = 5;

void settle()
{
    pumpEventsFor(std::chrono::milliseconds(30)); // the X server's round trip has no signal of its own
}

void pressModifiers(wxUIActionSimulator& sim, int modifiers, bool down)
{
    for (const auto& [flag, key] : {std::pair{wxMOD_CONTROL, WXK_CONTROL}, std::pair{wxMOD_SHIFT, WXK_SHIFT}, std::pair{wxMOD_ALT, WXK_ALT}})
        if (modifiers & flag)
            down ? sim.KeyDown(key) : sim.KeyUp(key);
    EXPECT_TRUE(pumpEventsUntil([&] {
        const wxMouseState state = wxGetMouseState();
        return (!(modifiers & wxMOD_CONTROL) || state.ControlDown() == down) && (!(modifiers & wxMOD_SHIFT) || state.ShiftDown() == down) &&
               (!(modifiers & wxMOD_ALT) || state.AltDown() == down);
    })) << "the modifier keys did not go " << (down ? "down" : "up");
}
}

namespace
{
// The screen position reached: a window that moves with the drag has other client coordinates there.
wxPoint moveTo(wxUIActionSimulator& sim, wxWindow& window, wxPoint clientPos, bool leftDown)
{
    const wxPoint screenPos = window.ClientToScreen(clientPos);
    sim.MouseMove(screenPos);
    EXPECT_TRUE(waitForPointer(screenPos, leftDown)) << "the pointer did not reach " << screenPos.x << "," << screenPos.y;
    return screenPos;
}

void pressOrRelease(wxUIActionSimulator& sim, wxPoint screenPos, bool down, int button = wxMOUSE_BTN_LEFT)
{
    down ? sim.MouseDown(button) : sim.MouseUp(button);
    // waitForPointer follows the left button only, so for others the server's state is polled
    // directly.
    if (button != wxMOUSE_BTN_LEFT)
    {
        const auto mouseButton = static_cast<wxMouseButton>(button);
        EXPECT_TRUE(pumpEventsUntil([&] { return wxGetMouseState().ButtonIsDown(mouseButton) == down; }));
        settle(); // the toolkit's own handling of other buttons has no event to wait for here
        return;
    }
    EXPECT_TRUE(waitForPointer(screenPos, down)) << "the left button did not go " << (down ? "down" : "up");
}
}

void simulateClick(wxWindow& window, wxPoint clientPos, int button)
{
    EXPECT_TRUE(waitUntilSettled(window)) << "the window did not settle on screen";
    wxUIActionSimulator sim;
    const wxPoint screenPos = moveTo(sim, window, clientPos, false);
    pressOrRelease(sim, screenPos, true, button);
    pressOrRelease(sim, screenPos, false, button);
}

void simulateDrag(wxWindow& window, wxPoint from, wxPoint to, int modifiers)
{
    EXPECT_TRUE(waitUntilSettled(window)) << "the window did not settle on screen";
    wxUIActionSimulator sim;
    // Modifiers go down before the press and up after the release, so the whole drag carries them.
    pressModifiers(sim, modifiers, true);
    wxPoint screenPos = moveTo(sim, window, from, false);
    pressOrRelease(sim, screenPos, true);
    // Multiplying before dividing makes the last step land exactly on the target: from x = 60 to
    // 20 the stops are 52, 44, 36, 28 and 20.
    for (int step = 1; step <= simulatedDragSteps; ++step)
        screenPos = moveTo(sim, window, from + (to - from) * step / simulatedDragSteps, true);
    pressOrRelease(sim, screenPos, false);
    pressModifiers(sim, modifiers, false);
    settle();
}

void simulateKey(int keyCode, int modifiers)
{
    wxUIActionSimulator sim;
    // The key goes to the window with the focus; the caller sees to that first.
    sim.Char(keyCode, modifiers);
    settle();
}

namespace
{
class WheelEventCount : public wxEventFilter
{
public:
    WheelEventCount() { wxEvtHandler::AddFilter(this); }
    ~WheelEventCount() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MOUSEWHEEL)
            ++count_;
        return Event_Skip;
    }

    int count() const { return count_; }

private:
    int count_ = 0;
};
}

// wxUIActionSimulator has no wheel: X reports a wheel's notches as presses of buttons 4 and 5.
void simulateWheel(wxWindow& window, wxPoint clientPos, int notches)
{
    EXPECT_TRUE(waitUntilSettled(window)) << "the window did not settle on screen";
    wxUIActionSimulator sim;
    moveTo(sim, window, clientPos, false);
    // Created after the move, so that it counts only what the notches below cause.
    const WheelEventCount wheelEvents;
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    // The sign picks the button and the absolute value the number of presses: -2 is button 5
    // pressed twice.
    const unsigned int button = notches > 0 ? 4 : 5;
    for (int notch = 0; notch < std::abs(notches); ++notch)
    {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    XSync(display, False);
    // At least, not exactly: an event passed on to a parent window goes through the filter again.
    EXPECT_TRUE(pumpEventsUntil([&] { return wheelEvents.count() >= std::abs(notches); }))
        << wheelEvents.count() << " wheel events of " << std::abs(notches);
    pumpEvents();
}

bool sendMouseEvent(wxWindow& window, wxEventType type, wxPoint clientPos, int modifiers)
{
    wxMouseEvent event(type);
    event.SetEventObject(&window);
    event.SetPosition(clientPos);
    event.SetControlDown(modifiers & wxMOD_CONTROL);
    event.SetShiftDown(modifiers & wxMOD_SHIFT);
    event.SetAltDown(modifiers & wxMOD_ALT);
    // A made-up event has no button state of its own: a motion counts as a drag only if the window
    // holds the mouse capture.
    event.SetLeftDown(type == wxEVT_LEFT_DOWN || (type == wxEVT_MOTION && window.HasCapture()));
    return window.GetEventHandler()->ProcessEvent(event);
}

bool sendKeyDown(wxWindow& window, int keyCode, int modifiers)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.SetEventObject(&window);
    event.m_keyCode = keyCode;
    event.SetControlDown(modifiers & wxMOD_CONTROL);
    event.SetShiftDown(modifiers & wxMOD_SHIFT);
    event.SetAltDown(modifiers & wxMOD_ALT);
    // Only the key-down event is made; no character event follows from it.
    return window.GetEventHandler()->ProcessEvent(event);
}

}

namespace kiv::test
{
namespace
{
// Present while a recorder lives.
std::optional<std::vector<std::string>>& activeWarnings()
{
    static std::optional<std::vector<std::string>> warnings;
    return warnings;
}

GLogWriterOutput recordToolkitMessage(GLogLevelFlags level, const GLogField* fields, gsize fieldCount, gpointer userData)
{
    if (std::optional<std::vector<std::string>>& warnings = activeWarnings(); warnings && (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)))
    {
        std::string domain, message;
        // A negative length marks a null-terminated string; fields of any other kind are passed
        // over, as their bytes could not be read as one.
        for (gsize i = 0; i < fieldCount; ++i)
            if (fields[i].length < 0 && std::string_view(fields[i].key) == "GLIB_DOMAIN")
                domain = static_cast<const char*>(fields[i].value);
            else if (fields[i].length < 0 && std::string_view(fields[i].key) == "MESSAGE")
                message = static_cast<const char*>(fields[i].value);
        warnings->push_back(domain + ": " + message);
    }
    // Recorded or not, the message still goes to GLib's normal output.
    return g_log_writer_default(level, fields, fieldCount, userData);
}
}

void installToolkitLogWriter()
{
    // GLib accepts a writer only once per process, so it is installed for good and activeWarnings
    // decides whether it records.
    g_log_set_writer_func(recordToolkitMessage, nullptr, nullptr);
}

ToolkitWarnings::ToolkitWarnings()
{
    EXPECT_FALSE(activeWarnings()) << "one recorder of toolkit warnings at a time";
    // emplace also empties a list already there, so a second recorder would lose the first one's
    // messages.
    activeWarnings().emplace();
}

ToolkitWarnings::~ToolkitWarnings()
{
    activeWarnings().reset();
}

std::vector<std::string> ToolkitWarnings::take()
{
    // Leaves an empty list in place, so recording goes on. The slot must hold a list, as it does
    // while a recorder lives.
    return std::exchange(*activeWarnings(), {});
}
}
