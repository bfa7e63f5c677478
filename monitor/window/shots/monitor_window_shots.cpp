// Nightwatcher's window with three folders, an idle time and a command, the status window that stands
// in for the notification-area icon while it waits for a missing folder, and its two popups: About, and
// the error of a command that failed.
#include "wx+/shots/shot_registry.h"

#include "monitor/window/about_text.h"
#include "monitor/window/main_dialog.h"
#include "monitor/window/tray_icon.h"
#include "wx+/color_theme.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/popup_dialog.h"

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

// As the window's Help menu and the watching loop show them.
wxTopLevelWindow* makeAboutShot()
{
    kiv::ensureShotImages();
    return new kiv::StandardPopupDialog(nullptr, kiv::DialogInfoType::info, kiv::PopupDialogCfg().setTitle(L"About").setMainText(aboutMainText()),
                                        L"", L"", L"", kiv::PopupImages().setIconImage(kiv::loadImage(aboutImageName(kiv::isDarkAppearance()))));
}

wxTopLevelWindow* makeCommandErrorShot()
{
    kiv::ensureShotImages();
    return new kiv::StandardPopupDialog(
        nullptr, kiv::DialogInfoType::error,
        kiv::PopupDialogCfg().setMainText(L"Command \"/opt/Mirrorwright/Mirrorwright\" \"/home/kim/Weekly.mwr_batch\" failed.\n\nExit code 1"), L"",
        L"", L"");
}

const kiv::ShotRegistration mainWindowShot{"nightwatcher-window", makeMainWindowShot};
const kiv::ShotRegistration statusWindowShot{"nightwatcher-status-window", makeStatusWindowShot};
const kiv::ShotRegistration aboutShot{"nightwatcher-about", makeAboutShot};
const kiv::ShotRegistration commandErrorShot{"nightwatcher-command-error", makeCommandErrorShot};
}
}
