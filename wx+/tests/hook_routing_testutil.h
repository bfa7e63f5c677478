// Checks that a layout connects each control's event to the right hook. The test derives a recording
// class from the layout whose hook overrides call record(name); a table row names a control, an event
// type and the hook it must reach. fireAndExpectHooks sends each row's event to its control through
// ProcessWindowEvent and expects exactly that hook, once, in that row.
//
//   struct Recording : PopupDialogGenerated, HookRecorder
//   { void onAcceptClicked(wxCommandEvent&) override { record("onAcceptClicked"); } ... };
//   fireAndExpectHooks(recording, {{recording.acceptButton, wxEVT_BUTTON, "onAcceptClicked"}, ...});
#pragma once

#include <wx/event.h>
#include <wx/window.h>

#include <string>
#include <vector>

namespace kiv::test
{
class HookRecorder
{
public:
    void record(std::string hook) { calls_.push_back(std::move(hook)); }
    std::vector<std::string> takeCalls() { return std::exchange(calls_, {}); }

private:
    std::vector<std::string> calls_;
};

struct HookRoute
{
    wxWindow* control;
    wxEventType type;
    std::string hook;
};

void fireAndExpectHooks(HookRecorder& recorder, const std::vector<HookRoute>& routes);
}
