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
    // The built picture, wherever the program showing the shot lies.
    return new AboutDlg(nullptr, PathString(MW_SHOT_RESOURCE_DIR "/Animal.dat"));
}

const kiv::ShotRegistration aboutShot{"about", makeAboutShot};
}
}
