#include "wx+/display_scale.h"

#include "kiv/dpi_scale.h"

#include <gdk/gdk.h>

#include <algorithm>

namespace kiv
{
void measureDpiScaleFactor()
{
    // The screen's pixels per inch as wxWidgets reports them on GTK 3 are always 96: the desktop's
    // scale lives in GDK's monitor scale and font resolution instead.
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor)
        monitor = gdk_display_get_monitor(display, 0);
    const int windowScale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
    GdkScreen* screen = gdk_display_get_default_screen(display);
    const double resolution = screen ? gdk_screen_get_resolution(screen) : -1; // -1: not set
    setDpiScaleFactor(std::max(windowScale, 1) * (resolution > 0 ? resolution / 96 : 1.0));
}
}
