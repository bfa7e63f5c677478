#include "mirrorwright/desktop/window_class.h"

#include <wx/toplevel.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xutil.h>

#include <string>

namespace mrq
{
void setWindowClass(wxTopLevelWindow& window, const char* appId)
{
    GtkWidget* widget = window.GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget))
        return;
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (!gdkWindow) // not realised yet: GTK writes the class when it is
    {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_window_set_wmclass(GTK_WINDOW(widget), appId, appId);
        G_GNUC_END_IGNORE_DEPRECATIONS
        return;
    }
    if (!GDK_IS_X11_WINDOW(gdkWindow))
        return;
    std::string name = appId;
    std::string windowClass = appId;
    XClassHint hint{name.data(), windowClass.data()};
    XSetClassHint(GDK_WINDOW_XDISPLAY(gdkWindow), GDK_WINDOW_XID(gdkWindow), &hint);
}
}
