// The folder-pair rows of the main window. Each pair holds a left and a right folder selector and may
// carry its own comparison settings, synchronisation settings and filter; three small buttons show which
// it has (coloured: its own; grey: the main configuration's applies) and open right-click menus that
// change them. The first pair is made of controls of the main window's own layout (FolderPairFirst),
// every further pair is a panel of its own (FolderPairPanel). A pair knows nothing of the window that
// owns it: it reads the configuration and reports its changes only through the plain calls it is given
// (FolderPairCalls), so that it can be built and tested alone. GUI thread only; nothing here fails.
//
//   setValues(cfg) then getValues()            => equal to cfg, no path-changed event
//   drop of "/jobs/Job.MWR_BATCH" on a field   => loadConfigFiles({that path}), the field unchanged
//   drop of the folder "/x.mwr_gui.d"          => the field shows it
//   any menu command but "&Copy"               => exactly one of the three onLocal...Change calls
#pragma once

#include "base/structures.h"
#include "ui/layouts/folder_pair_layout.h"
#include "ui/layouts/main_dialog_layout.h"
#include "ui/widgets/folder_selector.h"

#include <wx/event.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mrq
{
// What a folder pair asks of the window that owns it. Every call must be set.
struct FolderPairCalls
{
    // A copy of the window's current main configuration (its folder pairs as the panels show them).
    std::function<MainConfiguration()> getMainConfig;
    // The pair's local comparison settings changed: the comparison result no longer fits.
    std::function<void()> onLocalCompCfgChange;
    // The pair's local synchronisation settings changed: the directions are to be recomputed.
    std::function<void()> onLocalSyncCfgChange;
    // The pair's local filter changed: the filters are to be applied again.
    std::function<void()> onLocalFilterCfgChange;
    // Configuration files dropped on a folder field, all dropped paths in their order.
    std::function<void(const std::vector<PathString>& filePaths)> loadConfigFiles;
    // The online-storage dialog changed a device's count of parallel operations: stored in the
    // window's configuration, which is then unsaved.
    std::function<void(const PathString& folderPathPhrase, size_t parallelOps)> setDeviceParallelOps;
    // The user changed one of the pair's folders (typing, dropping, browsing, online storage).
    std::function<void()> onFolderPathChanged;
};

// One entry of a local settings menu as the menu shows it; an empty label is a separator.
struct LocalMenuEntry
{
    std::wstring label;
    wxImage image;
    bool enabled = true;
    std::function<void()> command;
    // Set: a check item, checked where it is the current choice (no image: GTK draws check marks always,
    // menu pictures only where gtk-menu-images is on).
    std::optional<bool> checked;
};

// The button shows the image as it is where it stands for the current choice, else in grey; a grey
// one is told as a hint (wx+/shown_pictures.h).
void setButtonImageColouredIf(wxBitmapButton& button, const wxImage& image, bool coloured, int padding);
// The entries as a popup menu at pos of the window; at the anchor's upper right corner.
void popupLocalMenu(wxWindow& window, const std::vector<LocalMenuEntry>& entries, const wxPoint& pos);
void popupAtUpperRight(wxWindow& anchor, const std::vector<LocalMenuEntry>& entries);
// A folder's Browse button with its text, or with "…" alone and no wider than that (the tooltip says
// what it does); its best size follows.
void setBrowseTexts(wxButton& button, bool texts);

// The part of a pair that holds its three local settings, shows them on the buttons of the layout
// (the first pair's MainDialogGenerated or a row's FolderPairPanelGenerated) and runs their menus.
template <class GeneratedPanel>
class FolderPairPanelBasic : public wxEvtHandler
{
public:
    explicit FolderPairPanelBasic(GeneratedPanel& layoutPanel);
    FolderPairPanelBasic(const FolderPairPanelBasic&) = delete;
    FolderPairPanelBasic& operator=(const FolderPairPanelBasic&) = delete;

    // Images and tooltips of the three buttons after any change of a local setting.
    void refreshLocalSettingsButtons();

    const std::optional<CompareSettings>& getLocalCompareSettings() const { return localComparisonSettings_; }
    const std::optional<SyncSettings>& getLocalSyncSettings() const { return localSyncSettings_; }
    const FilterConfig& getLocalFilter() const { return localFilterSettings_; }

    // The menus' entries in their order, each command ending with the refresh and one change call
    // ("&Copy" alone calls none). The paste entry takes the filter read from the clipboard, if any.
    std::vector<LocalMenuEntry> makeLocalCompMenu();
    std::vector<LocalMenuEntry> makeLocalSyncMenu();
    std::vector<LocalMenuEntry> makeLocalFilterMenu(const std::optional<FilterConfig>& clipboardFilter);

protected:
    ~FolderPairPanelBasic() override = default;

    virtual MainConfiguration getMainConfig() const = 0;
    virtual wxWindow* getParentWindow() = 0;
    virtual void onLocalCompCfgChange() = 0;
    virtual void onLocalSyncCfgChange() = 0;
    virtual void onLocalFilterCfgChange() = 0;

    void setLocalSettings(const std::optional<CompareSettings>& compareSettings, const std::optional<SyncSettings>& syncSettings,
                          const FilterConfig& filter);

private:
    // A menu command: the edit, the buttons' refresh, then the report to the owning window.
    std::function<void()> editThenReport(const std::function<void()>& edit, const std::function<void()>& report);
    void onLocalCompCfgContext(wxMouseEvent& event);
    void onLocalSyncCfgContext(wxMouseEvent& event);
    void onLocalFilterCfgContext(wxMouseEvent& event);

    GeneratedPanel& layoutPanel_;
    std::optional<CompareSettings> localComparisonSettings_;
    std::optional<SyncSettings> localSyncSettings_;
    FilterConfig localFilterSettings_;
    const wxImage imageComparison_;
    const wxImage imageSync_;
    const wxImage imageFilter_;
};

// The controls of one pair that its folder selectors work on.
struct FolderPairControls
{
    wxWindow& dropWindowLeft;
    wxWindow& dropWindowRight;
    wxButton& selectFolderButtonLeft;
    wxButton& selectFolderButtonRight;
    wxButton& selectAltFolderButtonLeft; // online storage
    wxButton& selectAltFolderButtonRight;
    FolderHistoryBox& folderBoxLeft;
    FolderHistoryBox& folderBoxRight;
    wxStaticText* labelLeft = nullptr; // optional
    wxStaticText* labelRight = nullptr;
    wxWindow* dropWindow2Left = nullptr; // optional
    wxWindow* dropWindow2Right = nullptr;
};

// The last folders and SFTP key file the user picked; owned by the main window, shared by all pairs.
struct FolderPairLastSelected
{
    PathString& folderLeft;
    PathString& folderRight;
    PathString& sftpKeyFile;
};

// A whole pair: the local settings, both folder selectors and the calls into the owning window.
template <class GeneratedPanel>
class FolderPairCallback : public FolderPairPanelBasic<GeneratedPanel>
{
public:
    FolderPairCallback(GeneratedPanel& layoutPanel, wxWindow& mainWindow, FolderPairCalls calls, const FolderPairControls& controls,
                       const FolderPairLastSelected& lastSelected);
    ~FolderPairCallback() override;

    LocalPairConfig getValues() const;
    // Sends no path-changed event.
    void setValues(const LocalPairConfig& config);

protected:
    MainConfiguration getMainConfig() const override { return calls_.getMainConfig(); }
    wxWindow* getParentWindow() override { return &mainWindow_; }
    void onLocalCompCfgChange() override { calls_.onLocalCompCfgChange(); }
    void onLocalSyncCfgChange() override { calls_.onLocalSyncCfgChange(); }
    void onLocalFilterCfgChange() override { calls_.onLocalFilterCfgChange(); }

private:
    bool acceptDroppedPaths(const std::vector<PathString>& paths);
    size_t readDeviceParallelOps(const PathString& folderPathPhrase) const;
    void onFolderPathChanged(wxCommandEvent& event);

    wxWindow& mainWindow_;
    const FolderPairCalls calls_;
    wxStaticText* const labelLeft_;
    wxStaticText* const labelRight_;
    FolderHistoryBox& folderBoxLeft_;
    FolderHistoryBox& folderBoxRight_;
    std::unique_ptr<FolderSelector> folderSelectorLeft_; // destroyed after the right one
    std::unique_ptr<FolderSelector> folderSelectorRight_;
};

// The first pair, on the main window's own controls: its two path labels, and the cell areas of the
// left and the right file grid as further drop windows (a folder dropped on a grid sets that side).
class FolderPairFirst : public FolderPairCallback<MainDialogGenerated>
{
public:
    FolderPairFirst(MainDialogGenerated& mainDialog, FolderPairCalls calls, const FolderPairLastSelected& lastSelected);
};

// A further pair: a row panel of its own, without labels or further drop windows. A row may wait for
// its controls: it then holds its values, is as high as a row with controls, and makes them when it is
// first asked for them, when the keyboard moves into it or when it is painted, so that a window with
// a hundred pairs makes only the rows it shows. Nothing differs for the user: a waiting row is out of
// view, and Tab and Shift+Tab reach its first or last control as they would.
class FolderPairPanel : public FolderPairPanelGenerated
{
public:
    // The owner's finish of a row's controls (images, histories, bindings), run once they are made and
    // before they show the row's values.
    using ControlsMade = std::function<void(FolderPairPanel& panel)>;

    // With its controls.
    FolderPairPanel(wxWindow* parent, wxWindow& mainWindow, FolderPairCalls calls, const FolderPairLastSelected& lastSelected,
                    ControlsMade onControlsMade = {});
    // Waiting for them, rowHeight high.
    FolderPairPanel(wxWindow* parent, wxWindow& mainWindow, FolderPairCalls calls, const FolderPairLastSelected& lastSelected,
                    ControlsMade onControlsMade, int rowHeight);
    ~FolderPairPanel() override;

    bool hasControls() const { return FolderPairPanelGenerated::hasControls(); }
    void makeControls();

    // The row's own controls, for the main window's bindings and focus moves; made if the row waits.
    FolderPairPanelGenerated& layout();
    // Its local settings, selectors and menus; made if the row waits.
    FolderPairCallback<FolderPairPanelGenerated>& pair();

    LocalPairConfig getValues() const;
    // Sends no path-changed event.
    void setValues(const LocalPairConfig& config);

    // The row's left and right Browse buttons, which the window folds where it is short of room; the
    // row must have its controls.
    std::array<wxButton*, 2> getBrowseButtons() const { return {leftBrowseButton, rightBrowseButton}; }

private:
    void onFocusWhileWaiting(wxFocusEvent& event);
    void onPaintWhileWaiting(wxPaintEvent& event);

    wxWindow& mainWindow_;
    const FolderPairCalls calls_;
    const FolderPairLastSelected lastSelected_;
    const ControlsMade onControlsMade_;
    LocalPairConfig waitingValues_;
    std::unique_ptr<FolderPairCallback<FolderPairPanelGenerated>> pair_; // goes before the controls
};
}
