// The main of every test program that includes wx+/tests/gui_testutil.h.
#include "kiv/sys_error.h"
#include "wx+/event_pump.h"
#include "wx+/private_display.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>

#include <iostream>
#include <memory>

// The toolkit's libraries keep caches and types for the life of the process; the leak checker of the
// sanitizer build looks past those allocations only.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libgtk-3.so\nleak:libgdk-3.so\n"
           "leak:libpango\nleak:libcairo.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\nleak:libX11.so\n";
}

namespace
{
// Last in line: a dialog that no ModalScript claimed would wait for a user who never comes.
class UnscriptedModalGuard : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        ADD_FAILURE() << "unscripted modal dialog \"" << dialog->GetTitle().utf8_string() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// A failed toolkit assertion would otherwise open a dialog that nobody answers.
void failOnToolkitAssert(const wxString& file, int line, const wxString& function, const wxString& condition, const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wxWidgets assertion \"" << condition.utf8_string() << "\" failed in " << function.utf8_string() << ": " << message.utf8_string();
}

void closeRemainingWindows()
{
    for (wxWindow* window : wxTopLevelWindows)
        window->Destroy();
    kiv::pumpEvents();
}
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    std::unique_ptr<kiv::PrivateDisplay> display;
    try
    {
        display = std::make_unique<kiv::PrivateDisplay>("Adwaita");
    }
    catch (const kiv::SysError& e)
    {
        std::cerr << "No display for the window tests: " << wxString(e.toString()).utf8_string() << '\n';
        return 1;
    }

    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        std::cerr << "The GUI layer did not start on " << display->displayName() << '\n';
        return 1;
    }
    wxSetAssertHandler(failOnToolkitAssert);
    int result = 0;
    {
        wxEventLoop loop;
        wxEventLoopActivator activateLoop(&loop);
        UnscriptedModalGuard guard;
        guard.Register();
        result = RUN_ALL_TESTS();
        closeRemainingWindows();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
