/*
 * Builds the password dialog from the outside in: a panel with the message, the password row and
 * the error row, then a foot with the two buttons. The windows are children of the dialog or the
 * panel while the sizers only place them, and the pointers a derived window needs are kept in
 * members. Events are bound last and go to virtual hooks, so a derived class takes them over by
 * overriding, without binding anything itself.
 */
#include "ui/layouts/password_prompt_layout.h"

#include "ui/layouts/layout_building.h"
#include "wx+/dialog_helpers.h"
#include "wx+/layout_helpers.h"

#include <wx/panel.h>

namespace mrq
{
using namespace layout;

// Serves as the constructor's default argument, so tr runs anew for each dialog created without a
// title.
wxString PasswordPromptDlgGenerated::defaultTitle()
{
    return tr(L"dummy");
}

PasswordPromptDlgGenerated::PasswordPromptDlgGenerated(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                                       const wxSize& size, long style) :
    wxDialog(parent, id, title, pos, size, style)
{
    initDialog(*this);
    auto* topSizer = new wxBoxSizer(wxVERTICAL);

    auto* content = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*content, wxSYS_COLOUR_WINDOW);
    auto* contentSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_staticTextMain = makeText(content, L"dummy");
    column->Add(m_staticTextMain, 1, wxALL, 5);
    auto* passwordRow = new wxBoxSizer(wxHORIZONTAL);
    m_staticTextPassword = makeText(content, L"Password:");
    passwordRow->Add(m_staticTextPassword, 0, wxTOP | wxBOTTOM | wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    m_textCtrlPasswordVisible = new wxTextCtrl(content, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    // No wxRIGHT here: the next item's left border makes the gap, 5 rather than 10.
    passwordRow->Add(m_textCtrlPasswordVisible, 1, wxTOP | wxBOTTOM | wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    m_textCtrlPasswordHidden = new wxTextCtrl(content, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    // Both fields have proportion 1 and share the row's free width equally. A box sizer skips
    // hidden windows, so once one field is hidden the other gets all of it.
    passwordRow->Add(m_textCtrlPasswordHidden, 1, wxTOP | wxBOTTOM | wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    m_checkBoxShowPassword = new wxCheckBox(content, wxID_ANY, tr(L"&Show password"), wxDefaultPosition, wxDefaultSize, 0);
    passwordRow->Add(m_checkBoxShowPassword, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    column->Add(passwordRow, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    m_sizerError = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapError = makeBitmap(content);
    m_sizerError->Add(m_bitmapError, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_staticTextError = makeText(content, L"dummy");
    m_sizerError->Add(m_staticTextError, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    column->Add(m_sizerError, 0, 0, 5);
    // Expanded, so that the message's proportion can take the dialog's extra height.
    contentSizer->Add(column, 1, wxALL | wxEXPAND, 5);
    kiv::finishPanel(*content, *contentSizer);
    topSizer->Add(content, 1, wxEXPAND, 5);

    m_sizerStdButtons = addStandardFoot(*this, *topSizer, wxALIGN_RIGHT);
    m_buttonOkay = makeDefaultButton(this, wxID_OK, L"OK");
    m_sizerStdButtons->Add(m_buttonOkay, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_buttonCancel = new wxButton(this, wxID_CANCEL, tr(L"Cancel"));
    m_sizerStdButtons->Add(m_buttonCancel, 0, wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    kiv::layoutStandardButtons(*m_sizerStdButtons, kiv::StandardButtons().setAccept(m_buttonOkay).setCancel(m_buttonCancel));

    kiv::finishTopLevel(*this, *topSizer);

    // A bound pointer to a virtual method reaches the override. The default hooks skip the event,
    // so wxDialog goes on to handle it; an override that does not skip has to end the dialog
    // itself.
    Bind(wxEVT_CLOSE_WINDOW, &PasswordPromptDlgGenerated::onClose, this);
    m_textCtrlPasswordVisible->Bind(wxEVT_TEXT, &PasswordPromptDlgGenerated::onTypingPassword, this);
    // SetValue sends wxEVT_TEXT too, so copying the text from one field to the other that way
    // calls the hook again; ChangeValue does not.
    m_textCtrlPasswordHidden->Bind(wxEVT_TEXT, &PasswordPromptDlgGenerated::onTypingPassword, this);
    m_checkBoxShowPassword->Bind(wxEVT_CHECKBOX, &PasswordPromptDlgGenerated::onToggleShowPassword, this);
    m_buttonOkay->Bind(wxEVT_BUTTON, &PasswordPromptDlgGenerated::onOkay, this);
    m_buttonCancel->Bind(wxEVT_BUTTON, &PasswordPromptDlgGenerated::onCancel, this);
}
}
