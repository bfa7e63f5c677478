/*
 * Runs the GTK folder chooser and writes the chosen path to a file. showFolderPicker opens the
 * display, asks isPresettable whether the default folder may be preset, runs the dialog and writes
 * the result once the window is destroyed. GTK failures travel as SysError to one handler, which
 * turns them into FileError.
 */
#include "launcher/folder_picker.h"

#include "launcher/gtk_library.h"

#include "kiv/file_access.h"
#include "kiv/file_error.h"
#include "kiv/file_io.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/thread.h"
#include "kiv/utf.h"

#include <chrono>
#include <future>
#include <string>

namespace mrq
{
namespace
{
constexpr auto DEFAULT_FOLDER_CHECK_TIME = std::chrono::milliseconds(200);

// The check's answer, or no when it takes longer than the picker may wait; the thread runs on alone.
bool isPresettable(const PathString& folder, const std::function<bool(const PathString&)>& folderCheck)
{
    // Both are captured by value: after a timeout the thread still uses them when this call has
    // returned.
    std::future<bool> answer = kiv::runAsync([folder, folderCheck] { return folderCheck(folder); });
    if (answer.wait_for(DEFAULT_FOLDER_CHECK_TIME) != std::future_status::ready)
        return false;
    try
    {
        // get() rethrows what the check threw; a FileError counts as no.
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
    // Declared outside the try because the path is copied, freed and written after it.
    Gtk* loaded = nullptr;
    gchar* chosenPath = nullptr;
    try
    {
        Gtk& gtk = Gtk::load();
        loaded = &gtk;
        gtk.initDisplay();

        // The variable arguments are pairs of button text and response, closed by the last
        // nullptr.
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
        // A folder that GTK refuses only brings a warning; the chooser still opens after it.
        if (!folder.empty() && isPresettable(folder, folderCheck))
            if (!gtk.fileChooserSetCurrentFolder(chooser, folder.c_str()))
                gtk.runMessageBox(GTK_MESSAGE_WARNING, "Warning",
                                  kiv::utfConvert<std::string>(L"Cannot open directory " + kiv::quotePath(folder) + L".\n\n" +
                                                               kiv::formatSystemErrorText("gtk_file_chooser_set_current_folder", L"", L"")));

        const gint response = gtk.dialogRun(dialogBox);
        // The path has to be read while the dialog still exists. Closing the window gives a
        // response other than accept and so counts as cancelled.
        if (response == GTK_RESPONSE_ACCEPT)
            chosenPath = gtk.fileChooserGetFilename(chooser);
        gtk.widgetDestroy(dialog);
        gtk.flushEvents();

        // Tested after the dialog is destroyed, so that neither cancelling nor a missing path
        // leaves it on the screen.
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
    // This stands outside the try above, so a write error is not reworded as a failure to open the
    // picker.
    kiv::setFileContent(outputFile, path, nullptr);
    return FolderPickerResult::chosen;
}
}
