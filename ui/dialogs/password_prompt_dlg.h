// The question for a password that a server or account needs and that is not stored: the back end's
// message, the error of the previous attempt when there was one, and the password masked or, with
// "&Show password", in clear text. OK answers accept (1) and puts the text exactly as typed into the
// caller's password; Cancel, the close box and Escape answer cancel (0) and leave it alone. The
// password goes only to the caller: the dialog writes it nowhere else. GUI thread only.
#pragma once

#include "kiv/path_string.h"
#include "ui/layouts/password_prompt_layout.h"

namespace mrq
{
class PasswordPromptDlg : public PasswordPromptDlgGenerated
{
public:
    PasswordPromptDlg(wxWindow* parent, const std::wstring& msg, const std::wstring& lastErrorMsg, kiv::PathString& password);

private:
    void onClose(wxCloseEvent& event) override;
    void onToggleShowPassword(wxCommandEvent& event) override;
    void onOkay(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;

    void updateGui();
    wxTextCtrl& visibleField();

    kiv::PathString& password_;
};

int showPasswordPrompt(wxWindow* parent, const std::wstring& msg, const std::wstring& lastErrorMsg, kiv::PathString& password);
}
