// What the main window's constructor builds, in the order the parts depend on each other: images and
// texts of the controls, the log view, the docking panes, menus, the first folder pair and the grids,
// then the configuration, the remaining bindings and the start-up task.
#include "ui/main/main_dialog.h"

#include "ui/grids/cfg_grid.h"
#include "ui/grids/file_grid.h"
#include "ui/grids/log_panel.h"
#include "ui/grids/tree_grid.h"
#include "ui/main/button_faces.h"
#include "ui/main/folder_pair.h"
#include "ui/main/main_utilities.h"
#include "ui/main/panel_move_window.h"
#include "ui/main/taskbar_identity.h"
#include "ui/view/config_view.h"
#include "ui/view/main_utility_rules.h"
#include "base/config/program_folders.h"
#include "kiv/dpi_scale.h"
#include "kiv/file_path.h"
#include "kiv/i18n.h"
#include "kiv/icons/shell_icons.h"
#include "kiv/shutdown.h"
#include "localization/translations.h"
#include "wx+/buttons.h"
#include "wx+/color_theme.h"
#include "wx+/dialog_helpers.h"
#include "wx+/dock_art.h"
#include "wx+/extract_image.h"
#include "wx+/gui_event_loop.h"
#include "wx+/icon_buffer.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/shell_item_drop.h"
#include "wx+/shown_pictures.h"
#include "wx+/taskbar.h"
#include "wx+/window_layout.h"

#include <wx/app.h>
#include <wx/aui/dockart.h>
#include <wx/wupdlock.h>

#include <chrono>
#include <thread>

