#include "launcher/folder_picker.h"

#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_io.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/thread.h"
#include "kiv/utf.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

#include <dlfcn.h>
#include <gtk/gtk.h>

namespace mrq
{
namespace
{
constexpr auto DEFAULT_FOLDER_CHECK_TIME = std::chrono::milliseconds(200);

// The few GTK calls of the picker, looked up in libgtk-3 (and, through its dependencies, GLib).
class Gtk
{
public:
    Gtk()
    {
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
    // GTK cannot be unloaded once initialised: the handle stays until the process ends.
    Gtk(const Gtk&) = delete;
    Gtk& operator=(const Gtk&) = delete;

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

    // Lets GTK finish what a destroyed window left queued, so that it is gone from the screen.
    void flushEvents()
    {
        while (eventsPending())
            mainIteration();
    }

private:
    template <class Function>
    void bind(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(::dlsym(handle_, name));
        if (!function)
            throwDlError("dlsym");
    }

    [[noreturn]] static void throwDlError(const char* functionName)
    {
        const char* message = ::dlerror();
        throw kiv::SysError(kiv::formatSystemErrorText(functionName, L"", kiv::utfConvert<std::wstring>(std::string(message ? message : ""))));
    }

    void* handle_ = nullptr;
};

void initDisplay(Gtk& gtk)
{
    if (gtk.initCheck(nullptr, nullptr))
        return;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string display = wayland && *wayland ? std::string(wayland) : x11 && *x11 ? std::string(x11) : std::string();
    throw kiv::SysError(kiv::formatSystemErrorText("gtk_init_check", L"",
                                                   display.empty() ? L"No display: neither DISPLAY nor WAYLAND_DISPLAY is set."
                                                                   : L"Cannot open display \"" + kiv::utfConvert<std::wstring>(display) + L"\"."));
}

void showWarning(Gtk& gtk, const std::wstring& text)
{
    GtkWidget* box = gtk.messageDialogNew(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s",
                                          kiv::utfConvert<std::string>(text).c_str());
    gtk.windowSetTitle(reinterpret_cast<GtkWindow*>(box), "Warning");
    gtk.dialogRun(reinterpret_cast<GtkDialog*>(box));
    gtk.widgetDestroy(box);
    gtk.flushEvents();
}

// The check's answer, or no when it takes longer than the picker may wait; the thread runs on alone.
bool isPresettable(const PathString& folder, const std::function<bool(const PathString&)>& folderCheck)
{
    std::future<bool> answer = kiv::runAsync([folder, folderCheck] { return folderCheck(folder); });
    if (answer.wait_for(DEFAULT_FOLDER_CHECK_TIME) != std::future_status::ready)
        return false;
    try
    {
        return answer.get();
    }
    catch (const kiv::FileError&)
    {
        return false;
    }
}
}

bool isFolderOrLink(const PathString& path)
{
    try
    {
        return kiv::getItemType(path) != kiv::ItemType::file;
    }
    catch (const kiv::FileError&)
    {
        return false;
    }
}

FolderPickerResult showFolderPicker(const PathString& defaultFolder, const PathString& outputFile,
                                    const std::function<bool(const PathString&)>& folderCheck)
{
    Gtk* loaded = nullptr;
    gchar* chosenPath = nullptr;
    try
    {
        static Gtk instance;
        loaded = &instance;
        Gtk& gtk = instance;
        initDisplay(gtk);

        GtkWidget* dialog = gtk.fileChooserDialogNew("Select a folder", nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                                     GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
        if (!dialog)
            throw kiv::SysError(L"[gtk_file_chooser_dialog_new]");
        // Plain casts: the checking GTK_FILE_CHOOSER() and GTK_DIALOG() macros would link GObject.
        GtkFileChooser* chooser = reinterpret_cast<GtkFileChooser*>(dialog);
        GtkDialog* dialogBox = reinterpret_cast<GtkDialog*>(dialog);
        gtk.fileChooserSetLocalOnly(chooser, TRUE);
        gtk.fileChooserSetCreateFolders(chooser, TRUE);
        gtk.dialogSetDefaultResponse(dialogBox, GTK_RESPONSE_ACCEPT);

        const PathString folder = kiv::trimCopy(defaultFolder);
        if (!folder.empty() && isPresettable(folder, folderCheck))
            if (!gtk.fileChooserSetCurrentFolder(chooser, folder.c_str()))
                showWarning(gtk, L"Cannot open directory " + kiv::quotePath(folder) + L".\n\n" +
                                     kiv::formatSystemErrorText("gtk_file_chooser_set_current_folder", L"", L""));

        const gint response = gtk.dialogRun(dialogBox);
        if (response == GTK_RESPONSE_ACCEPT)
            chosenPath = gtk.fileChooserGetFilename(chooser);
        gtk.widgetDestroy(dialog);
        gtk.flushEvents();

        if (response != GTK_RESPONSE_ACCEPT)
            return FolderPickerResult::cancelled;
        if (!chosenPath)
            throw kiv::SysError(L"The chosen folder has no local path. [gtk_file_chooser_get_filename]");
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(L"Failed to open file browser.", e.toString());
    }

    const std::string path(chosenPath);
    loaded->free(chosenPath);
    kiv::setFileContent(outputFile, path, nullptr);
    return FolderPickerResult::chosen;
}
}
