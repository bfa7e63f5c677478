// The display scale measured from the desktop, made the process's scale (kiv/dpi_scale.h) by the window
// start-up once the GUI layer runs: the font resolution over 96 (Xft.dpi, the desktop's text scaling).
// GDK's integer window scale (GDK_SCALE) is left out: GDK already counts a window's pixels in units of
// it, so a factor taken from it would enlarge every size a second time. Without a display the scale
// stays as it was (1.0 for batch runs). Nothing fails.
//
//   Xft.dpi 144 => 1.5       GDK_SCALE=2, Xft.dpi 96 => 1.0       no display => unchanged
#pragma once

namespace kiv
{
void measureDpiScaleFactor();
}
