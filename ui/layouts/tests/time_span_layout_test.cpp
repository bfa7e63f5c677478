// ctest-labels: gui
// Picking a span of days: each calendar reaches its own hook only (also from a real key press), the
// calendars' styles carry no first weekday, each below its caption, one gap of 10 between and around
// them, a fixed size, and the library's endings without overrides.
#include "ui/layouts/time_span_layout.h"
#include "ui/layouts/tests/layout_testutil.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
struct Recording : SelectTimespanDlgGenerated, kiv::test::HookRecorder
{
    Recording() : SelectTimespanDlgGenerated(nullptr) {}
    void onClose(wxCloseEvent&) override { record("onClose"); }
    void onChangeSelectionFrom(wxCalendarEvent&) override { record("onChangeSelectionFrom"); }
    void onChangeSelectionTo(wxCalendarEvent&) override { record("onChangeSelectionTo"); }
    void onOkay(wxCommandEvent&) override { record("onOkay"); }
    void onCancel(wxCommandEvent&) override { record("onCancel"); }
};
}

TEST(TimeSpanLayout, HooksStylesAndGaps)
{
    Recording dialog;
    kiv::test::fireAndExpectHooks(dialog, {
                                              {&dialog, wxEVT_CLOSE_WINDOW, "onClose"},
                                              {dialog.m_calendarFrom, wxEVT_CALENDAR_SEL_CHANGED, "onChangeSelectionFrom"},
                                              {dialog.m_calendarTo, wxEVT_CALENDAR_SEL_CHANGED, "onChangeSelectionTo"},
                                              {dialog.m_buttonOkay, wxEVT_BUTTON, "onOkay"},
                                              {dialog.m_buttonCancel, wxEVT_BUTTON, "onCancel"},
                                          });
    EXPECT_EQ(dialog.GetTitle(), "Select Time Span");
    EXPECT_FALSE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(dialog.HasFlag(wxMAXIMIZE_BOX));
    for (wxGenericCalendarCtrl* calendar : {dialog.m_calendarFrom, dialog.m_calendarTo})
    {
        EXPECT_TRUE(calendar->HasFlag(wxCAL_SHOW_HOLIDAYS));
        EXPECT_TRUE(calendar->HasFlag(wxCAL_SHOW_SURROUNDING_WEEKS));
        EXPECT_FALSE(calendar->HasFlag(wxCAL_MONDAY_FIRST));
        EXPECT_FALSE(calendar->HasFlag(wxCAL_SUNDAY_FIRST));
    }
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.m_buttonOkay);
    EXPECT_TRUE(test::isBold(*dialog.m_buttonOkay));
    EXPECT_EQ(dialog.m_buttonCancel->GetId(), wxID_CANCEL);

    // Each calendar below its caption; outer margins and the gap between the calendars are all 10.
    const wxRect from = dialog.m_calendarFrom->GetRect(), to = dialog.m_calendarTo->GetRect();
    const wxSize panel = dialog.m_calendarFrom->GetParent()->GetClientSize();
    EXPECT_EQ(dialog.m_staticTextFrom->GetLabel(), L"From:");
    EXPECT_EQ(dialog.m_staticTextTo->GetLabel(), L"To:");
    for (const auto& [caption, calendar] : {std::pair{dialog.m_staticTextFrom, from}, std::pair{dialog.m_staticTextTo, to}})
    {
        EXPECT_EQ(caption->GetPosition(), wxPoint(calendar.x, 10));
        EXPECT_EQ(calendar.y, caption->GetRect().GetBottom() + 1 + 5);
    }
    EXPECT_EQ(from.x, 10);
    EXPECT_EQ(to.x, from.GetRight() + 1 + 10);
    EXPECT_EQ(panel.x, to.GetRight() + 1 + 10);
    EXPECT_EQ(panel.y, from.GetBottom() + 1 + 10);
    // The best size of the calendars plus the button row, nothing more.
    EXPECT_EQ(dialog.GetClientSize(), dialog.GetSizer()->GetMinSize());
}

TEST(TimeSpanLayout, AKeyInOneCalendarRaisesOnlyItsHook)
{
    Recording dialog;
    test::pressKeyInDialog(dialog, *dialog.m_calendarTo, WXK_RIGHT);
    EXPECT_EQ(dialog.takeCalls(), std::vector<std::string>{"onChangeSelectionTo"});
    test::pressKeyInDialog(dialog, *dialog.m_calendarFrom, WXK_LEFT);
    EXPECT_EQ(dialog.takeCalls(), std::vector<std::string>{"onChangeSelectionFrom"});
}

TEST(TimeSpanLayout, LibraryEndingsWithoutOverrides)
{
    test::ModalEndProbe<SelectTimespanDlgGenerated> dialog(nullptr);
    test::expectLibraryEndings(dialog, dialog, dialog.m_buttonOkay, dialog.m_buttonCancel);
}
