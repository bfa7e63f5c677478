// mwbench-gui startup [nightwatcher]: Mirrorwright started from a temporary installation, with an
// empty configuration (a new home and XDG folders for every start), to its main window's first idle,
// against a minimal wxGTK program that shows one frame, measured the same way on the same private X
// server (at most 3x): fastest of five alternating starts each. "nightwatcher" measures Nightwatcher's
// start instead, from an installation made the same way.
#include "bench/bench_registry.h"

#include "bench/gui/bench_startup_window.h"
#include "kiv/file_access.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"
#include "wx+/private_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int rounds = 5;

class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = std::string(kiv::getTempFolderPath().view()) + "/mwbench-startup-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create " + pattern);
        path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The layout of an installed copy: the program in Bin/, Resources/ beside it and the Uninstall marker,
// so that its configuration goes below XDG_CONFIG_HOME and the build tree is never written.
fs::path makeInstallation(const fs::path& folder, const std::string& programName)
{
    fs::create_directories(folder / "Bin");
    const fs::path program = fs::path(MW_BUILD_BIN_DIR) / programName;
    if (!fs::exists(program))
        throw std::runtime_error(program.string() + " is not built");
    std::error_code ec;
    fs::create_hard_link(program, folder / "Bin" / programName, ec);
    if (ec) // another file system
        fs::copy_file(program, folder / "Bin" / programName);
    fs::create_directory_symlink(MW_BUILD_RESOURCES_DIR, folder / "Resources");
    std::FILE* marker = std::fopen((folder / "Uninstall").c_str(), "w");
    if (!marker)
        throw std::runtime_error("cannot write " + (folder / "Uninstall").string());
    std::fclose(marker);
    return folder / "Bin" / programName;
}

// A user who never ran anything: the display's variables and folders of its own, no session or system
// bus (nothing is started on demand, the machine's services are not reached).
mwbench::StartWatch::Launch makeLaunch(const fs::path& program, const fs::path& runFolder)
{
    for (const char* folder : {"home", "cfg", "data", "cache", "tmp"})
        fs::create_directories(runFolder / folder);
    mwbench::StartWatch::Launch launch;
    launch.argv = {program.string()};
    launch.environment = {
        "PATH=/usr/local/bin:/usr/bin:/bin",
        "LANG=C.UTF-8",
        "HOME=" + (runFolder / "home").string(),
        "XDG_CONFIG_HOME=" + (runFolder / "cfg").string(),
        "XDG_DATA_HOME=" + (runFolder / "data").string(),
        "XDG_CACHE_HOME=" + (runFolder / "cache").string(),
        "XDG_RUNTIME_DIR=" + (runFolder / "tmp").string(),
        "TMPDIR=" + (runFolder / "tmp").string(),
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (runFolder / "no-session-bus").string(),
        "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (runFolder / "no-system-bus").string(),
    };
    // as the private display set them for this process
    for (const char* name : {"DISPLAY", "GDK_BACKEND", "GTK_THEME", "GTK_OVERLAY_SCROLLING", "GSETTINGS_BACKEND", "NO_AT_BRIDGE"})
        if (const char* value = std::getenv(name))
            launch.environment.push_back(std::string(name) + '=' + value);
    launch.workingFolder = runFolder.string();
    launch.outputFile = (runFolder / "output.txt").string();
    return launch;
}

std::string tailOf(const std::string& filePath)
{
    std::string text;
    if (std::FILE* file = std::fopen(filePath.c_str(), "r"))
    {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

int runStartup(const std::vector<std::string>& args)
{
    const bool nightwatcher = !args.empty() && args[0] == "nightwatcher";
    if (!args.empty() && !nightwatcher)
    {
        std::fprintf(stderr, "usage: mwbench-gui startup [nightwatcher]\n");
        return 2;
    }
    const std::string programName = nightwatcher ? "Nightwatcher_x64" : "Mirrorwright_x64";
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
    const TempFolder tmp;
    const fs::path program = makeInstallation(tmp.path() / "install", programName);
    mwbench::StartWatch watch(display->displayName());

    double peer = 1e9;
    double product = 1e9;
    int runNo = 0;
    const auto measure = [&](const fs::path& executable)
    {
        const fs::path runFolder = tmp.path() / ("run" + std::to_string(++runNo));
        const mwbench::StartWatch::Launch launch = makeLaunch(executable, runFolder);
        try
        {
            return watch.secondsToFirstIdle(launch);
        }
        catch (const std::runtime_error& e)
        {
            throw std::runtime_error(std::string(e.what()) + "; its output:\n" + tailOf(launch.outputFile));
        }
    };
    for (int i = 0; i < rounds; ++i)
    {
        peer = std::min(peer, measure(MW_PEER_FRAME_PATH));
        product = std::min(product, measure(program));
    }

    std::printf("minimal wxGTK frame program to its first idle (peer)   %8.2f ms (fastest of %d)\n", peer * 1e3, rounds);
    std::printf("%-12s from an installation to its first idle   %8.2f ms  %6.2fx peer (limit 3x)\n", label, product * 1e3, product / peer);
    return 0;
}

const mwbench::BenchCommand startupCommand{
    "startup", "[nightwatcher]: the start from a temporary installation to the main window's first idle against a minimal wxGTK frame program's",
    runStartup};
}