namespace mrq
{
namespace
{
// The system's icon at 16 DIP for a menu, or the archive's image when the system has none.
wxImage systemMenuIcon(kiv::FileIconHolder (*getIcon)(int pixelSize), std::string_view fallbackImage)
{
    try
    {
        // An image that is not OK and a SysError both end at the archive's image below, so the
        // caller gets a picture from the archive instead of an error.
        if (wxImage icon = kiv::extractWxImage(getIcon(kiv::dipToPixels(16))); icon.IsOk())
            return icon;
    }
    catch (const kiv::SysError&) {}
    return kiv::loadImage(fallbackImage, kiv::dipToPixels(16));
}

// Fits the panel to its sizer and makes that size its minimum. addPanes relies on this: it reads
// the panel's height straight afterwards as the minimum height of the pane. A panel without a
// sizer is left alone.
void setFittedMinHeight(wxWindow& panel)
{
    if (wxSizer* sizer = panel.GetSizer())
        sizer->SetSizeHints(&panel);
}
}

const wxImage& MainDialog::recycleBinMenuIcon()
{
    // Asked for on the first call and kept. The fallback is kept too, so a system without the icon
    // is not asked again for each menu.
    if (!recycleBinMenuIcon_)
        recycleBinMenuIcon_ = systemMenuIcon(kiv::getTrashIcon, "delete_recycler");
    return *recycleBinMenuIcon_;
}

const wxImage& MainDialog::fileManagerMenuIcon()
{
    if (!fileManagerMenuIcon_)
        fileManagerMenuIcon_ = systemMenuIcon(kiv::getFileManagerIcon, "file_manager");
    return *fileManagerMenuIcon_;
}

LogPanel& MainDialog::logView()
{
    // logPanel gets its value only when the pane's content is built, so the content has to be made
    // before the pointer is followed.
    logPaneContent.ensureMade();
    return *logPanel;
}

void MainDialog::makeLogPaneContent()
{
    // Comes first: the label, the icons and the sizer used below belong to this content.
    buildLogPanelContent();
    kiv::setRelativeFontSize(*resultLabel, 1.5);
    kiv::setImage(*itemStatsIcon, kiv::loadImage("file_count")); // the desktop's white file icon vanishes on the pane
    // Loaded at the height of the icon set just before, so that the two match; swapping the two
    // lines would measure the wrong bitmap.
    kiv::setImage(*timeIcon, kiv::loadImage("time", itemStatsIcon->GetBitmap().GetHeight()));
    logPanel = new LogPanel(&logPane());
    logSizer->Add(logPanel, 1, wxEXPAND);
    fillLogPane();
}

void MainDialog::makeSearchPaneContent()
{
    makeSearchPanelContent();
    kiv::setButtonImage(*closeSearchButton, kiv::loadImage("close_panel"));
    searchEdit->SetMinSize({kiv::dipToPixels(220), -1});
    matchCaseCheck->SetValue(globalConfig.mainDlg.searchCaseSensitive);
    // After the button image and the edit's minimum width are set, since both count towards the
    // fitted size.
    setFittedMinHeight(*searchPanel);
    fitSearchPane();
}

void MainDialog::fitSearchPane()
{
    // The sizer measured below needs its controls, so the content is made first.
    searchPaneContent.ensureMade();
    // As the manager sizes a pane it is given: at least its minimum, else the panel's fitted size
    // (the panel's own minimum is the manager's to change once the pane was shown).
    const wxSize fitted = searchPanel->GetSizer()->GetMinSize();
    const wxSize minSize(kiv::dipToPixels(100), fitted.y);
    wxSize bestSize = fitted;
    // The larger value wins in each direction. At a scale of 1, a fitted size of 80 x 40 with the
    // minimum 100 x 40 gives 100 x 40, while 500 x 40 stays as it is.
    bestSize.IncTo(minSize);
    // This changes only the pane's description; it shows at the manager's next Update, which is
    // left to the caller.
    auiManager.GetPane(searchPanel).MinSize(minSize).BestSize(bestSize);
}

CompareProgressPanel& MainDialog::getCompareProgressPanel()
{
    // Built on the first call and kept, so the pane is added to the manager once and later calls
    // return the same panel.
    if (!compareProgressPanel)
    {
        compareProgressPanel.emplace(*this);
        // Between the top buttons and the folder pairs; a stored layout has nothing to say about it.
        wxWindow* const progressWindow = compareProgressPanel->getAsWindow();
        // A child is made shown, and a hidden pane's window is hidden only by the next layout update:
        // until then the panel lay over the top buttons and the folder pairs, taking their clicks. The
        // layout manager shows it with its pane.
        progressWindow->Hide();
        // Row 2 at the top is the one addPanes leaves free between the main bar in row 1 and the
        // folder pairs in row 3. The pane starts hidden; whoever needs it shows it and updates the
        // manager.
        auiManager.AddPane(progressWindow, wxAuiPaneInfo().Name(L"ProgressPanel").Top().Layer(2).Row(2).CaptionVisible(false).PaneBorder(false)
                                               .Hide().MinSize(-1, progressWindow->GetSize().y));
    }
    return *compareProgressPanel;
}

// The layout manager starts without a window and gets this one in addPanes, once the frame's own
// sizer is gone. The global settings are copied into globalConfig at once, because steps of the
// body read them from there; guiCfg is not touched until setConfig.
MainDialog::MainDialog(const MwrGuiConfig& guiCfg, const std::vector<PathString>& referenceFiles, const GlobalConfig& globalCfg,
                       const PathString& globalCfgFilePath) :
    SteadyAttributesWindow(nullptr, EmptyHiddenPanels{}),
    globalConfig(globalCfg),
    globalConfigFilePath(globalCfgFilePath),
    currentConfig(),
    lastSavedConfig(),
    lastRunConfigPath(getLastRunConfigFilePath()),
    auiManager(nullptr, wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_LIVE_RESIZE),
    folderHistoryLeft(std::make_shared<HistoryList>(globalCfg.mainDlg.folderHistoryLeft, globalCfg.folderHistoryMaxSize)),
    folderHistoryRight(std::make_shared<HistoryList>(globalCfg.mainDlg.folderHistoryRight, globalCfg.folderHistoryMaxSize)),
    guiQueue(50, kiv::guiEventLoop())
{
    // The splitter places the three grids itself. SetSizer(nullptr) deletes a sizer it still has,
    // which would otherwise position the same windows.
    gridSplitter->SetSizer(nullptr);
    gridSplitter->setupWindows(leftGrid, centerGrid, rightGrid);

    wxWindowUpdateLocker noRepaint(this); // thawed also when construction fails

    try
    {
        setWindowAppUserModelId(*this, kiv::desktopAppId, kiv::appendPath(getInstallDirPath(), PathString("Mirrorwright")), L"Mirrorwright");
    }
    catch (const kiv::SysError& e)
    {
        // A failure here costs only the taskbar identity: it is logged and the window goes on
        // opening.
        kiv::logExtraError(kiv::translate(L"Error during process initialization.") + L"\n\n" + e.toString());
    }

    // Before addPanes, which measures the Compare and Cancel buttons; a font changed later would
    // leave the bar fitted to the old text size.
    kiv::setRelativeFontSize(*compareButton, 1.4);
    kiv::setRelativeFontSize(*syncButton, 1.4);
    kiv::setRelativeFontSize(*cancelButton, 1.4);

    SetIcons(getAppIconBundle());

    setButtonImages();
    setViewTypeToggleImages();
    setViewFilterTooltips();
    setStatisticsImages();

    setLogToggleImage();

    preferencesItem->SetItemLabel(kiv::translate(L"&Options"));

    addPanes();
    // Taken before the global settings are applied, so it describes the panes exactly as addPanes
    // laid them out.
    defaultPerspective = auiManager.SavePerspective();

    bindGridsAndPanels();
    setButtonTooltips();
    new PanelMoveWindow(*this, auiManager); // a hidden child: the frame owns it
    setMenuImages();
    // setMenuImages still writes to checkUpdatesItem, so this has to stay after it.
    removeUpdateCheckItemWithoutService();
    fillLanguageMenu();
    bindPaneMenuItems();

    wxTheApp->SetTopWindow(this);
    // With this set, wxWidgets leaves its main loop once the last top-level window is gone.
    wxTheApp->SetExitOnFrameDelete(true);

    firstFolderPair = std::make_unique<FolderPairFirst>(*this, makeFolderPairCalls(),
                                                        FolderPairLastSelected{globalConfig.mainDlg.folderLastSelectedLeft,
                                                                               globalConfig.mainDlg.folderLastSelectedRight,
                                                                               globalConfig.sftpKeyFileLastSelected});
    filegrid::init(*leftGrid, *centerGrid, *rightGrid);
    treegrid::init(*overviewGrid);
    cfggrid::init(*configHistoryGrid);

    setGlobalCfgOnInit(globalCfg);
    setConfig(guiCfg, referenceFiles);

    bindKeysDropsAndSizes();
    kiv::setupShellItemDrop(*this, containsConfigurationFile);

    // The size handlers run once by hand, so that their work does not wait for a first size event.
    // The event passed carries no size, so it cannot serve them as a source of one.
    wxSizeEvent noSize;
    onResizeTopButtonPanel(noSize);
    onResizeConfigPanel(noSize);
    onResizeViewFilterPanel(noSize);
    const int scrollStep = leftBrowseButton->GetSize().y;
    // A scroll step is as high as a browse button, so it follows the font and the display scale.
    // It can be measured only now that the button exists with its final look.
    extraPairsScrollPanel->SetScrollRate(scrollStep, scrollStep);

    bindCenterGridActions();
    updateGui();

    // Idle events come when the event loop has nothing else to do, so both handlers run after
    // construction. wxWidgets tries the handler bound last first, which puts the layout step
    // before the update check.
    Bind(wxEVT_IDLE, &MainDialog::onStartupUpdateCheck, this);
    Bind(wxEVT_IDLE, &MainDialog::onLayoutOnFirstIdle, this);
    onResizeFolderPairs(noSize);

    // The function holds a plain pointer to this window, so it must not be called once the window
    // is gone.
    shutdownCallback = std::make_shared<std::function<void()>>([this] { onSystemShutdown(); });
    kiv::onSystemShutdownRegister(shutdownCallback);

    // The first function only waits, on a background thread, so the window can paint and react
    // during that half second. The second one runs on the GUI thread afterwards.
    guiQueue.processAsync([] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }, [this] { showStartupErrorLogs(); });

