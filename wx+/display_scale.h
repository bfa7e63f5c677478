// The display scale measured from the desktop, made the process's scale (kiv/dpi.h) by the window
// start-up once the GUI layer runs: GDK's window scale of the primary monitor (GDK_SCALE, the
// desktop's integer scaling) times the font resolution over 96 (Xft.dpi, the desktop's text
// scaling). Without a display the scale stays as it was (1.0 for batch runs). Nothing fails.
//
//   GDK_SCALE=2, no font resolution => 2.0       Xft.dpi 144 => 1.5       no display => unchanged
#pragma once

namespace kiv
{
void measureDpiScaleFactor();
}
