// The layout of the online storage set-up: the connection type (Google Drive, SFTP, FTP) as three
// toggle buttons, then every part at once: accounts and drives, server and port, encryption and
// authentication with both password fields, the folder on the server and the time-out, and the
// performance settings with a link into the manual. The dialog shows what suits the type; the layout
// decides nothing. Resizable: extra height only to the Google Drive lists. Eighteen hooks, each
// letting the event continue by default. GUI thread only.
#pragma once

#include "wx+/buttons.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace mrq
{
class CloudSetupDlgGenerated : public wxDialog
{
public:
    CloudSetupDlgGenerated(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = defaultTitle(),
                           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(-1, -1),
                           long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~CloudSetupDlgGenerated() override = default;

    static wxString defaultTitle();

    // What the hand-written window fills in and reads, in the order of creation.
    wxStaticBitmap* m_bitmapCloud;
    kiv::ToggleButton* m_toggleBtnGdrive;
    kiv::ToggleButton* m_toggleBtnSftp;
    kiv::ToggleButton* m_toggleBtnFtp;
    wxBoxSizer* m_sizerGdrive;
    wxStaticBitmap* m_bitmapGdriveUser;
    wxListBox* m_listBoxGdriveUsers;
    kiv::BitmapTextButton* m_buttonGdriveAddUser;
    kiv::BitmapTextButton* m_buttonGdriveRemoveUser;
    wxStaticBitmap* m_bitmapGdriveDrive;
    wxListBox* m_listBoxGdriveDrives;
    wxBoxSizer* m_sizerServer;
    wxStaticBitmap* m_bitmapServer;
    wxTextCtrl* m_textCtrlServer;
    wxTextCtrl* m_textCtrlPort;
    wxBoxSizer* m_sizerAuth;
    wxBoxSizer* m_sizerAuthInner;
    wxBoxSizer* m_sizerFtpEncrypt;
    wxRadioButton* m_radioBtnEncryptNone;
    wxRadioButton* m_radioBtnEncryptSsl;
    wxBoxSizer* m_sizerAuthType;
    wxRadioButton* m_radioBtnPassword;
    wxRadioButton* m_radioBtnKeyfile;
    wxRadioButton* m_radioBtnAgent;
    wxPanel* m_panelAuth;
    wxTextCtrl* m_textCtrlUserName;
    wxStaticText* m_staticTextKeyfile;
    wxBoxSizer* m_sizerKeyFile;
    wxTextCtrl* m_textCtrlKeyfilePath;
    wxButton* m_buttonSelectKeyfile;
    wxStaticText* m_staticTextPassword;
    wxBoxSizer* m_sizerPassword;
    wxTextCtrl* m_textCtrlPasswordVisible;
    wxTextCtrl* m_textCtrlPasswordHidden;
    wxCheckBox* m_checkBoxShowPassword;
    wxCheckBox* m_checkBoxPasswordPrompt;
    wxStaticBitmap* m_bitmapServerDir;
    wxStaticText* m_staticTextTimeout;
    wxSpinCtrl* m_spinCtrlTimeout;
    wxTextCtrl* m_textCtrlServerPath;
    wxButton* m_buttonSelectFolder;
    wxStaticBitmap* m_bitmapPerf;
    wxBoxSizer* m_sizerParallelOps;
    wxStaticText* m_staticTextParallelOps;
    wxStaticText* m_staticTextConnectionCountDescr;
    wxSpinCtrl* m_spinCtrlConnectionCount;
    wxStaticText* m_staticTextConnectionCountHint;
    wxStaticText* m_staticTextChannelCountSftp;
    wxSpinCtrl* m_spinCtrlChannelCountSftp;
    wxButton* m_buttonChannelCountSftp;
    wxCheckBox* m_checkBoxAllowZlib;
    wxStaticText* m_staticTextZlibDescr;
    wxBoxSizer* m_sizerStdButtons;
    wxButton* m_buttonOkay;
    wxButton* m_buttonCancel;

protected:
    virtual void onClose(wxCloseEvent& event) { event.Skip(); }
    virtual void onConnectionGdrive(wxCommandEvent& event) { event.Skip(); }
    virtual void onConnectionSftp(wxCommandEvent& event) { event.Skip(); }
    virtual void onConnectionFtp(wxCommandEvent& event) { event.Skip(); }
    virtual void onGdriveUserSelect(wxCommandEvent& event) { event.Skip(); }
    virtual void onGdriveUserAdd(wxCommandEvent& event) { event.Skip(); }
    virtual void onGdriveUserRemove(wxCommandEvent& event) { event.Skip(); }
    virtual void onAuthPassword(wxCommandEvent& event) { event.Skip(); }
    virtual void onAuthKeyfile(wxCommandEvent& event) { event.Skip(); }
    virtual void onAuthAgent(wxCommandEvent& event) { event.Skip(); }
    virtual void onSelectKeyfile(wxCommandEvent& event) { event.Skip(); }
    virtual void onTypingPassword(wxCommandEvent& event) { event.Skip(); }
    virtual void onToggleShowPassword(wxCommandEvent& event) { event.Skip(); }
    virtual void onTogglePasswordPrompt(wxCommandEvent& event) { event.Skip(); }
    virtual void onBrowseCloudFolder(wxCommandEvent& event) { event.Skip(); }
    virtual void onDetectServerChannelLimit(wxCommandEvent& event) { event.Skip(); }
    virtual void onOkay(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
};
}
