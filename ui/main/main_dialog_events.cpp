// How every user action reaches the main window: the layout's hooks, the bindings on grids, panels,
// menus and the pane manager, and the handlers that decide something themselves (the window's key
// hook, the history grid's keys, selection and sorting, the middle grid's sorting and row events, the
// further pairs' keys, the pane menu items).
#include "ui/main/main_dialog.h"

#include "ui/dialogs/about_dlg.h"
#include "ui/dialogs/update_check.h"
#include "ui/grids/cfg_grid.h"
#include "ui/grids/file_grid.h"
#include "ui/grids/log_panel.h"
#include "ui/layouts/web_links.h"
#include "ui/main/folder_pair.h"
#include "ui/view/sort_click.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "wx+/shell_item_drop.h"

#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <algorithm>

namespace mrq
{
namespace
{
// The window itself counts as its own component. A null child, as FindFocus() returns when no
// window of the program has the focus, gives false.
bool isComponentOf(const wxWindow* child, const wxWindow* top)
{
    for (const wxWindow* window = child; window; window = window->GetParent())
        if (window == top)
            return true;
    return false;
}

// The number pad keys have key codes of their own in wxWidgets, so each key has to be listed in
// both forms.
bool isNavigationKey(int keyCode)
{
    switch (keyCode)
    {
        case WXK_END: case WXK_HOME: case WXK_LEFT: case WXK_UP: case WXK_RIGHT: case WXK_DOWN: case WXK_PAGEUP: case WXK_PAGEDOWN:
        case WXK_NUMPAD_END: case WXK_NUMPAD_HOME: case WXK_NUMPAD_LEFT: case WXK_NUMPAD_UP: case WXK_NUMPAD_RIGHT: case WXK_NUMPAD_DOWN:
        case WXK_NUMPAD_PAGEUP: case WXK_NUMPAD_PAGEDOWN:
            return true;
        default:
            return false;
    }
}

bool isEnterKey(int keyCode) { return keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER; }

// As if the user clicked the button: its click handlers run at once.
void clickButton(wxButton& button)
{
    wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED);
    button.Command(click);
}
}

// ---- The layout's hooks ----

void MainDialog::onNewConfig(wxCommandEvent& /*event*/) { onConfigNew(); }
void MainDialog::onOpenConfig(wxCommandEvent& /*event*/) { onConfigLoad(); }
void MainDialog::onSaveConfig(wxCommandEvent& /*event*/) { onConfigSave(); }
// The null pointer asks for a target even when a file is active, unlike onSaveConfig, which writes
// back to that file.
void MainDialog::onSaveConfigAs(wxCommandEvent& /*event*/) { trySaveConfig(nullptr); }
void MainDialog::onSaveAsBatchJob(wxCommandEvent& /*event*/) { trySaveBatchConfig(nullptr); }
// False leaves the close handlers free to veto, so closing can still be called off.
void MainDialog::onExit(wxCommandEvent& /*event*/) { Close(false); }
void MainDialog::onShowLog(wxCommandEvent& /*event*/) { showLogPanel(!showLogToggle->isActive()); }
// The index -1 addresses the settings of the whole configuration; the onLocal... handlers further
// down pass 0 to open the same panels for the first folder pair.
void MainDialog::onCompareSettings(wxCommandEvent& /*event*/) { openSyncConfigDialog(SyncConfigPanel::comparison, -1); }
void MainDialog::onFilterSettings(wxCommandEvent& /*event*/) { openSyncConfigDialog(SyncConfigPanel::filter, -1); }
void MainDialog::onSyncSettings(wxCommandEvent& /*event*/) { openSyncConfigDialog(SyncConfigPanel::sync, -1); }
void MainDialog::onPreferences(wxCommandEvent& /*event*/) { onMenuOptions(); }
void MainDialog::onFind(wxCommandEvent& /*event*/) { showFindPanel(true); }
void MainDialog::onExportFileList(wxCommandEvent& /*event*/) { onMenuExportFileList(); }
void MainDialog::onResetLayout(wxCommandEvent& /*event*/) { resetLayout(); }
void MainDialog::onViewHelp(wxCommandEvent& /*event*/) { wxLaunchDefaultBrowser(manualPageUrl(L"start")); }
void MainDialog::onCheckUpdates(wxCommandEvent& /*event*/) { checkForUpdateNow(this, globalConfig.lastOnlineVersion); }
void MainDialog::onAbout(wxCommandEvent& /*event*/) { showAboutDialog(this); }
// The layout has separate hooks for a right click and for the button beside it, with different
// event types; both end in one shared handler.
void MainDialog::onCompSettingsContextMouse(wxMouseEvent& event) { onCompSettingsContext(event); }
void MainDialog::onCompSettingsContextButton(wxCommandEvent& event) { onCompSettingsContext(event); }
void MainDialog::onGlobalFilterContextMouse(wxMouseEvent& event) { onGlobalFilterContext(event); }
void MainDialog::onGlobalFilterContextButton(wxCommandEvent& event) { onGlobalFilterContext(event); }
void MainDialog::onSyncSettingsContextMouse(wxMouseEvent& event) { onSyncSettingsContext(event); }
void MainDialog::onSyncSettingsContextButton(wxCommandEvent& event) { onSyncSettingsContext(event); }

