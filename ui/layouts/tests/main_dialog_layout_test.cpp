// ctest-labels: gui
// The main window's layout, built in a test language: its menus, every hook with exactly the controls
// and events that reach it and the order of the connections, accelerators, the search field's keys,
// the frame's state after construction and where extra size goes.
#include "ui/layouts/main_dialog_layout.h"
#include "ui/layouts/tests/layout_testutil.h"
#include "ui/layouts/tests/test_language_testutil.h"

#include "wx+/color_theme.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

#include <wx/statline.h>
#include <wx/stockitem.h>

#include <memory>
#include <set>

using namespace mrq;

namespace
{
// Records each hook by name in place of the layout's own handling. A fired close therefore doesn't
// destroy the frame, and one test can send every event to the same window. The using declarations
// make the layout's lists of connections and toggles readable from the tests.
struct Recording : MainDialogGenerated, kiv::test::HookRecorder
{
    Recording() : MainDialogGenerated(nullptr) {}

    using MainDialogGenerated::controlHooks;
    using MainDialogGenerated::menuHooks;
    using MainDialogGenerated::viewFilterToggles;

    // The source of the last toggle click. Fifteen toggles share one hook, so the recorded name
    // alone can't tell which was clicked; for that reason this override is written out and not
    // made by the macro below.
    wxObject* viewFilterSource = nullptr;
    void onToggleViewFilter(wxCommandEvent& event) override
    {
        viewFilterSource = event.GetEventObject();
        record("onToggleViewFilter");
    }

// Turns the hook's name into the recorded text, so MW_RECORD(onExit, wxCommandEvent) overrides
// onExit and records "onExit". The event type must match the base's signature, or override stops
// the build. A hook without a line here would run the layout's own handler and leave no record.
#define MW_RECORD(hook, Event) \
    void hook(Event&) override { record(#hook); }
    MW_RECORD(onClose, wxCloseEvent)
    MW_RECORD(onNewConfig, wxCommandEvent)
    MW_RECORD(onOpenConfig, wxCommandEvent)
    MW_RECORD(onSaveConfig, wxCommandEvent)
    MW_RECORD(onSaveConfigAs, wxCommandEvent)
    MW_RECORD(onSaveAsBatchJob, wxCommandEvent)
    MW_RECORD(onExit, wxCommandEvent)
    MW_RECORD(onShowLog, wxCommandEvent)
    MW_RECORD(onCompare, wxCommandEvent)
    MW_RECORD(onCompareSettings, wxCommandEvent)
    MW_RECORD(onFilterSettings, wxCommandEvent)
    MW_RECORD(onSyncSettings, wxCommandEvent)
    MW_RECORD(onStartSync, wxCommandEvent)
    MW_RECORD(onPreferences, wxCommandEvent)
    MW_RECORD(onFind, wxCommandEvent)
    MW_RECORD(onExportFileList, wxCommandEvent)
    MW_RECORD(onResetLayout, wxCommandEvent)
    MW_RECORD(onViewHelp, wxCommandEvent)
    MW_RECORD(onCheckUpdates, wxCommandEvent)
    MW_RECORD(onAbout, wxCommandEvent)
    MW_RECORD(onCompSettingsContextMouse, wxMouseEvent)
    MW_RECORD(onCompSettingsContextButton, wxCommandEvent)
    MW_RECORD(onGlobalFilterContextMouse, wxMouseEvent)
    MW_RECORD(onGlobalFilterContextButton, wxCommandEvent)
    MW_RECORD(onSyncSettingsContextMouse, wxMouseEvent)
    MW_RECORD(onSyncSettingsContextButton, wxCommandEvent)
    MW_RECORD(onAddFolderPair, wxCommandEvent)
    MW_RECORD(onRemoveFolderPair, wxCommandEvent)
    MW_RECORD(onSwapSides, wxCommandEvent)
    MW_RECORD(onLocalCompareSettings, wxCommandEvent)
    MW_RECORD(onLocalFilterSettings, wxCommandEvent)
    MW_RECORD(onLocalSyncSettings, wxCommandEvent)
    MW_RECORD(onCloseSearch, wxCommandEvent)
    MW_RECORD(onSearchEnter, wxCommandEvent)
    MW_RECORD(onToggleViewType, wxCommandEvent)
    MW_RECORD(onViewTypeContextMouse, wxMouseEvent)
    MW_RECORD(onViewFilterContextMouse, wxMouseEvent)
    MW_RECORD(onViewFilterContextButton, wxCommandEvent)
#undef MW_RECORD
};

// Expected texts are written in English and mapped to the test language here, so the tables below
// stay readable.
wxString tr(const wchar_t* english)
{
    return test::TestLanguage::of(english);
}

// The controls' routes in the order the layout connects them (the close event comes first, on the frame).
std::vector<kiv::test::HookRoute> controlRoutes(Recording& d)
{
    // The order matters: the connection test compares it entry by entry with the layout's own
    // record, so a new connection belongs at the same place in both. A menu button shares its
    // right-click hook with the button it belongs to but has its own hook for the left click.
    std::vector<kiv::test::HookRoute> routes = {
        {&d, wxEVT_CLOSE_WINDOW, "onClose"},
        {d.compareButton, wxEVT_BUTTON, "onCompare"},
        {d.compareSettingsButton, wxEVT_BUTTON, "onCompareSettings"},
        {d.compareSettingsButton, wxEVT_RIGHT_DOWN, "onCompSettingsContextMouse"},
        {d.compareMenuButton, wxEVT_BUTTON, "onCompSettingsContextButton"},
        {d.compareMenuButton, wxEVT_RIGHT_DOWN, "onCompSettingsContextMouse"},
        {d.filterButton, wxEVT_BUTTON, "onFilterSettings"},
        {d.filterButton, wxEVT_RIGHT_DOWN, "onGlobalFilterContextMouse"},
        {d.filterMenuButton, wxEVT_BUTTON, "onGlobalFilterContextButton"},
        {d.filterMenuButton, wxEVT_RIGHT_DOWN, "onGlobalFilterContextMouse"},
        {d.syncSettingsButton, wxEVT_BUTTON, "onSyncSettings"},
        {d.syncSettingsButton, wxEVT_RIGHT_DOWN, "onSyncSettingsContextMouse"},
        {d.syncMenuButton, wxEVT_BUTTON, "onSyncSettingsContextButton"},
        {d.syncMenuButton, wxEVT_RIGHT_DOWN, "onSyncSettingsContextMouse"},
        {d.syncButton, wxEVT_BUTTON, "onStartSync"},
        {d.addPairButton, wxEVT_BUTTON, "onAddFolderPair"},
        {d.removePairButton, wxEVT_BUTTON, "onRemoveFolderPair"},
        {d.swapSidesButton, wxEVT_BUTTON, "onSwapSides"},
        {d.localCompareButton, wxEVT_BUTTON, "onLocalCompareSettings"},
        {d.localFilterButton, wxEVT_BUTTON, "onLocalFilterSettings"},
        {d.localSyncButton, wxEVT_BUTTON, "onLocalSyncSettings"},
        {d.closeSearchButton, wxEVT_BUTTON, "onCloseSearch"},
        {d.searchEdit, wxEVT_TEXT_ENTER, "onSearchEnter"},
        {d.newConfigButton, wxEVT_BUTTON, "onNewConfig"},
        {d.openConfigButton, wxEVT_BUTTON, "onOpenConfig"},
        {d.saveConfigButton, wxEVT_BUTTON, "onSaveConfig"},
        {d.saveAsConfigButton, wxEVT_BUTTON, "onSaveConfigAs"},
        {d.saveAsBatchButton, wxEVT_BUTTON, "onSaveAsBatchJob"},
        {d.showLogToggle, wxEVT_BUTTON, "onShowLog"},
        {d.viewTypeToggle, wxEVT_BUTTON, "onToggleViewType"},
        {d.viewTypeToggle, wxEVT_RIGHT_DOWN, "onViewTypeContextMouse"},
    };
    // Two routes for each of the 15 toggles, the click before the right click. With the 31 routes
    // above and the two of the filter menu button below, that makes 63.
    for (wxWindow* toggle : {d.excludedToggle, d.leftDeleteToggle, d.leftUpdateToggle, d.leftCreateToggle, d.leftOnlyToggle,
                             d.leftNewerToggle, d.equalToggle, d.noActionToggle, d.differentToggle, d.rightNewerToggle, d.rightOnlyToggle,
                             d.rightCreateToggle, d.rightUpdateToggle, d.rightDeleteToggle, d.conflictToggle})
    {
        routes.push_back({toggle, wxEVT_BUTTON, "onToggleViewFilter"});
        routes.push_back({toggle, wxEVT_RIGHT_DOWN, "onViewFilterContextMouse"});
    }
    routes.push_back({d.viewFilterMenuButton, wxEVT_BUTTON, "onViewFilterContextButton"});
    routes.push_back({d.viewFilterMenuButton, wxEVT_RIGHT_DOWN, "onViewFilterContextMouse"});
    return routes;
}

// A menu item and the one hook it must reach.
struct MenuRoute
{
    wxMenuItem* item;
    std::string hook;
};

std::vector<MenuRoute> menuRoutes(Recording& d)
{
    // In the order the layout connects the items, which the connection test compares by index. The
    // show-pane items and the language item are left out because they reach no hook; another test
    // covers them.
    return {
        {d.newItem, "onNewConfig"},
        {d.openItem, "onOpenConfig"},
        {d.saveItem, "onSaveConfig"},
        {d.saveAsItem, "onSaveConfigAs"},
        {d.saveAsBatchItem, "onSaveAsBatchJob"},
        {d.exitItem, "onExit"},
        {d.showLogItem, "onShowLog"},
        {d.compareItem, "onCompare"},
        {d.compareSettingsItem, "onCompareSettings"},
        {d.filterSettingsItem, "onFilterSettings"},
        {d.syncSettingsItem, "onSyncSettings"},
        {d.synchronizeItem, "onStartSync"},
        {d.preferencesItem, "onPreferences"},
        {d.findItem, "onFind"},
        {d.exportFileListItem, "onExportFileList"},
        {d.resetLayoutItem, "onResetLayout"},
        {d.viewHelpItem, "onViewHelp"},
        {d.checkUpdatesItem, "onCheckUpdates"},
        {d.aboutItem, "onAbout"},
    };
}

std::vector<std::string> callsOfMenuItem(Recording& d, wxMenuItem& item)
{
    // Throws away calls recorded earlier, so that the result holds only what this item caused.
    d.takeCalls();
    // Sends the item's event as if it had been chosen, without opening the menu.
    item.GetMenu()->SendEvent(item.GetId());
    return d.takeCalls();
}

// Sends one event of the given type to the control and returns the hooks it reached, leaving out
// calls recorded before.
std::vector<std::string> callsOfEvent(Recording& d, wxWindow& control, wxEventType type)
{
    d.takeCalls();
    std::unique_ptr<wxEvent> event;
    // A handler reads the event as the class it was connected for, so a right click must really be
    // a mouse event. The other types used here go out as command events, which also climb to the
    // parents; mouse events stay with the control.
    if (type == wxEVT_RIGHT_DOWN)
        event = std::make_unique<wxMouseEvent>(type);
    else
        event = std::make_unique<wxCommandEvent>(type, control.GetId());
    event->SetEventObject(&control);
    control.ProcessWindowEvent(*event);
    return d.takeCalls();
}

// One line of a menu's outline: an item with its id, text and shortcut, or a separator (no item).
struct MenuLine
{
    // Null also for an item the layout keeps no member for, such as the Language line. What marks
    // a separator is the missing text, not the missing item.
    wxMenuItem* item = nullptr;
    // wxID_ANY means that the id is not compared, since such an item gets a generated one.
    int id = wxID_ANY;
    const wchar_t* text = nullptr;
    const wchar_t* shortcut = nullptr;
};
const MenuLine separator{};

// Sizer positions are relative to the window the sizer lays out, so the result compares directly
// with GetRect() of that window's children, but not with screen coordinates.
wxRect rectOf(wxSizer& sizer)
{
    return wxRect(sizer.GetPosition(), sizer.GetSize());
}
}

class MainDialogLayoutTest : public ::testing::Test
{
protected:
    // Built here and not as a member, so that the test language is already in force. The frame is
    // created on the heap because windows delete themselves after Destroy().
    void SetUp() override { frame = new Recording; }
    void TearDown() override
    {
        // Destroy() on a top-level window only schedules the deletion; pumping events afterwards
        // lets it happen before the next step of the teardown.
        if (frame)
            frame->Destroy();
        kiv::pumpEvents();
    }

