// The About box as a user opens it: logo, banner, build line, picture and the two link buttons.
#include "wx+/shots/shot_registry.h"

#include "ui/dialogs/about_dlg.h"

namespace mrq
{
namespace
{
wxTopLevelWindow* makeAboutShot()
{
    kiv::ensureShotImages();
    return new AboutDlg(nullptr);
}

const kiv::ShotRegistration aboutShot{"about", makeAboutShot};
}
}
