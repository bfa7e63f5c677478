// ctest-labels: gui
#include "ui/progress/sync_progress_window.h"

#include "base/run_pause.h"
#include "kiv/format_unit.h"
#include "kiv/tests/status_notifier_testutil.h"
#include "ui/layouts/sync_progress_layout.h"
#include "ui/progress/tests/progress_testutil.h"
#include "wx+/tests/gui_testutil.h"
#include "wx+/window_stacking.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace mrq;
using namespace std::chrono;

namespace
{
class SyncProgressWindowTest : public ::testing::Test
{
protected:
    std::unique_ptr<SyncProgressDialog> makeWindow(wxFrame* parent, PostSyncAction action = PostSyncAction::none, bool autoClose = false,
                                                   const kiv::WindowLayout::Rect& windowRect = {})
    {
        auto window = createSyncProgressWindow(SyncProgressDialogArgs{.windowRect = windowRect,
                                                                      .userRequestCancel = [this] {
                                                                          ++cancels;
                                                                          stats.cancel = CancelReason::userRequest;
                                                                      },
                                                                      .syncStats = stats,
                                                                      .parentFrame = parent,
                                                                      .showProgress = true,
                                                                      .autoCloseDialog = autoClose,
                                                                      .jobNames = {L"one", L"two"},
                                                                      .ignoreErrors = false,
                                                                      .autoRetryCount = 3,
                                                                      .postSyncAction = action,
                                                                      .runPause = &runPause},
                                               SyncProgressWindowClock{[this] { return now; },
                                                                       [this](milliseconds step) {
                                                                           now += step;
                                                                           ++sleeps;
                                                                           if (duringWait)
                                                                               duringWait();
                                                                       }});
        top = dynamic_cast<wxTopLevelWindow*>(window->getWindowIfVisible());
        panel = top ? dynamic_cast<SyncProgressPanelGenerated*>(top->GetChildren().front()) : nullptr;
        return window;
    }

    void click(wxButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    void pressEscape(wxWindow& target)
    {
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        target.GetEventHandler()->ProcessEvent(escape);
    }
    kiv::SharedRef<const std::vector<kiv::LogEntry>> log(std::vector<kiv::LogEntry> entries = {})
    {
        return kiv::SharedRef<const std::vector<kiv::LogEntry>>(std::make_shared<const std::vector<kiv::LogEntry>>(std::move(entries)));
    }

    test::FakeStatistics stats;
    RunPause runPause;
    steady_clock::time_point now = steady_clock::time_point{} + hours(1);
    int sleeps = 0;
    int cancels = 0;
    std::function<void()> duringWait;
    wxTopLevelWindow* top = nullptr;
    SyncProgressPanelGenerated* panel = nullptr;
};
}

TEST_F(SyncProgressWindowTest, theStatusLineShowsNoPassword)
{
    stats.status = L"Executing command: curl -T a 'ftp://bob:pa\"ss@127.0.0.1/'";
    auto window = makeWindow(nullptr, PostSyncAction::exit);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->m_staticTextStatus->GetLabel(), L"Executing command: curl -T a 'ftp://bob:***@127.0.0.1/'");
    window->close(true, true, SyncResult::finishedSuccess, log());
}

