// Building and destroying each window layout against a top-level window of its kind (dialog or frame)
// with as many plain panels as the layout has windows, measured in the same run: the cost of the
// layouts' own controls, sizers and texts over the toolkit's bare cost of creating that many windows.
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"

#include "bench/gui/bench_gui_start.h"
#include "ui/layouts/about_layout.h"
#include "ui/layouts/batch_job_layout.h"
#include "ui/layouts/cloud_setup_layout.h"
#include "ui/layouts/compare_progress_layout.h"
#include "ui/layouts/config_dialog_layout.h"
#include "ui/layouts/copy_to_layout.h"
#include "ui/layouts/delete_layout.h"
#include "ui/layouts/download_progress_layout.h"
#include "ui/layouts/highlight_layout.h"
#include "ui/layouts/log_panel_layout.h"
#include "ui/layouts/main_dialog_layout.h"
#include "ui/layouts/options_layout.h"
#include "ui/layouts/password_prompt_layout.h"
#include "ui/layouts/rename_layout.h"
#include "ui/layouts/sync_confirmation_layout.h"
#include "ui/layouts/sync_progress_layout.h"
#include "ui/layouts/time_span_layout.h"
#include "wx+/event_pump.h"

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
struct LayoutCase
{
    const char* name;
    // A new top-level window holding the layout.
    std::function<wxWindow*(wxWindow* host)> build;
};

size_t countWindows(const wxWindow& window)
{
    size_t count = 1;
    for (const wxWindow* child : window.GetChildren())
        count += countWindows(*child);
    return count;
}

void destroyNow(wxWindow* window)
{
    window->Destroy();
    kiv::pumpEvents(); // the toolkit frees top-level windows when idle
}

// The settings dialog builds all three of its notebook pages in its constructor.
LayoutCase configDialogCase()
{
    return {"ConfigDlgGenerated", [](wxWindow*) -> wxWindow* { return new mrq::ConfigDlgGenerated(nullptr); }};
}

// Builds and destroys the layout, then a top-level window from makePeer holding as many plain
// panels as the layout has windows, and prints both times and their ratio.
void measureAgainstPanels(const LayoutCase& layoutCase, const std::function<wxWindow*()>& makePeer, int rounds)
{
    destroyNow(layoutCase.build(nullptr)); // fonts, themes, caches
    wxWindow* probe = layoutCase.build(nullptr);
    const size_t windows = countWindows(*probe);
    destroyNow(probe);

    const double layoutSeconds = mwbench::secondsOf([&] {
        for (int r = 0; r < rounds; ++r)
            destroyNow(layoutCase.build(nullptr));
    });
    const double panelSeconds = mwbench::secondsOf([&] {
        for (int r = 0; r < rounds; ++r)
        {
            wxWindow* peer = makePeer();
            for (size_t i = 1; i < windows; ++i)
                new wxPanel(peer);
            destroyNow(peer);
        }
    });
    std::printf("%-30s %8zu %14.2f %14.2f %7.2fx\n", layoutCase.name, windows, layoutSeconds * 1e3 / rounds, panelSeconds * 1e3 / rounds,
                layoutSeconds / panelSeconds);
}

// The main window is a frame: its peer is a frame too.
void measureMainWindow(int rounds)
{
    const LayoutCase mainWindow{"MainDialogGenerated", [](wxWindow*) -> wxWindow* { return new mrq::MainDialogGenerated(nullptr); }};
    measureAgainstPanels(mainWindow, [] { return new wxFrame(nullptr, wxID_ANY, "peer"); }, rounds);
}

int runLayouts(const std::vector<std::string>& args)
{
    const int rounds = args.empty() ? 20 : std::stoi(args[0]);
    const mwbench::BenchGui gui("layouts");
    if (!gui.started())
        return 1;

    const auto inDialog = [](auto make) {
        return [make](wxWindow*) -> wxWindow* {
            auto* dialog = new wxDialog(nullptr, wxID_ANY, "host");
            make(dialog);
            return dialog;
        };
    };
    const std::vector<LayoutCase> cases = {
        {"CompareProgressDlgGenerated", inDialog([](wxWindow* host) { new mrq::CompareProgressDlgGenerated(host); })},
        {"SyncProgressPanelGenerated", inDialog([](wxWindow* host) { new mrq::SyncProgressPanelGenerated(host); })},
        {"LogPanelGenerated", inDialog([](wxWindow* host) { new mrq::LogPanelGenerated(host); })},
        {"SyncConfirmationDlgGenerated", [](wxWindow*) -> wxWindow* { return new mrq::SyncConfirmationDlgGenerated(nullptr); }},
        {"OptionsDlgGenerated", [](wxWindow*) -> wxWindow* { return new mrq::OptionsDlgGenerated(nullptr); }},
        {"CloudSetupDlgGenerated", [](wxWindow*) -> wxWindow* { return new mrq::CloudSetupDlgGenerated(nullptr); }},
        {"BatchDlgGenerated", [](wxWindow*) -> wxWindow* { return new mrq::BatchDlgGenerated(nullptr); }},
        {"DeleteDlgGenerated", [](wxWindow*) -> wxWindow* { return new mrq::DeleteDlgGenerated(nullptr); }},
        {"CopyToDlgGenerated", [](wxWindow*) -> wxWindow* { return new mrq::CopyToDlgGenerated(nullptr); }},
        {"RenameDlgGenerated", [](wxWindow*) -> wxWindow* { return new mrq::RenameDlgGenerated(nullptr); }},
        {"PasswordPromptDlgGenerated", [](wxWindow*) -> wxWindow* { return new mrq::PasswordPromptDlgGenerated(nullptr); }},
        {"SelectTimespanDlgGenerated", [](wxWindow*) -> wxWindow* { return new mrq::SelectTimespanDlgGenerated(nullptr); }},
        {"CfgHighlightDlgGenerated", [](wxWindow*) -> wxWindow* { return new mrq::CfgHighlightDlgGenerated(nullptr); }},
        {"DownloadProgressDlgGenerated", [](wxWindow*) -> wxWindow* { return new mrq::DownloadProgressDlgGenerated(nullptr); }},
        {"AboutDlgGenerated", [](wxWindow*) -> wxWindow* { return new mrq::AboutDlgGenerated(nullptr); }},
        configDialogCase(),
    };

    std::printf("%d builds and destructions of each layout, against a dialog with as many plain panels\n", rounds);
    std::printf("%-30s %8s %14s %14s %8s\n", "layout", "windows", "layout ms", "panels ms", "ratio");
    const auto dialogPeer = [] { return new wxDialog(nullptr, wxID_ANY, "peer"); };
    for (const LayoutCase& layoutCase : cases)
        measureAgainstPanels(layoutCase, dialogPeer, rounds);
    measureMainWindow(rounds);
    return 0;
}

const mwbench::BenchCommand layoutsCommand{"layouts", "[ROUNDS]: building each window layout against as many plain panels", runLayouts};
}