    // Near the end on purpose: it needs the history grid filled and takes the keyboard focus,
    // which a later step could move away again.
    restoreHistorySelection();
}

void MainDialog::setButtonImages()
{
    kiv::setButtonImage(*compareSettingsButton, kiv::loadImage("options_compare"), kiv::dipToPixels(5));
    kiv::setButtonImage(*syncSettingsButton, kiv::loadImage("options_sync"), kiv::dipToPixels(5));
    for (wxBitmapButton* arrowButton : {compareMenuButton, filterMenuButton, syncMenuButton, viewFilterMenuButton})
        kiv::setButtonImage(*arrowButton, kiv::loadImage("button_arrow_right"));
    kiv::setButtonImage(*openConfigButton, kiv::loadImage("cfg_load"), kiv::dipToPixels(3));
    kiv::setButtonImage(*saveAsConfigButton, makeSaveAsImage("start_sync"), kiv::dipToPixels(3));
    kiv::setButtonImage(*saveAsBatchButton, makeSaveAsImage("cfg_batch"), kiv::dipToPixels(3));
    kiv::setButtonImage(*addPairButton, kiv::loadImage("item_add"));
}

void MainDialog::setViewTypeToggleImages()
{
    const wxImage label = kiv::renderTextToImage(kiv::translate(L"Select view:"), viewTypeToggle->GetFont(),
                                                 kiv::getSysColor(wxSYS_COLOUR_BTNTEXT));
    // The 10 DIP are shared between both sides by the centring: at a scale of 1 a label 80 pixels
    // wide becomes 90, with 5 free on the left and 5 on the right.
    const wxImage widened = kiv::resizeCanvas(label, label.GetSize() + wxSize(kiv::dipToPixels(10), 0), wxALIGN_CENTER);
    viewTypeToggle->init(makeViewTypeImage(widened, "viewtype_sync_action"), makeViewTypeImage(widened, "viewtype_cmp_result"),
                         kiv::dipToPixels(1));
    // Names the plain picture inside each composed image, as the toggle itself was given only the
    // image with the text drawn in.
    viewTypeToggle->tellPictures({{"viewtype_sync_action", kiv::loadImage("viewtype_sync_action"), wxNullColour}},
                                 {{"viewtype_cmp_result", kiv::loadImage("viewtype_cmp_result"), wxNullColour}});
}

