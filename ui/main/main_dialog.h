// The main window: one frame with the folder pairs, the three comparison grids, the overview tree, the
// configuration history, the log, the search bar and the view settings as docking panes. It owns the
// working state (configuration shown, active configuration files, comparison result, global settings)
// and saves the configuration and the global settings when it goes away. Only create (and
// createFromGlobalConfig) make one; it deletes itself when closed. GUI thread only. Construction
// failures leave as exceptions; everything the user starts reports its errors in popups or the log.
#pragma once

#include "base/config/global_config.h"
#include "base/config/job_config.h"
#include "base/file_hierarchy.h"
#include "base/log/process_summary.h"
#include "base/log/sync_progress_dialog.h"
#include "base/ops/temp_copies.h"
#include "kiv/extra_log.h"
#include "kiv/gui_task_queue.h"
#include "ui/layouts/main_dialog_layout.h"
#include "ui/progress/compare_progress_panel.h"
#include "ui/progress/temporary_panel_handler.h"
#include "ui/progress/window_status_handler.h"
#include "ui/view/bar_room_rules.h"
#include "ui/view/file_view.h"
#include "ui/view/global_pair_config.h"
#include "ui/view/selection_operations.h"
#include "ui/widgets/folder_history.h"
#include "wx+/grid_data.h"
#include "wx+/grid_layout.h"
#include "wx+/made_on_first_show.h"
#include "wx+/steady_attributes.h"

