// Nightwatcher's window with three folders, an idle time and a command, and the status window that
// stands in for the notification-area icon while it waits for a missing folder.
#include "wx+/shots/shot_registry.h"

#include "monitor/window/main_dialog.h"
#include "monitor/window/tray_icon.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"

#include <cstdlib>

namespace nwt
{
namespace
{
// The window saves its last run when it goes: into the temporary folder, never the user's settings.
PathString shotLastRunPath()
{
    const char* tmp = std::getenv("TMPDIR");
    return PathString(std::string(tmp && *tmp ? tmp : "/tmp") + "/Nightwatcher shot LastRun.mwr_real");
}

wxTopLevelWindow* makeMainWindowShot()
{
    kiv::ensureShotImages();
    auto* dialog = new MainDialog(PathString(), shotLastRunPath());
    dialog->setConfiguration({{PathString("/home/kim/Documents"), PathString("/home/kim/Pictures"), PathString("[USB Stick]/Backup")},
                              PathString("\"/opt/Mirrorwright/Mirrorwright\" \"/home/kim/Weekly.mwr_batch\""),
                              10});
    dialog->setLastUsedConfig(PathString("/home/kim/Weekly.mwr_real"));
    return dialog;
}

wxTopLevelWindow* makeStatusWindowShot()
{
    kiv::ensureShotImages();
    auto* window = new TrayStatusWindow([](TrayRequest) {});
    window->show(kiv::toGreyScale(kiv::loadImage("start_nwt", kiv::scaleByDpi(16))),
                 trayToolTip(L"Weekly", trayStatusText(TrayMode::waiting, PathString("/media/kim/USB Stick"))), TrayMode::waiting);
    return window;
}

const kiv::ShotRegistration mainWindowShot{"nightwatcher-window", makeMainWindowShot};
const kiv::ShotRegistration statusWindowShot{"nightwatcher-status-window", makeStatusWindowShot};
}
}