TEST_F(SyncProgressWindowTest, frameFormWithUnknownTotals)
{
    stats.phase = ProcessPhase::scanning;
    stats.processed = {1234, 0};
    auto window = makeWindow(nullptr, PostSyncAction::exit); // a batch run offers no "Exit"
    ASSERT_TRUE(panel);
    EXPECT_EQ(top->GetName(), L"frame");
    EXPECT_EQ(top->GetTitle(), kiv::formatNumber(1234) + L" Scanning... \u2013 one + two");
    EXPECT_EQ(panel->m_staticTextStatus->GetLabel(), L"copying file");
    EXPECT_EQ(panel->m_staticTextPercentTotal->GetLabel(), L"");
    EXPECT_EQ(panel->m_staticTextItemsRemaining->GetLabel(), L"\u2014");
    EXPECT_EQ(panel->m_staticTextBytesProcessed->GetLabel(), L"");
    EXPECT_EQ(panel->m_staticTextTimeRemaining->GetLabel(), L"\u2014");
    EXPECT_EQ(panel->m_staticTextRetryCount->GetLabel(), L"(3\u00d7)");
    EXPECT_EQ(panel->m_choicePostSyncAction->GetCount(), 3u);
    EXPECT_EQ(panel->m_choicePostSyncAction->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(window->getOptionPostSyncAction(), PostSyncAction::none);
    EXPECT_FALSE(panel->m_choicePostSyncAction->IsEnabled());
    window->close(true, true, SyncResult::finishedSuccess, log());
}

// Each entry of "When finished:" names what happens, "Exit" only where a main window can go.
TEST(SyncProgressWindowChoices, everyEndActionIsNamed)
{
    for (const bool hasParentFrame : {false, true})
    {
        SCOPED_TRACE(hasParentFrame ? "with a main window" : "a batch run");
        std::vector<std::pair<PostSyncAction, std::wstring>> entries;
        for (const EnumChoice<PostSyncAction>::Entry& entry : makePostSyncChoices(hasParentFrame))
            entries.emplace_back(entry.value, entry.text);
        std::vector<std::pair<PostSyncAction, std::wstring>> expected{{PostSyncAction::none, L"Do nothing"}};
        if (hasParentFrame)
            expected.emplace_back(PostSyncAction::exit, L"Exit");
        expected.emplace_back(PostSyncAction::sleep, L"System: Sleep");
        expected.emplace_back(PostSyncAction::shutdown, L"System: Shut down");
        EXPECT_EQ(entries, expected);
    }
}

TEST_F(SyncProgressWindowTest, dialogFormReportsInTheParentsTitleAndGivesItBack)
{
    auto parent = new wxFrame(nullptr, wxID_ANY, L"Main");
    parent->Show();
    stats.total = {0, 0};
    auto window = makeWindow(parent, PostSyncAction::exit);
    EXPECT_EQ(top->GetName(), L"dialog");
    EXPECT_EQ(parent->GetTitle(), L"0% Synchronizing...");
    EXPECT_EQ(top->GetTitle(), parent->GetTitle()) << "window lists name the progress window too";
    EXPECT_EQ(panel->m_choicePostSyncAction->GetString(1), L"Exit");
    EXPECT_EQ(window->getOptionPostSyncAction(), PostSyncAction::exit);

    // Escape in the main window acts in the progress window: Stop while the run lasts.
    pressEscape(*parent);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(panel->m_staticTextPhase->GetLabel(), L"Stop requested...");
    window->close(true, false, SyncResult::aborted, log());
    EXPECT_EQ(parent->GetTitle(), L"Main");
    parent->Destroy();
}

namespace
{
// The window as a window manager sees it that does not keep dialogs above their main window: no
// longer transient for it, and of the normal kind (openbox keeps a dialog above its whole group).
void makeIndependentOfItsParent(wxTopLevelWindow& window)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window.GetHandle());
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    const Window xid = GDK_WINDOW_XID(gdkWindow);
    XDeleteProperty(display, xid, XInternAtom(display, "WM_TRANSIENT_FOR", False));
    Atom normal = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    XChangeProperty(display, xid, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&normal), 1);
    XSync(display, False);
}
}