    // Constructed before SetUp and destroyed after TearDown, so the frame is built and deleted
    // while the test language is active.
    test::TestLanguage language;
    Recording* frame = nullptr;
};

TEST_F(MainDialogLayoutTest, MenusFollowTheOutlineWithUntranslatedShortcuts)
{
    Recording& d = *frame;
    // The bar must be attached to the frame, not merely exist.
    ASSERT_EQ(d.GetMenuBar(), d.menuBar);
    // Each entry holds a menu, its title and its lines from top to bottom, separators included.
    // Titles and texts are translated when compared, shortcuts are not.
    const std::vector<std::tuple<wxMenu*, const wchar_t*, std::vector<MenuLine>>> menus = {
        {d.fileMenu,
         L"&File",
         {{d.newItem, wxID_NEW, L"&New", L"Ctrl+N"},
          {d.openItem, wxID_OPEN, L"&Open...", L"Ctrl+O"},
          separator,
          {d.saveItem, wxID_SAVE, L"&Save", L"Ctrl+S"},
          {d.saveAsItem, wxID_SAVEAS, L"Save &as..."},
          {d.saveAsBatchItem, wxID_ANY, L"Save as &batch job..."},
          separator,
          {d.exitItem, wxID_EXIT, L"E&xit"}}},
        {d.actionsMenu,
         L"&Actions",
         {{d.showLogItem, wxID_ANY, L"Show &log", L"F4"},
          separator,
          {d.compareItem, wxID_ANY, L"Start &comparison", L"F5"},
          separator,
          {d.compareSettingsItem, wxID_ANY, L"C&omparison settings", L"F6"},
          {d.filterSettingsItem, wxID_ANY, L"&Filter settings", L"F7"},
          {d.syncSettingsItem, wxID_ANY, L"S&ynchronization settings", L"F8"},
          separator,
          {d.synchronizeItem, wxID_ANY, L"Start &synchronization", L"F9"}}},
        {d.toolsMenu,
         L"&Tools",
         {{d.preferencesItem, wxID_PREFERENCES, L"&Preferences", L"Ctrl+,"},
          {nullptr, wxID_ANY, L"&Language"},
          separator,
          {d.findItem, wxID_FIND, L"&Find...", L"Ctrl+F"},
          {d.exportFileListItem, wxID_ANY, L"&Export file list"},
          separator,
          {d.resetLayoutItem, wxID_ANY, L"&Reset layout"},
          {d.showMainBarItem, wxID_ANY, L"dummy"},
          {d.showFolderPairsItem, wxID_ANY, L"dummy"},
          {d.showViewSettingsItem, wxID_ANY, L"dummy"},
          {d.showConfigItem, wxID_ANY, L"dummy"},
          {d.showOverviewItem, wxID_ANY, L"dummy"}}},
        {d.helpMenu,
         L"&Help",
         {{d.viewHelpItem, wxID_HELP, L"&View help", L"F1"},
          separator,
          {d.checkUpdatesItem, wxID_ANY, L"&Check for updates now"},
          separator,
          {d.aboutItem, wxID_ABOUT, L"&About", L"Shift+F1"}}},
    };
    // Sizes are asserted before the loops because both index the expected and the actual menu with
    // the same number.
    ASSERT_EQ(d.menuBar->GetMenuCount(), menus.size());
    for (size_t m = 0; m < menus.size(); ++m)
    {
        const auto& [menu, title, lines] = menus[m];
        EXPECT_EQ(d.menuBar->GetMenu(m), menu) << m;
        EXPECT_EQ(d.menuBar->GetMenuLabel(m), tr(title));
        ASSERT_EQ(menu->GetMenuItemCount(), lines.size()) << tr(title);
        for (size_t i = 0; i < lines.size(); ++i)
        {
            const MenuLine& line = lines[i];
            wxMenuItem* actual = menu->FindItemByPosition(i);
            // Comes before the other checks, because a separator has no text to translate or
            // compare.
            if (!line.text)
            {
                EXPECT_TRUE(actual->IsSeparator()) << tr(title) << " line " << i;
                continue;
            }
            if (line.item)
            {
                EXPECT_EQ(actual, line.item) << line.text;
            }
            if (line.id != wxID_ANY)
            {
                EXPECT_EQ(actual->GetId(), line.id) << line.text;
            }
            // An item's label is its text, a tab and the shortcut. Only the text is translated, so
            // "Show &log" is expected as its translation followed by "\tF4", and the keys stay the
            // same in every language.
            EXPECT_EQ(actual->GetItemLabel(), line.shortcut ? tr(line.text) + "\t" + line.shortcut : tr(line.text));
            EXPECT_EQ(actual->GetKind(), wxITEM_NORMAL) << line.text;
            // This asks about the expected id. A line with wxID_ANY is never a stock id, so its
            // help text is checked too.
            if (!wxIsStockID(line.id)) // stock items carry the toolkit's own help text
            {
                EXPECT_TRUE(actual->GetHelp().empty()) << line.text;
            }
        }
    }
    // Positions count from zero: Preferences is 0 and Language is 1. Its submenu is there but
    // still empty after construction.
    wxMenuItem* languageItem = d.toolsMenu->FindItemByPosition(1);
    EXPECT_EQ(languageItem->GetSubMenu(), d.languageMenu);
    EXPECT_EQ(d.languageMenu->GetMenuItemCount(), 0u);
}

// Works in three passes: every listed route reaches its hook, the layout's own record agrees with
// the lists in order, and the remaining pairs of control and event reach nothing.
TEST_F(MainDialogLayoutTest, EveryHookFiresForExactlyItsControlsInConnectionOrder)
{
    Recording& d = *frame;
    const std::vector<kiv::test::HookRoute> routes = controlRoutes(d);
    kiv::test::fireAndExpectHooks(d, routes);
    // A vector of exactly one name, so an item that reached a second hook would fail too.
    for (const MenuRoute& route : menuRoutes(d))
        EXPECT_EQ(callsOfMenuItem(d, *route.item), std::vector<std::string>{route.hook}) << route.item->GetItemLabel();

    std::set<std::string> hooksReached;
    for (const auto& route : routes)
        hooksReached.insert(route.hook);
    for (const MenuRoute& route : menuRoutes(d))
        hooksReached.insert(route.hook);
    // Controls reach 31 different hooks, and eight more are reached from the menus alone, such as
    // onExit and onFind. The sum of 39 equals the overrides in Recording, 38 from the macro and
    // onToggleViewFilter, so none of them is left without a route. A new hook changes this number.
    EXPECT_EQ(hooksReached.size(), 39u);

    // The layout's own record of its connections, in the order it made them.
    const auto menuHooks = d.menuHooks();
    ASSERT_EQ(menuHooks.size(), menuRoutes(d).size());
    for (size_t i = 0; i < menuHooks.size(); ++i)
    {
        EXPECT_EQ(menuHooks[i].item, menuRoutes(d)[i].item) << i;
        // The recorded menu must be the one that holds the item, not just one from the same menu
        // bar.
        EXPECT_EQ(menuHooks[i].menu, menuRoutes(d)[i].item->GetMenu()) << i;
    }
    const auto controlHooks = d.controlHooks();
    // The close event heads the routes but is not in the layout's control record, so 63 routes
    // stand against 62 connections. Entry i therefore belongs to route i + 1: entry 0 is the
    // compare button.
    ASSERT_EQ(controlHooks.size() + 1, routes.size());
    for (size_t i = 0; i < controlHooks.size(); ++i)
    {
        EXPECT_EQ(controlHooks[i].control, routes[i + 1].control) << "connection " << i << " (" << routes[i + 1].hook << ")";
        EXPECT_EQ(controlHooks[i].type, routes[i + 1].type) << "connection " << i << " (" << routes[i + 1].hook << ")";
    }

    // No other event of these controls, and nothing of the unconnected ones, reaches a hook.
    std::set<std::pair<wxWindow*, wxEventType>> routed;
    // Keyed by control and event type together, since a control may have a route for one type and
    // none for another.
    for (const auto& route : routes)
        routed.insert({route.control, route.type});
    // Controls without a connection. For these, all six event types below must stay silent.
    std::vector<wxWindow*> silent = {
        d.cancelButton, d.leftFolderBox, d.rightFolderBox, d.leftBrowseButton, d.rightBrowseButton,
        d.leftCloudButton, d.rightCloudButton, d.overviewGrid, d.leftGrid, d.centerGrid,
        d.rightGrid, d.gridSplitter, d.matchCaseCheck, d.configHistoryGrid,
    };
    // Routed controls are tried as well, for the types they have no route for. Those with two
    // routes are listed twice, which only repeats the check.
    for (const auto& route : routes)
        silent.push_back(route.control);
    // The compare button, for example, is skipped for wxEVT_BUTTON and tried with the other five
    // types. Because command events climb to the parents, a handler on a panel or on the frame
    // that took such an event from a wrong source would show up too.
    for (wxWindow* control : silent)
        for (const wxEventType type : std::vector<wxEventType>{wxEVT_BUTTON, wxEVT_RIGHT_DOWN, wxEVT_TEXT_ENTER, wxEVT_CHECKBOX, wxEVT_COMBOBOX, wxEVT_TEXT})
            if (!routed.contains({control, type}))
            {
                EXPECT_TRUE(callsOfEvent(d, *control, type).empty()) << control->GetName() << " event " << type;
            }
}

TEST_F(MainDialogLayoutTest, ShowPaneAndLanguageItemsFireNoHook)
{
    Recording& d = *frame;
    for (wxMenuItem* item : {d.showMainBarItem, d.showFolderPairsItem, d.showViewSettingsItem, d.showConfigItem, d.showOverviewItem,
                             d.toolsMenu->FindItemByPosition(1)})
    {
        EXPECT_TRUE(callsOfMenuItem(d, *item).empty()) << item->GetItemLabel();
        // The language item has a text of its own, so only the show-pane items are held to this
        // label, and it is read after their event was sent.
        if (item != d.toolsMenu->FindItemByPosition(1))
        {
            EXPECT_EQ(item->GetItemLabel(), tr(L"dummy"));
        }
    }
}

TEST_F(MainDialogLayoutTest, ViewTogglesReachOneHookWithTheToggleAsSource)
{
    Recording& d = *frame;
    const std::vector<kiv::ToggleButton*> toggles = d.viewFilterToggles();
    ASSERT_EQ(toggles.size(), 15u);
    for (kiv::ToggleButton* toggle : toggles)
    {
        // Cleared for each toggle, so that a click that reaches no hook can't pass with the source
        // left by the toggle before it.
        d.viewFilterSource = nullptr;
        wxCommandEvent click(wxEVT_BUTTON, toggle->GetId());
        click.SetEventObject(toggle);
        toggle->ProcessWindowEvent(click);
        EXPECT_EQ(d.viewFilterSource, toggle);
        // Read after the click, so this also shows that the event alone doesn't switch the toggle.
        EXPECT_FALSE(toggle->isActive());
        EXPECT_FALSE(toggle->GetBitmap().IsOk());
    }
    // One call for each of the 15 clicks. Nothing was taken before the loop, so this also shows
    // that building the frame called no hook.
    EXPECT_EQ(d.takeCalls(), std::vector<std::string>(15, "onToggleViewFilter"));
}

TEST_F(MainDialogLayoutTest, AnUnoverriddenCloseDestroysTheFrame)
{
    // Uses the layout itself, because Recording overrides the close hook and would keep the frame
    // alive. The test doesn't call Destroy(): the close has to do it.
    auto* plain = new MainDialogGenerated(nullptr);
    bool destroyed = false;
    plain->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        // Destroy events of child windows climb to the frame as well, so only the one whose source
        // is the frame counts. The first half of the condition keeps the flag set once it is true.
        destroyed = destroyed || event.GetEventObject() == plain;
        event.Skip();
    });
    EXPECT_TRUE(plain->Close());
    // Close() returning true says that the close was accepted, not that the window is gone.
    // Deletion follows in the event loop, which is given up to five seconds.
    EXPECT_TRUE(kiv::pumpEventsUntil([&] { return destroyed; }, std::chrono::seconds(5)));
}

