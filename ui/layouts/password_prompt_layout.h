// The layout of the password question: the message (extra height), the password row with both fields
// side by side (the dialog shows one) and "&Show password", the error row as a sizer of its own, then
// Cancel and OK (bold, default). Resizable. Five hooks, one for both password fields; each lets the
// event continue by default. GUI thread only.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace mrq
{
class PasswordPromptDlgGenerated : public wxDialog
{
public:
    PasswordPromptDlgGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = defaultTitle(),
                               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                               long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~PasswordPromptDlgGenerated() override = default;

    // A placeholder: the dialog names what the password is for.
    static wxString defaultTitle();

    // What the hand-written window fills in and reads, in the order of creation.
    wxStaticText* m_staticTextMain;
    wxStaticText* m_staticTextPassword;
    wxTextCtrl* m_textCtrlPasswordVisible;
    wxTextCtrl* m_textCtrlPasswordHidden;
    wxCheckBox* m_checkBoxShowPassword;
    wxBoxSizer* m_sizerError;
    wxStaticBitmap* m_bitmapError;
    wxStaticText* m_staticTextError;
    wxBoxSizer* m_sizerStdButtons;
    wxButton* m_buttonOkay;
    wxButton* m_buttonCancel;

protected:
    virtual void onClose(wxCloseEvent& event) { event.Skip(); }
    virtual void onTypingPassword(wxCommandEvent& event) { event.Skip(); }
    virtual void onToggleShowPassword(wxCommandEvent& event) { event.Skip(); }
    virtual void onOkay(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
};
}
