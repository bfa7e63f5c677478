// ctest-labels: gui
// On a real main window: temporary status texts in front of the permanent one, the controls turned off
// while an operation runs and back on when it ends (also by an exception), and the refresh's faces,
// view type and log pane.
#include "ui/main/main_dialog.h"
#include "ui/main/tests/main_window_testutil.h"

#include "base/tests/model_testutil.h"
#include "kiv/i18n.h"
#include "ui/grids/file_grid.h"
#include "wx+/event_pump.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>

#include <stdexcept>

namespace mrq
{
// Drives a real main window through static forwarders and checks the outcome on its own controls.
// The forwarders hold no state: each gets the window from the calling test, which builds its own
// fixture. Status texts change over time, so those checks pump events until the window's queue of
// messages is empty. The busy checks take a snapshot of six control states before, during and
// after a guard object lives. The refresh checks call one operation, or resize a panel, and read
// colours, tooltips, sizer orientation or item directions straight afterwards.
struct MainDialogTestAccess
{
    // The status test waits for real time to pass, so it calls this before its first message to
    // keep each one down to 150 ms.
    static void shortenStatusTexts(MainDialog& window) { window.temporaryStatusDuration = std::chrono::milliseconds(150); }
    static void setStatusInfo(MainDialog& window, const wchar_t* text, bool highlight) { window.setStatusInfo(text, highlight); }
    static void showTemporaryStatus(MainDialog& window, const wchar_t* text) { window.showTemporaryStatus(text); }
    static bool statusIdle(MainDialog& window) { return window.statusTexts.empty(); }
    static wxColour highlightColour() { return MainDialog::getTemporaryStatusColour(); }

    using BusyGuiGuard = MainDialog::BusyGuiGuard;
    // Keep the returned guard in a named variable: its destructor turns the controls back on, so a
    // discarded result would end the busy state within the same statement.
    static BusyGuiGuard disable(MainDialog& window, bool cancellable) { return window.disableGuiForOperation(cancellable); }
    static void enable(MainDialog& window) { window.enableGuiAfterOperation(); }

    static void setGridViewType(MainDialog& window, GridViewType type) { window.setGridViewType(type); }
    static void clearComparisonResult(MainDialog& window) { window.clearComparisonResult(true); }
    static void showLogPanel(MainDialog& window, bool show) { window.showLogPanel(show); }
    // Returns a reference to the manager's own entry, not a copy, so a test that holds on to it
    // sees later changes of the pane.
    static wxAuiPaneInfo& pane(MainDialog& window, const wchar_t* name) { return window.auiManager.GetPane(name); }
    static FolderComparison& result(MainDialog& window) { return window.comparisonResult; }
    static void applyFilterConfig(MainDialog& window) { window.applyFilterConfig(); }
    static void applySyncDirections(MainDialog& window) { window.applySyncDirections(); }
    static bool busy(MainDialog& window) { return window.operationInProgress; }
    // The handler is called directly with a hand-made event, so the new layout is in place on
    // return and the test need not pump events.
    static void resizeConfigPanel(MainDialog& window, wxSize size)
    {
        window.configPanel->SetSize(size);
        wxSizeEvent event(size);
        window.onResizeConfigPanel(event);
    }
    static void resizeTopPanel(MainDialog& window, wxSize size)
    {
        window.topButtonsPanel->SetSize(size);
        wxSizeEvent event(size);
        window.onResizeTopButtonPanel(event);
    }
};
}

using namespace mrq;
using Access = MainDialogTestAccess;

