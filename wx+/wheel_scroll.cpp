/*
 * Turns a vertical wheel event into a move of a GTK scroll bar. The bound handlers call
 * scrollByWheel, which climbs through the parents to the first visible bar with room left. The
 * distance uses that bar's own step.
 */
#include "wx+/wheel_scroll.h"

#include <gtk/gtk.h>

namespace kiv
{
double getWheelScrollDistance(int wheelRotation, int wheelDelta, int linesPerAction, double lineStep)
{
    if (wheelDelta == 0)
        return 0;
    return -static_cast<double>(wheelRotation) / wheelDelta * linesPerAction * lineStep;
}

bool scrollByWheel(wxWindow& window, const wxMouseEvent& wheel)
{
    if (wheel.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL)
        return false;
    for (wxWindow* holder = &window; holder && !holder->IsTopLevel(); holder = holder->GetParent())
    {
        GtkRange* bar = holder->m_scrollBar[wxWindow::ScrollDir_Vert];
        if (!bar || !gtk_widget_get_visible(GTK_WIDGET(bar)))
            continue;
        GtkAdjustment* adjustment = gtk_range_get_adjustment(bar);
        const double before = gtk_adjustment_get_value(adjustment);
        const double distance =
            getWheelScrollDistance(wheel.GetWheelRotation(), wheel.GetWheelDelta(), wheel.GetLinesPerAction(), gtk_adjustment_get_step_increment(adjustment));
        // The value marks the visible page's start, so it ends at upper minus page size: with 500
        // and 200, a bar at 300 leaves a downward turn to the next parent.
        const double end = distance > 0 ? gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment)
                                        : gtk_adjustment_get_lower(adjustment);
        if (distance == 0 || (distance > 0 ? before >= end : before <= end))
            continue; // at its end that way: the area around it goes on
        gtk_range_set_value(bar, before + distance); // the bar keeps within its range and reports the move
        return true;
    }
    return false;
}

void passWheelToScrollBars(wxWindow& window)
{
    // Without Skip() the event ends here, even when nothing scrolled.
    window.Bind(wxEVT_MOUSEWHEEL, [&window](wxMouseEvent& event) { scrollByWheel(window, event); });
    for (wxWindow* child : window.GetChildren())
        passWheelToScrollBars(*child);
}
}