void MainDialog::setViewFilterTooltips()
{
    const std::pair<kiv::ToggleButton*, const wchar_t*> tooltips[] = {
        {excludedToggle, L"Show filtered or temporarily excluded files"},
        {equalToggle, L"Show files that are equal"},
        {conflictToggle, L"Show conflicts"},
        {leftCreateToggle, L"Show files that will be created on the left side"},
        {rightCreateToggle, L"Show files that will be created on the right side"},
        {leftDeleteToggle, L"Show files that will be deleted on the left side"},
        {rightDeleteToggle, L"Show files that will be deleted on the right side"},
        {leftUpdateToggle, L"Show files that will be updated on the left side"},
        {rightUpdateToggle, L"Show files that will be updated on the right side"},
        {noActionToggle, L"Show files that won't be copied"},
        {leftOnlyToggle, L"Show files that exist on left side only"},
        {rightOnlyToggle, L"Show files that exist on right side only"},
        {leftNewerToggle, L"Show files that are newer on left"},
        {rightNewerToggle, L"Show files that are newer on right"},
        {differentToggle, L"Show files that are different"},
    };
    // Translated here and not in the table, so the tooltips follow the language in force when the
    // window is made.
    for (const auto& [toggle, tooltip] : tooltips)
        toggle->SetToolTip(kiv::translate(tooltip));
}

