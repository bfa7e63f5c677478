// ctest-labels: gui
// The desktop's real folder chooser (GTK's) opens for the browse button and closes on Escape as a
// cancel. The harness answers every modal dialog without showing it, so the script runs the chooser's
// own GTK dialog loop and presses Escape through the X server once the chooser is on screen and has
// the focus. A chooser that a lost key left open is closed by the script after a minute, failing the
// test, rather than holding the run until it is killed.
#include "ui/widgets/shell_folder_picker.h"

#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/uiaction.h>

#include <chrono>
#include <optional>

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
            std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            std::optional<std::chrono::steady_clock::time_point> pressedAt;
            bool givenUp = false;
        } watch{chooser, &wasOnScreen};
        const guint source = g_timeout_add(50, [](gpointer data) -> gboolean {
            auto& w = *static_cast<Watch*>(data);
            const auto now = std::chrono::steady_clock::now();
            if (now >= w.deadline)
            {
                w.givenUp = true;
                gtk_dialog_response(GTK_DIALOG(w.chooser), GTK_RESPONSE_CANCEL);
                return G_SOURCE_REMOVE;
            }
            // A key the loaded server gave the chooser before it took it is pressed again.
            if ((!w.pressedAt || now - *w.pressedAt > std::chrono::seconds(3)) && gtk_widget_get_mapped(w.chooser) &&
                gtk_window_is_active(GTK_WINDOW(w.chooser)))
            {
                *w.wasOnScreen = true;
                w.pressedAt = now;
                wxUIActionSimulator().Char(WXK_ESCAPE);
            }
            return G_SOURCE_CONTINUE;
        }, &watch);
        const gint response = gtk_dialog_run(GTK_DIALOG(chooser));
        if (!watch.givenUp)
            g_source_remove(source);
        EXPECT_FALSE(watch.givenUp) << (wasOnScreen ? "Escape did not close the chooser" : "the chooser did not show with the focus");
        return response == GTK_RESPONSE_OK || response == GTK_RESPONSE_ACCEPT ? wxID_OK : wxID_CANCEL;
    });
    EXPECT_EQ(pickFolderViaShellDialog(nullptr, kiv::PathString("/tmp"), nullptr), std::nullopt);
    EXPECT_TRUE(wasOnScreen);
}
