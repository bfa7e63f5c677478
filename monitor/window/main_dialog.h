// Nightwatcher's window: the folders to watch (a first row and further rows), the idle time and the
// command line; New, Open, Save as, drops of configuration files anywhere on the window, help, About,
// and Start, which hides the window while monitoring runs (tray_monitor.h). Closing it (title bar,
// Exit, Escape, Quit in the tray) saves what it shows, or what was monitored, as LastRun.mwr_real; a
// failed save is shown before the window goes. When the session ends meanwhile the shutdown callback
// saves the same, only logging a failure. Reading or saving errors are popups naming the file; the
// window keeps what it had. GUI thread only.
//
//   no argument, no LastRun.mwr_real => one empty row, empty command, idle 10, the default title
//   argument Weekly.mwr_batch read without warning => monitoring at once, the window not shown
//   Save as after New => proposes "Kestrum.mwr_real"; "Weekly" typed => "Weekly.mwr_real"
#pragma once

#include "monitor/monitor_config.h"
#include "monitor/folder_monitor.h"
#include "monitor/window/folder_selector.h"
#include "monitor/window/monitor_layouts.h"

#include "kiv/gui_task_queue.h"
#include "wx+/spin_stored_value.h"

#include <functional>
#include <memory>
#include <vector>

namespace nwt
{
// True when the first path's extension is mwr_real or mwr_batch (ASCII letters in any case).
bool acceptsConfigFileDrop(const std::vector<PathString>& droppedPaths);
// What Save as proposes for the active file (empty or the last-run file: "Kestrum.mwr_real").
PathString proposedSaveName(const PathString& activeConfigFile, const PathString& lastRunConfigPath);
// ".mwr_real" appended unless the path ends with it in any ASCII case.
PathString withConfigExtension(const PathString& path);
// The tray's job name: the active file's name without its extension; empty for none or the last-run file.
std::wstring jobNameOf(const PathString& activeConfigFile, const PathString& lastRunConfigPath);

// What the window asks of the outside world, replaceable for tests.
struct MainDialogServices
{
    std::function<CancelReason(const MwrRealConfig& config, const std::wstring& jobName)> runFolderMonitor;
    std::function<void(const std::wstring& url)> openUrl;                                    // xdg-open
    std::function<std::optional<PathString>(wxWindow& parent, bool save, const PathString& folder, const PathString& name)> chooseFile;
};
MainDialogServices systemMainDialogServices();

class MainDialog;

class DirectoryPanel : public FolderGenerated
{
public:
    DirectoryPanel(wxWindow* parent, MainDialog& mainDialog, PathString& folderLastSelected);

    FolderSelector2 folderSelector;
};

class MainDialog : public MainDlgGenerated
{
public:
    // configFile may be empty: the last run's configuration. lastRunConfigPath: where that lives.
    MainDialog(const PathString& configFile, const PathString& lastRunConfigPath, MainDialogServices services = systemMainDialogServices());
    ~MainDialog() override;

    void loadConfig(const PathString& filePath);
    void setLastUsedConfig(const PathString& filePath);
    void setConfiguration(const MwrRealConfig& config);
    MwrRealConfig getConfiguration() const;
    void insertAddFolder(const std::vector<PathString>& phrases, size_t position);
    void removeAddFolder(size_t index);

    const PathString& activeConfigFile() const { return activeConfigFile_; }
    const std::vector<DirectoryPanel*>& additionalFolders() const { return additionalFolders_; }
    FolderSelector2& firstFolderSelector() { return *firstFolderSelector_; }

    bool handleDroppedPaths(const std::vector<PathString>& droppedPaths); // the folder rows' filter

private:
    void onClose(wxCloseEvent& event) override;
    void onConfigNew(wxCommandEvent& event) override;
    void onConfigLoad(wxCommandEvent& event) override;
    void onConfigSave(wxCommandEvent& event) override;
    void onMenuExit(wxCommandEvent& event) override;
    void onViewHelp(wxCommandEvent& event) override;
    void onMenuAbout(wxCommandEvent& event) override;
    void onAddFolder(wxCommandEvent& event) override;
    void onRemoveFirstFolder(wxCommandEvent& event) override;
    void onStart(wxCommandEvent& event) override;

    void startMonitoring();
    void resizeFolderList();
    void saveLastRun(bool showFailure);
    PathString dialogStartFolder() const;
    bool isLastRunFile(const PathString& path) const;

    const MainDialogServices services_;
    std::unique_ptr<FolderSelector2> firstFolderSelector_;
    std::vector<DirectoryPanel*> additionalFolders_;
    const PathString lastRunConfigPath_;
    PathString activeConfigFile_;
    PathString folderLastSelected_;
    kiv::AsyncGuiQueue guiQueue_;
    std::shared_ptr<std::function<void()>> shutdownCallback_;
    kiv::StoredSpinValue<uint32_t> delayValue_; // a delay beyond the control's range stays while left alone
    bool lastRunSaved_ = false;
};
}
