// ctest-labels: gui
// Windows reading back their normal rectangle, the open-window table, labels and the focus guard.
#include "wx+/window_layout.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <stdexcept>

using namespace kiv;
using namespace kiv::test;

namespace
{
// The layout tests share this id. While a window with it is registered, setInitial throws for
// another one, so each test destroys its frame before the next begins.
constexpr int frameId = 4711;

// A top-level window is only marked for deletion by Destroy; handling the pending events lets the
// deletion happen before the test goes on.
void destroy(wxWindow* window)
{
    window->Destroy();
    pumpEvents();
}

TEST(WindowLayout, theSavedPositionIsWhereTheFirstWindowOfTheDisplayShows)
{
    // The first window of the display, the one the window manager places by its own rule unless
    // the position is asked for once it is mapped.
    auto* frame = new wxFrame(nullptr, frameId, "placed");
    frame->SetSizeHints(300, 200);
    WindowLayout::setInitial(*frame, {{640, 480}, wxPoint(230, 310), false}, {800, 600});
    frame->Show();
    EXPECT_TRUE(waitUntilPlacedAt(*frame, wxPoint(230, 310))) << frame->ClientToScreen(wxPoint(0, 0)).x << ","
                                                              << frame->ClientToScreen(wxPoint(0, 0)).y;
    EXPECT_EQ(WindowLayout::getBeforeClose(*frame).position, wxPoint(230, 310));
    destroy(frame);
}

TEST(WindowLayout, maximisedThenIconisedReadsBackTheNormalRectangle)
{
    auto* frame = new wxFrame(nullptr, frameId, "layout");
    WindowLayout::setInitial(*frame, {{640, 480}, wxPoint(200, 150), false}, {800, 600});
    frame->Show();
    ASSERT_TRUE(waitUntilShown(*frame));
    // The outcome is not asserted: whatever size the frame has reached becomes normalSize, and the
    // final comparison is made against that.
    pumpEventsUntil([&] { return frame->GetSize() == wxSize(640, 480); });
    const wxSize normalSize = frame->GetSize();

    frame->Maximize();
    // Both the flag and the larger width are awaited, so that the frame has really left its normal
    // size before it is iconised.
    ASSERT_TRUE(pumpEventsUntil([&] { return frame->IsMaximized() && frame->GetSize().x > normalSize.x; }));
    frame->Iconize();
    // At most three seconds are spent here, and the result is ignored: the expectations below are
    // the same whether or not the frame gets iconised.
    pumpEventsUntil([&] { return frame->IsIconized(); }, std::chrono::seconds(3));

    const WindowLayout::ScreenRect back = WindowLayout::getBeforeClose(*frame);
    EXPECT_TRUE(back.maximised);
    EXPECT_EQ(back.size, normalSize);
    ASSERT_TRUE(back.position.has_value());
    destroy(frame);
}

TEST(WindowLayout, aDestroyedWindowLeavesNoEntryALiveDuplicateFails)
{
    auto* first = new wxFrame(nullptr, frameId, "first");
    WindowLayout::setInitial(*first, {}, {300, 200});
    auto* duplicate = new wxFrame(nullptr, frameId, "duplicate");
    EXPECT_THROW(WindowLayout::setInitial(*duplicate, {}, {300, 200}), std::logic_error);
    destroy(duplicate);
    // The entry has to go with the window itself here, or registering the next frame under the
    // same id would throw.
    destroy(first); // without getBeforeClose

    auto* next = new wxFrame(nullptr, frameId, "next");
    EXPECT_NO_THROW(WindowLayout::setInitial(*next, {}, {300, 200}));
    // The first reading takes the entry out of the table, which is why the second one throws.
    EXPECT_NO_THROW(WindowLayout::getBeforeClose(*next));
    EXPECT_THROW(WindowLayout::getBeforeClose(*next), std::logic_error); // not in the table any more
    destroy(next);
}

TEST(SetTextIfChanged, flagCollectsLengthChangesOfShownControlsOnly)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "labels");
    auto* label = new wxStaticText(frame, wxID_ANY, "abc");
    struct Case
    {
        const char* text;
        bool shown;
        bool flagBefore;
        bool flagAfter;
    };
    // The cases run in order on one label, each starting from the text before it: "xyz" keeps the
    // length of "abc", "wxyz" goes from 3 to 4 characters and sets the flag, "ab" leaves a flag
    // that is already set, and "a & b" changes the length while hidden, so the flag stays false.
    for (const Case& c : {Case{"abc", true, false, false}, Case{"xyz", true, false, false}, Case{"wxyz", true, false, true},
                          Case{"ab", true, true, true}, Case{"a & b", false, false, false}})
    {
        label->Show(c.shown);
        bool flag = c.flagBefore;
        setTextIfChanged(*label, c.text, &flag);
        EXPECT_EQ(label->GetLabelText(), c.text);
        EXPECT_EQ(flag, c.flagAfter) << c.text;
    }
    EXPECT_EQ(label->GetLabel(), "a && b"); // an '&' shown as itself
    destroy(frame);
}

TEST(FocusPreserver, givesTheFocusBackUnlessTheWindowWentAway)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "focus");
    auto* first = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 0));
    auto* second = new wxButton(frame, wxID_ANY, "second", wxPoint(0, 40));
    frame->Show();
    ASSERT_TRUE(waitUntilShown(*first));
    ASSERT_TRUE(pumpEventsUntil([&] { return frame->IsActive(); }));
    // The first control must hold the focus before the guard is made, since that is the focus the
    // guard is expected to restore.
    ASSERT_TRUE(waitForFocus(*first));
    {
        FocusPreserver guard;
        second->SetFocus();
    }
    // The guard has ended with its scope, but the focus change may only show once events are
    // handled, hence the wait.
    EXPECT_TRUE(pumpEventsUntil([&] { return wxWindow::FindFocus() == first; }));

    {
        FocusPreserver guard;
        second->SetFocus();
        // A child window is deleted at once by Destroy, so at the end of the scope the guard's
        // remembered window no longer exists and the focus stays on the button.
        first->Destroy(); // closed in the scope: nothing to give back
        pumpEvents();
    }
    EXPECT_EQ(wxWindow::FindFocus(), second);
    destroy(frame);
}
}
