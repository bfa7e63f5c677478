/*
 * Assembles the main window: the menu bar first, then the panels from top to bottom in one
 * vertical sizer, and finally the event connections. The connections are described by tables of
 * control, event and hook, which are read only after the controls they name have been created. The
 * search and log panels may start empty; the search bar's controls are then made and connected
 * later, from the same table function that the full construction uses.
 */
#include "ui/layouts/main_dialog_layout.h"

#include "ui/layouts/layout_building.h"
#include "wx+/layout_helpers.h"

namespace mrq
{
using namespace layout;

namespace
{
// The label is the translated text, a tab and the shortcut as written: the toolkit makes the
// window's accelerator from that suffix, so a translation never changes the key.
wxMenuItem* appendItem(wxMenu* menu, wxWindowID id, const wchar_t* text, const wchar_t* shortcut = nullptr)
{
    // For "&Save" with "Ctrl+S" the label becomes the translated text, a tab and "Ctrl+S". Without
    // a shortcut, as for "E&xit", no tab is added.
    wxString label = tr(text);
    if (shortcut)
        label += wxString(L"\t") + shortcut;
    auto* item = new wxMenuItem(menu, id, label, wxEmptyString, wxITEM_NORMAL);
    // The menu owns the item from here on; the returned pointer only refers to it.
    menu->Append(item);
    return item;
}
}

wxString MainDialogGenerated::defaultTitle()
{
    return tr(L"dummy");
}

MainDialogGenerated::MainDialogGenerated(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                                         long style) :
    wxFrame(parent, id, title, pos, size, style, wxASCII_STR(wxFrameNameStr))
{
    build(true);
}

// Leaves the search and log panels without their controls. Members such as searchEdit must not be
// used until makeSearchPanelContent has run.
MainDialogGenerated::MainDialogGenerated(wxWindow* parent, EmptyHiddenPanels) :
    wxFrame(parent, wxID_ANY, defaultTitle(), wxDefaultPosition, wxSize(-1, -1), wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL,
            wxASCII_STR(wxFrameNameStr))
{
    build(false);
}

// Runs once, from a constructor. Each panel is built before it is added, since the sizer takes the
// pointer that the build step has just stored.
void MainDialogGenerated::build(bool hiddenPanelsContent)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    buildMenus();

    frameSizer = new wxBoxSizer(wxVERTICAL);
    buildTopButtonsPanel();
    frameSizer->Add(topButtonsPanel, 0, wxEXPAND, 5);
    buildFolderPairsPanel();
    frameSizer->Add(folderPairsPanel, 0, wxEXPAND, 5);
    buildOverviewGrid();
    frameSizer->Add(overviewGrid, 0, 0, 5);
    buildCenterPanel();
    // The only entry with a proportion other than 0, so all extra height goes to the centre panel.
    frameSizer->Add(centerPanel, 1, wxEXPAND, 5);
    buildSearchPanel();
    // The panel itself is always made and added, so its place in the sizer is the same whether its
    // controls come now or later.
    if (hiddenPanelsContent)
        buildSearchPanelContent();
    frameSizer->Add(searchPanel, 0, 0, 5);
    buildLogPanel();
    if (hiddenPanelsContent)
        buildLogPanelContent();
    frameSizer->Add(logPanel, 0, 0, 5);
    buildConfigPanel();
    frameSizer->Add(configPanel, 0, 0, 5);
    buildViewSettingsPanel();
    frameSizer->Add(viewSettingsPanel, 0, 0, 5);
    kiv::finishTopLevel(*this, *frameSizer);

    // Has to stay last: the tables read the member pointers, and a control that has not been built
    // yet would be connected through an invalid pointer.
    connectHooks();
}

