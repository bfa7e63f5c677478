/*
 * Most helpers build a wx event by hand, name the control as its source and run the handlers at
 * once through ProcessWindowEvent, so the window needn't be visible. The two on-screen helpers
 * show the top-level window and wait for it before sending input.
 */
#include "ui/dialogs/tests/dialog_events_testutil.h"

#include "wx+/image_resources.h"
#include "wx+/tests/gui_testutil.h"

#include <wx/toplevel.h>

namespace mrq::test
{
void click(wxWindow& control)
{
    wxCommandEvent event(wxEVT_BUTTON, control.GetId());
    event.SetEventObject(&control);
    control.ProcessWindowEvent(event);
}

void clickOnScreen(wxWindow& control)
{
    wxWindow& window = *wxGetTopLevelParent(&control);
    window.Show();
    // A failed ASSERT leaves this helper, not the test that called it, which runs on without the
    // click.
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    kiv::test::simulateClick(control, wxPoint(control.GetClientSize().x / 2, control.GetClientSize().y / 2));
}

void typeOnScreen(wxWindow& control, const std::string& text)
{
    wxWindow& window = *wxGetTopLevelParent(&control);
    window.Show();
    ASSERT_TRUE(kiv::test::waitUntilSettled(window));
    control.SetFocus();
    ASSERT_TRUE(kiv::test::waitForFocus(control));
    for (const char ch : text)
        kiv::test::simulateKey(ch);
}

void toggle(wxCheckBox& box, bool value)
{
    // SetValue() sends no event, so the handlers learn of the new state through the one built
    // below.
    box.SetValue(value);
    wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
    event.SetEventObject(&box);
    event.SetInt(value);
    box.ProcessWindowEvent(event);
}

void closeBox(wxDialog& dialog)
{
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, dialog.GetId());
    close.SetEventObject(&dialog);
    // Lets a handler veto the close, as it may when a user closes the window.
    close.SetCanVeto(true);
    dialog.ProcessWindowEvent(close);
}

void ctrlEnter(wxDialog& dialog, int keyCode)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = keyCode;
    key.m_controlDown = true;
    key.SetEventObject(&dialog);
    dialog.ProcessWindowEvent(key);
}

void WithImageArchive::SetUpTestSuite()
{
    kiv::loadImageResources(kiv::PathString(MW_BINARY_DIR "/Resources/Icons.zip"));
}

void WithImageArchive::TearDownTestSuite()
{
    kiv::releaseImageResources();
}
}
