// Small free functions that the main window's code shares: the caption colours of inactive panes, the
// composed images of the configuration and view-type buttons, the inactive look of the configuration
// buttons, button tooltips that name their shortcut and the re-insertion of menu items with images. The rules that need no widget (filter
// summary, item macros, dropped configuration files, the default configuration with a filter, the
// null filter) and the program's icon bundle come with this header. GUI thread only; nothing fails
// (an image missing from the archive gives an empty part).
//
//   setButtonTooltip(button, "Start &comparison", "F5") => tooltip "Start comparison (F5)"
//   setButtonTooltip(button, "&Save\tCtrl+S", "")       => tooltip "Save"
#pragma once

#include "ui/progress/app_icon.h"
#include "ui/view/global_pair_config.h"
#include "ui/view/main_utility_rules.h"

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/window.h>

#include <string_view>

namespace mrq
{
// Inactive pane captions, light or dark as the program's appearance is; the text keeps 4.5:1 on
// both ends of the bar's gradient.
wxColour getCaptionTextColour();
wxColour getCaptionColour();
wxColour getCaptionGradientColour();

// "cfg_save" a little smaller at the bottom left, the named image over its top right.
wxImage makeSaveAsImage(std::string_view imageName);
// The named image (mirrored in a right-to-left layout) centred below the text image.
wxImage makeViewTypeImage(const wxImage& textImage, std::string_view imageName);

// The picture of a button with nothing to do, or switched off: grey, faded toward the button face,
// transparency kept. The light theme lightens it (a colour byte below 176 gains 80, any other becomes
// 255); the dark one darkens it the same way (a byte above 80 loses 80, any other becomes 0), else the
// switched-off picture would stand out more than the switched-on one. The first form follows the theme.
wxImage makeInactiveImage(const wxImage& image);
wxImage makeInactiveImage(const wxImage& image, bool darkTheme);

// The label without mnemonics and accelerator, then " (shortcut)" unless the shortcut is empty.
void setButtonTooltip(wxWindow& button, const wxString& label, const wxString& shortcut);

// Items carrying an image are removed and inserted again at their place (the toolkit of some systems
// shows an image set on an existing item only then).
void reinsertMenuItemsWithImages(wxMenu& menu);
}