TEST_F(MainDialogLayoutTest, AcceleratorsComeFromTheShortcutSuffixes)
{
    Recording& d = *frame;
    d.Show();
    // Key presses go to the window that has the keyboard focus, so the frame must be on screen,
    // raised and focused before the first one is sent.
    ASSERT_TRUE(kiv::test::waitUntilSettled(d));
    d.Raise();
    d.compareButton->SetFocus();
    ASSERT_TRUE(kiv::test::waitForFocus(*d.compareButton));
    // Drops whatever showing and focusing may have recorded, so the next result is that of the key
    // alone.
    d.takeCalls();
    kiv::test::simulateKey(WXK_F5);
    EXPECT_EQ(d.takeCalls(), std::vector<std::string>{"onCompare"});
    kiv::test::simulateKey(',', wxMOD_CONTROL);
    EXPECT_EQ(d.takeCalls(), std::vector<std::string>{"onPreferences"});
}

TEST_F(MainDialogLayoutTest, EnterInTheSearchFieldSearchesAndTabStaysInIt)
{
    Recording& d = *frame;
    // With a default button set, an Enter that the field didn't handle itself would click it and
    // record onStartSync in place of onSearchEnter.
    d.SetDefaultItem(d.syncButton);
    std::vector<int> keysSeen;
    d.searchEdit->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& event) {
        keysSeen.push_back(event.GetKeyCode());
        // Without Skip() the key would end here, and the field would never turn Enter into its
        // wxEVT_TEXT_ENTER.
        event.Skip();
    });
    d.Show();
    ASSERT_TRUE(kiv::test::waitUntilSettled(d));
    d.Raise();
    d.searchEdit->SetFocus();
    ASSERT_TRUE(kiv::test::waitForFocus(*d.searchEdit));
    d.takeCalls();

    kiv::test::simulateKey(WXK_RETURN);
    EXPECT_EQ(d.takeCalls(), std::vector<std::string>{"onSearchEnter"});
    kiv::test::simulateKey(WXK_TAB);
    // The Tab arrives in the field as an ordinary key and is not used up for moving the focus on.
    // The two keys must be the only ones seen, in this order.
    EXPECT_EQ(keysSeen, (std::vector<int>{WXK_RETURN, WXK_TAB}));
    EXPECT_TRUE(d.takeCalls().empty());
}

