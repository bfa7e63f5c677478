// The picture of a configuration button (New, Save) while it has nothing to do: a light grey copy, so
// that the button reads as idle without looking disabled. Pure image arithmetic; nothing fails.
//
//   (0, 0, 0) => (80, 80, 80)      (30, 90, 150) => (170, 170, 170)      (200, 200, 200) => (255, 255, 255)
#pragma once

#include <wx/image.h>

namespace mrq
{
// Grey with a third of red, green and blue each; then every byte below 176 is raised by 80, every
// other one becomes 255. Alpha stays.
wxImage makeInactiveImage(const wxImage& image);
}
