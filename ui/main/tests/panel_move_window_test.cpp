// ctest-labels: gui
#include "ui/main/panel_move_window.h"

#include "wx+/tests/gui_testutil.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

namespace mrq
{
namespace
{
using namespace kiv::test;

// A main window with one docked and one floating pane, the mover created while both were docked, as
// the main window's constructor does before the user undocks a pane.
struct PaneWindow
{
    // The order matters: both panes are docked and laid out before the mover is created, and the
    // one pane is floated only afterwards, so the mover has to cope with a pane that changes its
    // top-level window later.
    PaneWindow()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "panes", wxPoint(100, 100), wxSize(500, 400));
        panes.SetManagedWindow(frame);
        docked = new wxPanel(frame);
        dockedLabel = new wxStaticText(docked, wxID_ANY, "drag the docked pane", wxPoint(20, 20));
        floating = new wxPanel(frame);
        floatingLabel = new wxStaticText(floating, wxID_ANY, "drag the floating pane", wxPoint(20, 20));
        panes.AddPane(docked, wxAuiPaneInfo().Name("Docked").CenterPane());
        panes.AddPane(floating, wxAuiPaneInfo().Name("Floating").Bottom().MinSize(200, 100));
        panes.Update();

        // wxWidgets calls handlers bound later first. This counter is bound before the mover
        // exists, so a handler the mover binds to the pane sees the press earlier, and the count
        // rises only if the press is handed on.
        floating->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            ++pressesPassedOn;
            event.Skip();
        });
        mover = new PanelMoveWindow(*frame, panes);

        panes.GetPane(floating).Float().FloatingPosition(700, 100).FloatingSize(250, 150);
        panes.Update();
    }
    // The manager has to let go of the frame while the frame still exists. Destroy defers the
    // deletion of a top-level window, so the events are pumped to carry it out before the next
    // test.
    ~PaneWindow()
    {
        panes.UnInit();
        frame->Destroy();
        kiv::pumpEvents();
    }

    wxFrame* frame;
    wxAuiManager panes;
    wxPanel* docked;
    wxStaticText* dockedLabel;
    wxPanel* floating;
    wxStaticText* floatingLabel;
    PanelMoveWindow* mover;
    int pressesPassedOn = 0;
};

TEST(PanelMoveWindow, onlyPressesInsideAFloatingPaneAreRefused)
{
    PaneWindow w;
    // Without these two preconditions the refusals below would prove nothing, as the pane would
    // still belong to the main window.
    ASSERT_TRUE(w.panes.GetPane(w.floating).IsFloating());
    ASSERT_NE(wxGetTopLevelParent(w.floating), w.frame);

    struct Case
    {
        wxObject* pressed;
        bool mayMove;
    };
    for (const Case& c : {
             Case{w.docked, true},
             Case{w.dockedLabel, true},
             Case{w.frame, true}, // no pane of its own
             Case{nullptr, true},
             Case{w.floating, false},
             Case{w.floatingLabel, false},
         })
    {
        // The event is not sent; allowMove is asked directly and gets the pressed object, which
        // may be null, from the event.
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetEventObject(c.pressed);
        EXPECT_EQ(w.mover->allowMove(press), c.mayMove) << (c.pressed ? c.pressed->GetClassInfo()->GetClassName() : L"nothing");
    }

    // The binding made while the pane was docked still hands the press on once it floats.
    sendMouseEvent(*w.floating, wxEVT_LEFT_DOWN, {5, 5});
    EXPECT_EQ(w.pressesPassedOn, 1);
}

TEST(PanelMoveWindow, draggingTheDockedPaneMovesTheMainWindow)
{
    PaneWindow w;
    w.frame->Show();
    ASSERT_TRUE(waitUntilSettled(*w.frame));
    ASSERT_TRUE(waitUntilShown(*w.dockedLabel));
    // The drag covers 100 by 60 pixels, but the test asks only that the position changes, not by
    // how much.
    const wxPoint before = w.frame->GetScreenPosition();
    simulateDrag(*w.docked, {5, 5}, {105, 65});
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return w.frame->GetScreenPosition() != before; }, std::chrono::seconds(3)))
        << "the window manager performs the move";
}
}
}
