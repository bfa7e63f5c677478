// mwbench-gui startup [nightwatcher] [BUILD]: Mirrorwright started from a temporary installation, with
// an empty configuration (a new home and XDG folders for every start), to its main window's first
// idle, against a minimal wxGTK program that shows one frame, measured the same way on the same
// private X server (at most 3x): fastest and median of nine alternating starts each. "nightwatcher" measures
// Nightwatcher's start instead, from an installation made the same way. BUILD: the build folder whose
// Bin/ and Resources/ are installed (this benchmark's own by default).
#include "bench/bench_registry.h"

#include "bench/gui/bench_installation.h"
#include "bench/gui/bench_startup_window.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"
#include "wx+/private_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int rounds = 9;

mwbench::ProgramLaunch makeLaunch(const fs::path& program, const fs::path& runFolder)
{
    mwbench::ProgramLaunch launch;
    launch.argv = {program.string()};
    launch.environment = mwbench::TempInstallation::freshUserEnvironment(runFolder);
    // as the private display set them for this process
    for (const char* name : {"DISPLAY", "GDK_BACKEND", "GTK_THEME", "GTK_OVERLAY_SCROLLING", "GSETTINGS_BACKEND", "NO_AT_BRIDGE"})
        if (const char* value = std::getenv(name))
            launch.environment.push_back(std::string(name) + '=' + value);
    launch.workingFolder = runFolder.string();
    launch.outputFile = (runFolder / "output.txt").string();
    return launch;
}

int runStartup(const std::vector<std::string>& args)
{
    const bool nightwatcher = !args.empty() && args[0] == "nightwatcher";
    const size_t buildArg = nightwatcher ? 1 : 0;
    if (args.size() > buildArg + 1)
    {
        std::fprintf(stderr, "usage: mwbench-gui startup [nightwatcher] [BUILD]\n");
        return 2;
    }
    const fs::path buildFolder = args.size() > buildArg ? fs::path(args[buildArg]) : fs::path(MW_BENCH_BUILD_DIR);
    const char* const label = nightwatcher ? "Nightwatcher" : "Mirrorwright";

    std::optional<kiv::PrivateDisplay> display;
    try
    {
        display.emplace("Adwaita");
    }
    catch (const kiv::SysError& e)
    {
        std::fprintf(stderr, "mwbench-gui startup: no display: %s\n", kiv::utfConvert<std::string>(e.toString()).c_str());
        return 1;
    }
    const mwbench::TempInstallation installation(nightwatcher ? "Nightwatcher_x64" : "Mirrorwright_x64", buildFolder);
    mwbench::StartWatch watch(display->displayName());

    std::vector<double> peer;
    std::vector<double> product;
    std::string productWindow;
    int runNo = 0;
    const auto measure = [&](const fs::path& executable)
    {
        const mwbench::ProgramLaunch launch = makeLaunch(executable, installation.folder() / ("run" + std::to_string(++runNo)));
        try
        {
            return watch.measureFirstIdle(launch);
        }
        catch (const std::runtime_error& e)
        {
            throw std::runtime_error(std::string(e.what()) + "; its output:\n" + mwbench::tailOfFile(launch.outputFile));
        }
    };
    for (int i = 0; i < rounds; ++i)
    {
        peer.push_back(measure(MW_PEER_FRAME_PATH).seconds);
        const mwbench::StartWatch::FirstIdle started = measure(installation.program());
        product.push_back(started.seconds);
        productWindow = started.windowTitle;
    }
    std::sort(peer.begin(), peer.end());
    std::sort(product.begin(), product.end());
    // The median beside the fastest: on a busy machine the fastest start is the one least disturbed,
    // the median the one a user sees.
    const double peerMedian = peer[rounds / 2];
    const double productMedian = product[rounds / 2];

    std::printf("minimal wxGTK frame program to its first idle (peer)   %8.2f ms (fastest of %d), median %8.2f ms\n", peer[0] * 1e3, rounds,
                peerMedian * 1e3);
    std::printf("%-12s from an installation to its first idle   %8.2f ms  %6.2fx peer (limit 3x), median %8.2f ms  %6.2fx peer\n", label,
                product[0] * 1e3, product[0] / peer[0], productMedian * 1e3, productMedian / peerMedian);
    std::printf("  the window: \"%s\"\n", productWindow.c_str());
    return 0;
}

const mwbench::BenchCommand startupCommand{
    "startup", "[nightwatcher] [BUILD]: the start from a temporary installation to the main window's first idle against a minimal wxGTK frame program's",
    runStartup};
}
