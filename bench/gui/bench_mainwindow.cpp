// Opening the main window with a history of 1,000 configurations and 100 folder pairs against opening
// it with the defaults (at most 3x), and showing 100 pairs a second time, from the pool of panels the
// first time left, against the first time (at most 0.5x): fastest of five each, in the same run. The
// rows out of view get their controls when scrolled to: a jump to the last row is shown too. The
// stalls of the event loop while the history reads its files' notes are mwbench-gui mainwindow-notes.
// The measured windows neither read nor write the configuration folder.
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"

#include "bench/gui/bench_gui_start.h"
#include "base/config/program_folders.h"
#include "ui/main/main_dialog.h"
#include "ui/main/folder_pair.h"
#include "base/build_info.h"
#include "wx+/event_pump.h"
#include "wx+/shots/shot_registry.h"

#include <wx/toplevel.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace mrq
{
struct MainDialogBenchAccess
{
    static MainDialog& newest()
    {
        MainDialog* newest = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* mainDlg = dynamic_cast<MainDialog*>(window); mainDlg && !mainDlg->IsBeingDeleted())
                newest = mainDlg;
        return *newest;
    }

    // Before any event runs: no start-up task reads the error logs or checks for updates, nothing is
    // saved at the end.
    static MainDialog& leaveConfigFolderAlone(MainDialog& window)
    {
        window.operationInProgress = true;
        window.sessionFilesSaved = true;
        window.Unbind(wxEVT_IDLE, &MainDialog::onStartupUpdateCheck, &window);
        return window;
    }

    static void setConfig(MainDialog& window, const MwrGuiConfig& cfg) { window.setConfig(cfg, {}); }

    // As the scroll bar's thumb dragged to the end; returns once the last row has its controls.
    static bool scrollPairsToTheEnd(MainDialog& window)
    {
        wxScrollWinEvent toEnd(wxEVT_SCROLLWIN_BOTTOM, 0, wxVERTICAL);
        toEnd.SetEventObject(window.extraPairsScrollPanel);
        window.extraPairsScrollPanel->GetEventHandler()->ProcessEvent(toEnd);
        return kiv::pumpEventsUntil([&] { return window.additionalFolderPairs.back()->hasControls(); });
    }
};
}

namespace
{
using mrq::MainDialog;
using mrq::MainDialogBenchAccess;

constexpr int rounds = 5;

MainDialog& open(const mrq::MwrGuiConfig& cfg, const mrq::GlobalConfig& globalCfg)
{
    MainDialog::create(cfg, {}, globalCfg, kiv::PathString(), false);
    return MainDialogBenchAccess::leaveConfigFolderAlone(MainDialogBenchAccess::newest());
}

void close(MainDialog& window)
{
    window.Destroy();
    kiv::pumpEvents();
}

double fastestOpen(const mrq::MwrGuiConfig& cfg, const mrq::GlobalConfig& globalCfg)
{
    double best = 1e9;
    for (int i = 0; i < rounds; ++i)
    {
        MainDialog* window = nullptr;
        best = std::min(best, mwbench::secondsOf([&] { window = &open(cfg, globalCfg); }));
        close(*window);
    }
    return best;
}

int runMainWindow(const std::vector<std::string>&)
{
    const mwbench::BenchGui gui("mainwindow");
    if (!gui.started())
        return 1;
    kiv::ensureShotImages();

    mrq::GlobalConfig defaults(mrq::makeSettingsEnvironment(mrq::getInstallDirPath(), mrq::getResourceDirPath(), mrq::getConfigDirPath(),
                                                            mrq::isPortableVersion()));
    defaults.welcomeDialogLastVersion = mrq::getVersionTextUtf8();

    mrq::GlobalConfig largeHistory = defaults;
    for (int i = 0; i < 1000; ++i)
    {
        mrq::ConfigFileItem item;
        const std::string path = "/home/anna/Jobs/Job " + std::to_string(i) + (i % 2 ? ".mwr_gui" : ".mwr_batch");
        item.cfgFilePath = kiv::PathString(path.c_str());
        largeHistory.mainDlg.cfgHistory.push_back(item);
    }
    mrq::MwrGuiConfig manyPairs;
    const auto pair = [](int i)
    {
        mrq::LocalPairConfig lp;
        lp.folderPhraseLeft = kiv::PathString(("/home/anna/Projects/Folder" + std::to_string(i)).c_str());
        lp.folderPhraseRight = kiv::PathString(("/media/backup/Projects/Folder" + std::to_string(i)).c_str());
        return lp;
    };
    manyPairs.mainCfg.firstPair = pair(0);
    for (int i = 1; i < 100; ++i)
        manyPairs.mainCfg.additionalPairs.push_back(pair(i));

    const double openDefaults = fastestOpen(mrq::MwrGuiConfig(), defaults);
    const double openLarge = fastestOpen(manyPairs, largeHistory);

    double scrollToEnd = 1e9;
    for (int i = 0; i < rounds; ++i)
    {
        MainDialog& window = open(manyPairs, largeHistory);
        kiv::pumpEvents(); // the rows the shown pane has room for
        bool made = false;
        scrollToEnd = std::min(scrollToEnd, mwbench::secondsOf([&] { made = MainDialogBenchAccess::scrollPairsToTheEnd(window); }));
        close(window);
        if (!made)
        {
            std::fprintf(stderr, "mwbench-gui mainwindow: the last folder pair got no controls when scrolled to\n");
            return 1;
        }
    }

    double firstShow = 1e9;
    double secondShow = 1e9;
    for (int i = 0; i < rounds; ++i)
    {
        MainDialog& window = open(mrq::MwrGuiConfig(), defaults);
        firstShow = std::min(firstShow, mwbench::secondsOf([&] { MainDialogBenchAccess::setConfig(window, manyPairs); }));
        MainDialogBenchAccess::setConfig(window, mrq::MwrGuiConfig()); // the panels go to the pool
        secondShow = std::min(secondShow, mwbench::secondsOf([&] { MainDialogBenchAccess::setConfig(window, manyPairs); }));
        close(window);
    }

    std::printf("open with the defaults (peer)                      %8.2f ms (fastest of %d)\n", openDefaults * 1e3, rounds);
    std::printf("open with 1,000 history entries and 100 pairs      %8.2f ms  %6.2fx peer (limit 3x)\n", openLarge * 1e3,
                openLarge / openDefaults);
    std::printf("  then a jump to the last pair, its rows made      %8.2f ms (fastest of %d)\n", scrollToEnd * 1e3, rounds);
    std::printf("show 100 pairs, new panels (peer)                  %8.2f ms (fastest of %d)\n", firstShow * 1e3, rounds);
    std::printf("show 100 pairs again, panels from the pool         %8.2f ms  %6.2fx peer (limit 0.5x)\n", secondShow * 1e3,
                secondShow / firstShow);
    return 0;
}

const mwbench::BenchCommand mainWindowCommand{
    "mainwindow", ": opening the main window with 1,000 history entries and 100 pairs against the defaults, and 100 pairs from the panel pool",
    runMainWindow};
}
