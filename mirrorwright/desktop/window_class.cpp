/*
 * Writes one id into both parts of an X11 window's class hint, at once if the window is already
 * realised and again after each later realise signal; the id is kept as a bare pointer, so it must
 * outlive the window.
 */
#include "mirrorwright/desktop/window_class.h"

#include <wx/toplevel.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xutil.h>

#include <string>

namespace mrq
{
namespace
{
void writeClass(GtkWidget* widget, gpointer appId)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return;
    // XClassHint takes non-const pointers, so both parts point into local copies that live until
    // the call returns.
    std::string name = static_cast<const char*>(appId);
    std::string windowClass = name;
    XClassHint hint{name.data(), windowClass.data()};
    XSetClassHint(GDK_WINDOW_XDISPLAY(gdkWindow), GDK_WINDOW_XID(gdkWindow), &hint);
}
}

void setWindowClass(wxTopLevelWindow& window, const char* appId)
{
    GtkWidget* widget = window.GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget))
        return;
    // The toolkit realises a window again for some changes (a new X window): each time gets the class.
    static constexpr char marker[] = "mirrorwright-window-class";
    if (!g_object_get_data(G_OBJECT(widget), marker))
    {
        g_object_set_data(G_OBJECT(widget), marker, const_cast<char*>(appId));
        g_signal_connect_after(widget, "realize", G_CALLBACK(writeClass), const_cast<char*>(appId));
    }
    writeClass(widget, const_cast<char*>(appId));
}
}