void MainDialog::setStatisticsImages()
{
    const wxImage folderIcon = IconBuffer::genericDirIcon(IconSize::small);
    for (wxStaticBitmap* icon : {leftFoldersIcon, rightFoldersIcon})
    {
        kiv::setImage(*icon, folderIcon);
        kiv::tellShownPictures(*icon, {}); // the desktop's
    }
    // the desktop's white file icon vanishes on the status bar
    const wxImage& fileIcon = kiv::loadImage("file_count");
    kiv::setImage(*leftFilesIcon, fileIcon);
    kiv::setImage(*rightFilesIcon, fileIcon);
}

// Takes the panels out of the frame's sizer, fits them, and describes each as a pane. The order
// counts: faces and fonts first, then fitting, then AddPane, which is given the fitted heights.
// Nothing is placed until Update at the end.
void MainDialog::addPanes()
{
    for (wxWindow* pane : {static_cast<wxWindow*>(topButtonsPanel), static_cast<wxWindow*>(&logPane()), static_cast<wxWindow*>(folderPairsPanel),
                           static_cast<wxWindow*>(overviewGrid), static_cast<wxWindow*>(centerPanel), static_cast<wxWindow*>(searchPanel),
                           static_cast<wxWindow*>(configPanel), static_cast<wxWindow*>(viewSettingsPanel)})
        frameSizer->Detach(pane);
    SetSizer(nullptr); // the panes are placed by the layout manager from here on
    // SetSizer has deleted the sizer, so the pointer must not be used any more; the detached
    // windows live on as children of the frame.
    frameSizer = nullptr;

    // wxAUI limits a new dock to about a third of the window by default; 1.0 lifts that limit in
    // both directions.
    auiManager.SetDockSizeConstraint(1.0, 1.0);
    auiManager.SetManagedWindow(this);
    // The manager owns and deletes its art provider. Set before the fonts, sizes and colours
    // below, which are written into this very object and would be lost with a later replacement.
    auiManager.SetArtProvider(new kiv::GripperCachingDockArt);
    auiManager.SetFlags(wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_LIVE_RESIZE);

    const auto dip = [](int size) { return kiv::dipToPixels(size); };
    // The configuration is not applied yet, so the face is that of a fixed variant; the measuring
    // below needs the button with a picture and text.
    setBitmapButtonColour(*compareButton, kiv::loadImage("compare"), getCompVariantName(CompareVariant::timeAndSize), "cmp_time", "",
                          wxNullColour);
    // Width and height are raised separately. At a scale of 1, a Cancel button of 120 x 40 beside
    // a Compare button 52 high gets a minimum of 170 x 52.
    const wxSize cancelSize = cancelButton->GetSize();
    cancelOwnWidth = cancelButton->GetBestSize().x; // before the minimum, which its best size then includes
    // As high as the Compare button it stands in for: the bar is fitted to that one.
    cancelButton->SetMinSize({std::max(cancelSize.x, dip(170)), std::max(cancelSize.y, compareButton->GetEffectiveMinSize().y)});

    // Fitted after the Compare button has its face: the panes' heights are their panels' fitted ones.
    for (wxWindow* panel : {static_cast<wxWindow*>(topButtonsPanel), static_cast<wxWindow*>(folderPairsPanel),
                            static_cast<wxWindow*>(viewSettingsPanel), static_cast<wxWindow*>(configPanel)})
        setFittedMinHeight(*panel);

    // The centre pane takes what the docked ones leave. The names given here and below are how a
    // saved layout finds its panes again, so a renamed pane loses its stored place.
    auiManager.AddPane(centerPanel, wxAuiPaneInfo().Name(L"CenterPanel").CenterPane().PaneBorder(false));

    // Without a caption the gripper is what the user drags the bar by. The minimum height is the
    // one just fitted, so the buttons are not cut off.
    auiManager.AddPane(topButtonsPanel, wxAuiPaneInfo().Name(L"TopPanel").Caption(kiv::translate(L"Main Bar")).Top().Layer(2).Row(1)
                                            .CaptionVisible(false).PaneBorder(false).Gripper()
                                            .MinSize(dip(170), topButtonsPanel->GetSize().y));

    auiManager.AddPane(folderPairsPanel, wxAuiPaneInfo().Name(L"FoldersPanel").Caption(kiv::translate(L"Folder Pairs")).Top().Layer(2).Row(3)
                                             .CaptionVisible(false).PaneBorder(false).Gripper().CloseButton(false)
                                             .MinSize(dip(100), folderPairsPanel->GetSize().y));

    // Its sizes come with its content (fitSearchPane).
    auiManager.AddPane(searchPanel, wxAuiPaneInfo().Name(L"SearchPanel").Caption(kiv::translate(L"Find")).Bottom().Layer(2).Row(3)
                                        .CaptionVisible(false).PaneBorder(false).Gripper().Hide());

    // Fixed sizes, where the bars use fitted ones: the log's content is made on demand and may not
    // exist yet to be measured.
    auiManager.AddPane(&logPane(), wxAuiPaneInfo().Name(L"LogPanel").Caption(kiv::translate(L"Log")).Bottom().Layer(2).Row(2)
                                       .MaximizeButton().Hide().MinSize(dip(100), dip(100)).BestSize(dip(600), dip(300)));

    auiManager.AddPane(viewSettingsPanel, wxAuiPaneInfo().Name(L"ViewFilterPanel").Caption(kiv::translate(L"View Settings")).Bottom().Layer(2)
                                              .Row(1).CaptionVisible(false).PaneBorder(false).Gripper()
                                              .MinSize(dip(80), viewSettingsPanel->GetSize().y));

    // The minimum comes from the buttons alone, so the history grid in the same panel does not
    // keep the pane from being made smaller.
    auiManager.AddPane(configPanel, wxAuiPaneInfo().Name(L"ConfigPanel").Caption(kiv::translate(L"Configuration")).Left().Layer(3)
                                        .Position(1).MinSize(configButtonsSizer->CalcMin()));

    // Same side and layer as the configuration pane, but position 2, which puts it below that one.
    // The height of -1 leaves the best height open.
    auiManager.AddPane(overviewGrid, wxAuiPaneInfo().Name(L"OverviewPanel").Caption(kiv::translate(L"Overview")).Left().Layer(3).Position(2)
                                         .MinSize(dip(100), dip(100)).BestSize(dip(300), -1));

    wxAuiDockArt& art = *auiManager.GetArtProvider();
    wxFont captionFont = art.GetFont(wxAUI_DOCKART_CAPTION_FONT);
    captionFont.SetWeight(wxFONTWEIGHT_BOLD);
    captionFont.SetPointSize(wxNORMAL_FONT->GetPointSize());
    art.SetFont(wxAUI_DOCKART_CAPTION_FONT, captionFont);
    // Measured from the font after its weight and size were changed, so the order matters. A font
    // 16 pixels high gives a caption of 20 at a scale of 1.
    art.SetMetric(wxAUI_DOCKART_CAPTION_SIZE, captionFont.GetPixelSize().GetHeight() + dip(4));
    // The manager's flags leave out the active-pane option, so captions are drawn with the
    // inactive colours and setting these is enough.
    art.SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR, getCaptionTextColour());
    art.SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, getCaptionColour());
    art.SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR, getCaptionGradientColour());

    // Applies all that was described above; until this call the panes have neither position nor
    // size from the manager.
    auiManager.Update();
}

