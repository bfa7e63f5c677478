/*
 * Shows a launch error in a GTK box when standard error has no reader; otherwise it returns before
 * GTK is loaded.
 */
#include "launcher/error_box.h"

#include "launcher/gtk_library.h"

#include "kiv/headless_session.h"
#include "kiv/stream_reader.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

namespace mrq
{
void showErrorBoxIfUnread(std::string_view programName, const std::wstring& text)
{
    if (kiv::isHeadlessSession() || !kiv::standardErrorReachesNoOne())
        return;
    try
    {
        // Both load and initDisplay must succeed before the box can be made.
        Gtk& gtk = Gtk::load();
        gtk.initDisplay();
        gtk.runMessageBox(GTK_MESSAGE_ERROR, std::string(programName) + " \u2013 Error", kiv::utfConvert<std::string>(text));
    }
    catch (const kiv::SysError&)
    {
    }
}
}
