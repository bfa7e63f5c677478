/*
 * Finds which of two top-level windows is higher by asking the X server. Each window is traced to
 * its ancestor directly below the root, since only siblings are stacked against each other, and
 * both ancestors are then looked up in the root's list of children. The queries run inside one GDK
 * error trap, and a failed step gives unknown.
 */
#include "wx+/window_stacking.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <optional>

namespace kiv
{
namespace
{
struct XWindowOf
{
    Display* display;
    Window window;
};

std::optional<XWindowOf> getXWindow(wxTopLevelWindow& window)
{
    GtkWidget* widget = window.GetHandle();
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return std::nullopt;
    return XWindowOf{GDK_WINDOW_XDISPLAY(gdkWindow), GDK_WINDOW_XID(gdkWindow)};
}

// The root's child that holds the window: what the server stacks.
std::optional<Window> getStackedAncestor(Display* display, Window window)
{
    // Climbs one parent per query; a window directly below the root is returned itself. A parent
    // of 0 means the window is a root.
    for (;;)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int childCount = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &childCount))
            return std::nullopt;
        // Only the parent is needed, but Xlib allocates the child list and the caller must free
        // it.
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

std::vector<uint64_t> getRootStacking(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int childCount = 0;
    std::vector<uint64_t> stacking;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &childCount) && children)
    {
        stacking.assign(children, children + childCount); // bottom first
        XFree(children);
    }
    return stacking;
}
}

StackingOrder compareStacking(const std::vector<uint64_t>& bottomToTop, uint64_t first, uint64_t second)
{
    const auto firstPos = std::find(bottomToTop.begin(), bottomToTop.end(), first);
    const auto secondPos = std::find(bottomToTop.begin(), bottomToTop.end(), second);
    // A window gone since its ancestor was found is missing from the list; equal ids have no
    // order.
    if (firstPos == bottomToTop.end() || secondPos == bottomToTop.end() || first == second)
        return StackingOrder::unknown;
    return firstPos > secondPos ? StackingOrder::firstAbove : StackingOrder::secondAbove;
}

StackingOrder compareStacking(wxTopLevelWindow& first, wxTopLevelWindow& second)
{
    const std::optional<XWindowOf> a = getXWindow(first);
    const std::optional<XWindowOf> b = getXWindow(second);
    if (!a || !b || a->display != b->display)
        return StackingOrder::unknown;
    // The window manager may drop a frame meanwhile: an X error must not end the program.
    GdkDisplay* gdkDisplay = gdk_x11_lookup_xdisplay(a->display);
    if (!gdkDisplay)
        return StackingOrder::unknown;
    gdk_x11_display_error_trap_push(gdkDisplay);
    const std::optional<Window> stackedA = getStackedAncestor(a->display, a->window);
    const std::optional<Window> stackedB = getStackedAncestor(b->display, b->window);
    const std::vector<uint64_t> stacking = stackedA && stackedB ? getRootStacking(a->display) : std::vector<uint64_t>();
    // The pop stands first in the condition so that it runs whatever the queries gave, matching
    // the push; it also waits for the server, so late errors count.
    if (gdk_x11_display_error_trap_pop(gdkDisplay) != 0 || !stackedA || !stackedB)
        return StackingOrder::unknown;
    return compareStacking(stacking, *stackedA, *stackedB);
}
}