void MainDialog::onAddFolderPair(wxCommandEvent& /*event*/)
{
    // Hides the intermediate state in which the new pair already exists but stands in the wrong
    // place.
    wxWindowUpdateLocker noRepaint(this);
    // A pair can be inserted only among the further ones, so it goes to the front of them and then
    // trades places with the first pair. With pairs A, B, C this gives A, new, B, C and then new,
    // A, B, C.
    insertAddFolderPair({LocalPairConfig()}, 0);
    moveFolderPairUp(0); // the new empty pair becomes the first one
}

void MainDialog::onRemoveFolderPair(wxCommandEvent& /*event*/)
{
    // The first pair is part of the window and can't be removed, so with no further pair there is
    // nothing to do.
    if (additionalFolderPairs.empty())
        return;
    wxWindowUpdateLocker noRepaint(this);
    // Only further pairs can be removed, hence the exchange first: A, B, C becomes B, A, C, and
    // removing further pair 0 leaves B, C.
    moveFolderPairUp(0); // the first further pair takes the first pair's place
    removeFolderPair(0);
}

void MainDialog::onSwapSides(wxCommandEvent& /*event*/) { swapSides(); }
void MainDialog::onLocalCompareSettings(wxCommandEvent& /*event*/) { openSyncConfigDialog(SyncConfigPanel::comparison, 0); }
void MainDialog::onLocalFilterSettings(wxCommandEvent& /*event*/) { openSyncConfigDialog(SyncConfigPanel::filter, 0); }
void MainDialog::onLocalSyncSettings(wxCommandEvent& /*event*/) { openSyncConfigDialog(SyncConfigPanel::sync, 0); }
void MainDialog::onCloseSearch(wxCommandEvent& /*event*/) { showFindPanel(false); }
void MainDialog::onSearchEnter(wxCommandEvent& /*event*/) { findNext(true); }
void MainDialog::onToggleViewFilter(wxCommandEvent& event) { onToggleViewButton(event); }
void MainDialog::onViewFilterContextMouse(wxMouseEvent& event) { onViewFilterContext(event); }
void MainDialog::onViewFilterContextButton(wxCommandEvent& event) { onViewFilterContext(event); }

// ---- Bindings of the constructor ----

