// The pictures of grid cells as a disabled grid shows them (the images themselves are placed by
// kiv::drawImageAligned). GUI thread only; nothing fails: an invalid image stays as it is.
#pragma once

#include <wx/image.h>

namespace mrq
{
// The image itself on an enabled grid, its greyed form on a disabled one.
wxImage imageForGrid(const wxImage& image, bool gridEnabled);
}