// Within a menu the letters after the ampersands differ, so that each picks one item: L, C, O, F,
// Y and S in the actions menu. A new item needs a letter that is still free, and translations have
// to keep to this too.
void MainDialogGenerated::buildMenus()
{
    menuBar = new wxMenuBar(0);

    fileMenu = new wxMenu();
    newItem = appendItem(fileMenu, wxID_NEW, L"&New", L"Ctrl+N");
    openItem = appendItem(fileMenu, wxID_OPEN, L"&Open...", L"Ctrl+O");
    fileMenu->AppendSeparator();
    saveItem = appendItem(fileMenu, wxID_SAVE, L"&Save", L"Ctrl+S");
    saveAsItem = appendItem(fileMenu, wxID_SAVEAS, L"Save &as...");
    saveAsBatchItem = appendItem(fileMenu, wxID_ANY, L"Save as &batch job...");
    fileMenu->AppendSeparator();
    exitItem = appendItem(fileMenu, wxID_EXIT, L"E&xit");
    menuBar->Append(fileMenu, tr(L"&File"));

    actionsMenu = new wxMenu();
    showLogItem = appendItem(actionsMenu, wxID_ANY, L"Show &log", L"F4");
    actionsMenu->AppendSeparator();
    compareItem = appendItem(actionsMenu, wxID_ANY, L"Start &comparison", L"F5");
    actionsMenu->AppendSeparator();
    compareSettingsItem = appendItem(actionsMenu, wxID_ANY, L"C&omparison settings", L"F6");
    filterSettingsItem = appendItem(actionsMenu, wxID_ANY, L"&Filter settings", L"F7");
    syncSettingsItem = appendItem(actionsMenu, wxID_ANY, L"S&ynchronization settings", L"F8");
    actionsMenu->AppendSeparator();
    synchronizeItem = appendItem(actionsMenu, wxID_ANY, L"Start &synchronization", L"F9");
    menuBar->Append(actionsMenu, tr(L"&Actions"));

    toolsMenu = new wxMenu();
    // On macOS the toolkit moves the items with wxID_PREFERENCES, wxID_EXIT and wxID_ABOUT to the
    // application menu, which it recognises by these ids.
    preferencesItem = appendItem(toolsMenu, wxID_PREFERENCES, L"&Preferences", L"Ctrl+,");
    languageMenu = new wxMenu();
    // The submenu is attached while still empty; no language is added to it here.
    toolsMenu->Append(new wxMenuItem(toolsMenu, wxID_ANY, tr(L"&Language"), wxEmptyString, wxITEM_NORMAL, languageMenu));
    toolsMenu->AppendSeparator();
    findItem = appendItem(toolsMenu, wxID_FIND, L"&Find...", L"Ctrl+F");
    exportFileListItem = appendItem(toolsMenu, wxID_ANY, L"&Export file list");
    toolsMenu->AppendSeparator();
    resetLayoutItem = appendItem(toolsMenu, wxID_ANY, L"&Reset layout");
    showMainBarItem = appendItem(toolsMenu, wxID_ANY, L"dummy");
    showFolderPairsItem = appendItem(toolsMenu, wxID_ANY, L"dummy");
    showViewSettingsItem = appendItem(toolsMenu, wxID_ANY, L"dummy");
    showConfigItem = appendItem(toolsMenu, wxID_ANY, L"dummy");
    showOverviewItem = appendItem(toolsMenu, wxID_ANY, L"dummy");
    menuBar->Append(toolsMenu, tr(L"&Tools"));

    helpMenu = new wxMenu();
    viewHelpItem = appendItem(helpMenu, wxID_HELP, L"&View help", L"F1");
    helpMenu->AppendSeparator();
    checkUpdatesItem = appendItem(helpMenu, wxID_ANY, L"&Check for updates now");
    helpMenu->AppendSeparator();
    aboutItem = appendItem(helpMenu, wxID_ABOUT, L"&About", L"Shift+F1");
    menuBar->Append(helpMenu, tr(L"&Help"));

    // The frame now owns the menu bar and, through it, the menus and items that the members point
    // to.
    SetMenuBar(menuBar);
}