TEST_F(SyncProgressWindowTest, aMainWindowThatCoversTheProgressWindowIsCoveredAgainAtTheNextUpdate)
{
    auto parent = new wxFrame(nullptr, wxID_ANY, L"Main", wxDefaultPosition, wxSize(800, 600));
    parent->Show();
    ASSERT_TRUE(kiv::test::waitUntilSettled(*parent));
    auto window = makeWindow(parent);
    ASSERT_TRUE(top && kiv::test::waitUntilSettled(*top));
    EXPECT_EQ(kiv::compareStacking(*top, *parent), kiv::StackingOrder::firstAbove);
    const wxPoint position = top->GetScreenPosition();

    makeIndependentOfItsParent(*top);
    gdk_window_raise(gtk_widget_get_window(parent->GetHandle()));
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return kiv::compareStacking(*top, *parent) == kiv::StackingOrder::secondAbove; }));
    window->updateGui();
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return kiv::compareStacking(*top, *parent) == kiv::StackingOrder::firstAbove; }));
    EXPECT_TRUE(top->IsShown());
    ASSERT_TRUE(kiv::test::waitUntilSettled(*top));
    EXPECT_EQ(top->GetScreenPosition(), position) << "shown again where it was";

    window->close(true, false, SyncResult::finishedSuccess, log());
    parent->Destroy();
}