void MainDialog::bindGridsAndPanels()
{
    auiManager.Bind(wxEVT_AUI_PANE_CLOSE, &MainDialog::onPaneClose, this);
    auiManager.Bind(wxEVT_AUI_PANE_MAXIMIZE, &MainDialog::onPaneMaximize, this);

    // The casts give the list one common element type, which can't be deduced from panels of
    // different classes.
    for (wxWindow* panel : {static_cast<wxWindow*>(topButtonsPanel), static_cast<wxWindow*>(configPanel),
                            static_cast<wxWindow*>(viewSettingsPanel), static_cast<wxWindow*>(statusPanel)})
        panel->Bind(wxEVT_RIGHT_DOWN, &MainDialog::onSetLayoutContext, this);

    for (const auto& [grid, leftSide] : {std::pair{leftGrid, true}, std::pair{rightGrid, false}})
    {
        // A plain copy for the lambdas: before C++20 a structured binding could not be captured,
        // and some compilers refused it for longer.
        const bool left = leftSide;
        grid->Bind(kiv::GRID_EVT_LABEL_LEFT_CLICK, [this, left](kiv::GridLabelClickEvent& event) { onGridLabelLeftClickRim(event, left); });
        grid->Bind(kiv::GRID_EVT_LABEL_RIGHT_CLICK, [this, left](kiv::GridLabelClickEvent& event) { onGridLabelContextRim(event, left); });
        grid->Bind(kiv::GRID_EVT_CONTEXT_MENU, [this, left](kiv::GridContextMenuEvent& event) { onGridContextRimForSide(event, left); });
        grid->Bind(kiv::GRID_EVT_MOUSE_RIGHT_DOWN, [this, left](kiv::GridClickEvent& event) { onGridRightClickRim(event, left); });
        grid->Bind(kiv::GRID_EVT_MOUSE_LEFT_DCLICK, [this, left](kiv::GridClickEvent& event) { onGridDoubleClickRim(event, left); });
    }
    centerGrid->Bind(kiv::GRID_EVT_LABEL_LEFT_CLICK, &MainDialog::onGridLabelLeftClickC, this);
    centerGrid->Bind(kiv::GRID_EVT_LABEL_RIGHT_CLICK, &MainDialog::onGridLabelContextC, this);

    overviewGrid->Bind(kiv::GRID_EVT_CONTEXT_MENU, &MainDialog::onTreeGridContext, this);
    overviewGrid->Bind(kiv::GRID_EVT_SELECT_RANGE, &MainDialog::onTreeGridSelection, this);

    configHistoryGrid->Bind(wxEVT_KEY_DOWN, &MainDialog::onCfgGridKeyEvent, this);
    configHistoryGrid->Bind(kiv::GRID_EVT_SELECT_RANGE, &MainDialog::onCfgGridSelection, this);
    configHistoryGrid->Bind(kiv::GRID_EVT_MOUSE_LEFT_DCLICK, &MainDialog::onCfgGridDoubleClick, this);
    configHistoryGrid->Bind(kiv::GRID_EVT_CONTEXT_MENU, &MainDialog::onCfgGridContext, this);
    configHistoryGrid->Bind(kiv::GRID_EVT_LABEL_RIGHT_CLICK, &MainDialog::onCfgGridLabelContext, this);
    configHistoryGrid->Bind(kiv::GRID_EVT_LABEL_LEFT_CLICK, &MainDialog::onCfgGridLabelLeftClick, this);

    // Key hook events travel from the focused window up through its parents, so this handler sees
    // a key before onLocalKeyEvent does. A key it does not skip never gets there.
    searchPanel->Bind(wxEVT_CHAR_HOOK, &MainDialog::onSearchPanelKeyPressed, this);
}

void MainDialog::bindKeysDropsAndSizes()
{
    // The last argument tells the shared handler which side the keys act on; the middle grid
    // passes true, just like the left one.
    leftGrid->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { onGridKeyEvent(event, *leftGrid, true); });
    centerGrid->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { onGridKeyEvent(event, *centerGrid, true); });
    rightGrid->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { onGridKeyEvent(event, *rightGrid, false); });
    overviewGrid->Bind(wxEVT_KEY_DOWN, &MainDialog::onTreeKeyEvent, this);

    // Being the topmost receiver of key hook events, the window gets the keys typed in its child
    // windows before they arrive there as ordinary key presses.
    Bind(wxEVT_CHAR_HOOK, &MainDialog::onLocalKeyEvent, this);
    // Dropped files replace the current configuration in the same way as files chosen in the open
    // dialog, with the question about unsaved changes; several files are merged.
    Bind(kiv::EVENT_SHELL_ITEMS_DROPPED, [this](kiv::FileDropEvent& event) { loadConfiguration(event.getPaths()); });

    firstPairLeftPanel->Bind(wxEVT_SIZE, &MainDialog::onResizeFolderPairs, this);
    folderPairsPanel->Bind(wxEVT_SIZE, &MainDialog::onResizeFolderPairsPanel, this);
    // wxWidgets sends each kind of scrolling as an event type of its own, so one handler has to be
    // bound to all of them. A change of size moves the visible part too and is bound below.
    for (const wxEventTypeTag<wxScrollWinEvent>& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
                                                         wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                                                         wxEVT_SCROLLWIN_THUMBRELEASE})
        extraPairsScrollPanel->Bind(type, &MainDialog::onFolderPairsScrolled, this);
    extraPairsScrollPanel->Bind(wxEVT_SIZE, &MainDialog::onFolderPairsScrolled, this);
    for (wxWindow* part : {firstPairLeftPanel, firstPairCenterPanel, firstPairRightPanel})
        part->Bind(wxEVT_CHAR_HOOK, &MainDialog::onTopFolderPairKeyEvent, this);

    topButtonsPanel->Bind(wxEVT_SIZE, &MainDialog::onResizeTopButtonPanel, this);
    configPanel->Bind(wxEVT_SIZE, &MainDialog::onResizeConfigPanel, this);
    viewSettingsPanel->Bind(wxEVT_SIZE, &MainDialog::onResizeViewFilterPanel, this);
    statusPanel->Bind(wxEVT_SIZE, &MainDialog::onResizeStatusRow, this);
}