// Each row has to name the menu its item was appended to, because connectHooks binds on that menu.
// The five show items of the tools menu and the language submenu have no row, so choosing them
// reaches no hook from this table.
std::vector<MainDialogGenerated::MenuHook> MainDialogGenerated::menuHooks()
{
    using Self = MainDialogGenerated;
    return {
        {fileMenu, newItem, &Self::onNewConfig},
        {fileMenu, openItem, &Self::onOpenConfig},
        {fileMenu, saveItem, &Self::onSaveConfig},
        {fileMenu, saveAsItem, &Self::onSaveConfigAs},
        {fileMenu, saveAsBatchItem, &Self::onSaveAsBatchJob},
        {fileMenu, exitItem, &Self::onExit},
        {actionsMenu, showLogItem, &Self::onShowLog},
        {actionsMenu, compareItem, &Self::onCompare},
        {actionsMenu, compareSettingsItem, &Self::onCompareSettings},
        {actionsMenu, filterSettingsItem, &Self::onFilterSettings},
        {actionsMenu, syncSettingsItem, &Self::onSyncSettings},
        {actionsMenu, synchronizeItem, &Self::onStartSync},
        {toolsMenu, preferencesItem, &Self::onPreferences},
        {toolsMenu, findItem, &Self::onFind},
        {toolsMenu, exportFileListItem, &Self::onExportFileList},
        {toolsMenu, resetLayoutItem, &Self::onResetLayout},
        {helpMenu, viewHelpItem, &Self::onViewHelp},
        {helpMenu, checkUpdatesItem, &Self::onCheckUpdates},
        {helpMenu, aboutItem, &Self::onAbout},
    };
}

// The one list of the view filter buttons: a toggle added here gets both its click and its
// right-click connection in controlHooks.
std::vector<kiv::ToggleButton*> MainDialogGenerated::viewFilterToggles() const
{
    return {excludedToggle,  leftDeleteToggle,  leftUpdateToggle,  leftCreateToggle,  leftOnlyToggle,
            leftNewerToggle, equalToggle,       noActionToggle,    differentToggle,   rightNewerToggle,
            rightOnlyToggle, rightCreateToggle, rightUpdateToggle, rightDeleteToggle, conflictToggle};
}

// Several controls may share a hook, and most also share one with a menu item: F5 and
// compareButton both end in onCompare. With the search bar built the table has 20 + 2 + 8 + 30 + 2
// = 62 rows, without it 60.
std::vector<MainDialogGenerated::ControlHook> MainDialogGenerated::controlHooks()
{
    const auto button = [](wxWindow* control, wxObjectEventFunction hook) { return ControlHook{control, wxEVT_BUTTON, hook}; };
    // A right click is no command event and does not travel up to the parent window, so it has to
    // be connected on each control itself. Its hook must take a wxMouseEvent, as the cast hides a
    // mismatch from the compiler.
    const auto rightDown = [](wxWindow* control, wxObjectEventFunction hook) { return ControlHook{control, wxEVT_RIGHT_DOWN, hook}; };
    std::vector<ControlHook> hooks = {
        button(compareButton, wxCommandEventHandler(MainDialogGenerated::onCompare)),
        button(compareSettingsButton, wxCommandEventHandler(MainDialogGenerated::onCompareSettings)),
        rightDown(compareSettingsButton, wxMouseEventHandler(MainDialogGenerated::onCompSettingsContextMouse)),
        button(compareMenuButton, wxCommandEventHandler(MainDialogGenerated::onCompSettingsContextButton)),
        rightDown(compareMenuButton, wxMouseEventHandler(MainDialogGenerated::onCompSettingsContextMouse)),
        button(filterButton, wxCommandEventHandler(MainDialogGenerated::onFilterSettings)),
        rightDown(filterButton, wxMouseEventHandler(MainDialogGenerated::onGlobalFilterContextMouse)),
        button(filterMenuButton, wxCommandEventHandler(MainDialogGenerated::onGlobalFilterContextButton)),
        rightDown(filterMenuButton, wxMouseEventHandler(MainDialogGenerated::onGlobalFilterContextMouse)),
        button(syncSettingsButton, wxCommandEventHandler(MainDialogGenerated::onSyncSettings)),
        rightDown(syncSettingsButton, wxMouseEventHandler(MainDialogGenerated::onSyncSettingsContextMouse)),
        button(syncMenuButton, wxCommandEventHandler(MainDialogGenerated::onSyncSettingsContextButton)),
        rightDown(syncMenuButton, wxMouseEventHandler(MainDialogGenerated::onSyncSettingsContextMouse)),
        button(syncButton, wxCommandEventHandler(MainDialogGenerated::onStartSync)),
        button(addPairButton, wxCommandEventHandler(MainDialogGenerated::onAddFolderPair)),
        button(removePairButton, wxCommandEventHandler(MainDialogGenerated::onRemoveFolderPair)),
        button(swapSidesButton, wxCommandEventHandler(MainDialogGenerated::onSwapSides)),
        button(localCompareButton, wxCommandEventHandler(MainDialogGenerated::onLocalCompareSettings)),
        button(localFilterButton, wxCommandEventHandler(MainDialogGenerated::onLocalFilterSettings)),
        button(localSyncButton, wxCommandEventHandler(MainDialogGenerated::onLocalSyncSettings)),
    };
    // Empty when the search bar has no controls yet; the insertion then adds nothing.
    const std::vector<ControlHook> search = searchHooks();
    hooks.insert(hooks.end(), search.begin(), search.end());
    hooks.insert(hooks.end(), {
        button(newConfigButton, wxCommandEventHandler(MainDialogGenerated::onNewConfig)),
        button(openConfigButton, wxCommandEventHandler(MainDialogGenerated::onOpenConfig)),
        button(saveConfigButton, wxCommandEventHandler(MainDialogGenerated::onSaveConfig)),
        button(saveAsConfigButton, wxCommandEventHandler(MainDialogGenerated::onSaveConfigAs)),
        button(saveAsBatchButton, wxCommandEventHandler(MainDialogGenerated::onSaveAsBatchJob)),
        button(showLogToggle, wxCommandEventHandler(MainDialogGenerated::onShowLog)),
        button(viewTypeToggle, wxCommandEventHandler(MainDialogGenerated::onToggleViewType)),
        rightDown(viewTypeToggle, wxMouseEventHandler(MainDialogGenerated::onViewTypeContextMouse)),
    });
    // All 15 toggles lead to the same two hooks, so a handler has to learn from the event which
    // one was clicked.
    for (kiv::ToggleButton* toggle : viewFilterToggles())
    {
        hooks.push_back(button(toggle, wxCommandEventHandler(MainDialogGenerated::onToggleViewFilter)));
        hooks.push_back(rightDown(toggle, wxMouseEventHandler(MainDialogGenerated::onViewFilterContextMouse)));
    }
    hooks.push_back(button(viewFilterMenuButton, wxCommandEventHandler(MainDialogGenerated::onViewFilterContextButton)));
    hooks.push_back(rightDown(viewFilterMenuButton, wxMouseEventHandler(MainDialogGenerated::onViewFilterContextMouse)));
    return hooks;
}

