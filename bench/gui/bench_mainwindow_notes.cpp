// The main window's history reading the notes of 1,000 configuration files, against the same event
// loop idle, in the same run: the p99 of the time between two ticks of a 1 ms timer may be at most
// 2x the idle loop's, so the window stays responsive while the files are read and the notes reach the
// history grid. The loaded measure runs from the call until the last file's notes are in the grid, five
// times over.
#include "bench/bench_registry.h"
#include "bench/gui/bench_gui_start.h"

#include "base/config/job_config.h"
#include "ui/grids/cfg_grid.h"
#include "ui/main/history_notes_task.h"
#include "wx+/event_pump.h"
#include "wx+/gui_event_loop.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace std::chrono;
using kiv::PathString;

// Runs the event loop with a 1 ms timer until done() says so (asked at each tick), and gives the gaps
// between the ticks.
std::vector<double> tickGapsMs(const std::function<void()>& start, const std::function<bool()>& done)
{
    std::vector<steady_clock::time_point> ticks;
    ticks.reserve(100'000);
    wxGUIEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ticks.push_back(steady_clock::now());
        if (done())
            loop.Exit();
    });
    timer.Start(1);
    wxTheApp->CallAfter([&] {
        ticks.push_back(steady_clock::now());
        start();
    });
    loop.Run();
    timer.Stop();

    std::vector<double> gaps;
    for (size_t i = 1; i < ticks.size(); ++i)
        gaps.push_back(duration<double, std::milli>(ticks[i] - ticks[i - 1]).count());
    return gaps;
}

double percentile99(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 99 / 100)];
}

constexpr int readRounds = 5;

int runMainWindowNotes(const std::vector<std::string>& args)
{
    const mwbench::BenchGui gui("mainwindow-notes");
    if (!gui.started())
        return 1;
    const size_t fileCount = args.empty() ? 1000 : std::stoul(args[0]);

    std::string folderTemplate = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/mwbench-notes-XXXXXX";
    if (!::mkdtemp(folderTemplate.data()))
    {
        std::perror("mwbench-gui mainwindow-notes: mkdtemp");
        return 1;
    }
    const std::string folder = folderTemplate;
    std::vector<PathString> paths;
    for (size_t i = 0; i < fileCount; ++i)
    {
        mrq::MwrGuiConfig config;
        config.mainCfg.notes = L"Job " + std::to_wstring(i) + L": the photos of the family, kept for a year";
        const std::string path = folder + "/Job " + std::to_string(i) + (i % 2 ? ".mwr_gui" : ".mwr_batch");
        if (i % 2)
            mrq::writeGuiConfigFile(config, PathString(path.c_str()));
        else
            mrq::writeBatchConfigFile({.guiCfg = config}, PathString(path.c_str()));
        paths.push_back(PathString(path.c_str()));
    }

    auto* frame = new wxFrame(nullptr, wxID_ANY, L"history", wxPoint(0, 0), wxSize(400, 800));
    auto* grid = new kiv::Grid(frame);
    mrq::cfggrid::init(*grid);
    mrq::cfggrid::addAndSelect(*grid, paths, false);
    frame->Show();
    kiv::pumpEventsUntil([&] { return grid->IsShownOnScreen(); });
    kiv::pumpEventsFor(milliseconds(200));

    const steady_clock::time_point idleStart = steady_clock::now();
    const std::vector<double> idleGaps = tickGapsMs([] {}, [&] { return steady_clock::now() - idleStart > seconds(1); });

    // Several readings, each from empty notes, so that the percentile rests on enough ticks.
    mrq::ConfigView& view = mrq::cfggrid::getDataView(*grid);
    double readSeconds = 0;
    std::vector<double> loadedGaps;
    for (int round = 0; round < readRounds; ++round)
    {
        for (const PathString& path : paths)
            view.setNotes(path, L"");
        size_t notesIn = 0; // notes arrive in no fixed order: the count of paths from the start whose notes are in
        const auto allNotesIn = [&] {
            while (notesIn < paths.size() && !view.getItem(paths[notesIn]).details->notes.empty())
                ++notesIn;
            return notesIn == paths.size();
        };
        steady_clock::time_point readStart;
        kiv::AsyncGuiQueue queue(50, kiv::guiEventLoop());
        const std::vector<double> gaps = tickGapsMs(
            [&] {
                readStart = steady_clock::now();
                mrq::queueReadHistoryNotes(queue, *grid, paths);
            },
            [&] {
                if (!allNotesIn())
                    return false;
                readSeconds += duration<double>(steady_clock::now() - readStart).count();
                return true;
            });
        loadedGaps.insert(loadedGaps.end(), gaps.begin(), gaps.end());
    }
    frame->Destroy();
    kiv::pumpEvents();
    std::filesystem::remove_all(folder);

    const double idle = percentile99(idleGaps);
    const double loaded = percentile99(loadedGaps);
    std::printf("the history reading the notes of %zu configuration files, %d times, %.3f s each, ticks of a 1 ms timer\n", fileCount,
                readRounds, readSeconds / readRounds);
    std::printf("%-44s %10.3f ms  (%zu ticks, longest %.3f ms)\n", "p99 tick gap, idle loop (peer)", idle, idleGaps.size(),
                idleGaps.empty() ? 0 : *std::max_element(idleGaps.begin(), idleGaps.end()));
    std::printf("%-44s %10.3f ms  %8.3fx peer (limit 2x)  (%zu ticks, longest %.3f ms)\n", "p99 tick gap, reading the notes", loaded,
                idle > 0 ? loaded / idle : 0, loadedGaps.size(), loadedGaps.empty() ? 0 : *std::max_element(loadedGaps.begin(), loadedGaps.end()));
    return 0;
}

const mwbench::BenchCommand mainWindowNotesCommand{
    "mainwindow-notes", "[FILES]: event-loop stalls while the history reads the notes of FILES (1000) configuration files, against the idle loop",
    runMainWindowNotes};
}
