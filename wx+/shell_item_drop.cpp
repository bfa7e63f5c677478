#include "wx+/shell_item_drop.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"
#include "wx+/drop_decision.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <optional>
#include <system_error>

namespace kiv
{
wxDEFINE_EVENT(EVENT_SHELL_ITEMS_DROPPED, FileDropEvent);

FileDropEvent::FileDropEvent(const std::vector<PathString>& itemPaths) : wxEvent(0, EVENT_SHELL_ITEMS_DROPPED), itemPaths_(itemPaths)
{
}

namespace
{
// The dragged URI list, kept on the drag itself for every site of this program that the drag enters.
constexpr char draggedUrisKey[] = "mw-dragged-uris";

// A drop site of the toolkit's own: the items are asked for as soon as a drag enters, so that the
// cursor shows before the drop whether the window takes them. GTK announces no enter: the first
// motion after a leave (or of another drag) is one. GTK also sends a leave just before the drop, so
// the decision stays with its drag until the next enter or the drop.
class ShellItemDropSite
{
public:
    ShellItemDropSite(wxWindow& dropWindow, ShellItemDropFilter acceptDrop) : dropWindow_(dropWindow), acceptDrop_(acceptDrop) {}
    ~ShellItemDropSite() { forgetDrag(); }
    ShellItemDropSite(const ShellItemDropSite&) = delete;
    ShellItemDropSite& operator=(const ShellItemDropSite&) = delete;

    gboolean onMotion(GtkWidget* widget, GdkDragContext* context, guint time)
    {
        if (context != drag_ || !inside_)
            enter(widget, context, time);
        else if (state_ == State::decided)
            gdk_drag_status(context, dropAction(), time);
        return TRUE; // while the items are on their way, their arrival answers
    }

    void onLeave(GdkDragContext* context)
    {
        if (context == drag_)
            inside_ = false;
    }

    gboolean onDrop(GtkWidget* widget, GdkDragContext* context, guint time)
    {
        if (context != drag_)
            enter(widget, context, time);
        inside_ = false;
        dropTime_ = time;
        if (state_ == State::decided)
            finishDrop();
        else
            dropWaits_ = true; // finished when the items arrive
        return TRUE;
    }

    void onDataReceived(GdkDragContext* context, GtkSelectionData* selection, guint time)
    {
        if (context != drag_ || state_ != State::asked)
            return;
        receive(selection);
        if (dropWaits_)
            finishDrop();
        else if (inside_)
            gdk_drag_status(context, dropAction(), time);
    }

private:
    enum class State
    {
        asked,   // the items are on their way
        decided, // taken when droppedPaths_ holds any
    };

    void enter(GtkWidget* widget, GdkDragContext* context, guint time)
    {
        forgetDrag();
        drag_ = GDK_DRAG_CONTEXT(g_object_ref(context));
        inside_ = true;
        const GdkAtom uriList = gdk_atom_intern_static_string("text/uri-list");
        if (!dropWindow_.IsEnabled() || gtk_drag_dest_find_target(widget, context, nullptr) != uriList) // IsEnabled: the window and every parent
        {
            state_ = State::decided; // nothing of ours: dragged text, say
            gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
        }
        else if (const auto* uris = static_cast<const std::vector<std::string>*>(g_object_get_data(G_OBJECT(context), draggedUrisKey)))
        {
            decide(*uris); // another site of this program asked already: a source is asked once per drag
            gdk_drag_status(context, dropAction(), time);
        }
        else
        {
            state_ = State::asked;
            gtk_drag_get_data(widget, context, uriList, time);
        }
    }

    void receive(GtkSelectionData* selection)
    {
        auto* uris = new std::vector<std::string>;
        if (gchar** list = gtk_selection_data_get_uris(selection))
        {
            for (gchar** uri = list; *uri; ++uri)
                uris->emplace_back(*uri);
            g_strfreev(list);
        }
        g_object_set_data_full(G_OBJECT(drag_), draggedUrisKey, uris, [](gpointer list) { delete static_cast<std::vector<std::string>*>(list); });
        decide(*uris);
    }

    void decide(const std::vector<std::string>& uris)
    {
        state_ = State::decided;
        droppedPaths_ = shellItemsOfUris(uris);
        try
        {
            if (!droppedPaths_.empty() && acceptDrop_ && !acceptDrop_(droppedPaths_))
                droppedPaths_.clear();
        }
        catch (...) // a filter that cannot decide refuses: taking the drop would bypass it
        {
            droppedPaths_.clear();
        }
    }

    GdkDragAction dropAction() const
    {
        return static_cast<GdkDragAction>(chooseDropAction(!droppedPaths_.empty(), gdk_drag_context_get_actions(drag_), gdk_drag_context_get_suggested_action(drag_)));
    }

    void finishDrop()
    {
        const bool taken = !droppedPaths_.empty() && dropWindow_.IsEnabled();
        gtk_drag_finish(drag_, taken, FALSE, dropTime_);
        // Queued: the handlers run after the drag has ended and may open dialogs.
        if (taken)
            dropWindow_.GetEventHandler()->QueueEvent(new FileDropEvent(droppedPaths_));
        forgetDrag();
    }

