// The main window's operations on a large comparison result, each against a peer measured in the same
// run: the refresh after a view filter button is toggled on 1,000,000 rows against the view's filter
// alone on the same rows (at most 1.5x), fastest of five each. The measured window neither reads nor
// writes the configuration folder.
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"

#include "bench/gui/bench_gui_start.h"
#include "afs/native/native.h"
#include "base/config/program_folders.h"
#include "base/path_filter.h"
#include "ui/grids/file_grid.h"
#include "ui/grids/tree_grid.h"
#include "ui/main/main_dialog.h"
#include "ui/main/main_dialog_startup.h"
#include "wx+/event_pump.h"
#include "wx+/shots/shot_registry.h"

#include <wx/toplevel.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace mrq
{
struct MainDialogOpsBench
{
    static MainDialog& open(const GlobalConfig& globalCfg)
    {
        MainDialog::create(MwrGuiConfig(), {}, globalCfg, PathString(), false);
        MainDialog* newest = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* mainDlg = dynamic_cast<MainDialog*>(window); mainDlg && !mainDlg->IsBeingDeleted())
                newest = mainDlg;
        newest->operationInProgress = true; // no start-up task reads the error logs
        newest->sessionFilesSaved = true;   // nothing is saved at the end
        return *newest;
    }

    static void showResult(MainDialog& window, const std::shared_ptr<BaseFolderPair>& base)
    {
        window.comparisonResult = {base};
        filegrid::setData(*window.centerGrid, window.comparisonResult);
        treegrid::setData(*window.overviewGrid, window.comparisonResult);
        window.setGridViewType(GridViewType::difference);
    }

    // The user's click on the equal rows' button: its state flips, then the window refreshes.
    static void toggleEqualAndRefresh(MainDialog& window)
    {
        window.equalToggle->setActive(!window.equalToggle->isActive());
        window.updateGui();
    }

    static void filterAlone(MainDialog& window)
    {
        filegrid::getDataView(*window.centerGrid).applyDifferenceFilter(true, true, true, true, true, true, window.equalToggle->isActive(), true);
    }
};
}

namespace
{
using namespace mrq;

constexpr int rounds = 5;

// Folders of 20 files: equal, left only, right only, newer on either side and different, in turn.
std::shared_ptr<BaseFolderPair> makeComparison(size_t rows)
{
    auto base = std::make_shared<BaseFolderPair>(createNativeItemPath("/home/user/Archive"), FolderAvailability::available,
                                                 createNativeItemPath("/media/backup/Archive"), FolderAvailability::available,
                                                 std::make_shared<NullFilter>(), CompareVariant::timeAndSize, 2, std::vector<unsigned int>());
    for (size_t folderNo = 0; folderNo * 21 < rows; ++folderNo)
    {
        const PathString folderName(("folder " + std::to_string(folderNo)).c_str());
        FolderPair& folder = base->addFolder(folderName, {}, folderName, {});
        for (int i = 0; i < 20; ++i)
        {
            const PathString name(("file " + std::to_string(folderNo * 20 + i) + ".dat").c_str());
            const FileAttributes older{1'700'000'000, 1000u + static_cast<uint64_t>(i), 0, false};
            const FileAttributes newer{1'700'100'000, 2000u + static_cast<uint64_t>(i), 0, false};
            switch (i % 5)
            {
                case 0: folder.addFile(name, older, name, older).setContentResult(ContentResult::equal); break;
                case 1: folder.addFileLeftOnly(name, older).setSyncDir(SyncDirection::right); break;
                case 2: folder.addFileRightOnly(name, older).setSyncDir(SyncDirection::left); break;
                case 3:
                {
                    FilePair& file = folder.addFile(name, newer, name, older);
                    file.setContentResult(ContentResult::leftNewer);
                    file.setSyncDir(SyncDirection::right);
                    break;
                }
                default: folder.addFile(name, older, name, newer).setContentResult(ContentResult::different); break;
            }
        }
    }
    return base;
}

int runMainOps(const std::vector<std::string>&)
{
    const mwbench::BenchGui gui("mainops");
    if (!gui.started())
        return 1;
    kiv::ensureShotImages();

    GlobalConfig globalCfg(makeSettingsEnvironment(getInstallDirPath(), getResourceDirPath(), getConfigDirPath(), isPortableVersion()));
    globalCfg.welcomeDialogLastVersion = programVersion;
    MainDialog& window = MainDialogOpsBench::open(globalCfg);
    kiv::pumpEvents();

    constexpr size_t rowCount = 1'000'000;
    MainDialogOpsBench::showResult(window, makeComparison(rowCount));

    double refresh = 1e9;
    double filter = 1e9;
    for (int i = 0; i < rounds; ++i)
    {
        refresh = std::min(refresh, mwbench::secondsOf([&] { MainDialogOpsBench::toggleEqualAndRefresh(window); }));
        filter = std::min(filter, mwbench::secondsOf([&] { MainDialogOpsBench::filterAlone(window); }));
    }

    std::printf("view filter alone, 1,000,000 rows (peer)             %8.2f ms (fastest of %d)\n", filter * 1e3, rounds);
    std::printf("refresh after a view filter button is toggled        %8.2f ms  %6.2fx peer (limit 1.5x)\n", refresh * 1e3, refresh / filter);

    window.Destroy();
    kiv::pumpEvents();
    return 0;
}

const mwbench::BenchCommand mainOpsCommand{
    "mainops", ": the main window's refresh after a view toggle on 1,000,000 rows against the view's filter alone", runMainOps};
}