// Kept apart from controlHooks because these two rows are needed at either of two moments: during
// construction or when the search bar is filled later.
std::vector<MainDialogGenerated::ControlHook> MainDialogGenerated::searchHooks()
{
    // The close button stands for the whole content: it is the first control
    // buildSearchPanelContent creates, and it has to be null until then.
    if (!closeSearchButton)
        return {}; // left empty: makeSearchPanelContent connects them
    return {
        {closeSearchButton, wxEVT_BUTTON, wxCommandEventHandler(MainDialogGenerated::onCloseSearch)},
        {searchEdit, wxEVT_TEXT_ENTER, wxCommandEventHandler(MainDialogGenerated::onSearchEnter)},
    };
}

// Every connection dispatches through the hook's virtual slot, so the most derived override runs.
void MainDialogGenerated::connectHooks()
{
    // No receiver is passed here, since the window connects to itself and is its own receiver by
    // default.
    Connect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(MainDialogGenerated::onClose));
    // Items created with wxID_ANY receive an id of their own from the toolkit, so the id is read
    // back from the item. Binding wxID_ANY instead would send every choice in that menu to one
    // hook.
    for (const MenuHook& menuHook : menuHooks())
        menuHook.menu->Bind(wxEVT_MENU, menuHook.hook, this, menuHook.item->GetId());
    connectControlHooks(controlHooks());
}

void MainDialogGenerated::connectControlHooks(const std::vector<ControlHook>& hooks)
{
    // The null is the unused user data and the last argument the receiver. Without the receiver
    // the hook would be called on the control, which is no MainDialogGenerated.
    for (const ControlHook& controlHook : hooks)
        controlHook.control->Connect(controlHook.type, controlHook.hook, nullptr, this);
}

// For a window constructed with EmptyHiddenPanels, and to be called once: a second run would
// create and connect a second set of controls.
void MainDialogGenerated::makeSearchPanelContent()
{
    // The controls come first, because searchHooks returns an empty table as long as the close
    // button is null.
    buildSearchPanelContent();
    connectControlHooks(searchHooks());
}
}