TEST_F(MainDialogLayoutTest, FrameAsBuilt)
{
    Recording& d = *frame;
    // The whole style is compared as one number, so a flag added to or dropped from the layout
    // fails here.
    EXPECT_EQ(d.GetWindowStyleFlag(), 0x20481E40);
    EXPECT_EQ(d.GetName(), "frame");
    EXPECT_EQ(d.GetTitle(), tr(L"dummy"));
    // Fitted to the sizer: GTK refines a few controls' best sizes by a pixel or two once they are styled.
    const wxSize fitted = d.GetClientSize(), wanted = d.frameSizer->GetMinSize();
    EXPECT_LE(std::abs(fitted.x - wanted.x), 4) << fitted.x << " for " << wanted.x;
    EXPECT_LE(std::abs(fitted.y - wanted.y), 4) << fitted.y << " for " << wanted.y;

    // What the frame's sizer should hold for one top-level window. The border is the same for all
    // and is checked in the loop.
    struct TopLevel
    {
        wxWindow* window;
        int proportion;
        int flags;
    };
    // Listed in sizer order. Only the centre panel has a proportion, so it alone takes spare space
    // along the sizer's direction.
    const TopLevel topLevels[] = {
        {d.topButtonsPanel, 0, wxEXPAND}, {d.folderPairsPanel, 0, wxEXPAND}, {d.overviewGrid, 0, 0}, {d.centerPanel, 1, wxEXPAND},
        {d.searchPanel, 0, 0},            {d.logPanel, 0, 0},                {d.configPanel, 0, 0},  {d.viewSettingsPanel, 0, 0},
    };
    ASSERT_EQ(d.frameSizer->GetItemCount(), std::size(topLevels));
    std::vector<wxWindow*> children;
    // The menu bar is a child window of the frame too, but no sizer places it. Without it the
    // children must match the table in number and order.
    for (wxWindow* child : d.GetChildren())
        if (child != d.menuBar)
            children.push_back(child);
    ASSERT_EQ(children.size(), std::size(topLevels));
    for (size_t i = 0; i < std::size(topLevels); ++i)
    {
        const wxSizerItem* item = d.frameSizer->GetItem(i);
        EXPECT_EQ(item->GetWindow(), topLevels[i].window) << i;
        EXPECT_EQ(children[i], topLevels[i].window) << i;
        EXPECT_EQ(item->GetProportion(), topLevels[i].proportion) << i;
        EXPECT_EQ(item->GetFlag(), topLevels[i].flags) << i;
        // The border has no visible effect, because none of the expected flags names a side and
        // the flags are compared exactly.
        EXPECT_EQ(item->GetBorder(), 5) << i;
        EXPECT_TRUE(topLevels[i].window->IsShown()) << i;
    }

    // The cancel button waits hidden and takes no space: the compare button ends its group.
    EXPECT_FALSE(d.cancelButton->IsShown());
    EXPECT_FALSE(d.cancelButton->IsEnabled());
    EXPECT_EQ(d.cancelButton->GetId(), wxID_CANCEL);
    EXPECT_EQ(d.cancelButton->GetLabel(), tr(L"Cancel"));
    EXPECT_TRUE(test::isBold(*d.cancelButton));
    // The index is written as size_t because a plain 0 could also mean a null window or sizer
    // pointer, and the call would be ambiguous.
    wxSizer* compareGroup = d.topButtonsSizer->GetItem(size_t{0})->GetSizer();
    ASSERT_NE(compareGroup, nullptr);
    // A sizer leaves hidden windows out of its minimum size, so the group is exactly as wide as
    // the compare button.
    EXPECT_EQ(compareGroup->CalcMin().x, d.compareButton->GetBestSize().x);
    EXPECT_EQ(d.compareButton->GetRect().GetRight(), rectOf(*compareGroup).GetRight());

    const std::pair<wxWindow*, const wchar_t*> labels[] = {
        {d.compareButton, L"Compare"},          {d.syncButton, L"Synchronize"},          {d.leftBrowseButton, L"Browse"},
        {d.rightBrowseButton, L"Browse"},      {d.matchCaseCheck, L"Match case"},       {d.leftFolderLabel, L"dummy"},
        {d.processedLabel, L"Processed:"},     {d.remainingLabel, L"Remaining:"},      {d.resultLabel, L"dummy"},
        {d.timeElapsedLabel, L"dummy"},        {d.statusCenterLabel, L"dummy"},         {d.leftDataLabel, L"dummy"},
    };
    for (const auto& [control, label] : labels)
        EXPECT_EQ(control->GetLabel(), tr(label)) << label;
    // The casts give the list one element type, which the loop needs since buttons and labels have
    // different pointer types.
    for (wxWindow* bold : {static_cast<wxWindow*>(d.compareButton), static_cast<wxWindow*>(d.syncButton), static_cast<wxWindow*>(d.resultLabel),
                           static_cast<wxWindow*>(d.itemsProcessedLabel), static_cast<wxWindow*>(d.itemsRemainingLabel),
                           static_cast<wxWindow*>(d.timeElapsedLabel)})
        EXPECT_TRUE(test::isBold(*bold)) << bold->GetLabel();
    EXPECT_FALSE(test::isBold(*d.bytesProcessedLabel));
    const std::pair<wxWindow*, const wchar_t*> tooltips[] = {
        {d.addPairButton, L"Add folder pair"},       {d.removePairButton, L"Remove folder pair"},
        {d.leftBrowseButton, L"Select a folder"},    {d.rightCloudButton, L"Access online storage"},
        {d.closeSearchButton, L"Close search bar"},  {d.compareSettingsButton, L"dummy"},
        {d.saveAsBatchButton, L"dummy"},             {d.swapSidesButton, L"dummy"},
    };
    for (const auto& [control, tooltip] : tooltips)
        EXPECT_EQ(control->GetToolTipText(), tr(tooltip)) << tooltip;
    EXPECT_TRUE(d.compareMenuButton->GetToolTipText().empty());

    // Both flags are needed: wxTE_PROCESS_ENTER makes the field send wxEVT_TEXT_ENTER, and
    // wxWANTS_CHARS lets it receive the Tab key.
    EXPECT_EQ(d.searchEdit->GetWindowStyleFlag() & (wxTE_PROCESS_ENTER | wxWANTS_CHARS), wxTE_PROCESS_ENTER | wxWANTS_CHARS);
    EXPECT_TRUE(d.searchEdit->GetValue().empty());
    EXPECT_FALSE(d.matchCaseCheck->GetValue());
    // The mask cuts the border bits out of the style, so other flags don't disturb the comparison.
    EXPECT_EQ(d.folderPairsPanel->GetWindowStyleFlag() & wxBORDER_MASK, wxBORDER_STATIC);
    EXPECT_EQ(d.statisticsPanel->GetWindowStyleFlag() & wxBORDER_MASK, wxBORDER_NONE) << "framed in the theme's colour, not by GTK";
    EXPECT_EQ(d.extraPairsSizer->GetItemCount(), 0u);
    EXPECT_EQ(d.logSizer->GetItemCount(), 2u);
}

