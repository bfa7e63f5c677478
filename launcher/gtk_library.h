// GTK 3 for the launcher's windows (the installer's folder picker, the box of a launch error), loaded
// at run time so that the launcher itself links no GUI library: the few calls they make, bound once
// per process, and the display opened. Failures are SysError naming the call.
#pragma once

#include <string>

#include <gtk/gtk.h>

namespace mrq
{
class Gtk
{
public:
    // The process's one binding; GTK cannot be unloaded once initialised.
    static Gtk& load(); // throw SysError
    Gtk(const Gtk&) = delete;
    Gtk& operator=(const Gtk&) = delete;

    // Opens the display named by DISPLAY or WAYLAND_DISPLAY; the error says which is missing.
    void initDisplay(); // throw SysError

    // A modal message box with an OK button, shown until it is answered.
    void runMessageBox(GtkMessageType type, const std::string& title, const std::string& text);

    // Lets GTK finish what a destroyed window left queued, so that it is gone from the screen.
    void flushEvents();

    decltype(&::gtk_init_check) initCheck = nullptr;
    decltype(&::gtk_file_chooser_dialog_new) fileChooserDialogNew = nullptr;
    decltype(&::gtk_file_chooser_set_local_only) fileChooserSetLocalOnly = nullptr;
    decltype(&::gtk_file_chooser_set_create_folders) fileChooserSetCreateFolders = nullptr;
    decltype(&::gtk_file_chooser_set_current_folder) fileChooserSetCurrentFolder = nullptr;
    decltype(&::gtk_file_chooser_get_filename) fileChooserGetFilename = nullptr;
    decltype(&::gtk_dialog_set_default_response) dialogSetDefaultResponse = nullptr;
    decltype(&::gtk_dialog_run) dialogRun = nullptr;
    decltype(&::gtk_message_dialog_new) messageDialogNew = nullptr;
    decltype(&::gtk_window_set_title) windowSetTitle = nullptr;
    decltype(&::gtk_widget_destroy) widgetDestroy = nullptr;
    decltype(&::gtk_events_pending) eventsPending = nullptr;
    decltype(&::gtk_main_iteration) mainIteration = nullptr;
    decltype(&::g_free) free = nullptr;

private:
    Gtk();

    template <class Function>
    void bind(Function& function, const char* name);

    void* handle_ = nullptr;
};
}