TEST_F(SyncProgressWindowTest, aMainWindowKeptAboveMakesTheProgressWindowShowAnewOnlyOnce)
{
    auto parent = new wxFrame(nullptr, wxID_ANY, L"Main", wxDefaultPosition, wxSize(800, 600));
    parent->Show();
    ASSERT_TRUE(kiv::test::waitUntilSettled(*parent));
    auto window = makeWindow(parent);
    ASSERT_TRUE(top && kiv::test::waitUntilSettled(*top));
    makeIndependentOfItsParent(*top);
    gtk_window_set_keep_above(GTK_WINDOW(parent->GetHandle()), TRUE); // "always on top"
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return kiv::compareStacking(*top, *parent) == kiv::StackingOrder::secondAbove; }));

    int hides = 0;
    top->Bind(wxEVT_SHOW, [&](wxShowEvent& event) {
        hides += event.IsShown() ? 0 : 1;
        event.Skip();
    });
    for (int update = 0; update < 5; ++update)
    {
        window->updateGui();
        kiv::pumpEventsFor(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(kiv::compareStacking(*top, *parent), kiv::StackingOrder::secondAbove) << "the window manager keeps it above";
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(top->IsShown());

    window->close(true, false, SyncResult::finishedSuccess, log());
    parent->Destroy();
}

TEST_F(SyncProgressWindowTest, pauseHoldsTheRunUntilStopEndsTheWaitAtItsNextStep)
{
    stats.total = {10, 1000};
    stats.processed = {5, 500};
    auto window = makeWindow(nullptr);
    click(panel->m_buttonPause);
    EXPECT_EQ(panel->m_buttonPause->GetLabel(), L"&Continue");
    EXPECT_TRUE(runPause.isPaused()) << "the run's workers hold at their next block";
    duringWait = [&] {
        EXPECT_EQ(panel->m_staticTextPhase->GetLabel(), L"Paused");
        EXPECT_FALSE(window->timerIsRunning());
        click(panel->m_buttonStop);
        EXPECT_FALSE(runPause.isPaused());
    };
    const nanoseconds before = milliseconds(window->pauseAndGetTotalTimeMs());
    window->timerSetStatus(true);
    window->updateGui();
    EXPECT_EQ(sleeps, 1);
    EXPECT_TRUE(window->timerIsRunning());
    EXPECT_EQ(milliseconds(window->pauseAndGetTotalTimeMs()), before); // the paused time is not the run's
    EXPECT_EQ(panel->m_staticTextPhase->GetLabel(), L"Stop requested...");
    EXPECT_EQ(panel->m_staticTextPercentTotal->GetLabel(), L" 50%");
    window->close(true, true, SyncResult::aborted, log());
}

TEST_F(SyncProgressWindowTest, closeBoxStopsTheRunAndThenEndsTheSummaryAtOnce)
{
    stats.total = {1, 1};
    auto window = makeWindow(nullptr, PostSyncAction::none, true);
    EXPECT_FALSE(top->Close()); // vetoed
    EXPECT_EQ(cancels, 1);
    stats.processed = {1, 1};
    const SyncProgressDialog::CloseResult result = window->close(false, false, SyncResult::aborted, log());
    EXPECT_EQ(sleeps, 0);
    EXPECT_TRUE(result.autoClose);
    EXPECT_GT(result.windowRect.width, 0);
}

TEST_F(SyncProgressWindowTest, aBatchRunsWindowWithASavedSizeOpensCentredOnTheDisplay)
{
    auto window = makeWindow(nullptr, PostSyncAction::none, false, kiv::WindowLayout::Rect{600, 420, std::nullopt, false});
    ASSERT_TRUE(top);
    ASSERT_TRUE(kiv::test::waitUntilSettled(*top));
    // Centred as a whole: whether the window manager centres the frame with its title bar or the window
    // without it moves the client area by half the decorations at most.
    constexpr int halfDecorations = 30;
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect client(top->ClientToScreen(wxPoint(0, 0)), top->GetClientSize());
    const wxPoint offCentre = (client.GetTopLeft() + client.GetSize() / 2) - (area.GetTopLeft() + area.GetSize() / 2);
    EXPECT_LE(std::abs(offCentre.x), halfDecorations) << client.x << "," << client.y << " " << client.width << "x" << client.height;
    EXPECT_LE(std::abs(offCentre.y), halfDecorations) << client.x << "," << client.y << " " << client.width << "x" << client.height;
    window->close(true, true, SyncResult::finishedSuccess, log());
}

TEST_F(SyncProgressWindowTest, summaryShowsTheResultAndIgnoresLaterUpdates)
{
    stats.total = {2, 20};
    stats.processed = {2, 20};
    stats.errors = {1, 0};
    auto window = makeWindow(nullptr);
    duringWait = [&] {
        EXPECT_EQ(panel->m_staticTextPhase->GetLabel(), L"Completed with errors");
        EXPECT_EQ(top->GetTitle(), L"Completed with errors \u2013 one + two");
        EXPECT_FALSE(panel->m_buttonStop->IsShown());
        EXPECT_FALSE(panel->m_buttonPause->IsShown());
        EXPECT_TRUE(panel->m_buttonClose->IsShown());
        EXPECT_FALSE(panel->m_checkBoxAutoClose->IsShown()); // the frame form has no later run to close for
        EXPECT_TRUE(panel->m_notebookResult->IsShown());
        EXPECT_EQ(panel->m_notebookResult->GetPageText(0), L"Progress");
        EXPECT_EQ(panel->m_notebookResult->GetPageText(1), L"Log");
        EXPECT_EQ(panel->m_notebookResult->GetSelection(), 1); // an error in the log
        stats.processed = {0, 0};
        window->notifyProgressChange(1, 1);
        window->updateGui();
        EXPECT_EQ(panel->m_staticTextItemsProcessed->GetLabel(), L"2");
        EXPECT_FALSE(top->Close()); // the close box only ends the wait now
    };
    window->close(false, true, SyncResult::finishedError, log({{0, kiv::MessageType::error, "e"}}));
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(cancels, 0);
}

// The result's heading shows no percentage, whether the run did all, part or none of its work; what
// remained stays in the figures of a run that did not finish.
TEST_F(SyncProgressWindowTest, theSummaryShowsNoPercentageAfterTheEnd)
{
    const struct
    {
        ProgressStats processed;
        SyncResult result;
        bool remainingShown;
    } cases[] = {
        {{2, 20}, SyncResult::finishedSuccess, false},
        {{1, 8}, SyncResult::finishedError, true},
        {{0, 0}, SyncResult::aborted, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.processed.items);
        stats.total = {2, 20};
        stats.processed = c.processed;
        auto window = makeWindow(nullptr);
        window->updateGui();
        ASSERT_TRUE(panel->m_staticTextPercentTotal->IsShown()) << "while the run lasts";
        duringWait = [&] {
            EXPECT_FALSE(panel->m_staticTextPercentTotal->IsShown());
            EXPECT_EQ(panel->m_staticTextItemsRemaining->IsShown(), c.remainingShown);
            top->Close(); // the close box ends the summary's wait
        };
        window->close(false, true, c.result, log());
        duringWait = nullptr;
    }
}

TEST_F(SyncProgressWindowTest, escapeAfterTheRunActsAsCloseAndWarningsLeaveTheProgressPage)
{
    stats.total = {1, 1};
    auto window = makeWindow(nullptr);
    duringWait = [&] {
        EXPECT_EQ(panel->m_notebookResult->GetSelection(), 0);
        pressEscape(*top);
    };
    window->close(false, true, SyncResult::finishedWarning, log({{0, kiv::MessageType::warning, "w"}}));
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(cancels, 0);
}

TEST_F(SyncProgressWindowTest, withoutANotificationAreaTheTrayButtonOnlyMinimises)
{
    stats.total = {1, 1};
    auto window = makeWindow(nullptr);
    ASSERT_TRUE(kiv::test::waitUntilShown(*top));
    click(panel->m_bpButtonMinimizeToTray);
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return top->IsIconized(); }));
    EXPECT_EQ(window->getWindowIfVisible(), top); // still there for Pause and Stop, and as the popups' parent
    window->close(true, true, SyncResult::finishedSuccess, log());
}