TEST_F(MainDialogLayoutTest, StatisticsIconAndCountShareTheirTooltip)
{
    Recording& d = *frame;
    // The sides mirror each other around the bytes column: delete, update, create on the left and
    // create, update, delete on the right. The order is part of the check.
    const std::tuple<wxStaticBitmap*, wxStaticText*, const wchar_t*> columns[] = {
        {d.leftDeleteIcon, d.leftDeleteCountLabel, L"Number of files and folders that will be deleted"},
        {d.leftUpdateIcon, d.leftUpdateCountLabel, L"Number of files that will be updated"},
        {d.leftCreateIcon, d.leftCreateCountLabel, L"Number of files and folders that will be created"},
        {d.bytesToCopyIcon, d.bytesToCopyLabel, L"Total bytes to copy"},
        {d.rightCreateIcon, d.rightCreateCountLabel, L"Number of files and folders that will be created"},
        {d.rightUpdateIcon, d.rightUpdateCountLabel, L"Number of files that will be updated"},
        {d.rightDeleteIcon, d.rightDeleteCountLabel, L"Number of files and folders that will be deleted"},
    };
    // Below every valid position, so the first column passes even at x = 0.
    int previousRight = -1;
    for (const auto& [icon, count, tooltip] : columns)
    {
        EXPECT_EQ(icon->GetToolTipText(), tr(tooltip));
        EXPECT_EQ(count->GetToolTipText(), tr(tooltip));
        EXPECT_EQ(count->GetLabel(), tr(L"dummy"));
        // Makes sure that the positions compared next share one origin.
        EXPECT_EQ(count->GetParent(), d.statisticsPanel);
        EXPECT_GT(count->GetPosition().x, previousRight) << tooltip; // left to right in this order
        previousRight = count->GetRect().GetRight();
    }
}

