// Opening the synchronisation settings dialog over 100 folder pairs (construction, with its layout pass
// at the largest state, and the first page) against building its layout alone, fastest of five each in
// the same run.
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"

#include "bench/gui/bench_gui_start.h"
#include "ui/dialogs/config_dialog.h"
#include "wx+/event_pump.h"
#include "wx+/image_resources.h"
#include "wx+/shots/shot_registry.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// Returns seconds. The minimum is taken because other load on the machine can only lengthen a
// round. open must return a new window each time, since each one is destroyed here.
double fastestOfFive(const std::function<wxWindow*()>& open)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i)
    {
        // Declared outside the timed lambda so that the window can be destroyed after the clock
        // has stopped.
        wxWindow* window = nullptr;
        best = std::min(best, mwbench::secondsOf([&] {
                            window = open();
                            window->Layout();
                        }));
        window->Destroy();
        // Destroy() defers the deletion of a top-level window to the event loop; pumping events
        // here gets rid of it before the next round is timed.
        kiv::pumpEvents();
    }
    return best;
}

int runConfigDialog(const std::vector<std::string>&)
{
    mwbench::BenchGui gui("configdlg");
    if (!gui.started())
        return 1;
    // Called ahead of both measurements, so that its cost falls into neither.
    kiv::ensureShotImages();

    mrq::GlobalPairConfig global;
    std::vector<mrq::LocalPairConfig> pairs(100);
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        pairs[i].folderPhraseLeft = kiv::PathString(("/home/anna/Projects/Folder" + std::to_string(i)).c_str());
        pairs[i].folderPhraseRight = kiv::PathString(("/media/backup/Projects/Folder" + std::to_string(i)).c_str());
    }
    mrq::FilterConfig defaultFilter;
    // These lists and values start empty and are handed to all five dialogs in turn, so they live
    // outside the lambda.
    std::vector<kiv::PathString> versioningHistory, logHistory, emailHistory, commandHistory;
    kiv::PathString versioningLast, logLast, keyFileLast;

    const double dialog = fastestOfFive([&] {
        return new mrq::ConfigDialog(nullptr, mrq::SyncConfigPanel::comparison, -1, true, global, pairs, defaultFilter, versioningHistory,
                                     versioningLast, logHistory, logLast, kiv::PathString("/home/anna/Logs"), 20, keyFileLast, emailHistory, 20,
                                     commandHistory, 20);
    });
    // The same helper times the bare layout class, so both figures include one Layout() call and
    // neither window is shown.
    const double layout = fastestOfFive([] { return new mrq::ConfigDlgGenerated(nullptr); });

    std::printf("settings dialog, 100 pairs  %8.2f ms (fastest of 5)\n", dialog * 1e3);
    std::printf("its layout alone            %8.2f ms (fastest of 5)\n", layout * 1e3);
    // 30 ms against 15 ms prints 2.00. The limit is for the reader: the command returns 0 whatever
    // the ratio.
    std::printf("ratio                       %8.2f (limit 3.00)\n", dialog / layout);
    return 0;
}

const mwbench::BenchCommand configDialogCommand{"configdlg", ": the settings dialog over 100 folder pairs against its layout alone", runConfigDialog};
}