void MainDialog::bindCenterGridActions()
{
    // Both events carry a range of rows and not the objects in them; the handlers translate the
    // range with getCenterGridRows().
    centerGrid->Bind(EVENT_GRID_CHECK_ROWS, &MainDialog::onCheckRows, this);
    centerGrid->Bind(EVENT_GRID_SYNC_DIRECTION, &MainDialog::onSetSyncDirection, this);
}

// ---- Pane manager and pane menu items ----

void MainDialog::onPaneClose(wxAuiManagerEvent& event)
{
    wxAuiPaneInfo& pane = *event.GetPane();
    if (pane.window == &logPane())
    {
        // The pane manager must not hide the log by itself, since only showLogPanel() keeps the
        // rest of the window in step with it.
        event.Veto();
        showLogPanel(false); // so that the toggle button follows
        return;
    }
    // The size of a maximized pane is that of the whole area and would be a wrong size to reopen
    // with, so it is not recorded.
    if (!pane.IsMaximized() && pane.window)
        pane.best_size = pane.window->GetSize(); // it reopens at the size it had
    event.Skip();
}

// The event arrives before the manager changes the layout, so GetSize() still gives the normal
// sizes here.
void MainDialog::onPaneMaximize(wxAuiManagerEvent& event)
{
    // Restoring gives them back the size they had, not the one they were added with.
    for (wxWindow* pane : {static_cast<wxWindow*>(folderPairsPanel), static_cast<wxWindow*>(&logPane())})
        auiManager.GetPane(pane).BestSize(pane->GetSize());
    event.Skip();
}

// The order of this list is the order of the items in the menu. A further pane needs an entry here
// and a caption in bindPaneMenuItems().
std::vector<std::pair<wxMenuItem*, wxWindow*>> MainDialog::paneMenuItems() const
{
    return {{showMainBarItem, topButtonsPanel},
            {showFolderPairsItem, folderPairsPanel},
            {showViewSettingsItem, viewSettingsPanel},
            {showConfigItem, configPanel},
            {showOverviewItem, overviewGrid}};
}

void MainDialog::bindPaneMenuItems()
{
    const std::pair<wxMenuItem*, const wchar_t*> captions[] = {
        {showMainBarItem, L"Main Bar"}, {showFolderPairsItem, L"Folder Pairs"}, {showViewSettingsItem, L"View Settings"},
        {showConfigItem, L"Configuration"}, {showOverviewItem, L"Overview"},
    };
    // The frame and the name of the pane are translated separately and then joined: with "Main
    // Bar" the untranslated label reads Show "Main Bar".
    for (const auto& [item, caption] : captions)
        item->SetItemLabel(kiv::replaceCopy(kiv::translate(L"Show \"%x\""), L"%x", kiv::translate(caption)));

    for (const auto& [item, pane] : paneMenuItems())
    {
        // Copied for the same reason as the side flag in bindGridsAndPanels(): the lambda outlives
        // the loop and needs a plain variable to capture.
        wxWindow* const paneWindow = pane;
        // Bound to the window by the item's id and not to the menu, so the binding holds however
        // often the item leaves the menu and returns.
        Bind(wxEVT_MENU, [this, paneWindow](wxCommandEvent&)
        {
            // Show() only sets a flag in the description of the pane; nothing changes on screen
            // until the manager is updated.
            auiManager.GetPane(paneWindow).Show();
            updatePanesToBars();
        }, item->GetId());
        // Remove() takes the item out without deleting it, and from then on the menu no longer
        // owns it. The set keeps track of the items that are outside the menu; at the start that
        // is all of them.
        toolsMenu->Remove(item);
        detachedPaneMenuItems.insert(item);
    }
    Bind(wxEVT_MENU_OPEN, &MainDialog::onToolsMenuOpened, this);
}