TEST_F(MainDialogLayoutTest, LogHeaderHasALeftBorderOnly)
{
    Recording& d = *frame;
    wxSizerItem* header = d.logSizer->GetItem(size_t{0});
    EXPECT_EQ(header->GetFlag(), wxLEFT);
    EXPECT_EQ(header->GetBorder(), 5);
    // The left border moves the header 5 pixels to the right, and y = 0 shows that there is none
    // above it.
    EXPECT_EQ(header->GetRect().GetPosition(), wxPoint(5, 0));
    EXPECT_EQ(d.resultIcon->GetParent(), d.logPanel);
    EXPECT_EQ(d.itemsProcessedLabel->GetParent(), d.itemStatsPanel);
    // The captions stand level with the counters they name.
    EXPECT_LT(std::abs(d.processedLabel->GetScreenRect().GetBottom() - d.bytesProcessedLabel->GetScreenRect().GetBottom()), 8);
}

TEST_F(MainDialogLayoutTest, LongFolderPathsKeepBothSidesEquallyWide)
{
    Recording& d = *frame;
    d.Show();
    ASSERT_TRUE(kiv::test::waitUntilSettled(d));
    // A path far longer than the box. If the text counted in the layout, the left side would grow
    // at the expense of the right.
    d.leftFolderBox->SetValue(wxString(L'x', 400));
    // Changes the width so that the panels are laid out again with the long path already in the
    // box.
    d.SetSize(d.GetSize() + wxSize(100, 0));
    d.Layout();
    d.folderPairsPanel->Layout();
    // An odd width can't be halved evenly: 401 pixels give 200 and 201.
    EXPECT_LE(std::abs(d.firstPairLeftPanel->GetSize().x - d.firstPairRightPanel->GetSize().x), 1);
    // Strictly less than half, because the part between the two sides needs its own room.
    EXPECT_LT(d.firstPairLeftPanel->GetSize().x, d.folderPairsPanel->GetClientSize().x / 2);

    // The left label stands over the folder box, not over the add and remove buttons in the box's row;
    // the right label has no buttons beside its box.
    EXPECT_GT(d.leftFolderLabel->GetPosition().x, d.removePairButton->GetRect().GetRight());
    EXPECT_LE(std::abs(d.addPairButton->GetRect().GetBottom() - d.leftBrowseButton->GetRect().GetBottom()), 1);
    // The right label may start up to four pixels further right than its box and still counts as
    // standing at the box's edge.
    EXPECT_LT(d.rightFolderLabel->GetPosition().x, d.rightFolderBox->GetPosition().x + 5);
    EXPECT_LT(d.leftFolderLabel->GetRect().GetBottom(), d.leftFolderBox->GetPosition().y);
    EXPECT_LT(d.rightFolderLabel->GetRect().GetBottom(), d.rightFolderBox->GetPosition().y);

    // Without further pairs the scrolled area has no height: the panel is as high as the first pair.
    EXPECT_EQ(d.extraPairsScrollPanel->GetSize().y, 0);
    // The first pair's sizer is the first item in the panel's sizer. Its height must fill the
    // client area, which leaves nothing for the empty scrolled area.
    const wxSizer* firstPair = d.folderPairsPanel->GetSizer()->GetItem(size_t{0})->GetSizer();
    EXPECT_EQ(d.folderPairsPanel->GetClientSize().y, firstPair->GetSize().y);
}

