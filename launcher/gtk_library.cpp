/*
 * Loads libgtk-3 with dlopen and binds the needed functions to typed pointers. The first Gtk::load
 * does both; initDisplay must succeed before windows are made, and callers then use the pointers
 * directly or through runMessageBox.
 */
#include "launcher/gtk_library.h"

#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <cstdlib>

#include <dlfcn.h>

namespace mrq
{
namespace
{
[[noreturn]] void throwDlError(const char* functionName)
{
    // dlerror clears its message when read, so it is called once and right after the failing call;
    // it may give null.
    const char* message = ::dlerror();
    throw kiv::SysError(kiv::formatSystemErrorText(functionName, L"", kiv::utfConvert<std::wstring>(std::string(message ? message : ""))));
}
}

Gtk& Gtk::load()
{
    // Constructed on the first call. If the constructor throws, the object does not count as made
    // and the next call tries again.
    static Gtk instance;
    return instance;
}

Gtk::Gtk()
{
    // GLib's calls come through libgtk-3's dependencies.
    handle_ = ::dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throwDlError("dlopen");
    bind(initCheck, "gtk_init_check");
    bind(fileChooserDialogNew, "gtk_file_chooser_dialog_new");
    bind(fileChooserSetLocalOnly, "gtk_file_chooser_set_local_only");
    bind(fileChooserSetCreateFolders, "gtk_file_chooser_set_create_folders");
    bind(fileChooserSetCurrentFolder, "gtk_file_chooser_set_current_folder");
    bind(fileChooserGetFilename, "gtk_file_chooser_get_filename");
    bind(dialogSetDefaultResponse, "gtk_dialog_set_default_response");
    bind(dialogRun, "gtk_dialog_run");
    bind(messageDialogNew, "gtk_message_dialog_new");
    bind(windowSetTitle, "gtk_window_set_title");
    bind(widgetDestroy, "gtk_widget_destroy");
    bind(eventsPending, "gtk_events_pending");
    bind(mainIteration, "gtk_main_iteration");
    bind(free, "g_free");
}

template <class Function>
void Gtk::bind(Function& function, const char* name)
{
    // The cast is unchecked: the name has to be that of the function whose type the member was
    // declared with.
    function = reinterpret_cast<Function>(::dlsym(handle_, name));
    if (!function)
        throwDlError("dlsym");
}

void Gtk::initDisplay()
{
    if (initCheck(nullptr, nullptr))
        return;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset: WAYLAND_DISPLAY "" with DISPLAY ":0" gives ":0". With
    // both set, the message names the Wayland one.
    const std::string display = wayland && *wayland ? std::string(wayland) : x11 && *x11 ? std::string(x11) : std::string();
    throw kiv::SysError(kiv::formatSystemErrorText("gtk_init_check", L"",
                                                   display.empty() ? L"No display: neither DISPLAY nor WAYLAND_DISPLAY is set."
                                                                   : L"Cannot open display \"" + kiv::utfConvert<std::wstring>(display) + L"\"."));
}

// The text is passed as the argument of "%s", so percent signs in it are shown as they are.
void Gtk::runMessageBox(GtkMessageType type, const std::string& title, const std::string& text)
{
    // Plain casts: the checking GTK_WINDOW() and GTK_DIALOG() macros would link GObject.
    GtkWidget* box = messageDialogNew(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s", text.c_str());
    windowSetTitle(reinterpret_cast<GtkWindow*>(box), title.c_str());
    dialogRun(reinterpret_cast<GtkDialog*>(box));
    widgetDestroy(box);
    flushEvents();
}

void Gtk::flushEvents()
{
    // mainIteration waits when nothing is pending, so eventsPending is asked before each step.
    while (eventsPending())
        mainIteration();
}
}
