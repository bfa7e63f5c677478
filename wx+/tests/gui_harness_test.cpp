// ctest-labels: gui
// The harness itself: what the window tests of every folder rely on.
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

using namespace kiv;
using namespace kiv::test;

namespace
{
TEST(GuiHarness, pumpRunsQueuedCallsAndTimers)
{
    bool called = false;
    wxTheApp->CallAfter([&] { called = true; });
    EXPECT_TRUE(pumpEventsUntil([&] { return called; }));

    wxTimer timer;
    int ticks = 0;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
    timer.Start(10);
    EXPECT_TRUE(pumpEventsUntil([&] { return ticks >= 3; }));
    timer.Stop();
    // The condition never holds, so the pump must give up after 20 ms and say so by returning
    // false.
    EXPECT_FALSE(pumpEventsUntil([] { return false; }, std::chrono::milliseconds(20)));
}

TEST(GuiHarness, modalDialogsGetTheirScriptedAnswersInOrder)
{
    ModalScript script;
    script.answer(L"Delete", wxID_NO);
    std::wstring seenMessage;
    // The handler gets the dialog itself and can read it before answering; its return value
    // becomes the result of ShowModal.
    script.answer(L"", [&](wxDialog& dialog) {
        seenMessage = static_cast<wxMessageDialog&>(dialog).GetMessage().ToStdWstring();
        return wxID_OK;
    });

    wxMessageDialog first(nullptr, L"Delete 3 items?", L"Mirrorwright – Delete", wxYES_NO);
    // The hook answers before the dialog is shown, so ShowModal returns at once without a window.
    EXPECT_EQ(first.ShowModal(), wxID_NO);
    wxMessageDialog second(nullptr, L"Done.", L"Mirrorwright – Information", wxOK);
    EXPECT_EQ(second.ShowModal(), wxID_OK);
    EXPECT_EQ(seenMessage, L"Done.");
    EXPECT_EQ(script.answered(), (std::vector<std::wstring>{L"Mirrorwright – Delete", L"Mirrorwright – Information"}));
}

TEST(GuiHarness, simulatedInputReachesTheFocusedWindow)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "input");
    auto* text = new wxTextCtrl(frame, wxID_ANY);
    frame->SetClientSize(300, 100);
    frame->Show();
    ASSERT_TRUE(waitUntilShown(*text));
    // Simulated keys go to whichever window has the focus, so it must have arrived before the
    // first one.
    ASSERT_TRUE(waitForFocus(*text));
    simulateKey('a');
    simulateKey('b');
    EXPECT_TRUE(pumpEventsUntil([&] { return text->GetValue() == "ab"; })) << text->GetValue();

    int clicks = 0;
    auto* button = new wxButton(frame, wxID_ANY, "Go", wxPoint(150, 10));
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    ASSERT_TRUE(waitUntilShown(*button));
    simulateClick(*button, {5, 5});
    EXPECT_TRUE(pumpEventsUntil([&] { return clicks == 1; }));

    int keys = 0;
    text->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& event) { keys += event.GetKeyCode() == WXK_ESCAPE; });
    // Delivered straight to the text control's handlers, so keys can be checked without pumping.
    sendKeyDown(*text, WXK_ESCAPE);
    EXPECT_EQ(keys, 1);
    // The frame is deleted later, by the event loop; pumping here does it while clicks and keys,
    // which the handlers refer to, still exist.
    frame->Destroy();
    pumpEvents();
}
}