TEST_F(MainDialogLayoutTest, ExtraHeightGoesToTheGridsOnlyExtraWidthToTheSideGrids)
{
    Recording& d = *frame;
    d.SetSize(d.GetSize() + wxSize(300, 0));
    d.Layout();
    // The order is used below by index: 3 is the centre panel, 8 the status panel, and 9 to 11 are
    // the left, centre and right grids. A window inserted in between shifts those numbers.
    const auto heights = [&] {
        std::vector<int> h;
        for (wxWindow* w : std::vector<wxWindow*>{d.topButtonsPanel, d.folderPairsPanel, d.overviewGrid, d.centerPanel, d.searchPanel, d.logPanel, d.configPanel,
                            d.viewSettingsPanel, d.statusPanel, static_cast<wxWindow*>(d.leftGrid), static_cast<wxWindow*>(d.centerGrid),
                            static_cast<wxWindow*>(d.rightGrid)})
            h.push_back(w->GetSize().y);
        return h;
    };
    // Taken after the widening has been laid out, so a later difference comes from the 200 pixels
    // of height alone.
    const std::vector<int> before = heights();
    d.SetSize(d.GetSize() + wxSize(0, 200));
    d.Layout();
    std::vector<int> expected = before;
    expected[3] += 200;  // centre panel
    // The three grids gain as much as the panel around them, so nothing else in it, the status
    // panel included, may grow.
    for (size_t grid : {9, 10, 11})
        expected[grid] += 200;
    EXPECT_EQ(heights(), expected);

    const int left = d.leftGrid->GetSize().x, center = d.centerGrid->GetSize().x, right = d.rightGrid->GetSize().x;
    // Only the splitter is resized. No Layout() follows, so it must have placed its grids by the
    // time SetSize() returns: 100 of the 200 pixels go to each side and none to the centre.
    d.gridSplitter->SetSize(d.gridSplitter->GetSize() + wxSize(200, 0));
    EXPECT_EQ(d.leftGrid->GetSize().x, left + 100);
    EXPECT_EQ(d.rightGrid->GetSize().x, right + 100);
    EXPECT_EQ(d.centerGrid->GetSize().x, center);
}

