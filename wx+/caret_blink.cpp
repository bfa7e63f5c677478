/*
 * Turns GTK's cursor blink settings into the length of one caret phase, or nothing when the caret
 * should not blink.
 */
#include "wx+/caret_blink.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace kiv
{
std::optional<std::chrono::milliseconds> caretBlinkPhase(bool blinking, int cycleMs)
{
    if (!blinking || cycleMs <= 0)
        return std::nullopt;
    // At least 1: a cycle of 1 ms would halve to 0.
    return std::chrono::milliseconds(std::max(1, cycleMs / 2));
}

std::optional<std::chrono::milliseconds> getCaretBlinkPhase()
{
    gboolean blinking = TRUE;
    gint cycleMs = 1200;
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_get(settings, "gtk-cursor-blink", &blinking, "gtk-cursor-blink-time", &cycleMs, nullptr);
    return caretBlinkPhase(blinking != FALSE, cycleMs);
}
}
