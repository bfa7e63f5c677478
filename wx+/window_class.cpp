#include "wx+/window_class.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xutil.h>

#include <string>

namespace kiv
{
namespace
{
// Runs right after the realisation created the window, before the window is mapped: the window
// manager and the docks see the class from the start.
gboolean writeClassOnceRealised(GSignalInvocationHint* /*hint*/, guint valueCount, const GValue* values, gpointer appIdPointer)
{
    if (valueCount == 0)
        return TRUE;
    auto* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!object || !GTK_IS_WINDOW(object))
        return TRUE;
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(object));
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return TRUE;
    std::string name = static_cast<const char*>(appIdPointer);
    std::string windowClass = name;
    XClassHint hint{name.data(), windowClass.data()};
    XSetClassHint(GDK_WINDOW_XDISPLAY(gdkWindow), GDK_WINDOW_XID(gdkWindow), &hint);
    return TRUE; // stays installed
}
}

void giveEveryWindowTheClass(const char* appId)
{
    g_type_class_unref(g_type_class_ref(GTK_TYPE_WINDOW)); // the signal exists once its class does
    const guint realize = g_signal_lookup("realize", GTK_TYPE_WIDGET);
    g_signal_add_emission_hook(realize, 0, writeClassOnceRealised, const_cast<char*>(appId), nullptr);
}
}
