// The main of every test program that includes wx+/tests/gui_testutil.h: the local device registered,
// as every program registers it at its start, then a display, the toolkit and GoogleTest.
#include "afs/native/native.h"
#include "kiv/sys_error.h"
#include "wx+/event_pump.h"
#include "wx+/private_display.h"
#include "wx+/tests/gui_testutil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>

#include <iostream>
#include <memory>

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
    mrq::registerBackEnd(mrq::nativeBackEnd());
    testing::InitGoogleMock(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    std::unique_ptr<kiv::PrivateDisplay> display;
    try
    {
        display = std::make_unique<kiv::PrivateDisplay>("Adwaita", kiv::test::getRequestedScreenSize());
    }
    catch (const kiv::SysError& e)
    {
        std::cerr << "No display for the window tests: " << wxString(e.toString()).utf8_string() << '\n';
        return 1;
    }

    kiv::test::installToolkitLogWriter(); // before the toolkit logs anything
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
