/*
 * Brings up the GUI toolkit for a benchmark in the constructor, on a private display when the
 * session is headless, and shuts it down in the destructor.
 */
#include "bench/gui/bench_gui_start.h"

#include "kiv/headless_session.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

namespace mwbench
{
BenchGui::BenchGui(const char* command)
{
    if (kiv::isHeadlessSession())
        try
        {
            display_ = std::make_unique<kiv::PrivateDisplay>("Adwaita");
        }
        catch (const kiv::SysError& e)
        {
            std::fprintf(stderr, "mwbench-gui %s: no display: %s\n", command, kiv::utfConvert<std::string>(e.toString()).c_str());
            return;
        }
    static int argc = 1;
    static char name[] = "mwbench-gui";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp());
    started_ = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    if (!started_)
        std::fprintf(stderr, "mwbench-gui %s: the GUI layer does not start\n", command);
}

BenchGui::~BenchGui()
{
    // Runs before display_ is destroyed as a member, so the toolkit closes while its private
    // display still exists.
    if (started_)
        wxEntryCleanup();
}
}