TEST_F(MainDialogLayoutTest, HidingTheFolderGroupKeepsTheFilesGroupCentred)
{
    Recording& d = *frame;
    d.SetSize(d.GetSize() + wxSize(400, 0));
    d.Layout();
    d.leftFoldersSizer->ShowItems(false);
    // The second argument makes the search go into nested sizers as well.
    d.statusPanel->GetSizer()->Hide(d.leftFoldersSizer, true);
    // Hiding doesn't move the remaining items; they take their new places only in this layout.
    d.statusPanel->Layout();

    // The left half is the first item of the status panel's sizer, and its last item is the line
    // that closes it. The assertion below confirms that before the line's position is used.
    wxSizer* leftHalf = d.statusPanel->GetSizer()->GetItem(size_t{0})->GetSizer();
    const wxWindow* line = leftHalf->GetItem(leftHalf->GetItemCount() - 1)->GetWindow();
    ASSERT_NE(dynamic_cast<const wxStaticLine*>(line), nullptr);
    const wxRect files = rectOf(*d.leftFilesSizer);
    const int gapBefore = files.GetLeft() - rectOf(*leftHalf).GetLeft();
    // GetRight() names the last pixel inside the rectangle, hence the + 1. A group at 60 and 100
    // wide ends at 159; with the line at 220 the gap is 60, the same as before a group in a half
    // that starts at 0.
    const int gapAfter = line->GetPosition().x - (files.GetRight() + 1);
    // Shows that there is spare room to share out. Two gaps near zero would also be equal but
    // would say nothing about centring.
    EXPECT_GT(gapBefore, 50);
    EXPECT_LE(std::abs(gapBefore - gapAfter), 1);
    // Its own 10 pixels stand before the icon.
    EXPECT_EQ(d.leftFilesIcon->GetPosition().x, files.GetLeft() + 10);
}

TEST_F(MainDialogLayoutTest, ConfigGridTakesThePanelsSpareHeight)
{
    Recording& d = *frame;
    d.configPanel->SetSize(d.configPanel->GetSize() + wxSize(200, 150));
    d.configPanel->Layout();
    // GetBottom() is the last row inside the grid, so 299 + 1 matches a client height of 300: the
    // grid reaches the lower edge.
    EXPECT_EQ(d.configHistoryGrid->GetRect().GetBottom() + 1, d.configPanel->GetClientSize().y);
    EXPECT_EQ(d.configHistoryGrid->GetSize().x, d.configPanel->GetClientSize().x);
    const wxRect buttons = rectOf(*d.configButtonsSizer);
    // Compares the space left of the buttons with the space right of them. Panel coordinates start
    // at 0, so the left gap is simply the left edge; one pixel is allowed for an odd remainder.
    EXPECT_LE(std::abs(buttons.GetLeft() - (d.configPanel->GetClientSize().x - (buttons.GetRight() + 1))), 1);
    // The one caption "Save as..." spans both save-as buttons, which share its width.
    EXPECT_LE(std::abs(d.saveAsConfigButton->GetSize().x - d.saveAsBatchButton->GetSize().x), 1);
}

// A test of its own process (each test runs alone), so that the dark theme is active before any
// window opens.
TEST(MainDialogLayoutDarkTheme, BackgroundsComeFromTheTheme)
{
    // A plain TEST and not one of the fixture's, whose SetUp would already have built a frame
    // before this line could run.
    kiv::changeColorTheme(kiv::ColorTheme::dark);
    const wxColour window = kiv::getSysColor(wxSYS_COLOUR_WINDOW), face = kiv::getSysColor(wxSYS_COLOUR_BTNFACE);
    // If the two colours were equal, the checks below couldn't tell which of them a panel uses.
    ASSERT_NE(window, face);
    auto* d = new MainDialogGenerated(nullptr);
    for (wxWindow* panel : {d->topButtonsPanel, d->logPanel, d->configPanel, d->viewSettingsPanel, d->statisticsPanel})
        EXPECT_EQ(panel->GetBackgroundColour(), window) << panel->GetName();
    // The two statistics boxes stand out from the log panel around them by using the face colour.
    EXPECT_EQ(d->itemStatsPanel->GetBackgroundColour(), face);
    EXPECT_EQ(d->timeStatsPanel->GetBackgroundColour(), face);
    EXPECT_EQ(d->cancelButton->GetForegroundColour(), kiv::getSysColor(wxSYS_COLOUR_BTNTEXT));
    d->Destroy();
    kiv::pumpEvents();
}