void MainDialog::onToolsMenuOpened(wxMenuEvent& event)
{
    // The event comes for every menu that opens, but only the tools menu has items to rearrange.
    if (event.GetMenu() == toolsMenu)
    {
        // Each item stands in the menu exactly while its pane is hidden, in the order of the panes,
        // after the last item that is always there.
        const std::vector<std::pair<wxMenuItem*, wxWindow*>> items = paneMenuItems();
        // All pane items leave the menu first, even those that will return at once. Otherwise,
        // with Configuration hidden earlier and the main bar hidden later, the main bar's item
        // would be appended after it, against the order of the panes. Items already outside are
        // passed over, as a menu can only remove what it contains.
        for (const auto& [item, pane] : items)
            if (!detachedPaneMenuItems.contains(item))
            {
                toolsMenu->Remove(item);
                detachedPaneMenuItems.insert(item);
            }
        for (const auto& [item, pane] : items)
            if (!auiManager.GetPane(pane).IsShown())
            {
                toolsMenu->Append(item);
                detachedPaneMenuItems.erase(item);
            }
    }
    event.Skip();
}

// ---- Keys ----

void MainDialog::onLocalKeyEvent(wxKeyEvent& event)
{
    // Handling a key can send further key events that arrive here again, such as the one forwarded
    // to the left grid. While the flag is off, these are only passed on, which prevents a loop.
    if (!localKeyEventsEnabled)
    {
        event.Skip();
        return;
    }
    localKeyEventsEnabled = false;
    // The destructor switches the flag back on at each of the many returns below and also when an
    // exception leaves the method; a missed reset would leave the window without its shortcuts.
    struct Reenable
    {
        bool& flag;
        ~Reenable() { flag = true; }
    } reenable{localKeyEventsEnabled};

    const int keyCode = event.GetKeyCode();
    // Returning without Skip() uses up the key, so that Tab does not move the focus as well.
    if (event.ControlDown() && (keyCode == WXK_TAB || keyCode == WXK_NUMPAD_TAB))
        return swapSides();

    if (keyCode == WXK_ESCAPE)
    {
        // Escape closes the log only if it is shown and the focus is outside the search bar, which
        // has its own use for the key.
        if (!isComponentOf(wxWindow::FindFocus(), searchPanel) && auiManager.GetPane(&logPane()).IsShown())
            return showLogPanel(false);
        return event.Skip(); // the search bar closes itself
    }

    if (isNavigationKey(keyCode))
    {
        const wxWindow* focus = wxWindow::FindFocus();
        const std::vector<const wxWindow*> owners = navigationOwners();
        // True only if some window has the focus and it lies in none of the owners. With the focus
        // on a button of the top bar, an arrow key goes to the left grid; in a folder box it stays
        // there and moves the caret.
        const bool elsewhere =
            focus && std::none_of(owners.begin(), owners.end(), [focus](const wxWindow* owner) { return isComponentOf(focus, owner); });
        if (elsewhere && leftGrid->IsShown())
        {
            leftGrid->getCellArea().SetFocus(); // the grid's own focus would go to its first child, the labels
            // The grid's cell area expects a key press and not a key hook event, so a copy is sent
            // with its type and its source changed. The original is not skipped, or the key would
            // take effect twice.
            wxKeyEvent keyDown(event);
            keyDown.SetEventType(wxEVT_KEY_DOWN);
            keyDown.SetEventObject(&leftGrid->getCellArea());
            leftGrid->getCellArea().GetEventHandler()->ProcessEvent(keyDown);
            return;
        }
        return event.Skip();
    }

    // F3 searches with true, as Enter in the search bar does; Shift+F3 passes false for the other
    // direction.
    if (keyCode == WXK_F3 || keyCode == WXK_NUMPAD_F3)
        return findNext(!event.ShiftDown());
    // An active toggle stands for the action view, so F11 switches to whichever view is not shown.
    if (keyCode == WXK_F11)
        return setGridViewType(viewTypeToggle->isActive() ? GridViewType::difference : GridViewType::action);
    event.Skip();
}

