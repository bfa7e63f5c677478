// ctest-labels: gui
// The wheel passed to the scroll bars around a control: a list that can still scroll takes it first,
// then the area around it; the control under it never sees the turn.
#include "wx+/wheel_scroll.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>

namespace
{
wxMouseEvent wheel(int rotation, wxMouseWheelAxis axis = wxMOUSE_WHEEL_VERTICAL)
{
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    event.m_linesPerAction = 3;
    event.m_wheelAxis = axis;
    return event;
}

wxScrolledWindow* makeArea(wxWindow* parent, wxSize size, int virtualHeight)
{
    auto* area = new wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, size, wxVSCROLL);
    area->SetScrollRate(0, 10);
    area->SetVirtualSize(size.x, virtualHeight);
    return area;
}
}

TEST(WheelScroll, anInnerListScrollsToItsEndThenTheAreaAroundIt)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"wheel", wxDefaultPosition, wxSize(400, 300));
    wxScrolledWindow* outer = makeArea(frame, {380, 280}, 1000);
    wxScrolledWindow* inner = makeArea(outer, {200, 100}, 160); // 60 pixels to scroll: two notches
    auto* choice = new wxChoice(outer, wxID_ANY, {0, 150});
    choice->Append(std::vector<wxString>{L"a", L"b", L"c"});
    choice->SetSelection(1);
    frame->Show();
    ASSERT_TRUE(kiv::test::waitUntilShown(*inner));
    kiv::pumpEvents();

    const auto starts = [&] { return std::pair(inner->GetViewStart().y, outer->GetViewStart().y); };
    const std::pair<int, int> expected[] = {{3, 0}, {6, 0}, {6, 3}, {6, 6}};
    for (const auto& [innerStart, outerStart] : expected)
    {
        EXPECT_TRUE(kiv::scrollByWheel(*inner, wheel(-120)));
        EXPECT_TRUE(kiv::pumpEventsUntil([&] { return starts() == std::pair(innerStart, outerStart); }))
            << inner->GetViewStart().y << ", " << outer->GetViewStart().y;
    }
    EXPECT_FALSE(kiv::scrollByWheel(*inner, wheel(-120, wxMOUSE_WHEEL_HORIZONTAL)));
    EXPECT_TRUE(kiv::scrollByWheel(*inner, wheel(120))); // up: the inner list first again
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return starts() == std::pair(3, 6); }));

    kiv::passWheelToScrollBars(*choice);
    wxMouseEvent turn = wheel(-120);
    turn.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(turn);
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return outer->GetViewStart().y == 9; }));
    EXPECT_EQ(choice->GetSelection(), 1);

    outer->SetVirtualSize(100, 100); // nothing left to scroll anywhere, once GTK has the new range
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return outer->GetScrollRange(wxVERTICAL) <= outer->GetScrollThumb(wxVERTICAL); }));
    EXPECT_FALSE(kiv::scrollByWheel(*choice, wheel(-120)));
    frame->Destroy();
    kiv::pumpEvents();
}
