#include "wx+/shell_item_drop.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <wx/dnd.h>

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
class ShellItemDropTarget : public wxFileDropTarget
{
public:
    ShellItemDropTarget(wxWindow& dropWindow, ShellItemDropFilter acceptDrop) : dropWindow_(dropWindow), acceptDrop_(acceptDrop) {}

    // Before the drop only the window's state is known; the paths come with the drop.
    wxDragResult OnDragOver(wxCoord /*x*/, wxCoord /*y*/, wxDragResult def) override
    {
        return dropWindow_.IsEnabled() ? def : wxDragNone;
    }

    bool OnDropFiles(wxCoord /*x*/, wxCoord /*y*/, const wxArrayString& fileNames) override
    {
        if (!dropWindow_.IsEnabled() || fileNames.empty()) // IsEnabled: the window and every parent
            return false;
        std::vector<PathString> paths;
        for (const wxString& fileName : fileNames)
            paths.push_back(utfConvert<PathString>(fileName.utf8_string()));
        try
        {
            if (acceptDrop_ && !acceptDrop_(paths))
                return false;
        }
        catch (...) // a filter that cannot decide refuses: taking the drop would bypass it
        {
            return false;
        }
        // Queued: the handlers run after the drag has ended and may open dialogs.
        dropWindow_.GetEventHandler()->QueueEvent(new FileDropEvent(paths));
        return true;
    }

private:
    wxWindow& dropWindow_;
    const ShellItemDropFilter acceptDrop_;
};

int hexValue(char ch)
{
    if ('0' <= ch && ch <= '9')
        return ch - '0';
    if ('a' <= ch && ch <= 'f')
        return ch - 'a' + 10;
    if ('A' <= ch && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// The path of a file URI ("file:///p" or "file://localhost/p"), percent escapes decoded; none for a URI
// of another host or a broken escape.
std::optional<std::string> pathOfFileUri(std::string_view uri)
{
    uri.remove_prefix(std::string_view("file://").size());
    const size_t pathStart = uri.find('/');
    if (pathStart == std::string_view::npos)
        return std::nullopt;
    const std::string_view host = uri.substr(0, pathStart);
    if (!host.empty() && !equalAsciiNoCase(host, std::string_view("localhost")))
        return std::nullopt;
    std::string path;
    for (size_t i = pathStart; i < uri.size(); ++i)
        if (uri[i] != '%')
            path += uri[i];
        else
        {
            const int high = i + 2 < uri.size() ? hexValue(uri[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(uri[i + 2]) : -1;
            if (low < 0)
                return std::nullopt;
            path += static_cast<char>(high * 16 + low);
            i += 2;
        }
    return path;
}
}

void setupShellItemDrop(wxWindow& dropWindow, ShellItemDropFilter acceptDrop)
{
    dropWindow.SetDropTarget(new ShellItemDropTarget(dropWindow, acceptDrop));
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
        std::optional<std::string> uriPath = startsWithAsciiNoCase(path, std::string_view("file://")) ? pathOfFileUri(path) : std::nullopt;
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
