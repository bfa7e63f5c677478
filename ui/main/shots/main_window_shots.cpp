// The main window for the eye, as the program builds it: three folder pairs, a history of jobs, the
// docked panes with their pictures; with a fourth pair added by its button; the same laid out right
// to left; after a small comparison, with its rows in the grids, the overview and a log; and after
// one at half of a laptop's screen in the default layout. A shot's window neither reads nor writes the
// configuration folder of the process that renders it.
#include "wx+/shots/shot_registry.h"

#include "afs/native/native.h"
#include "base/build_info.h"
#include "base/config/program_folders.h"
#include "base/path_filter.h"
#include "kiv/dpi_scale.h"
#include "ui/grids/cfg_grid.h"
#include "ui/grids/file_grid.h"
#include "ui/grids/log_panel.h"
#include "ui/grids/tree_grid.h"
#include "ui/main/main_dialog.h"

#include <wx/richtext/richtextctrl.h>

#include <ctime>
#include <filesystem>
#include <fstream>

namespace mrq
{
struct MainDialogShots
{
    // The job files of the history exist (in a folder that goes with the window), so that the
    // history's upkeep keeps them.
    static MainDialog* make(const MwrGuiConfig& cfg, GlobalConfig globalCfg, bool withHistory = true)
    {
        kiv::ensureShotImages();
        std::error_code ec;
        const std::filesystem::path jobFolder = std::filesystem::temp_directory_path(ec) / ("mwshot-jobs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(jobFolder, ec);

        const time_t now = std::time(nullptr);
        const auto job = [&](const char* name, int daysAgo, SyncResult result)
        {
            const std::filesystem::path filePath = jobFolder / name;
            std::ofstream(filePath) << "";
            ConfigFileItem item;
            item.cfgFilePath = PathString(filePath.c_str());
            item.lastSyncTime = now - daysAgo * 24 * 3600 - 600;
            item.logResult = result;
            return item;
        };
        if (withHistory)
            globalCfg.mainDlg.cfgHistory = {job("Photos backup.mwr_batch", 0, SyncResult::finishedSuccess),
                                            job("Documents.mwr_gui", 1, SyncResult::finishedWarning),
                                            job("Music.mwr_batch", 12, SyncResult::finishedError),
                                            job("Laptop mirror.mwr_gui", 3, SyncResult::finishedSuccess)};
        globalCfg.welcomeDialogLastVersion = getVersionTextUtf8();

        const std::vector<PathString> activeFiles = withHistory ? std::vector<PathString>{globalCfg.mainDlg.cfgHistory[1].cfgFilePath}
                                                                : std::vector<PathString>();
        auto* window = new MainDialog(cfg, activeFiles, globalCfg, PathString());
        window->sessionFilesSaved = true;    // nothing of the shot is written
        window->operationInProgress = true;  // and the start-up task leaves the error logs alone
        window->Unbind(wxEVT_IDLE, &MainDialog::onStartupUpdateCheck, window); // no update check either
        window->Bind(wxEVT_DESTROY, [jobFolder](wxWindowDestroyEvent& event)
        {
            std::error_code ignored;
            std::filesystem::remove_all(jobFolder, ignored);
            event.Skip();
        });
        cfggrid::getDataView(*window->configHistoryGrid).setItems(globalCfg.mainDlg.cfgHistory);
        cfggrid::addAndSelect(*window->configHistoryGrid, window->activeConfigFiles, false);
        return window;
    }

    static void showResult(MainDialog& window)
    {
        window.comparisonResult = {makeSampleComparison()};
        filegrid::setData(*window.centerGrid, window.comparisonResult);
        for (kiv::Grid* grid : {window.leftGrid, window.rightGrid})
            grid->setColumnConfig({{static_cast<kiv::ColumnType>(ColumnTypeRim::path), -150, 1, true},
                                   {static_cast<kiv::ColumnType>(ColumnTypeRim::size), 80, 0, true}});
        filegrid::getDataView(*window.centerGrid).updateView([](const FileSystemObject&) { return true; });
        treegrid::setData(*window.overviewGrid, window.comparisonResult);
        TreeView& tree = treegrid::getDataTree(*window.overviewGrid);
        tree.applyDifferenceFilter(true, true, true, true, true, true, true, true);
        tree.expandRow(0);
        window.updateGui();
        for (wxWindow* grid : {window.leftGrid, window.centerGrid, window.rightGrid, window.overviewGrid})
            grid->Refresh();

        const time_t now = std::time(nullptr);
        auto log = std::make_shared<std::vector<kiv::LogEntry>>(std::vector<kiv::LogEntry>{
            {now - 65, kiv::MessageType::info, kiv::Utf8String("Comparison started")},
            {now - 64, kiv::MessageType::warning, kiv::Utf8String("Cannot read the access time of \"/home/ada/Documents/Work/current\".")},
            {now - 60, kiv::MessageType::info, kiv::Utf8String("Comparison finished: 12 items found")},
        });
        window.logView().setLog(log);
        window.auiManager.GetPane(window.MainDialogGenerated::logPanel).Show();
        window.auiManager.Update();
    }

    // After a comparison as the window ends one: the view filter buttons with their counts, the
    // statistics, the status bar and the result area; the log pane open where asked.
    static void showCompared(MainDialog& window, GridViewType viewType, bool showLog)
    {
        window.comparisonResult = {makeSampleComparison()};
        filegrid::setData(*window.centerGrid, window.comparisonResult);
        treegrid::setData(*window.overviewGrid, window.comparisonResult);
        window.setGridViewType(viewType);
        treegrid::getDataTree(*window.overviewGrid).expandRow(0);

        const time_t now = std::time(nullptr);
        auto log = std::make_shared<std::vector<kiv::LogEntry>>(std::vector<kiv::LogEntry>{
            {now - 65, kiv::MessageType::info, kiv::Utf8String("Comparison started")},
            {now - 64, kiv::MessageType::warning, kiv::Utf8String("Cannot read the access time of \"/home/ada/Documents/Work/current\".")},
            {now - 60, kiv::MessageType::info, kiv::Utf8String("Comparison finished: 12 items found")},
        });
        ProcessSummary summary{.result = SyncResult::finishedWarning, .statsProcessed = {12, 13'923'531}, .statsTotal = {12, 13'923'531},
                               .totalTimeMs = 5'200};
        window.setLastOperationLog(summary, log);
        if (showLog)
            window.showLogPanel(true);
    }

    // Half of a laptop's screen, as a user tiles two windows side by side: the side panes closed as
    // their close buttons close them.
    // As the add button of the first pair does it, once the window shows.
    static void addFolderPair(MainDialog& window)
    {
        wxCommandEvent click(wxEVT_BUTTON, window.addPairButton->GetId());
        click.SetEventObject(window.addPairButton);
        window.addPairButton->ProcessWindowEvent(click);
    }

    static std::shared_ptr<BaseFolderPair> makeSampleComparison()
    {
        const int64_t now = std::time(nullptr);
        const int64_t day = 24 * 3600;
        const auto attr = [](int64_t time, uint64_t size) { return FileAttributes{time, size, 0, false}; };
        auto base = std::make_shared<BaseFolderPair>(createNativeItemPath("/home/ada/Documents"), FolderAvailability::available,
                                                     createNativeItemPath("/media/backup/Documents"), FolderAvailability::available,
                                                     std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>());
        FilePair& notes = base->addFile("notes.txt", attr(now - day, 2'310), "notes.txt", attr(now - 9 * day, 1'877));
        notes.setContentResult(ContentResult::leftNewer);
        notes.setSyncDir(SyncDirection::right);
        base->addFile("todo.md", attr(now - 40 * day, 512), "todo.md", attr(now - 40 * day, 512)).setContentResult(ContentResult::equal);
        FolderPair& photos = base->addFolder("Photos", {}, "Photos", {});
        for (int i = 1; i <= 4; ++i)
            photos.addFileLeftOnly(PathString(("IMG_" + std::to_string(4100 + i) + ".jpg").c_str()), attr(now - 20 * day + i * 60, 3'400'000 + i * 71'000))
                .setSyncDir(SyncDirection::right);
        FolderPair& work = base->addFolder("Work", {}, "Work", {});
        FilePair& report = work.addFile("report.odt", attr(now - 2 * day, 88'112), "report.odt", attr(now - day, 90'004));
        report.setContentResult(ContentResult::conflict);
        report.setSyncDirConflict("Both sides have changed since last synchronization.");
        work.addFileRightOnly("budget-old.ods", attr(now - 60 * day, 41'200)).setSyncDir(SyncDirection::right);
        return base;
    }
};

namespace
{
GlobalConfig factorySettings()
{
    return GlobalConfig(makeSettingsEnvironment(getInstallDirPath(), getResourceDirPath(), getConfigDirPath(), isPortableVersion()));
}

MwrGuiConfig sampleConfig()
{
    MwrGuiConfig cfg;
    cfg.mainCfg.firstPair.folderPhraseLeft = PathString("/home/ada/Documents");
    cfg.mainCfg.firstPair.folderPhraseRight = PathString("/media/backup/Documents");
    LocalPairConfig photos;
    photos.folderPhraseLeft = PathString("/home/ada/Pictures");
    photos.folderPhraseRight = PathString("sftp://ada@nas.local/volume1/pictures");
    LocalPairConfig music;
    music.folderPhraseLeft = PathString("/home/ada/Music");
    music.folderPhraseRight = PathString("/media/backup/Music");
    music.localFilter.exclude = PathString("*.tmp");
    cfg.mainCfg.additionalPairs = {photos, music};
    return cfg;
}

void setRightToLeft(wxWindow& window)
{
    window.SetLayoutDirection(wxLayout_RightToLeft);
    for (wxWindow* child : window.GetChildren())
        setRightToLeft(*child);
}

// A laptop's room for the window, grown with the display scale as the window's own controls grow.
MainDialog* sized(MainDialog* window)
{
    window->SetClientSize(kiv::dipToPixels(1180), kiv::dipToPixels(680));
    return window;
}

wxTopLevelWindow* makeMainWindow()
{
    return sized(MainDialogShots::make(sampleConfig(), factorySettings()));
}

// As the first start shows it: nothing configured, the default size. The client size is held: the
// window's frame is known only once it is shown, and the shot is of the client area.
wxTopLevelWindow* makeFirstStart()
{
    MainDialog* window = MainDialogShots::make(MwrGuiConfig(), factorySettings(), false);
    window->SetClientSize(window->GetClientSize());
    return window;
}

wxTopLevelWindow* makeMinimumSize()
{
    MainDialog* window = MainDialogShots::make(MwrGuiConfig(), factorySettings(), false);
    window->SetClientSize(window->GetMinClientSize());
    return window;
}

// Every control laid out right to left. (The pictures mirror with the program's language, which a
// shot does not switch.)
wxTopLevelWindow* makeRightToLeft()
{
    MainDialog* window = sized(MainDialogShots::make(sampleConfig(), factorySettings()));
    setRightToLeft(*window);
    window->Layout();
    return window;
}

wxTopLevelWindow* makeWithResult()
{
    MwrGuiConfig cfg;
    cfg.mainCfg.firstPair.folderPhraseLeft = PathString("/home/ada/Documents");
    cfg.mainCfg.firstPair.folderPhraseRight = PathString("/media/backup/Documents");
    MainDialog* window = sized(MainDialogShots::make(cfg, factorySettings()));
    MainDialogShots::showResult(*window);
    return window;
}

wxTopLevelWindow* makeCompared(GridViewType viewType, bool showLog)
{
    MwrGuiConfig cfg;
    cfg.mainCfg.firstPair.folderPhraseLeft = PathString("/home/ada/Documents");
    cfg.mainCfg.firstPair.folderPhraseRight = PathString("/media/backup/Documents");
    MainDialog* window = sized(MainDialogShots::make(cfg, factorySettings()));
    MainDialogShots::showCompared(*window, viewType, showLog);
    return window;
}

// Half of a 1366x768 laptop screen after a comparison, in the default layout with its side panes.
const wxSize halfLaptopScreen{683, 740};

wxTopLevelWindow* makeHalfScreen()
{
    MainDialog* window = static_cast<MainDialog*>(makeCompared(GridViewType::action, false));
    window->SetSize(halfLaptopScreen);
    return window;
}

const kiv::ShotRegistration mainWindowShot{"main-window", makeMainWindow};
const kiv::ShotRegistration pairAddedShot{"main-window-pair-added", makeMainWindow,
                                          [](wxTopLevelWindow& window) { MainDialogShots::addFolderPair(static_cast<MainDialog&>(window)); }};
const kiv::ShotRegistration firstStartShot{"main-window-default-size", makeFirstStart};
const kiv::ShotRegistration minimumSizeShot{"main-window-minimum-size", makeMinimumSize};
const kiv::ShotRegistration rightToLeftShot{"main-window-rtl", makeRightToLeft};
const kiv::ShotRegistration resultShot{"main-window-result", makeWithResult};
const kiv::ShotRegistration comparedShot{"main-window-compared", [] { return makeCompared(GridViewType::difference, false); }};
const kiv::ShotRegistration actionViewShot{"main-window-action-view", [] { return makeCompared(GridViewType::action, false); }};
const kiv::ShotRegistration halfScreenShot{"main-window-half-screen", makeHalfScreen,
                                           [](wxTopLevelWindow& window) { window.SetSize(halfLaptopScreen); }};
const kiv::ShotRegistration logShot{"main-window-log", [] { return makeCompared(GridViewType::difference, true); }};
}
}
