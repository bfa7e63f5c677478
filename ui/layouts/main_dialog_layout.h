// The layout of the main window: the menu bar and eight top-level windows (top button panel, folder
// pairs, overview grid, centre panel with the three file grids and the status row, search bar, log,
// configuration and view settings), every control inside them, and 39 hooks whose defaults let the
// event continue. Only the centre panel takes the frame's spare height; the frame starts at the size
// its sizer asks for. The main window derives from it, fills in images, texts and data, hands the
// eight windows to its pane manager and overrides the hooks; it starts with the log panel and the
// search bar empty and has their content made when first needed (buildLogPanelContent,
// makeSearchPanelContent). GUI thread only; nothing fails.
#pragma once

#include "ui/widgets/folder_history_box.h"
#include "ui/widgets/triple_splitter.h"
#include "wx+/buttons.h"
#include "wx+/grid.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace mrq
{
class MainDialogGenerated : public wxFrame
{
public:
    MainDialogGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = defaultTitle(),
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(-1, -1),
                        long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~MainDialogGenerated() override = default;

    // The placeholder that the window replaces with the configuration's name.
    static wxString defaultTitle();

    // What the main window fills in and reads, in the order of its menus and windows. The last four
    // are also members of FolderPairPanelGenerated under the same names, for the folder-pair code
    // that serves the first pair and every further one.
    wxMenuBar* menuBar;
    wxMenu* fileMenu;
    wxMenuItem* newItem;
    wxMenuItem* openItem;
    wxMenuItem* saveItem;
    wxMenuItem* saveAsItem;
    wxMenuItem* saveAsBatchItem;
    wxMenuItem* exitItem;
    wxMenu* actionsMenu;
    wxMenuItem* showLogItem;
    wxMenuItem* compareItem;
    wxMenuItem* compareSettingsItem;
    wxMenuItem* filterSettingsItem;
    wxMenuItem* syncSettingsItem;
    wxMenuItem* synchronizeItem;
    wxMenu* toolsMenu;
    wxMenuItem* preferencesItem;
    wxMenu* languageMenu;
    wxMenuItem* findItem;
    wxMenuItem* exportFileListItem;
    wxMenuItem* resetLayoutItem;
    wxMenuItem* showMainBarItem;
    wxMenuItem* showFolderPairsItem;
    wxMenuItem* showViewSettingsItem;
    wxMenuItem* showConfigItem;
    wxMenuItem* showOverviewItem;
    wxMenu* helpMenu;
    wxMenuItem* viewHelpItem;
    wxMenuItem* checkUpdatesItem;
    wxMenuItem* aboutItem;
    wxBoxSizer* frameSizer;

    // Top button panel.
    wxPanel* topButtonsPanel;
    wxBoxSizer* topButtonsSizer;
    wxButton* cancelButton;
    kiv::BitmapTextButton* compareButton;
    wxBitmapButton* compareSettingsButton;
    wxBitmapButton* compareMenuButton;
    wxBitmapButton* filterButton;
    wxBitmapButton* filterMenuButton;
    wxBitmapButton* syncSettingsButton;
    wxBitmapButton* syncMenuButton;
    kiv::BitmapTextButton* syncButton;

    // Folder pairs panel: the first pair and the scrolled area of the further pairs.
    wxPanel* folderPairsPanel;
    wxPanel* firstPairLeftPanel;
    wxStaticText* leftFolderLabel;
    wxBitmapButton* addPairButton;
    FolderHistoryBox* leftFolderBox;
    wxButton* leftBrowseButton;
    wxBitmapButton* leftCloudButton;
    wxPanel* firstPairCenterPanel;
    wxBitmapButton* swapSidesButton;
    wxPanel* firstPairRightPanel;
    wxStaticText* rightFolderLabel;
    FolderHistoryBox* rightFolderBox;
    wxButton* rightBrowseButton;
    wxBitmapButton* rightCloudButton;
    wxScrolledWindow* extraPairsScrollPanel;
    wxBoxSizer* extraPairsSizer;

    // Overview grid, centre panel with the file grids and the status row, search bar.
    kiv::Grid* overviewGrid;
    wxPanel* centerPanel;
    TripleSplitter* gridSplitter;
    kiv::Grid* leftGrid;
    kiv::Grid* centerGrid;
    kiv::Grid* rightGrid;
    wxPanel* statusPanel;
    wxBoxSizer* leftFoldersSizer;
    wxStaticBitmap* leftFoldersIcon;
    wxStaticText* leftFoldersLabel;
    wxBoxSizer* leftFilesSizer;
    wxStaticBitmap* leftFilesIcon;
    wxStaticText* leftFilesLabel;
    wxStaticText* leftDataLabel;
    wxStaticText* statusCenterLabel;
    wxBoxSizer* rightFoldersSizer;
    wxStaticBitmap* rightFoldersIcon;
    wxStaticText* rightFoldersLabel;
    wxBoxSizer* rightFilesSizer;
    wxStaticBitmap* rightFilesIcon;
    wxStaticText* rightFilesLabel;
    wxStaticText* rightDataLabel;
    // Search bar: all but the panel are null while it is left empty (EmptyHiddenPanels).
    wxPanel* searchPanel;
    wxBitmapButton* closeSearchButton = nullptr;
    wxTextCtrl* searchEdit = nullptr;
    wxCheckBox* matchCaseCheck = nullptr;

    // Log panel: the header of the last run's result; the window appends the message list. All but the
    // panel are null while it is left empty (EmptyHiddenPanels).
    wxPanel* logPanel;
    wxBoxSizer* logSizer = nullptr;
    wxStaticBitmap* resultIcon = nullptr;
    wxStaticText* resultLabel = nullptr;
    wxStaticText* processedLabel = nullptr;
    wxStaticText* remainingLabel = nullptr;
    wxPanel* itemStatsPanel = nullptr;
    wxStaticBitmap* itemStatsIcon = nullptr;
    wxStaticText* itemsProcessedLabel = nullptr;
    wxStaticText* bytesProcessedLabel = nullptr;
    wxStaticText* itemsRemainingLabel = nullptr;
    wxStaticText* bytesRemainingLabel = nullptr;
    wxPanel* timeStatsPanel = nullptr;
    wxStaticBitmap* timeIcon = nullptr;
    wxStaticText* timeElapsedLabel = nullptr;

    // Configuration panel.
    wxPanel* configPanel;
    wxBoxSizer* configSizer;
    wxBoxSizer* configButtonsSizer;
    wxBitmapButton* newConfigButton;
    wxBitmapButton* openConfigButton;
    wxBitmapButton* saveConfigButton;
    wxBoxSizer* saveAsSizer;
    wxBitmapButton* saveAsConfigButton;
    wxBitmapButton* saveAsBatchButton;
    kiv::Grid* configHistoryGrid;

    // View settings panel: the log toggle, the view toggles and the statistics.
    wxPanel* viewSettingsPanel;
    wxBoxSizer* viewSettingsSizer;
    kiv::ToggleButton* showLogToggle;
    wxBoxSizer* viewButtonsSizer;
    kiv::ToggleButton* viewTypeToggle;
    kiv::ToggleButton* excludedToggle;
    kiv::ToggleButton* leftDeleteToggle;
    kiv::ToggleButton* leftUpdateToggle;
    kiv::ToggleButton* leftCreateToggle;
    kiv::ToggleButton* leftOnlyToggle;
    kiv::ToggleButton* leftNewerToggle;
    kiv::ToggleButton* equalToggle;
    kiv::ToggleButton* noActionToggle;
    kiv::ToggleButton* differentToggle;
    kiv::ToggleButton* rightNewerToggle;
    kiv::ToggleButton* rightOnlyToggle;
    kiv::ToggleButton* rightCreateToggle;
    kiv::ToggleButton* rightUpdateToggle;
    kiv::ToggleButton* rightDeleteToggle;
    kiv::ToggleButton* conflictToggle;
    wxBitmapButton* viewFilterMenuButton;
    wxPanel* statisticsPanel;
    wxBoxSizer* statisticsSizer;
    wxStaticBitmap* leftDeleteIcon;
    wxStaticText* leftDeleteCountLabel;
    wxStaticBitmap* leftUpdateIcon;
    wxStaticText* leftUpdateCountLabel;
    wxStaticBitmap* leftCreateIcon;
    wxStaticText* leftCreateCountLabel;
    wxStaticBitmap* bytesToCopyIcon;
    wxStaticText* bytesToCopyLabel;
    wxStaticBitmap* rightCreateIcon;
    wxStaticText* rightCreateCountLabel;
    wxStaticBitmap* rightUpdateIcon;
    wxStaticText* rightUpdateCountLabel;
    wxStaticBitmap* rightDeleteIcon;
    wxStaticText* rightDeleteCountLabel;

    // Shared with FolderPairPanelGenerated.
    wxBitmapButton* removePairButton;
    wxBitmapButton* localCompareButton;
    wxBitmapButton* localFilterButton;
    wxBitmapButton* localSyncButton;

protected:
    // The log panel and the search bar, which start hidden, left empty: the window that derives makes
    // their content with buildLogPanelContent and makeSearchPanelContent (which also connects the
    // search bar's hooks), each before it reads any of it.
    struct EmptyHiddenPanels
    {
    };
    MainDialogGenerated(wxWindow* parent, EmptyHiddenPanels);
    void buildLogPanelContent();
    void makeSearchPanelContent();

    virtual void onClose(wxCloseEvent& event) { event.Skip(); }
    virtual void onNewConfig(wxCommandEvent& event) { event.Skip(); }
    virtual void onOpenConfig(wxCommandEvent& event) { event.Skip(); }
    virtual void onSaveConfig(wxCommandEvent& event) { event.Skip(); }
    virtual void onSaveConfigAs(wxCommandEvent& event) { event.Skip(); }
    virtual void onSaveAsBatchJob(wxCommandEvent& event) { event.Skip(); }
    virtual void onExit(wxCommandEvent& event) { event.Skip(); }
    virtual void onShowLog(wxCommandEvent& event) { event.Skip(); }
    virtual void onCompare(wxCommandEvent& event) { event.Skip(); }
    virtual void onCompareSettings(wxCommandEvent& event) { event.Skip(); }
    virtual void onFilterSettings(wxCommandEvent& event) { event.Skip(); }
    virtual void onSyncSettings(wxCommandEvent& event) { event.Skip(); }
    virtual void onStartSync(wxCommandEvent& event) { event.Skip(); }
    virtual void onPreferences(wxCommandEvent& event) { event.Skip(); }
    virtual void onFind(wxCommandEvent& event) { event.Skip(); }
    virtual void onExportFileList(wxCommandEvent& event) { event.Skip(); }
    virtual void onResetLayout(wxCommandEvent& event) { event.Skip(); }
    virtual void onViewHelp(wxCommandEvent& event) { event.Skip(); }
    virtual void onCheckUpdates(wxCommandEvent& event) { event.Skip(); }
    virtual void onAbout(wxCommandEvent& event) { event.Skip(); }
    virtual void onCompSettingsContextMouse(wxMouseEvent& event) { event.Skip(); }
    virtual void onCompSettingsContextButton(wxCommandEvent& event) { event.Skip(); }
    virtual void onGlobalFilterContextMouse(wxMouseEvent& event) { event.Skip(); }
    virtual void onGlobalFilterContextButton(wxCommandEvent& event) { event.Skip(); }
    virtual void onSyncSettingsContextMouse(wxMouseEvent& event) { event.Skip(); }
    virtual void onSyncSettingsContextButton(wxCommandEvent& event) { event.Skip(); }
    virtual void onAddFolderPair(wxCommandEvent& event) { event.Skip(); }
    virtual void onRemoveFolderPair(wxCommandEvent& event) { event.Skip(); }
    virtual void onSwapSides(wxCommandEvent& event) { event.Skip(); }
    virtual void onLocalCompareSettings(wxCommandEvent& event) { event.Skip(); }
    virtual void onLocalFilterSettings(wxCommandEvent& event) { event.Skip(); }
    virtual void onLocalSyncSettings(wxCommandEvent& event) { event.Skip(); }
    virtual void onCloseSearch(wxCommandEvent& event) { event.Skip(); }
    virtual void onSearchEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void onToggleViewType(wxCommandEvent& event) { event.Skip(); }
    virtual void onViewTypeContextMouse(wxMouseEvent& event) { event.Skip(); }
    virtual void onToggleViewFilter(wxCommandEvent& event) { event.Skip(); }
    virtual void onViewFilterContextMouse(wxMouseEvent& event) { event.Skip(); }
    virtual void onViewFilterContextButton(wxCommandEvent& event) { event.Skip(); }

    // The connections the constructor makes, in the order it makes them: each menu item is bound on
    // its menu by id, each control connected with the frame as the sink. Built from the members, so
    // only after construction.
    struct MenuHook
    {
        wxMenu* menu;
        wxMenuItem* item;
        void (MainDialogGenerated::*hook)(wxCommandEvent&);
    };
    struct ControlHook
    {
        wxWindow* control;
        wxEventType type;
        wxObjectEventFunction hook;
    };
    std::vector<MenuHook> menuHooks();
    std::vector<ControlHook> controlHooks();
    std::vector<ControlHook> searchHooks(); // none while the search bar is left empty

    // The fifteen category and action toggles, in the order of creation.
    std::vector<kiv::ToggleButton*> viewFilterToggles() const;

private:
    // Scrolling 5 pixels a step; empty until the window gives it data and columns.
    static kiv::Grid* makeGrid(wxWindow* parent);

    void build(bool hiddenPanelsContent);

    void buildMenus();
    void buildTopButtonsPanel();
    void buildFolderPairsPanel();
    void buildOverviewGrid();
    void buildCenterPanel();
    void buildSearchPanel();
    void buildSearchPanelContent();
    void buildLogPanel();
    void buildConfigPanel();
    void buildViewSettingsPanel();
    void connectHooks();
    void connectControlHooks(const std::vector<ControlHook>& hooks);
};
}