void MainDialog::setButtonTooltips()
{
    // The shortcuts are display text and bind nothing, so a changed key has to be changed here as
    // well. An empty text stands for a button without one.
    const std::tuple<wxWindow*, const wchar_t*, const wchar_t*> tooltips[] = {
        {newConfigButton, L"&New", L"Ctrl+N"},
        {openConfigButton, L"&Open...", L"Ctrl+O"},
        {saveConfigButton, L"&Save", L"Ctrl+S"},
        {saveAsConfigButton, L"Save &as...", L""},
        {saveAsBatchButton, L"Save as &batch job...", L""},
        {showLogToggle, L"Show &log", L"F4"},
        {compareButton, L"Start &comparison", L"F5"},
        {compareSettingsButton, L"C&omparison settings", L"F6"},
        {syncSettingsButton, L"S&ynchronization settings", L"F8"},
        {syncButton, L"Start &synchronization", L"F9"},
        {swapSidesButton, L"Swap sides", L"Ctrl+Tab"},
    };
    for (const auto& [button, label, shortcut] : tooltips)
        setButtonTooltip(*button, kiv::translate(label), shortcut);
}

void MainDialog::setMenuImages()
{
    const int menuImageSize = kiv::dipToPixels(16);
    const std::pair<wxMenuItem*, const char*> scaledImages[] = {
        {newItem, "cfg_new"},
        {openItem, "cfg_load"},
        {saveItem, "cfg_save"},
        {saveAsBatchItem, "cfg_batch"},
        {showLogItem, "log_file"},
        {compareItem, "compare"},
        {compareSettingsItem, "options_compare"},
        {filterSettingsItem, "options_filter"},
        {syncSettingsItem, "options_sync"},
        {synchronizeItem, "start_sync"},
        {preferencesItem, "settings"},
        {viewHelpItem, "help"},
        {aboutItem, "about"},
        {checkUpdatesItem, "update_check"},
    };
    for (const auto& [item, imageName] : scaledImages)
        kiv::setMenuItemImage(*item, kiv::loadImage(imageName, menuImageSize));
    // These two are loaded at their own size, unlike the pictures in the table, which are scaled
    // to 16 DIP.
    kiv::setMenuItemImage(*findItem, kiv::loadImage("find_sicon"));
    kiv::setMenuItemImage(*resetLayoutItem, kiv::loadImage("reset_sicon"));

    // After all the images are set: an image given to an item already in a menu may not show until
    // the item is inserted again. The language menu is not in this list, as its items get their
    // image before they are appended.
    for (wxMenu* menu : {fileMenu, actionsMenu, toolsMenu, helpMenu})
        reinsertMenuItemsWithImages(*menu);
}