TEST_F(SyncProgressWindowTest, minimisedToTheNotificationAreaAndBackByItsIcon)
{
    const auto await = [](auto future) {
        EXPECT_TRUE(kiv::pumpEventsUntil([&] { return future.wait_for(seconds(0)) == std::future_status::ready; }));
        return future.get();
    };
    kiv::test::FakeNotificationArea area(true, true);
    stats.total = {10, 100};
    stats.processed = {5, 50};
    auto window = makeWindow(nullptr);
    click(panel->m_bpButtonMinimizeToTray);
    EXPECT_EQ(window->getWindowIfVisible(), nullptr); // popups now come without a parent
    ASSERT_EQ(area.registeredItems().size(), 1u);
    const std::string item = area.registeredItems()[0];
    EXPECT_NE(await(area.readItem(item)).toolTip.find("Synchronizing... 50%"), std::string::npos);

    await(area.activate(item));
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return window->getWindowIfVisible() != nullptr; }));
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return area.registeredItems().empty(); }));

    // A notification area that goes while the window is hidden gives the window back.
    click(panel->m_bpButtonMinimizeToTray);
    EXPECT_EQ(window->getWindowIfVisible(), nullptr);
    area.unregisterHost();
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return window->getWindowIfVisible() != nullptr; }));
    window->close(true, true, SyncResult::finishedSuccess, log());
}

TEST_F(SyncProgressWindowTest, aPhasesFirstSecondFeedsNoEstimateThenTwoSamplesGiveSpeedAndTimeLeft)
{
    stats.total = {100, 100'000};
    auto window = makeWindow(nullptr);
    window->initNewPhase(100, 100'000, ProcessPhase::synchronizing);
    const auto speedText = [&] { return panel->m_panelGraphBytes->getAttributes().cornerTexts[kiv::GraphCorner::topLeft]; };
    for (const int step : {1, 2, 3})
    {
        now += milliseconds(500);
        stats.processed = {step * 10, step * 10'000};
        window->updateGui();
        if (step < 3)
        {
            EXPECT_EQ(speedText(), L"") << step;
            EXPECT_EQ(panel->m_staticTextTimeRemaining->GetLabel(), L"\u2014") << step;
        }
    }
    // Samples at 1.0 s and 1.5 s: 10,000 bytes in half a second, 70,000 bytes to go.
    EXPECT_NE(speedText(), L"");
    EXPECT_EQ(panel->m_staticTextTimeRemaining->GetLabel(), kiv::formatRemainingTime(3.5));
    window->close(true, true, SyncResult::finishedSuccess, log());
}