std::vector<const wxWindow*> MainDialog::navigationOwners() const
{
    // These are the windows that use the navigation keys themselves; their children count too. A
    // new panel with such a use must be added here, or onLocalKeyEvent takes its arrow keys away
    // and gives them to the left grid.
    return {leftGrid, centerGrid, rightGrid, overviewGrid, configHistoryGrid, searchPanel, &logPane(), folderPairsPanel};
}

// Enter and Escape are used up here, so neither reaches onLocalKeyEvent; all other keys are passed
// on.
void MainDialog::onSearchPanelKeyPressed(wxKeyEvent& event)
{
    const int keyCode = event.GetKeyCode();
    if (isEnterKey(keyCode))
        return findNext(true);
    if (keyCode == WXK_ESCAPE)
        return showFindPanel(false);
    event.Skip();
}

void MainDialog::onCfgGridKeyEvent(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
        // Enter does the next step for the loaded configuration: it compares if there is no result
        // yet and otherwise synchronizes. Unlike Delete and F2, which return directly, it is still
        // passed on afterwards.
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            if (!activeConfigFiles.empty())
                clickButton(comparisonResult.empty() ? static_cast<wxButton&>(*compareButton) : static_cast<wxButton&>(*syncButton));
            break;
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE:
            return removeSelectedCfgHistoryItems(event.ShiftDown());
        case WXK_F2:
        case WXK_NUMPAD_F2:
            return renameSelectedCfgHistoryItem();
    }
    event.Skip();
}

void MainDialog::onAddFolderPairKeyEvent(wxKeyEvent& event)
{
    // Without Alt, the page keys keep their normal meaning and are passed on.
    if (!event.AltDown())
        return event.Skip();
    const int keyCode = event.GetKeyCode();
    const bool pageUp = keyCode == WXK_PAGEUP || keyCode == WXK_NUMPAD_PAGEUP;
    const bool pageDown = keyCode == WXK_PAGEDOWN || keyCode == WXK_NUMPAD_PAGEDOWN;
    if (!pageUp && !pageDown)
        return event.Skip();

    // Looks up which further pair the key was pressed in. If it belongs to none, the key is
    // dropped without effect.
    const std::optional<size_t> pos = findFolderPairIndexForWindow(event);
    if (!pos)
        return;
    if (pageUp)
    {
        // The focus follows the pair: from position 2 it goes to position 1, while from position 0
        // the pair lands in the first place, whose folder box belongs to the window itself.
        // Testing for 0 first also keeps the unsigned index from wrapping around.
        moveFolderPairUp(*pos);
        if (*pos == 0)
            leftFolderBox->SetFocus();
        else
            additionalFolderPairs[*pos - 1]->layout().leftFolderBox->SetFocus();
    }
    else if (*pos + 1 < additionalFolderPairs.size())
    {
        // Moving a pair down is done by moving the next one up: for position 1, pair 2 moves up
        // and the pair with the focus ends at 2. The last pair has no next one, so nothing happens
        // to it.
        moveFolderPairUp(*pos + 1);
        additionalFolderPairs[*pos + 1]->layout().leftFolderBox->SetFocus();
    }
}

// ---- History grid ----

