/*
 * Keeps the table of shots by name and turns a shot into a live window and a PNG. Registrations
 * fill the table during static initialisation, and the lookups read it later. renderShot runs
 * through showShot, which creates the window, pumps events until it is mapped and painted, applies
 * afterShown and hands it to a callback; there the capture reads the pixels through GDK. The
 * window is destroyed when showShot ends, also by an exception, so the callback must not keep it.
 */
#include "wx+/shots/shot_registry.h"

#include "kiv/file_error.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"
#include "wx+/event_pump.h"
#include "wx+/image_resources.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <map>

namespace kiv
{
namespace
{
// A local static is built at its first use, so registrations in other source files can run before
// this file's own statics exist. std::less<> lets findShot search with a string_view without
// building a string.
std::map<std::string, Shot, std::less<>>& shotTable()
{
    static std::map<std::string, Shot, std::less<>> table;
    return table;
}
}

ShotRegistration::ShotRegistration(std::string name, std::function<wxTopLevelWindow*()> create, std::function<void(wxTopLevelWindow&)> afterShown)
{
    // The name is copied here and moved only in the next line, as the key; moving it first would
    // leave the shot without its name.
    Shot shot{name, std::move(create), std::move(afterShown)};
    // emplace keeps an existing entry, so of two shots with the same name the first one registered
    // stays.
    shotTable().emplace(std::move(name), std::move(shot));
}

std::vector<Shot> registeredShots()
{
    std::vector<Shot> shots;
    for (const auto& [name, shot] : shotTable())
        shots.push_back(shot);
    return shots;
}

const Shot* findShot(std::string_view name)
{
    const auto it = shotTable().find(name);
    // The pointer stays valid while the table lives: map nodes do not move when others are added,
    // and no entry is erased.
    return it == shotTable().end() ? nullptr : &it->second;
}

void ensureShotImages()
{
    // One known picture serves as the probe for whether the archive is already loaded.
    if (loadImage("msg_warning").IsOk())
        return;
    try
    {
        loadImageResources(PathString(MW_SHOT_IMAGE_ARCHIVE));
    }
    catch (const FileError&)
    {
    }
}

wxFrame* makeShotFrame(const wxString& title, wxSize clientSize)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, title);
    frame->SetClientSize(clientSize);
    return frame;
}

namespace
{
wxSize captureClientArea(const Shot& shot, wxTopLevelWindow& window, const std::string& pngPath)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window.GetHandle());
    const wxSize size = window.GetClientSize();
    // A frame's menu bar lies above its client area, inside the same GDK window.
    const int clientTop = gdkWindow ? std::max(0, gdk_window_get_height(gdkWindow) - size.y) : 0;
    // Both a window without a GDK window and a failed read end as a null pixbuf, so one check
    // covers them. With a GDK window 330 high and a client area of 300, the copy starts at y = 30.
    GdkPixbuf* pixbuf = gdkWindow ? gdk_pixbuf_get_from_window(gdkWindow, 0, clientTop, size.x, size.y) : nullptr;
    if (!pixbuf)
        throw SysError(L"Cannot capture the window of shot \"" + utfConvert<std::wstring>(shot.name) + L"\" [gdk_pixbuf_get_from_window]");
    GError* error = nullptr;
    const bool saved = gdk_pixbuf_save(pixbuf, pngPath.c_str(), "png", &error, nullptr);
    // Released before the result is checked, so that the throwing path does not leak it.
    g_object_unref(pixbuf);
    if (!saved)
    {
        // The text is copied before g_clear_error frees it.
        const std::wstring message = error ? utfConvert<std::wstring>(std::string_view(error->message)) : L"";
        g_clear_error(&error);
        throw SysError(L"Cannot write \"" + utfConvert<std::wstring>(pngPath) + L"\": " + message + L" [gdk_pixbuf_save]");
    }
    return size;
}
}

void showShot(const Shot& shot, const std::function<void(wxTopLevelWindow&)>& look)
{
    wxTopLevelWindow* window = shot.create();
    // Set up before the window is shown, so that a timeout or an exception from afterShown or look
    // destroys the window too.
    struct DestroyWindow
    {
        wxTopLevelWindow* window;
        ~DestroyWindow()
        {
            window->Destroy();
            pumpEvents(); // the deferred deletion
        }
    } destroyWindow{window};

    window->Show();
    window->Raise();
    // Waits for GTK's mapped state as well as wx's own shown state, since the capture needs a
    // window that is really on the display.
    if (!pumpEventsUntil([&] { return window->IsShownOnScreen() && gtk_widget_get_mapped(window->GetHandle()); }))
        throw SysError(L"The window of shot \"" + utfConvert<std::wstring>(shot.name) + L"\" was never shown [gtk_widget_get_mapped]");
    // The window manager's placement and the first layout and paint arrive without a signal of their own.
    pumpEventsFor(std::chrono::milliseconds(150));
    if (shot.afterShown)
    {
        shot.afterShown(*window);
        pumpEventsFor(std::chrono::milliseconds(50));
    }
    // Paints what afterShown left invalid, so that look sees the final state.
    window->Update();
    pumpEvents();
    look(*window);
}

wxSize renderShot(const Shot& shot, const std::string& pngPath)
{
    wxSize size;
    showShot(shot, [&](wxTopLevelWindow& window) { size = captureClientArea(shot, window, pngPath); });
    return size;
}
}
