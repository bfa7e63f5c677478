#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include <chrono>

namespace kiv::test
{
bool waitUntilShown(wxWindow& window)
{
    return pumpEventsUntil([&] {
        const wxSize size = window.GetSize();
        return window.IsShownOnScreen() && size.x > 0 && size.y > 0;
    });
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
// A native message dialog keeps its title as a caption until it is shown.
std::wstring titleOf(wxDialog& dialog)
{
    if (const auto* message = dynamic_cast<const wxMessageDialogBase*>(&dialog))
        return message->GetCaption().ToStdWstring();
    return dialog.GetTitle().ToStdWstring();
}
}

int ModalScript::Enter(wxDialog* dialog)
{
    const std::wstring title = titleOf(*dialog);
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (title.find(it->titlePart) != std::wstring::npos)
        {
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
}
}

void simulateClick(wxWindow& window, wxPoint clientPos, int button)
{
    wxUIActionSimulator sim;
    sim.MouseMove(window.ClientToScreen(clientPos));
    settle();
    sim.MouseClick(button);
    settle();
}

void simulateDrag(wxWindow& window, wxPoint from, wxPoint to, int modifiers)
{
    wxUIActionSimulator sim;
    pressModifiers(sim, modifiers, true);
    sim.MouseMove(window.ClientToScreen(from));
    settle();
    sim.MouseDown();
    settle();
    for (int step = 1; step <= simulatedDragSteps; ++step)
    {
        const wxPoint pos = from + (to - from) * step / simulatedDragSteps;
        sim.MouseMove(window.ClientToScreen(pos));
        settle();
    }
    sim.MouseUp();
    settle();
    pressModifiers(sim, modifiers, false);
    settle();
}

void simulateKey(int keyCode, int modifiers)
{
    wxUIActionSimulator sim;
    sim.Char(keyCode, modifiers);
    settle();
}

bool sendMouseEvent(wxWindow& window, wxEventType type, wxPoint clientPos, int modifiers)
{
    wxMouseEvent event(type);
    event.SetEventObject(&window);
    event.SetPosition(clientPos);
    event.SetControlDown(modifiers & wxMOD_CONTROL);
    event.SetShiftDown(modifiers & wxMOD_SHIFT);
    event.SetAltDown(modifiers & wxMOD_ALT);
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
    return window.GetEventHandler()->ProcessEvent(event);
}

}
