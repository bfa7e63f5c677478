// The two popups a desktop start may show before any window: the command line's help and the box of
// a start that failed (here a corrupt settings file).
#include "wx+/shots/shot_registry.h"

#include "mirrorwright/command_line.h"
#include "mirrorwright/desktop/window_route.h"
#include "wx+/popup_dialog.h"
#include "wx+/startup_error_box.h"

#include <wx/app.h>

namespace mrq
{
namespace
{
void nameTheProgram()
{
    kiv::ensureShotImages();
    if (wxTheApp)
        wxTheApp->SetAppDisplayName("Mirrorwright");
}

wxTopLevelWindow* makeCommandLineHelp()
{
    nameTheProgram();
    return new kiv::StandardPopupDialog(nullptr, kiv::DialogInfoType::info, makeCommandLineHelpCfg(getCommandLineHelp()), L"", L"", L"");
}

wxTopLevelWindow* makeStartupError()
{
    nameTheProgram();
    const std::wstring text = L"Cannot read file \"/home/anna/.config/Mirrorwright/GlobalSettings.xml\".\n\n"
                              L"XML parsing error at line 3, column 17: unexpected end of file";
    return new kiv::StandardPopupDialog(nullptr, kiv::DialogInfoType::error, kiv::makeStartupErrorCfg(text), L"", L"", L"");
}

const kiv::ShotRegistration helpShot{"command-line-help", makeCommandLineHelp};
const kiv::ShotRegistration startupErrorShot{"startup-error", makeStartupError};
}
}
