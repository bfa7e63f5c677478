#include "wx+/display_scale.h"

#include "kiv/dpi_scale.h"

#include <gdk/gdk.h>

namespace kiv
{
void measureDpiScaleFactor()
{
    // The screen's pixels per inch as wxWidgets reports them on GTK 3 are always 96: the desktop's
    // text scaling lives in GDK's font resolution instead.
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen)
        return;
    const double resolution = gdk_screen_get_resolution(screen); // -1: not set
    setDpiScaleFactor(resolution > 0 ? resolution / 96 : 1.0);
}
}
