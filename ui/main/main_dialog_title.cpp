// The window title and the save state of the New and Save commands, after every change that may alter
// the configuration.
#include "ui/main/main_dialog.h"

#include "kiv/dpi_scale.h"
#include "kiv/sys_info.h"
#include "kiv/utf.h"
#include "ui/main/main_utilities.h"
#include "ui/view/window_title_rules.h"
#include "wx+/buttons.h"
#include "wx+/image_resources.h"

namespace mrq
{
namespace
{
// The images are rebuilt only when the state changes (or none is set yet): the title is refreshed after
// every change of the window.
void showCommandState(wxBitmapButton& button, wxMenuItem& menuItem, std::string_view imageName, bool enable)
{
    if (button.IsEnabled() == enable && button.GetBitmapLabel().IsOk())
        return;
    const wxImage& image = kiv::loadImage(imageName);
    kiv::setButtonImage(button, enable ? image : makeInactiveImage(image), kiv::dipToPixels(3));
    button.Enable(enable);
    menuItem.Enable(enable);
}
}

void MainDialog::updateWindowTitle()
{
    const SaveState state = getSaveState(getCurrentGuiConfig(), lastSavedConfig, globalConfig.defaultFilter, activeConfigFiles, lastRunConfigPath);
    showCommandState(*newConfigButton, *newItem, "cfg_new", !state.isDefault);
    showCommandState(*saveConfigButton, *saveItem, "cfg_save", state.maySave);

    SetTitle(makeWindowTitle(state, getJobNames(), kiv::queryProcessElevation()));
    OSXSetModified(!state.unchanged);
    SetRepresentedFilename(state.singleFile ? kiv::utfConvert<std::wstring>(state.singleFile->view()) : std::wstring());
}
}