namespace
{
// Compares with >= because wxWidgets has weights heavier than bold, which count as bold here too.
bool isBold(const wxWindow& window)
{
    return window.GetFont().GetWeight() >= wxFONTWEIGHT_BOLD;
}

// The texts the centre field shows, each once, until the permanent text is back.
std::vector<std::wstring> watchStatusTexts(MainDialog& window)
{
    // Starting with the text already on show keeps back() valid and records a message that was
    // there before the first event was pumped.
    std::vector<std::wstring> shown{window.statusCenterLabel->GetLabelText().ToStdWstring()};
    // A timeout is reported but does not stop the function, so the caller still compares the texts
    // collected so far.
    EXPECT_TRUE(kiv::pumpEventsUntil([&] {
        const std::wstring now = window.statusCenterLabel->GetLabelText().ToStdWstring();
        // The condition runs many times per text, and only a change is recorded: readings of A, A,
        // B, B, P give {A, B, P}.
        if (now != shown.back())
            shown.push_back(now);
        // Checked after the text has been read, so the pass that finds the queue empty has already
        // recorded the permanent text.
        return Access::statusIdle(window);
    }));
    return shown;
}

TEST(MainWindowStatusTexts, messagesInTheirOrderThenThePermanentTextInItsOwnLook)
{
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();
    Access::shortenStatusTexts(window);
    wxStaticText& field = *window.statusCenterLabel;

    Access::setStatusInfo(window, L"P", false);
    Access::showTemporaryStatus(window, L"A");
    Access::showTemporaryStatus(window, L"B");
    // B waits behind A instead of replacing it: right after both calls, with no event pumped yet,
    // the field still shows A.
    EXPECT_EQ(field.GetLabelText(), L"A");
    EXPECT_TRUE(isBold(field));
    EXPECT_EQ(field.GetForegroundColour(), Access::highlightColour());
    EXPECT_EQ(watchStatusTexts(window), (std::vector<std::wstring>{L"A", L"B", L"P"}));
    // P was set without highlight, so the bold face of the messages must not stick to it.
    EXPECT_FALSE(isBold(field));

    // A permanent text set meanwhile waits for the message and keeps its highlight afterwards.
    Access::showTemporaryStatus(window, L"C");
    Access::setStatusInfo(window, L"Q", true);
    EXPECT_EQ(field.GetLabelText(), L"C");
    EXPECT_EQ(watchStatusTexts(window), (std::vector<std::wstring>{L"C", L"Q"}));
    EXPECT_TRUE(isBold(field));
    EXPECT_EQ(field.GetForegroundColour(), Access::highlightColour());
}

// A snapshot compared as a whole. The values are given by position, so a new or moved field means
// changing readControls() and all the expected lists in the test below.
struct Controls
{
    bool menus, cancelShown, compareShown, settingsEnabled, topPanelEnabled, panesEnabled;
    bool operator==(const Controls&) const = default;
};

// Fields joined with && are true only when every part is on, so a false says that at least one
// part is off, not that all are. IsShown() gives a control's own flag and ignores whether its
// parents are visible.
Controls readControls(MainDialog& window)
{
    // The first and the last menu stand for the whole bar; those between them are not looked at.
    return {window.menuBar->IsEnabledTop(0) && window.menuBar->IsEnabledTop(window.menuBar->GetMenuCount() - 1),
            window.cancelButton->IsShown(),
            window.compareButton->IsShown(),
            window.compareSettingsButton->IsThisEnabled() && window.syncButton->IsThisEnabled(), // their own state, not the pane's
            window.topButtonsPanel->IsEnabled(),
            window.folderPairsPanel->IsEnabled() && window.configPanel->IsEnabled() && window.centerPanel->IsEnabled()};
}

TEST(MainWindowBusy, controlsComeBackAfterAThrowAndStayOffWhenDismissed)
{
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();
    // In field order: menus on, Cancel hidden, Compare shown, settings buttons, top pane and other
    // panes on. The window must start like this, since later checks expect a return to it.
    const Controls idle{true, false, true, true, true, true};
    ASSERT_EQ(readControls(window), idle);

    try
    {
        // Declared inside the try block so that unwinding destroys it before the handler is
        // entered; the check after the handler then sees the controls restored.
        const Access::BusyGuiGuard guard = Access::disable(window, true);
        // A comparison: Cancel in place of Compare, the settings buttons off.
        EXPECT_EQ(readControls(window), (Controls{false, true, false, false, true, false}));
        throw std::runtime_error("operation failed");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(readControls(window), idle);

    {
        // The settings buttons still read as enabled here because their own flags are untouched;
        // it is the disabled top pane that blocks them.
        Access::BusyGuiGuard guard = Access::disable(window, false);
        // A synchronisation: the whole top pane off, Cancel hidden.
        EXPECT_EQ(readControls(window), (Controls{false, false, true, true, false, false}));
        guard.dismiss(); // the window is going to close
    }
    EXPECT_EQ(readControls(window), (Controls{false, false, true, true, false, false}));
    // After dismiss() the guard's destructor leaves the controls off, so they are turned on by
    // hand, which also shows that a dismissed state can still be undone.
    Access::enable(window);
    EXPECT_EQ(readControls(window), idle);
}

TEST(MainWindowRefresh, facesViewTypeAndLogPane)
{
    MwrGuiConfig cfg;
    cfg.mainCfg.compareSettings.compareVariant = CompareVariant::content;
    test::MainWindowFixture fixture({.config = cfg});
    MainDialog& window = fixture.window();

    // No comparison result: Compare is highlighted, Synchronize is not, nothing to export.
    EXPECT_EQ(window.compareButton->GetBackgroundColour(), wxColour(236, 236, 255));
    // This is the face Synchronize gets once an item has a direction, as the last test of this
    // file checks.
    EXPECT_NE(window.syncButton->GetBackgroundColour(), wxColour(230, 255, 215));
    EXPECT_FALSE(window.exportFileListItem->IsEnabled());

    // Action view is chosen first so that the later change to the difference view can be seen on
    // the toggle and its tooltip.
    Access::setGridViewType(window, GridViewType::action);
    EXPECT_TRUE(window.viewTypeToggle->isActive());
    EXPECT_EQ(window.viewTypeToggle->GetToolTipText(), kiv::translate(L"Action") + L" (F11)");
    // Dropping the result switches a comparison by content to the difference view.
    Access::clearComparisonResult(window);
    EXPECT_FALSE(window.viewTypeToggle->isActive());
    EXPECT_EQ(window.viewTypeToggle->GetToolTipText(), kiv::translate(L"Difference") + L" (F11)");

    wxAuiPaneInfo& logPane = Access::pane(window, L"LogPanel");
    // The pane has to start hidden, or finding it shown after the next call would prove nothing.
    ASSERT_FALSE(logPane.IsShown());
    Access::showLogPanel(window, true);
    EXPECT_TRUE(logPane.IsShown());
    EXPECT_TRUE(window.showLogToggle->isActive());
    Access::showLogPanel(window, false);
    EXPECT_FALSE(logPane.IsShown());
    EXPECT_FALSE(window.showLogToggle->isActive());
}

// The visible captions below the configuration buttons.
int countShownCaptions(MainDialog& window)
{
    int shown = 0;
    // Looks exactly two sizers deep: a group inside the button sizer, then the items of that
    // group. For a spacer or a nested sizer GetWindow() is null, the cast gives null too, and the
    // item is skipped.
    for (wxSizerItem* item : window.configButtonsSizer->GetChildren())
        if (wxSizer* group = item->GetSizer())
            for (wxSizerItem* inner : group->GetChildren())
                if (dynamic_cast<wxStaticText*>(inner->GetWindow()) && inner->GetWindow()->IsShown())
                    ++shown;
    return shown;
}

TEST(MainWindowRefresh, panesTurnBetweenRowAndColumnWithTheirSize)
{
    test::MainWindowFixture fixture;
    MainDialog& window = fixture.window();

    // With the 4/3 ratio named below, a height of 600 puts the limit at 800, so a width of 300
    // stays a column. At a height of 300 the limit is 400, and 600 exceeds it.
    Access::resizeConfigPanel(window, {300, 600});
    EXPECT_EQ(window.configSizer->GetOrientation(), wxVERTICAL);
    EXPECT_EQ(countShownCaptions(window), 4);
    Access::resizeConfigPanel(window, {600, 300}); // wider than 4/3 of its height: no room for captions
    EXPECT_EQ(window.configSizer->GetOrientation(), wxHORIZONTAL);
    // The buttons turn the opposite way to the panel: stacked when the panel is a row.
    EXPECT_EQ(window.configButtonsSizer->GetOrientation(), wxVERTICAL);
    EXPECT_EQ(countShownCaptions(window), 0);
    // Going back checks that the captions were only hidden and return with the column.
    Access::resizeConfigPanel(window, {300, 600});
    EXPECT_EQ(countShownCaptions(window), 4);

    // Both sizes are far from square, so this does not pin down the exact point where the pane
    // turns.
    Access::resizeTopPanel(window, {200, 600});
    EXPECT_EQ(window.topButtonsSizer->GetOrientation(), wxVERTICAL);
    Access::resizeTopPanel(window, {1000, 100});
    EXPECT_EQ(window.topButtonsSizer->GetOrientation(), wxHORIZONTAL);
}

TEST(MainWindowRefresh, theResultIsReFilteredReDirectedAndDropped)
{
    MwrGuiConfig cfg;
    cfg.mainCfg.globalFilter.exclude = PathString("*.tmp");
    cfg.mainCfg.syncSettings.directions = getDefaultDirections(SyncVariant::mirror);
    test::MainWindowFixture fixture({.config = cfg});
    MainDialog& window = fixture.window();

    // The test shares ownership of the pair, so the references to its two files stay valid after
    // the window drops its result.
    const std::shared_ptr<BaseFolderPair> pair = test::makeBaseFolderPair();
    FilePair& kept = pair->addFileLeftOnly(PathString("a.txt"), test::fileAttr(1000, 10));
    FilePair& filtered = pair->addFileLeftOnly(PathString("b.tmp"), test::fileAttr(1000, 20));
    Access::result(window).push_back(pair);
    // The result was filled directly, without a comparison, so the grid is handed the data by
    // hand.
    filegrid::setData(*window.centerGrid, Access::result(window));

    Access::applyFilterConfig(window);
    EXPECT_TRUE(kept.isActive());
    EXPECT_FALSE(filtered.isActive());

    // Clears the direction first, so that the one found afterwards can only come from
    // applySyncDirections().
    kept.setSyncDir(SyncDirection::none);
    Access::applySyncDirections(window);
    EXPECT_EQ(kept.getSyncDir(), SyncDirection::right); // mirror: left only goes right
    EXPECT_FALSE(Access::busy(window));
    EXPECT_TRUE(window.compareButton->IsShown()) << "the controls are back";
    EXPECT_EQ(window.syncButton->GetBackgroundColour(), wxColour(230, 255, 215)) << "something to synchronise";
    EXPECT_NE(window.compareButton->GetBackgroundColour(), wxColour(236, 236, 255));

    Access::clearComparisonResult(window);
    EXPECT_TRUE(Access::result(window).empty());
    EXPECT_EQ(window.compareButton->GetBackgroundColour(), wxColour(236, 236, 255));
}
}