void MainDialog::fillLanguageMenu()
{
    for (const TranslationInfo& translation : getTranslationList())
    {
        wxMenuItem* item = new wxMenuItem(languageMenu, wxID_ANY, translation.displayName);
        kiv::setMenuItemImage(*item, kiv::loadImage(translation.flagImage));
        // From here on the menu owns the item, which is why it is not deleted anywhere in this
        // function.
        languageMenu->Append(item);
        const wxLanguage language = translation.language;
        // wxID_ANY gave the item an id of its own, so each language gets a separate handler. The
        // language is captured by value, since the handler runs long after the loop.
        Bind(wxEVT_MENU, [this, language](wxCommandEvent&) { switchLanguage(language); }, item->GetId());
    }
}

void MainDialog::restoreHistorySelection()
{
    kiv::Grid& historyGrid = *configHistoryGrid;
    // An empty grid is skipped, as rowCount - 1 would wrap around to a huge row number.
    if (const size_t rowCount = historyGrid.getRowCount(); rowCount > 0)
    {
        // The stored position may come from a longer list: with 10 rows, a stored 42 becomes row
        // 9, while a stored 3 stays 3.
        historyGrid.scrollTo(std::min(rowCount - 1, globalConfig.mainDlg.cfgGridScrollPos));
        if (const std::vector<size_t> selectedRows = historyGrid.getSelectedRows(); !selectedRows.empty())
        {
            // Silent, so that placing the cursor does not act like a choice made by the user. The
            // active files are then selected again, so the selection matches activeConfigFiles
            // whatever the cursor move did to it.
            historyGrid.setGridCursor(selectedRows.front(), kiv::SelectEventMode::silent);
            cfggrid::addAndSelect(historyGrid, activeConfigFiles, false);
        }
    }
    // Done for an empty grid too, so the keyboard starts in the history either way.
    historyGrid.SetFocus();
}
}
