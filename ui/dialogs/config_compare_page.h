// The pictures of the settings dialog's variant buttons (comparison and synchronisation variants,
// deletion handling): caption and icon on a common canvas, the active one on the chosen plate, the
// inactive one with a grey icon; right to left the icon is mirrored. A button tells the active face's
// icon on its plate as the picture it shows (wx+/shown_pictures.h). GUI thread only; nothing fails.
#pragma once

#include "wx+/buttons.h"

#include <string>
#include <utility>
#include <vector>

namespace mrq
{
// iconBeforeCaption: the icon stands before the caption in reading direction (the comparison and
// deletion buttons), else after it (the synchronisation variants).
void setVariantButtonImages(const std::vector<std::pair<kiv::ToggleButton*, std::string>>& buttons, bool iconBeforeCaption);

// The system's recycle bin from the icon theme, else the image archive's "delete_recycler".
wxImage getTrashImage(int height);
// Whether getTrashImage gives the icon theme's picture: the desktop's, not the program's own.
bool isDesktopTrash();
}
