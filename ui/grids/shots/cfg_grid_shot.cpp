// The configuration history grid for the eye: the last session, jobs of both kinds with colours, notes,
// an overdue synchronisation in red and the log icons of each result.
#include "ui/grids/shots/grid_shot_frame.h"

#include "ui/grids/cfg_grid.h"
#include "afs/native/native.h"

#include <ctime>

namespace mrq
{
namespace
{
// The steps run in a fixed order: init comes before setSyncOverdueDays and getDataView, because
// both throw std::runtime_error on a grid without the history data. makeGridShotFrame returns just
// the grid, so the frame is found again through GetParent; the cast holds because the grid is
// created as the frame's direct child.
wxTopLevelWindow* makeCfgGridShot()
{
    kiv::ensureShotImages();
    kiv::Grid* grid = &makeGridShotFrame(L"Mirrorwright – history", {360, 250});
    cfggrid::init(*grid);
    cfggrid::setSyncOverdueDays(*grid, 7);

    const time_t now = std::time(nullptr);
    const auto job = [&](const char* path, int daysAgo, SyncResult result, std::optional<RgbColor> colour) {
        ConfigFileItem item;
        item.cfgFilePath = PathString(path);
        // A negative daysAgo stands for a job without a sync time and gives 0. Otherwise 600
        // seconds are added to the age, so 12 means twelve days and ten minutes ago, clear of the
        // day boundary. Against the limit of 7 days set above, 12 is the one age here beyond it.
        item.lastSyncTime = daysAgo < 0 ? 0 : now - daysAgo * 24 * 3600 - 600;
        // Rows with daysAgo of -1 get no log path, although a result is still assigned to them
        // below.
        if (daysAgo >= 0)
            item.logFilePath = createNativeItemPath(PathString("/home/anna/.config/Mirrorwright/Logs/run.html"));
        item.logResult = result;
        item.backColor = colour;
        return item;
    };
    ConfigView& view = cfggrid::getDataView(*grid);
    view.setItems({
        job("/home/anna/Jobs/Photos backup.mwr_batch", 0, SyncResult::finishedSuccess, RgbColor{160, 200, 255}),
        job("/home/anna/Jobs/Documents.mwr_gui", 1, SyncResult::finishedWarning, std::nullopt),
        job("/home/anna/Jobs/Music.mwr_batch", 12, SyncResult::finishedError, RgbColor{160, 200, 255}),
        job("/home/anna/Jobs/Laptop mirror.mwr_gui", 3, SyncResult::aborted, RgbColor{255, 190, 120}),
        job("/home/anna/Jobs/notes.txt", -1, SyncResult::aborted, std::nullopt),
        job(getLastRunConfigFilePath().c_str(), -1, SyncResult::aborted, std::nullopt),
    });
    view.setNotes(PathString("/home/anna/Jobs/Documents.mwr_gui"), L"Before travelling");
    grid->GetParent()->Layout();
    return static_cast<wxTopLevelWindow*>(grid->GetParent());
}

const kiv::ShotRegistration cfgGridShot{"cfggrid", makeCfgGridShot};
}
}
