// Shots for the eye: every registered window rendered to a PNG, on the desktop's display or, without
// one, on a private X server of its own.
//   mwbench-gui shot NAME OUT.png [--dark]    mwbench-gui shot --list    mwbench-gui shot --all DIR [--dark]
#include "bench/bench_registry.h"

#include "kiv/headless_session.h"
#include "kiv/utf.h"
#include "wx+/color_theme.h"
#include "wx+/display_scale.h"
#include "wx+/private_display.h"
#include "wx+/shots/shot_registry.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace
{
std::string text(const std::wstring& s)
{
    return kiv::utfConvert<std::string>(s);
}

// The GUI layer for the life of the command; the private display when there is none to use.
class ShotSession
{
public:
    // The order matters: the display and the environment must be settled before wxEntryStart,
    // because GTK reads them when it starts, and the event loop can only be made once the toolkit
    // runs.
    explicit ShotSession(bool dark)
    {
        if (kiv::isHeadlessSession() || !std::getenv("DISPLAY"))
            display_ = std::make_unique<kiv::PrivateDisplay>(dark ? "Adwaita:dark" : "Adwaita");
        else
            ::setenv("GDK_BACKEND", "x11", 1); // windows are read back from the X server

        // Static, so that the arguments outlive the constructor in case the toolkit keeps pointers
        // to them. The null entry ends the array, as it does for main.
        static int argc = 1;
        static char name[] = "mwbench-gui";
        static char* argv[] = {name, nullptr};
        // wxWidgets owns the application object from here on; wxEntryCleanup deletes it.
        wxApp::SetInstance(new wxApp());
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
            throw std::runtime_error("the GUI layer does not start");
        kiv::measureDpiScaleFactor(); // as the program's start-up does
        loop_ = std::make_unique<wxEventLoop>();
        // Makes the loop the active one without running it, so that code asking for the active
        // event loop finds one while a window is rendered.
        activate_ = std::make_unique<wxEventLoopActivator>(loop_.get());
        if (dark)
            kiv::changeColorTheme(kiv::ColorTheme::dark);
        kiv::ensureSysColorsHook();
    }

    ~ShotSession()
    {
        // Undoes the constructor in reverse. The activator refers to the loop and goes before it.
        // The private display is a member, destroyed only after this body, so the X server is
        // still there during the toolkit's cleanup.
        kiv::removeSysColorsHook();
        activate_.reset();
        loop_.reset();
        wxTheApp->OnExit();
        wxEntryCleanup();
    }

private:
    std::unique_ptr<kiv::PrivateDisplay> display_;
    std::unique_ptr<wxEventLoop> loop_;
    std::unique_ptr<wxEventLoopActivator> activate_;
};

int runShot(const std::vector<std::string>& args)
{
    // The switch may stand anywhere: it is taken out first, and the rest is then judged by
    // position and count.
    const bool dark = std::find(args.begin(), args.end(), "--dark") != args.end();
    std::vector<std::string> rest;
    std::copy_if(args.begin(), args.end(), std::back_inserter(rest), [](const std::string& a) { return a != "--dark"; });

    // Needs only the registry, so the list is printed without starting the GUI layer or a display.
    if (rest.size() == 1 && rest[0] == "--list")
    {
        for (const kiv::Shot& shot : kiv::registeredShots())
            std::cout << shot.name << '\n';
        return 0;
    }
    if (rest.size() != 2)
    {
        std::cerr << "usage: mwbench-gui shot NAME OUT.png [--dark] | --list | --all DIR [--dark]\n";
        return 2;
    }
    // The jobs are settled before the session starts, so an unknown name ends with exit code 2
    // without a display being opened.
    std::vector<std::pair<kiv::Shot, std::string>> jobs;
    if (rest[0] == "--all")
    {
        std::filesystem::create_directories(rest[1]);
        // A shot named "main" goes to DIR/main.png, or with --dark to DIR/main-dark.png, so both
        // themes fit in one folder.
        for (const kiv::Shot& shot : kiv::registeredShots())
            jobs.emplace_back(shot, (std::filesystem::path(rest[1]) / (shot.name + (dark ? "-dark.png" : ".png"))).string());
    }
    else if (const kiv::Shot* shot = kiv::findShot(rest[0]))
        jobs.emplace_back(*shot, rest[1]);
    else
    {
        std::cerr << "mwbench-gui shot: no shot named \"" << rest[0] << "\" (see --list)\n";
        return 2;
    }

    try
    {
        // One session serves all jobs, and it starts inside the try so that its SysError or
        // FileError is reported too. The first such error ends the command with 1; pictures
        // already written stay.
        const ShotSession session(dark);
        for (const auto& [shot, path] : jobs)
        {
            const wxSize size = kiv::renderShot(shot, path);
            std::cout << path << "  " << size.x << "x" << size.y << '\n';
        }
    }
    catch (const kiv::SysError& e)
    {
        std::cerr << "mwbench-gui shot: " << text(e.toString()) << '\n';
        return 1;
    }
    catch (const kiv::FileError& e)
    {
        std::cerr << "mwbench-gui shot: " << text(e.toString()) << '\n';
        return 1;
    }
    return 0;
}

const mwbench::BenchCommand shotCommand{"shot", "NAME OUT.png [--dark] | --list | --all DIR [--dark]: render named windows to PNG files", runShot};
}