#include <wx/aui/framemanager.h>
#include <wx/image.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace mrq
{
// for the settings menus and the run callbacks
class StatusHandler;
struct LocalMenuEntry;
struct MainBarWidths;
struct UpdateCheckResult;
struct ViewBarWidths;
enum class SettingsRefresh;

class CheckRowsEvent;
class FolderPairFirst;
class FolderPairPanel;
class LogPanel;
class SyncDirectionEvent;
struct ExistingSelection;
struct FolderPairCalls;
// for the context menus and keys of the grids
struct ContextMenuItem;
struct SelectionCall;

// The layout manager paints the window itself on every repaint, each time starting from its default
// font and colours.
class MainDialog : public kiv::SteadyAttributesWindow<MainDialogGenerated>, public ProgressPaneHost
{
public:
    // The application's ordinary start: the last-used configuration files when all of them still
    // exist, else the last session's file, else the defaults with the global settings' default filter.
    static void createFromGlobalConfig(const GlobalConfig& globalCfg, const PathString& globalConfigFilePath);

    // Builds and shows the window; it lives until it is closed.
    static void create(const MwrGuiConfig& guiCfg, const std::vector<PathString>& referenceFiles, const GlobalConfig& globalCfg,
                       const PathString& globalConfigFilePath, bool startComparison);

    ~MainDialog() override;

    // The progress pane of a running operation docks beside the top buttons.
    wxTopLevelWindow& getMainWindow() override { return *this; }
    wxAuiManager& getAuiManager() override { return auiManager; }
    wxWindow& getTopButtonPanel() override { return *topButtonsPanel; }
    wxButton& getCancelButton() override { return *cancelButton; }
    // Made when an operation first asks: its pane is hidden until then, and a start needs none.
    CompareProgressPanel& getCompareProgressPanel() override;

private:
    MainDialog(const MwrGuiConfig& guiCfg, const std::vector<PathString>& referenceFiles, const GlobalConfig& globalCfg,
               const PathString& globalConfigFilePath);

    // The hooks of the generated layout, in slot order.
    void onClose(wxCloseEvent& event) override;
    void onNewConfig(wxCommandEvent& event) override;
    void onOpenConfig(wxCommandEvent& event) override;
    void onSaveConfig(wxCommandEvent& event) override;
    void onSaveConfigAs(wxCommandEvent& event) override;
    void onSaveAsBatchJob(wxCommandEvent& event) override;
    void onExit(wxCommandEvent& event) override;
    void onShowLog(wxCommandEvent& event) override;
    void onCompare(wxCommandEvent& event) override;
    void onCompareSettings(wxCommandEvent& event) override;
    void onFilterSettings(wxCommandEvent& event) override;
    void onSyncSettings(wxCommandEvent& event) override;
    void onStartSync(wxCommandEvent& event) override;
    void onPreferences(wxCommandEvent& event) override;
    void onFind(wxCommandEvent& event) override;
    void onExportFileList(wxCommandEvent& event) override;
    void onResetLayout(wxCommandEvent& event) override;
    void onViewHelp(wxCommandEvent& event) override;
    void onCheckUpdates(wxCommandEvent& event) override;
    void onAbout(wxCommandEvent& event) override;
    void onCompSettingsContextMouse(wxMouseEvent& event) override;
    void onCompSettingsContextButton(wxCommandEvent& event) override;
    void onGlobalFilterContextMouse(wxMouseEvent& event) override;
    void onGlobalFilterContextButton(wxCommandEvent& event) override;
    void onSyncSettingsContextMouse(wxMouseEvent& event) override;
    void onSyncSettingsContextButton(wxCommandEvent& event) override;
    void onAddFolderPair(wxCommandEvent& event) override;
    void onRemoveFolderPair(wxCommandEvent& event) override;
    void onSwapSides(wxCommandEvent& event) override;
    void onLocalCompareSettings(wxCommandEvent& event) override;
    void onLocalFilterSettings(wxCommandEvent& event) override;
    void onLocalSyncSettings(wxCommandEvent& event) override;
    void onCloseSearch(wxCommandEvent& event) override;
    void onSearchEnter(wxCommandEvent& event) override;
    void onToggleViewType(wxCommandEvent& event) override;
    void onViewTypeContextMouse(wxMouseEvent& event) override;
    void onToggleViewFilter(wxCommandEvent& event) override;
    void onViewFilterContextMouse(wxMouseEvent& event) override;
    void onViewFilterContextButton(wxCommandEvent& event) override;

    // The log pane's panel of the layout; the member logPanel below is the log view inside it.
    wxPanel& logPane() const { return *MainDialogGenerated::logPanel; }
    // The log view, made with the rest of the log pane's content when the pane is first shown or a
    // first operation reports: the pane starts hidden, and a start that never shows it makes none of it.
    LogPanel& logView();
    void makeLogPaneContent();
    // The search bar's controls, made when the bar is first shown or its layout saved; nothing is
    // typed into a bar that was never shown.
    void makeSearchPaneContent();
    // The pane's minimum and best sizes are its fitted content's, whatever layout was loaded since:
    // made if need be, before the pane shows or its layout is saved.
    void fitSearchPane();

    // The log of the last comparison and of the synchronisations run on its result.
    struct CombinedRunLog
    {
        std::vector<kiv::LogEntry> logEntries;
        std::chrono::system_clock::time_point startTime;
        std::chrono::milliseconds totalTime{0};
    };

    // ---- The window's state, in construction order ----
    std::set<wxMenuItem*> detachedPaneMenuItems; // owned while out of the Tools menu
    GlobalConfig globalConfig;
    const PathString globalConfigFilePath;
    MwrGuiConfig currentConfig;
    std::vector<PathString> activeConfigFiles;
    MwrGuiConfig lastSavedConfig;
    PathString lastRunConfigPath;
    FolderComparison comparisonResult;
    std::optional<CombinedRunLog> combinedRunLog;
    std::unique_ptr<FolderPairFirst> firstFolderPair;
    std::vector<FolderPairPanel*> additionalFolderPairs; // child windows, in display order
    std::optional<double> visibleFolderPairRows;
    std::vector<FolderPairPanel*> spareFolderPairPanels; // hidden, kept for reuse; destroyed with the window
    std::vector<wxString> statusTexts;
    bool statusTextHighlighted = false;
    std::optional<CompareProgressPanel> compareProgressPanel; // made by getCompareProgressPanel()
    LogPanel* logPanel = nullptr; // owned by its parent window; made with the log pane's content
    // What the log pane reports: the start's state until an operation ends.
    struct LastOperation
    {
        ProcessSummary summary;
        std::shared_ptr<const std::vector<kiv::LogEntry>> errorLog;
    };
    LastOperation lastOperation{ProcessSummary{.result = SyncResult::aborted}, nullptr};
    kiv::MadeOnFirstShow logPaneContent{logPane(), [this] { makeLogPaneContent(); }};
    kiv::MadeOnFirstShow searchPaneContent{*searchPanel, [this] { makeSearchPaneContent(); }};
    wxAuiManager auiManager;
    wxString defaultPerspective;
    time_t timeSpanFrom = 0;
    time_t timeSpanTo = 0;
    std::unordered_map<const wxWindow*, int64_t> statisticsShown; // the count each view filter button was last drawn with
    std::shared_ptr<HistoryList> folderHistoryLeft;
    std::shared_ptr<HistoryList> folderHistoryRight;
    kiv::AsyncGuiQueue guiQueue;
    int focusIdBeforeLogPane = -1;
    bool localKeyEventsEnabled = true;
    bool operationInProgress = false;
    TempFileBuffer tempFileBuffer;
    // The system's icons of the context menus, looked up when a menu first opens: the theme's lookup
    // is no work for the start.
    const wxImage& recycleBinMenuIcon();
    const wxImage& fileManagerMenuIcon();
    std::optional<wxImage> recycleBinMenuIcon_;
    std::optional<wxImage> fileManagerMenuIcon_;
    std::shared_ptr<std::function<void()>> shutdownCallback;

    // Construction, event bindings, closing and start-up

    // The window tests' view of the state they check; each test program defines it (ui/main/tests).
    friend struct MainDialogTestAccess;
    // The shots and the benchmark build and measure windows that leave the configuration folder alone.
    friend struct MainDialogShots;
    friend struct MainDialogBenchAccess;

    void setButtonImages();
    void setViewTypeToggleImages();
    void setViewFilterTooltips();
    void setStatisticsImages();
    void addPanes();
    void setButtonTooltips();
    void setMenuImages();
    void fillLanguageMenu();
    void restoreHistorySelection();
    void bindGridsAndPanels();    // the first group of bindings, before the configuration is applied
    void bindKeysDropsAndSizes(); // the second group, after it
    void bindCenterGridActions();
    void bindPaneMenuItems();
    std::vector<std::pair<wxMenuItem*, wxWindow*>> paneMenuItems() const; // in menu order
    std::vector<const wxWindow*> navigationOwners() const; // windows that keep the arrow keys
    std::vector<FileSystemObject*> getCenterGridRows(size_t rowFirst, size_t rowLast);
    void onToolsMenuOpened(wxMenuEvent& event);
    void onLocalKeyEvent(wxKeyEvent& event);
    void onSearchPanelKeyPressed(wxKeyEvent& event);
    void onCfgGridKeyEvent(wxKeyEvent& event);
    void onCfgGridSelection(kiv::GridSelectEvent& event);
    void onCfgGridDoubleClick(kiv::GridClickEvent& event);
    void onCfgGridLabelLeftClick(kiv::GridLabelClickEvent& event);
    void onGridLabelLeftClickC(kiv::GridLabelClickEvent& event);
    void onCheckRows(CheckRowsEvent& event);
    void onSetSyncDirection(SyncDirectionEvent& event);
    void onAddFolderPairKeyEvent(wxKeyEvent& event);
    void onPaneClose(wxAuiManagerEvent& event);
    void onPaneMaximize(wxAuiManagerEvent& event);
    void startComparisonIfFoldersExist(const std::function<std::chrono::steady_clock::time_point()>& clock);
    void showStartupErrorLogs();
    // LastRun.mwr_gui, then GlobalSettings.xml, each attempted; the errors' texts.
    std::vector<std::wstring> saveSessionFiles();
    void saveSessionFilesLoggingErrors();
    // The session was saved for an end that did not come (a refused shut-down): the window paints
    // again, and what changes from now on is saved when it closes.
    void resumeAfterSessionSaved();
    void destroyAfterOperation(); // asks the running operation to stop, destroys the window once it ended
    // Runs the work opening the window starts (its comparison): a close asked meanwhile waits for its
    // end and is made then, where during an operation the user started a close is refused.
    void runClosingAfterwardsWhenAsked(const std::function<void()>& startupOperation);
    void onSystemShutdown();
    bool sessionFilesSaved = false;
    bool closeWaitsForOperation = false;
    bool closeAskedDuringOperation = false;

    // Global settings, status texts, the busy state and the refresh of the window

    // operationInProgress for the guard's life, however the operation ends.
    class OperationInProgress
    {
    public:
        explicit OperationInProgress(bool& flag) : flag_(flag) { flag_ = true; }
        ~OperationInProgress() { flag_ = false; }
        OperationInProgress(const OperationInProgress&) = delete;
        OperationInProgress& operator=(const OperationInProgress&) = delete;

    private:
        bool& flag_;
    };

    void setGlobalCfgOnInit(const GlobalConfig& globalCfg);
    GlobalConfig collectGlobalConfig();
    void setStatusInfo(const wxString& text, bool highlight);
    void showTemporaryStatus(const wxString& text);
    void popStatusInfo();
    void clearComparisonResult(bool switchViewType);
    void applyFilterConfig();
    void applySyncDirections();
    void setGridViewType(GridViewType viewType);
    void showLogPanel(bool show);
    void showFindPanel(bool show);
    void setSearchPaneShown(bool show); // the pane only: the focus stays
    void setLastOperationLog(const ProcessSummary& summary, const std::shared_ptr<const std::vector<kiv::LogEntry>>& errorLog);
    void fillLogPane(); // the header and the view from lastOperation
    void setLogToggleImage(); // marked for the errors or warnings of lastOperation, shown where it has a log
    void setIconSize(GridIconSize iconSize, bool showIcons);
    void updateGui(const SyncStatistics* statisticsOfResult = nullptr); // none: counted from the result
    // After directions were set through a selection: no more of the refresh than the change can alter.
    // statisticsOfResult: the result's statistics after the change when known, else they are counted.
    void updateGuiAfterDirectionChange(DirectionChange change, const SyncStatistics* statisticsOfResult = nullptr);
    // The part of the refresh that follows the view filter: statistics, title, Compare and Synchronize.
    void updateResultSummary(const SyncStatistics* statisticsOfResult = nullptr);
    void onResizeTopButtonPanel(wxEvent& event);
    void onResizeConfigPanel(wxEvent& event);
    void onResizeViewFilterPanel(wxEvent& event);
    void onResizeStatusRow(wxEvent& event);
    void onResizeFolderPairs(wxEvent& event);
    void onLayoutOnFirstIdle(wxIdleEvent& event);
    // The window's minimum is what its panes' layout needs with every bar and every side dock at its
    // least (no button or text squeezed below its own minimum), and the window is at least that large. (Not on the first
    // idle: the panes may lie mid-way then.)
    void fitMinSizeToLayout();
    // The width the docks at the left and the widest of the bars need together, given each bar's needs.
    int getMinClientWidth(std::initializer_list<std::pair<const wxWindow*, int>> barNeeds);
    // The client width the bars need at their least, the docks beside them as wide as they are.
    int getBarsClientWidth();
    // The docks at the window's sides outside the bars, each with its shown panes, in the manager's
    // order of panes (main_dialog_side_docks.cpp).
    struct SideDock
    {
        std::vector<wxAuiPaneInfo*> panes;
        SideDockWidths widths;
    };
    std::vector<SideDock> getSideDocks();
    // The side docks give up width where the bars are short of it, and take it back where the window
    // has room (their panes' widths set through the manager); nothing while the bars have what they need.
    void fitSideDocksToBars();
    // The manager's update of a changed pane, the side docks fitted before the toolkit shows it.
    void updatePanesToBars();
    std::map<wxString, int> sideDockWidthsWanted; // by the dock's first pane's name: the width before it gave up some
    int getFolderPairsLeastWidth();
    // Everything in the window that an operation must not change is off until the guard ends, also
    // when an exception leaves the operation; a guard dismissed because the window closes meanwhile
    // leaves the controls alone.
    class BusyGuiGuard
    {
    public:
        explicit BusyGuiGuard(MainDialog& window) : window_(window) {}
        ~BusyGuiGuard();
        BusyGuiGuard(const BusyGuiGuard&) = delete;
        BusyGuiGuard& operator=(const BusyGuiGuard&) = delete;
        void dismiss() { dismissed_ = true; }

    private:
        MainDialog& window_;
        bool dismissed_ = false;
    };
    // Only a synchronisation, with its own progress window, cannot be cancelled here.
    [[nodiscard]] BusyGuiGuard disableGuiForOperation(bool cancellable);
    void enableGuiAfterOperation();
    void applyStoredPaneLayout(const std::wstring& panelLayout);
    // RGB(31, 57, 226) made readable against the window background of the colour theme.
    static wxColour getTemporaryStatusColour();
    std::chrono::nanoseconds temporaryStatusDuration = std::chrono::seconds(3); // per temporary text; tests shorten it
    // The control that had the focus before the search pane took it, and after a hit of "Find" the
    // grid of the hit: the next search started from the search field begins in that grid.
    int focusIdBeforeSearchPane = -1;
    // Taken once: the window stops tracking its place then, and a later collect (a destructor saving what
    // no close path saved) gives the same.
    std::optional<kiv::WindowLayout::Rect> windowLayoutBeforeClose;

    // Folder pairs and the current configuration

    FolderPairCalls makeFolderPairCalls(); // what a folder pair asks of this window
    MwrGuiConfig getCurrentGuiConfig() const;
    // The comparison result stays only with the same folder pairs and settings (keepsComparisonResult).
    void setConfig(const MwrGuiConfig& newGuiCfg, const std::vector<PathString>& referenceFiles);
    void setLastUsedConfig(const MwrGuiConfig& guiConfig, const std::vector<PathString>& cfgFilePaths);
    // localPairIndexToShow: -1 all pairs, 0 the first pair, n + 1 additional pair n
    void openSyncConfigDialog(SyncConfigPanel panelToShow, int localPairIndexToShow);
    void insertAddFolderPair(const std::vector<LocalPairConfig>& newPairs, size_t pos);
    void moveFolderPairUp(size_t pos);
    void removeFolderPair(size_t pos);
    void refreshFolderPairLayout();
    void updateVisibleFolderPairCount();
    // What the folder-pairs pane needs above its scroll area: its border and the first pair's row with
    // all three of its parts (the middle one is the tallest while it shows the local settings buttons).
    int getFolderPairsHeadHeight() const;
    std::optional<size_t> findFolderPairIndexForWindow(const wxEvent& event) const;
    // The last folders picked, which every pair's selectors share (folder_pair.h).
    struct FolderPairLastSelected makeFolderPairLastSelected();
    void onFolderPathChanged();
    // What the settings dialog accepted: written back, then only what the changes touch is refreshed.
    void applySyncConfigChanges(const GlobalPairConfig& globalBefore, const std::vector<LocalPairConfig>& localBefore,
                                const GlobalPairConfig& globalAfter, const std::vector<LocalPairConfig>& localAfter);
    // Panels from the pool (else new ones) at pos, showing the pairs; the comparison result untouched.
    void showAdditionalFolderPairs(const std::vector<LocalPairConfig>& newPairs, size_t pos);
    FolderPairPanel* makeFolderPairPanel();
    // The height of a row with controls, which waiting rows take; none while no panel has them.
    std::optional<int> getFolderPairRowHeight() const;
    // The rows in the scroll area's view and marginRows on each side of it get their controls.
    void makeFolderPairRowsInView(size_t marginRows);
    void onFolderPairsScrolled(wxEvent& event);
    // Hidden; taken back before any new panel is made, a panel with controls first.
    void putFolderPairPanelInPool(FolderPairPanel* panel);
    // Its left part as wide as the first pair's and its Browse buttons in their form, so that the
    // folder fields line up.
    void alignFolderPairRow(FolderPairPanel& panel);
    void onAdditionalPairLocalSettings(wxCommandEvent& event, SyncConfigPanel panelToShow);
    void onRemoveAdditionalPair(wxCommandEvent& event);
    // The file grids and the overview get the comparison result as it is now.
    void showComparisonResultInGrids(const SyncStatistics* statisticsOfResult = nullptr);

    // Window title, save state, configuration history upkeep

    void updateWindowTitle();
    void cfgHistoryRemoveObsolete(const std::vector<PathString>& filePaths);
    void cfgHistoryUpdateNotes(const std::vector<PathString>& filePaths);
    std::vector<std::wstring> getJobNames() const; // of activeConfigFiles, in their order

    // Configuration files: loading, saving, asking before changes are lost; the history menus and entries

    void onConfigNew();
    void onConfigLoad();
    void onConfigSave();
    bool trySaveConfig(const PathString* guiCfgPath); // false: cancelled or failed
    bool trySaveBatchConfig(const PathString* batchCfgPath);
    bool saveOldConfig(); // false: the user cancelled, or saving failed
    bool loadConfiguration(const std::vector<PathString>& filePaths, bool ignoreBrokenConfig = false);
    void onCfgGridContext(kiv::GridContextMenuEvent& event);
    void onCfgGridLabelContext(kiv::GridLabelClickEvent& event);
    void removeSelectedCfgHistoryItems(bool removeFromDisk);
    void renameSelectedCfgHistoryItem();

    // Settings menus, the global filter button, the grid-menu callbacks and run commands

    void onCompSettingsContext(wxEvent& event);
    void onGlobalFilterContext(wxEvent& event);
    void onSyncSettingsContext(wxEvent& event);
    void onToggleViewButton(wxCommandEvent& event);
    void onViewFilterContext(wxEvent& event);
    void onSetLayoutContext(wxMouseEvent& event);
    void resetLayout();
    void updateGlobalFilterButton();
    void setViewFilterDefault();
    ViewFilterDefault getViewFilterShown() const; // what the view filter buttons show now
    // The menus' entries in their order (an empty label: a separator); the handlers pop them up.
    std::vector<LocalMenuEntry> makeCompVariantMenu();
    std::vector<LocalMenuEntry> makeSyncVariantMenu();
    std::vector<LocalMenuEntry> makeGlobalFilterMenu(const std::wstring& clipboardText);
    std::vector<LocalMenuEntry> makeViewTypeMenu();
    std::vector<LocalMenuEntry> makeViewFilterMenu();
    std::vector<LocalMenuEntry> makeLayoutMenu();
    void refreshForSettingsChange(SettingsRefresh refresh);
    void saveViewFilterDefault();
    // The commands of the column-label menus of the left and right file grids.
    void toggleFileGridColumn(bool leftSide, ColumnTypeRim colType);
    void setItemPathFormat(bool leftSide, ItemPathFormat format);
    void resetFileGridDefaults(bool leftSide);
    void selectRowsByTimeSpan();
    // The commands of the folder-pair menu of additional pair p.
    void addFolderPairBefore(size_t p);
    void moveFolderPairDown(size_t p);
    // The comparison's password request, prompting over this window; the handler must outlive it.
    RequestPasswordFun makePasswordRequest(StatusHandler& handler);
    // The start-up update check's end, on the GUI thread.
    void onStartupUpdateCheckDone(const std::shared_ptr<const UpdateCheckResult>& result);

    // Grid operations, comparison and synchronisation start (the main-window operations complete them)

    void findNext(bool searchAscending);
    void swapSides();
    void switchLanguage(wxLanguage langId);
    // A new window with this one's configuration, files and unsaved changes and these settings; this one goes.
    void rebuildWindow(const GlobalConfig& globalCfg);
    void onMenuOptions();
    void onMenuExportFileList();
    void onGridKeyEvent(wxKeyEvent& event, kiv::Grid& grid, bool leftSide);
    void onTreeKeyEvent(wxKeyEvent& event);
    void onGridLabelLeftClickRim(kiv::GridLabelClickEvent& event, bool leftSide);
    void onGridLabelContextRim(kiv::GridLabelClickEvent& event, bool leftSide);
    void onGridLabelContextC(kiv::GridLabelClickEvent& event);
    void onGridContextRimForSide(kiv::GridContextMenuEvent& event, bool leftSide);
    void onGridRightClickRim(kiv::GridClickEvent& event, bool leftSide);
    void onGridDoubleClickRim(kiv::GridClickEvent& event, bool leftSide);
    void onTreeGridContext(kiv::GridContextMenuEvent& event);
    void onTreeGridSelection(kiv::GridSelectEvent& event);
    void onStartupUpdateCheck(wxIdleEvent& event);
    void onTopFolderPairKeyEvent(wxKeyEvent& event);
    void onShowFolderPairOptions(wxEvent& event);
    void openExternalApplication(const PathString& commandLinePhrase, bool leftSide, const std::vector<FileSystemObject*>& selectionLeft,
                                 const std::vector<FileSystemObject*>& selectionRight);
    void copyToAlternateFolder(const std::vector<FileSystemObject*>& selectionLeft, const std::vector<FileSystemObject*>& selectionRight);
    void renameSelectedFiles(const std::vector<FileSystemObject*>& selectionLeft, const std::vector<FileSystemObject*>& selectionRight);
    void deleteSelectedFiles(const std::vector<FileSystemObject*>& selectionLeft, const std::vector<FileSystemObject*>& selectionRight,
                             bool moveToRecycler);
    PathString getFilterPhrasesOfSelection(const std::vector<FileSystemObject*>& selectionLeft,
                                           const std::vector<FileSystemObject*>& selectionRight);
    void appendToGlobalFilter(const PathString& filterPhrase, bool include, bool onNewLine);
    void setIncludedOfSelection(const std::vector<FileSystemObject*>& selection, bool setIncluded);
    void setSyncDirectionOfSelection(const std::vector<FileSystemObject*>& selection, SyncDirection direction);
    void startSyncForSelection(const std::vector<FileSystemObject*>& selection);

    // Operations on the selection

    // The items of the rows selected in the left and/or right grid, each once, in row order.
    std::vector<FileSystemObject*> getGridSelection(bool fromLeft = true, bool fromRight = true) const;
    // The same for a command that takes a folder's content with the folder: with every row of a view
    // that hides nothing selected, only the pairs' top-level items, without reading a million rows.
    std::vector<FileSystemObject*> getGridSelectionForRecursiveCommand() const;
    // The items of the overview tree's selected rows: a pair's direct children, a folder, a folder's files.
    std::vector<FileSystemObject*> getTreeSelection() const;
    std::vector<kiv::RowRange> getSelectedRowRanges(bool fromLeft, bool fromRight) const;
    std::vector<FileSystemObject*> getObjectsOfRowRanges(const std::vector<kiv::RowRange>& rows) const;
    // Copy, delete, rename and temporary copies: the operation under the temporary progress pane, its
    // result shown as the last operation and, for those that change the result, joined to the
    // comparison's log. The result tells whether the user stopped it.
    SyncResult runSelectionFileOperation(const std::function<void(ProcessCallback& callback)>& operation, bool joinsPendingLog);
    // The frame of copy, delete and rename: nothing while another operation runs or when no item exists
    // on the side it was selected on; the focus comes back at the end.
    void runOnExistingSelection(const std::vector<FileSystemObject*>& selectionLeft, const std::vector<FileSystemObject*>& selectionRight,
                                const std::function<void(const ExistingSelection& selection)>& command);

    // Swap of sides, the start-up update check and its reminder, options and colour theme

    // The sync directions of the whole result computed again in the progress pane, with the result
    // area showing how that went; a cancel stops it. The caller holds operationInProgress.
    void recomputeSyncDirections();
    // The reminder menu "Mirrorwright %x is available!" at the end of the menu bar, while the stored
    // version is newer than this one.
    void showNewVersionMenu();
    void removeUpdateCheckItemWithoutService(); // "&Check for updates now" of a build without an update service
    // The update check's time; tests set their own before the first idle event.
    std::function<time_t()> updateCheckClock = [] { return std::time(nullptr); };

    // The view filter buttons with their counts, the status bar and the pictures they share

    friend struct MainDialogOpsBench; // mwbench-gui mainops measures the window's operations on large results
    // Filters the rows and the overview. Given `statistics`, counts the result's into it in the
    // overview's walk where that walks the whole result, and tells whether it did.
    bool updateGridViewData(SyncStatistics* statistics = nullptr);
    void updateFilterButton(kiv::ToggleButton& button, const char* imageName, int32_t count);
    void updateStatusBar(const FileView::ItemStats& statsLeft, const FileView::ItemStats& statsRight);
    int getViewTypeImageHeight() const;
    void toggleViewButton(kiv::ToggleButton& button);

    // The bars give room as the window narrows, each to its least width (main_dialog_bar_room.cpp).

    MainBarWidths measureMainBar() const;
    void fitMainBar(); // the big buttons with their texts, or their pictures alone
    int getCancelWidth(bool besideTexts) const; // Cancel's least width in Compare's place
    int cancelOwnWidth = 0;
    // The category buttons of the view in the bar's order, shown or folded into its menu.
    std::vector<kiv::ToggleButton*> getViewTogglesOfView() const;
    wxWindow* getStatisticsCaption() const;
    ViewBarWidths measureViewBar(const std::vector<kiv::ToggleButton*>& toggles) const;
    int getViewBarLeastWidth() const;
    void fitViewSettingsBar();
    // Check items of the view settings menu, in the bar's order, for the buttons folded into it.
    std::vector<LocalMenuEntry> makeFoldedViewToggleEntries();
    void fitStatusRow(); // the side texts in the first form that fits, then laid out
    // The folder pairs' halves: what each holds beside its field, and the width they share in the
    // first pair's row (the pane's client width less what lies between and beside them).
    FolderPairWidths measureFolderPair();
    int getFolderPairHalvesWidth() const;
    // The first pair's halves and every row's left part as the split gives them, the Browse buttons
    // in its form; laid out unless a layout of the pane follows (a size event's own).
    void fitFolderPairHalves(bool layoutFollows);
    void onResizeFolderPairsPanel(wxSizeEvent& event);
    FolderPairSplit folderPairSplit;
    int folderPairHalvesLeast = 0;
    std::optional<int> browseSaves; // measured once: what a Browse button gives up showing "…"
    std::set<const kiv::ToggleButton*> foldedViewToggles;
    FileView::ItemStats statusStatsLeft;
    FileView::ItemStats statusStatsRight;

    // Comparison and synchronisation start: what the full synchronisation and that of the selection share

    // The result holds one base folder pair per folder pair shown; one that does not is no plan for
    // these folders and goes, as after a change of folders by hand. True when it went.
    bool dropResultOfOtherFolderPairs();
    // The question before a synchronisation, when the settings ask for it; false: not accepted.
    bool confirmSyncStart(bool syncSelection, const FolderComparison& folderCmp, const MainConfiguration& mainCfg);
    // What a synchronisation asks of the desktop beyond this window: its progress window, the popups,
    // clocks, count-downs and sleep of the run, and the end of the process once the computer shuts
    // down. Empty members are the desktop's own; tests put recorders in.
    struct SyncDesktop
    {
        SyncProgressDialogFactory createProgressDialog;
        WindowRunEnvironment environment;
        std::function<void(uint32_t exitCode)> terminateProcess;
    };
    SyncDesktop syncDesktop;

    // Context menus, keys, column-label menus and clicks of the grids, the folder-pair menu

    // The lists a command of a grid or of the tree runs on; the tree gives its one list as all three.
    struct SelectionLists
    {
        std::vector<FileSystemObject*> selection;
        std::vector<FileSystemObject*> left;
        std::vector<FileSystemObject*> right;
        bool leftSide = true;
        bool fromTree = false;
    };
    SelectionLists getTreeSelectionLists() const;
    SelectionLists getGridSelectionLists(bool leftSide) const;
    void onGridContextRim(const SelectionLists& lists, const wxPoint& mousePos);
    // What a chosen menu entry or key does with the lists it was built for.
    void runSelectionCommand(const SelectionCall& call, const SelectionLists& lists);
    // The menus' entries with their commands bound to the lists, as kiv::ContextMenu shows them.
    std::vector<ContextMenuItem> makeTreeContextMenu(const SelectionLists& lists);
    std::vector<ContextMenuItem> makeGridContextMenu(const SelectionLists& lists);
    std::vector<ContextMenuItem> makeCenterLabelMenu();
    std::vector<ContextMenuItem> makeSideLabelMenu(bool leftSide);
    std::vector<ContextMenuItem> makeFolderPairMenu(size_t pairIndex);
};
}
