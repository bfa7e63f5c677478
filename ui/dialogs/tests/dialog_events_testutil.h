// Test helpers of the settings dialogs: the events a user's click, toggle, close box and Ctrl+Enter
// send, delivered straight to the control's handlers; clicks and typing through the X server; and a
// fixture that loads the built image archive for the suite.
#pragma once

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>

#include <string>

namespace mrq::test
{
void click(wxWindow& control);
// Through the X server, as a user's: the control's window is shown and settled first.
void clickOnScreen(wxWindow& control);
// The control gets the focus, then each character is a key press through the X server.
void typeOnScreen(wxWindow& control, const std::string& text);
void toggle(wxCheckBox& box, bool value);
void closeBox(wxDialog& dialog);
// Ctrl and the key (main Enter or the keypad's) as the dialog's char hook sees them.
void ctrlEnter(wxDialog& dialog, int keyCode = WXK_RETURN);

struct WithImageArchive : testing::Test
{
    static void SetUpTestSuite();
    static void TearDownTestSuite();
};
}
