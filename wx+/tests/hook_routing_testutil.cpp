/*
 * Makes for each table row an event of the class its type calls for, hands it directly to the
 * row's control and compares the hooks recorded meanwhile with the one expected. The recorder is
 * emptied before the first row and again by each row's check, so a call counts for the row that
 * caused it.
 */
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

#include <wx/calctrl.h>

#include <memory>

namespace kiv::test
{
namespace
{
// The event a control sends for that type, from that control.
std::unique_ptr<wxEvent> makeEvent(wxWindow& control, wxEventType type)
{
    std::unique_ptr<wxEvent> event;
    // Handlers get the event cast to the class bound to its type, with no run-time check, so the
    // two must match here. Types not listed, wxEVT_BUTTON for one, become a wxCommandEvent.
    if (type == wxEVT_CLOSE_WINDOW)
        event = std::make_unique<wxCloseEvent>(type, control.GetId());
    else if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP || type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DOWN ||
             type == wxEVT_RIGHT_UP || type == wxEVT_MOTION || type == wxEVT_MOUSEWHEEL || type == wxEVT_ENTER_WINDOW ||
             type == wxEVT_LEAVE_WINDOW)
        event = std::make_unique<wxMouseEvent>(type);
    else if (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP || type == wxEVT_CHAR || type == wxEVT_CHAR_HOOK)
        event = std::make_unique<wxKeyEvent>(type);
    else if (type == wxEVT_SIZE)
        event = std::make_unique<wxSizeEvent>(control.GetSize(), control.GetId());
    else if (type == wxEVT_SET_FOCUS || type == wxEVT_KILL_FOCUS)
        event = std::make_unique<wxFocusEvent>(type, control.GetId());
    else if (type == wxEVT_CONTEXT_MENU)
        event = std::make_unique<wxContextMenuEvent>(type, control.GetId());
    else if (type == wxEVT_CALENDAR_SEL_CHANGED || type == wxEVT_CALENDAR_DOUBLECLICKED)
        event = std::make_unique<wxCalendarEvent>(&control, wxDefaultDateTime, type);
    else
        event = std::make_unique<wxCommandEvent>(type, control.GetId());
    // The mouse and key constructors take no id; without this, handlers bound by control id would
    // not match.
    event->SetEventObject(&control);
    event->SetId(control.GetId());
    return event;
}
}

void fireAndExpectHooks(HookRecorder& recorder, const std::vector<HookRoute>& routes)
{
    recorder.takeCalls();
    for (size_t row = 0; row < routes.size(); ++row)
    {
        const HookRoute& route = routes[row];
        // ASSERT leaves the function, so the rows after a null control are not tried.
        ASSERT_NE(route.control, nullptr) << "row " << row << " (" << route.hook << "): no control";
        std::unique_ptr<wxEvent> event = makeEvent(*route.control, route.type);
        route.control->ProcessWindowEvent(*event);
        EXPECT_EQ(recorder.takeCalls(), std::vector<std::string>{route.hook})
            << "row " << row << ": control \"" << route.control->GetName().utf8_string() << "\" id " << route.control->GetId();
    }
}
}
