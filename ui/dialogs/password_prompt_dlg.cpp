/*
 * Asks for a password in a modal dialog with two text fields, one masked and one in clear text, of
 * which one is shown at a time. The check box decides which field is current, and toggling it
 * copies the text across before the fields are swapped. The caller's string is held by reference
 * and is written only on OK, so it must outlive the dialog.
 */
#include "ui/dialogs/password_prompt_dlg.h"

#include "kiv/dpi_scale.h"
#include "kiv/utf.h"
#include "ui/view/item_dialog_rules.h"
#include "wx+/dialog_helpers.h"
#include "wx+/image_resources.h"
#include "wx+/popup_dialog_cfg.h"

#include <wx/app.h>
#include <wx/wupdlock.h>

namespace mrq
{
PasswordPromptDlg::PasswordPromptDlg(wxWindow* parent, const std::wstring& msg, const std::wstring& lastErrorMsg, kiv::PathString& password) :
    PasswordPromptDlgGenerated(parent), password_(password)
{
    new kiv::MouseMoveWindow(*this);

    const bool parentShown = parent && parent->IsShownOnScreen();
    SetTitle(getPasswordPromptTitle(parentShown, wxTheApp ? wxTheApp->GetAppDisplayName().ToStdWstring() : std::wstring()));

    m_staticTextMain->SetLabelText(msg);
    m_staticTextMain->Wrap(kiv::dipToPixels(600));

    m_checkBoxShowPassword->SetValue(false);
    m_textCtrlPasswordHidden->ChangeValue(kiv::utfConvert<std::wstring>(password));

    // Without an earlier error the whole row, icon and text, is hidden and takes up no space.
    if (lastErrorMsg.empty())
        m_sizerError->Show(false);
    else
    {
        const wxImage& errorImage = kiv::loadImage("msg_error", kiv::dipToPixels(32));
        kiv::setImage(*m_bitmapError, errorImage);
        m_staticTextError->SetLabelText(lastErrorMsg);
        // The text shares its row with the icon, so it wraps earlier: at 100% scaling with an icon
        // 32 pixels wide, 600 - 32 - 10 = 558. An image that failed to load counts as width 0.
        m_staticTextError->Wrap(kiv::dipToPixels(600) - (errorImage.IsOk() ? errorImage.GetWidth() : 0) - 10);
        m_sizerError->Show(true);
    }

    // Must come before SetSizeHints: sizers skip hidden windows, so the dialog is sized for one
    // field and not two.
    m_textCtrlPasswordVisible->Hide();
    GetSizer()->SetSizeHints(this);
    Center();
    updateGui();
    m_textCtrlPasswordHidden->SetFocus();
}

wxTextCtrl& PasswordPromptDlg::visibleField()
{
    return m_checkBoxShowPassword->GetValue() ? *m_textCtrlPasswordVisible : *m_textCtrlPasswordHidden;
}

void PasswordPromptDlg::updateGui()
{
    wxWindowUpdateLocker frozen(this);
    const bool shown = m_checkBoxShowPassword->GetValue();
    m_textCtrlPasswordVisible->Show(shown);
    m_textCtrlPasswordHidden->Show(!shown);
    Layout();
    Refresh();
}

void PasswordPromptDlg::onToggleShowPassword(wxCommandEvent&)
{
    // The check box already has its new state here, so checked means that the latest text is still
    // in the masked field.
    if (m_checkBoxShowPassword->GetValue())
        m_textCtrlPasswordVisible->ChangeValue(m_textCtrlPasswordHidden->GetValue());
    else
        m_textCtrlPasswordHidden->ChangeValue(m_textCtrlPasswordVisible->GetValue());
    updateGui();
    wxTextCtrl& field = visibleField();
    field.SetFocus();
    field.SetInsertionPointEnd();
}

void PasswordPromptDlg::onOkay(wxCommandEvent&)
{
    // Read through visibleField, because the other field may hold text from before the last
    // toggle.
    password_ = kiv::utfConvert<kiv::PathString>(visibleField().GetValue().ToStdWstring());
    EndModal(static_cast<int>(kiv::ConfirmationButton::accept));
}

void PasswordPromptDlg::onCancel(wxCommandEvent&)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}

void PasswordPromptDlg::onClose(wxCloseEvent&)
{
    EndModal(static_cast<int>(kiv::ConfirmationButton::cancel));
}

int showPasswordPrompt(wxWindow* parent, const std::wstring& msg, const std::wstring& lastErrorMsg, kiv::PathString& password)
{
    // ShowModal blocks until a handler calls EndModal, and returns the value given there.
    PasswordPromptDlg dialog(parent, msg, lastErrorMsg, password);
    return dialog.ShowModal();
}
}