    void forgetDrag()
    {
        if (drag_)
            g_object_unref(drag_);
        drag_ = nullptr;
        inside_ = dropWaits_ = false;
        droppedPaths_.clear();
    }

    wxWindow& dropWindow_;
    const ShellItemDropFilter acceptDrop_;
    GdkDragContext* drag_ = nullptr; // the drag decided for, held
    bool inside_ = false;            // between its enter and its leave
    bool dropWaits_ = false;         // dropped before its items arrived
    State state_ = State::decided;
    guint dropTime_ = 0;
    std::vector<PathString> droppedPaths_;
};

gboolean onSiteMotion(GtkWidget* widget, GdkDragContext* context, gint /*x*/, gint /*y*/, guint time, gpointer site)
{
    return static_cast<ShellItemDropSite*>(site)->onMotion(widget, context, time);
}

void onSiteLeave(GtkWidget* /*widget*/, GdkDragContext* context, guint /*time*/, gpointer site)
{
    static_cast<ShellItemDropSite*>(site)->onLeave(context);
}

gboolean onSiteDrop(GtkWidget* widget, GdkDragContext* context, gint /*x*/, gint /*y*/, guint time, gpointer site)
{
    return static_cast<ShellItemDropSite*>(site)->onDrop(widget, context, time);
}

void onSiteDataReceived(GtkWidget* /*widget*/, GdkDragContext* context, gint /*x*/, gint /*y*/, GtkSelectionData* selection, guint /*info*/,
                        guint time, gpointer site)
{
    static_cast<ShellItemDropSite*>(site)->onDataReceived(context, selection, time);
}

void deleteSite(gpointer site)
{
    delete static_cast<ShellItemDropSite*>(site);
}
}

void setupShellItemDrop(wxWindow& dropWindow, ShellItemDropFilter acceptDrop)
{
    GtkWidget* widget = dropWindow.GetConnectWidget();
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_uri_targets(targets, 0);
    gtk_drag_dest_set(widget, static_cast<GtkDestDefaults>(0), nullptr, 0,
                      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    gtk_drag_dest_set_target_list(widget, targets);
    gtk_target_list_unref(targets);

    static const char siteKey[] = "mw-shell-item-drop";
    if (gpointer earlier = g_object_get_data(G_OBJECT(widget), siteKey)) // a second call replaces the first
        g_signal_handlers_disconnect_by_data(widget, earlier);
    auto* site = new ShellItemDropSite(dropWindow, acceptDrop);
    g_object_set_data_full(G_OBJECT(widget), siteKey, site, deleteSite); // freed with the widget, or by a second call
    g_signal_connect(widget, "drag-motion", G_CALLBACK(onSiteMotion), site);
    g_signal_connect(widget, "drag-leave", G_CALLBACK(onSiteLeave), site);
    g_signal_connect(widget, "drag-drop", G_CALLBACK(onSiteDrop), site);
    g_signal_connect(widget, "drag-data-received", G_CALLBACK(onSiteDataReceived), site);
}

namespace
{
bool bringsFiles(GdkDragContext* context)
{
    const GdkAtom uriList = gdk_atom_intern_static_string("text/uri-list");
    for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next)
        if (GDK_POINTER_TO_ATOM(target->data) == uriList)
            return true;
    return false;
}

// Before the field's own handling: for files the field is no drop site, and GTK asks its parents (for
// the position while dragging, and again for the drop).
gboolean passOnFileDrag(GtkWidget* field, GdkDragContext* context, gint /*x*/, gint /*y*/, guint /*time*/, gpointer signalName)
{
    if (bringsFiles(context))
        g_signal_stop_emission_by_name(field, static_cast<const char*>(signalName));
    return FALSE;
}
}

void passFileDragsThrough(wxWindow& textField)
{
    static const char motion[] = "drag-motion";
    static const char drop[] = "drag-drop";
    GtkWidget* field = textField.GetConnectWidget();
    g_signal_connect(field, motion, G_CALLBACK(passOnFileDrag), const_cast<char*>(motion));
    g_signal_connect(field, drop, G_CALLBACK(passOnFileDrag), const_cast<char*>(drop));
}

PathString resolveShellItemPath(const PathString& itemPath)
{
    const auto fail = [&](const std::wstring& details) {
        return FileError(replaceCopy(translate(L"Cannot determine final path for %x."), L"%x", quotePath(itemPath)), details);
    };
    std::string path = toStdString(itemPath);
    if (startsWithAsciiNoCase(path, std::string_view("file:")))
    {
        const std::optional<std::string> uriPath = localPathOfFileUri(path);
        if (!uriPath)
            throw fail(L"Not a local file URI.");
        path = *uriPath;
    }
    else if (path.find("://") != std::string::npos && path.find('/') > path.find("://"))
        throw fail(L"Not a local path.");
    if (path.empty())
        throw fail(L"The path is empty.");
    if (path.find('\0') != std::string::npos)
        throw fail(L"The path contains a null character.");

    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        throw fail(utfConvert<std::wstring>(ec.message()));
    std::string resolved = absolute.lexically_normal().string();
    if (resolved.size() > 1 && resolved.back() == '/')
        resolved.pop_back();
    return PathString(resolved);
}
}
