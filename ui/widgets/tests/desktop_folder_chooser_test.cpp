// ctest-labels: gui
// The desktop's real folder chooser (GTK's) opens for the browse button and closes on Escape as a
// cancel. The harness answers every modal dialog without showing it, so the script runs the chooser's
// own GTK dialog loop and presses Escape through the X server once the chooser is on screen.
#include "ui/widgets/shell_folder_picker.h"

#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/uiaction.h>

using namespace mrq;

TEST(DesktopFolderChooser, opensAndEscapeCancelsIt)
{
    bool wasOnScreen = false;
    kiv::test::ModalScript script;
    script.answer(L"", [&](wxDialog& dialog) { // the native chooser reports no title to the hook
        GtkWidget* chooser = dialog.GetHandle();
        struct Watch
        {
            GtkWidget* chooser;
            bool* wasOnScreen;
            bool pressed = false;
        } watch{chooser, &wasOnScreen};
        const guint source = g_timeout_add(50, [](gpointer data) -> gboolean {
            auto& w = *static_cast<Watch*>(data);
            if (!w.pressed && gtk_widget_get_mapped(w.chooser) && gtk_window_is_active(GTK_WINDOW(w.chooser)))
            {
                *w.wasOnScreen = true;
                w.pressed = true;
                wxUIActionSimulator().Char(WXK_ESCAPE);
            }
            return G_SOURCE_CONTINUE;
        }, &watch);
        const gint response = gtk_dialog_run(GTK_DIALOG(chooser));
        g_source_remove(source);
        return response == GTK_RESPONSE_OK || response == GTK_RESPONSE_ACCEPT ? wxID_OK : wxID_CANCEL;
    });
    EXPECT_EQ(pickFolderViaShellDialog(nullptr, kiv::PathString("/tmp"), nullptr), std::nullopt);
    EXPECT_TRUE(wasOnScreen);
}