void MainDialog::onCfgGridSelection(kiv::GridSelectEvent& event)
{
    const ConfigView& history = cfggrid::getDataView(*configHistoryGrid);
    std::vector<PathString> filePaths;
    // A row without an entry behind it adds no path, so the list can be empty even though rows are
    // selected.
    for (const size_t row : configHistoryGrid->getSelectedRows())
        if (const ConfigView::Details* details = history.getRow(row))
            filePaths.push_back(details->cfgItem.cfgFilePath);

    // Selecting the one configuration that is already active must not load it again, as this would
    // raise the question about unsaved changes and replace what is on screen.
    const bool alreadyActive = filePaths.size() == 1 && activeConfigFiles.size() == 1 && filePaths[0] == activeConfigFiles[0];
    // The test for an empty list must stand first: loadConfiguration() with no paths would start a
    // new configuration. After an empty selection or a load that did not go through, the grid is
    // set back to the files that are really active.
    if (!alreadyActive && (filePaths.empty() || !loadConfiguration(filePaths)))
        cfggrid::addAndSelect(*configHistoryGrid, activeConfigFiles, false);
    event.Skip();
}

void MainDialog::onCfgGridDoubleClick(kiv::GridClickEvent& /*event*/)
{
    // Unlike Enter in this grid, a double click presses the compare button even if there is a
    // result already.
    if (!activeConfigFiles.empty())
        clickButton(*compareButton);
}

void MainDialog::onCfgGridLabelLeftClick(kiv::GridLabelClickEvent& event)
{
    ConfigView& history = cfggrid::getDataView(*configHistoryGrid);
    const auto clickedColumn = static_cast<ColumnTypeCfg>(event.colType_);
    const ConfigView::SortDirection current = history.getSortDirection();
    // A click on the current sort column reverses it. Another column starts ascending, except
    // lastSync, which starts descending; a second click on lastSync then makes it ascending.
    const bool ascending = current.column == clickedColumn ? !current.ascending : clickedColumn != ColumnTypeCfg::lastSync;

    // The direction has to be set before the rows are sorted by it.
    history.setSortDirection(clickedColumn, ascending);
    history.sortRows();
    configHistoryGrid->Refresh();
    // The grid holds its selection as row numbers, which stand for other entries after sorting, so
    // the active files are selected anew.
    cfggrid::addAndSelect(*configHistoryGrid, activeConfigFiles, false);
}

// ---- Middle grid ----

void MainDialog::onGridLabelLeftClickC(kiv::GridLabelClickEvent& event)
{
    const auto clickedColumn = static_cast<ColumnTypeCenter>(event.colType_);
    FileView& fileView = filegrid::getDataView(*centerGrid);
    // Without a value the click asks for no sorting, and both the view and the selection stay as
    // they are.
    const std::optional<bool> ascending = getClickSortAscending(fileView.getSortInfo(), clickedColumn);
    if (!ascending)
        return;
    fileView.sortRows(clickedColumn, *ascending);

    updateGui();
    // The selected row numbers would now point at other items. Clearing them silently keeps the
    // selection handlers from reacting to a change the user did not make.
    for (kiv::Grid* grid : {leftGrid, centerGrid, rightGrid})
        grid->clearSelection(kiv::SelectEventMode::silent);
}

// Takes a half-open range: rowLast itself is not included. The range is cut off at the end of the
// view, so rows 3 to 10 of a view with 6 rows give 3, 4 and 5, and a start beyond the end gives
// nothing.
std::vector<FileSystemObject*> MainDialog::getCenterGridRows(size_t rowFirst, size_t rowLast)
{
    const FileView& fileView = filegrid::getDataView(*centerGrid);
    std::vector<size_t> rows;
    for (size_t row = rowFirst; row < std::min(rowLast, fileView.rowsOnView()); ++row)
        rows.push_back(row);
    return fileView.getObjectsOfRows(rows);
}

void MainDialog::onCheckRows(CheckRowsEvent& event)
{
    // An event whose rows hold no objects does nothing, so setIncludedOfSelection() is never
    // called with an empty selection.
    if (const std::vector<FileSystemObject*> selection = getCenterGridRows(event.rowFirst_, event.rowLast_); !selection.empty())
        setIncludedOfSelection(selection, event.setActive_);
}

void MainDialog::onSetSyncDirection(SyncDirectionEvent& event)
{
    // The same guard as for the checkboxes: the direction is set only when the range holds at
    // least one object.
    if (const std::vector<FileSystemObject*> selection = getCenterGridRows(event.rowFirst_, event.rowLast_); !selection.empty())
        setSyncDirectionOfSelection(selection, event.direction_);
}
}
