// ctest-labels: gui
// The password question: one hook for both fields, empty fields and an unticked check box, the error
// row its own sizer, extra height to the message and extra width to the shown field, Enter.
#include "ui/layouts/password_prompt_layout.h"
#include "ui/layouts/tests/layout_testutil.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
struct Recording : PasswordPromptDlgGenerated, kiv::test::HookRecorder
{
    Recording() : PasswordPromptDlgGenerated(nullptr) {}
    void onClose(wxCloseEvent&) override { record("onClose"); }
    void onTypingPassword(wxCommandEvent&) override { record("onTypingPassword"); }
    void onToggleShowPassword(wxCommandEvent&) override { record("onToggleShowPassword"); }
    void onOkay(wxCommandEvent&) override { record("onOkay"); }
    void onCancel(wxCommandEvent&) override { record("onCancel"); }
};
}

TEST(PasswordPromptLayout, HooksValuesAndGrowth)
{
    Recording dialog;
    kiv::test::fireAndExpectHooks(dialog, {
                                              {&dialog, wxEVT_CLOSE_WINDOW, "onClose"},
                                              {dialog.m_textCtrlPasswordVisible, wxEVT_TEXT, "onTypingPassword"},
                                              {dialog.m_textCtrlPasswordHidden, wxEVT_TEXT, "onTypingPassword"},
                                              {dialog.m_checkBoxShowPassword, wxEVT_CHECKBOX, "onToggleShowPassword"},
                                              {dialog.m_buttonOkay, wxEVT_BUTTON, "onOkay"},
                                              {dialog.m_buttonCancel, wxEVT_BUTTON, "onCancel"},
                                          });
    EXPECT_EQ(dialog.GetTitle(), "dummy");
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(dialog.m_textCtrlPasswordVisible->GetValue().empty());
    EXPECT_TRUE(dialog.m_textCtrlPasswordHidden->GetValue().empty());
    EXPECT_TRUE(dialog.m_textCtrlPasswordHidden->HasFlag(wxTE_PASSWORD));
    EXPECT_FALSE(dialog.m_textCtrlPasswordVisible->HasFlag(wxTE_PASSWORD));
    EXPECT_FALSE(dialog.m_checkBoxShowPassword->GetValue());
    EXPECT_EQ(dialog.m_staticTextMain->GetLabel(), "dummy");
    EXPECT_EQ(dialog.m_staticTextError->GetLabel(), "dummy");
    EXPECT_EQ(dialog.m_bitmapError->GetContainingSizer(), dialog.m_sizerError);
    EXPECT_EQ(dialog.m_staticTextError->GetContainingSizer(), dialog.m_sizerError);
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.m_buttonOkay);
    EXPECT_TRUE(test::isBold(*dialog.m_buttonOkay));

    // As the dialog starts: the clear-text field hidden, the masked one shown.
    dialog.m_textCtrlPasswordVisible->Hide();
    dialog.m_textCtrlPasswordHidden->GetParent()->Layout();
    dialog.GetSizer()->SetSizeHints(&dialog);
    const wxSize fitted = dialog.GetSize();
    dialog.Layout();
    const wxSize message = dialog.m_staticTextMain->GetSize(), field = dialog.m_textCtrlPasswordHidden->GetSize();
    const wxSize check = dialog.m_checkBoxShowPassword->GetSize(), error = dialog.m_staticTextError->GetSize();
    dialog.SetSize(fitted + wxSize(160, 90));
    dialog.Layout();
    EXPECT_EQ(dialog.m_staticTextMain->GetSize().y, message.y + 90);
    EXPECT_EQ(dialog.m_textCtrlPasswordHidden->GetSize(), field + wxSize(160, 0));
    EXPECT_EQ(dialog.m_checkBoxShowPassword->GetSize(), check);
    EXPECT_EQ(dialog.m_staticTextError->GetSize(), error);
}

TEST(PasswordPromptLayout, EnterRunsOkay)
{
    Recording dialog;
    test::pressKeyInDialog(dialog, *dialog.m_buttonOkay, WXK_RETURN);
    EXPECT_EQ(dialog.takeCalls(), std::vector<std::string>{"onOkay"});
}
