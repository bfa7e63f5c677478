/*
 * Turns a folder phrase into dialog fields and, on OK, the fields back into a phrase. The
 * constructor lists the accounts, fills the fields through showFields and fixes the window size;
 * from then on type_, sftpAuth_ and the password check boxes hold the state that refreshView turns
 * into visible sections. readFields is the way back: checking, browsing, probing and OK start from
 * what it collects. Account sign-in and drive lists go through guiQueue_, whose first function
 * does the slow work and whose second updates the controls. Widgets are touched only by that
 * second function and by the event handlers.
 */
#include "ui/dialogs/cloud_setup_dlg.h"

#include "afs/gdrive/gdrive_backend.h"
#include "afs/sftp/sftp_device.h"
#include "afs/ftp/ftp_device.h"
#include "base/process_callback.h"
#include "kiv/dpi_scale.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"
#include "ui/widgets/abstract_folder_picker.h"
#include "ui/widgets/folder_selector.h"
#include "wx+/buttons.h"
#include "wx+/color_tools.h"
#include "wx+/dialog_helpers.h"
#include "wx+/gui_event_loop.h"
#include "wx+/icon_buffer.h"
#include "wx+/image_label.h"
#include "wx+/image_resources.h"
#include "wx+/image_tools.h"
#include "wx+/popup_dialog.h"
#include "wx+/shown_pictures.h"
#include "wx+/spin_ctrl_fix.h"
#include "wx+/window_layout.h"

#include <wx/filedlg.h>
#include <wx/wupdlock.h>

#include <cmath>

namespace mrq
{
namespace
{
std::wstring toWide(const std::string& utf8)
{
    return kiv::utfConvert<std::wstring>(utf8);
}

std::string toUtf8(const wxString& text)
{
    return kiv::utfConvert<std::string>(text.ToStdWstring());
}

// The connection toggles: the active one on the chosen plate, the others' pictures grey.
wxImage makeConnectionToggleImage(wxSize minSize, const wxButton& button, const char* imageName, bool active)
{
    const kiv::ChosenPlateColours chosen = kiv::getChosenPlateColours();
    // The caption is drawn into the picture with the button's current font and label, so both must
    // be final before this is called. With a null imageName the caption is the whole picture.
    wxImage image = kiv::renderTextToImage(button.GetLabelText(), button.GetFont(), active ? chosen.text : button.GetForegroundColour());
    if (imageName)
    {
        wxImage picture = active ? kiv::pictureOnChosenPlate(kiv::loadImage(imageName)) : kiv::loadImage(imageName);
        if (!active)
            picture = kiv::toGreyScale(picture);
        const int gap = kiv::dipToPixels(5);
        // In a right-to-left layout the caption is joined first, which puts the picture on its
        // right.
        image = button.GetLayoutDirection() == wxLayout_RightToLeft
                    ? kiv::joinImages(image, picture, kiv::ImageJoinDirection::horizontal, kiv::ImageJoinAlignment::centre, gap)
                    : kiv::joinImages(picture, image, kiv::ImageJoinDirection::horizontal, kiv::ImageJoinAlignment::centre, gap);
    }
    if (active)
    {
        // The plate is never smaller than minSize and leaves 10 dip of width beyond the content.
        // Only the active picture gets a plate; the inactive one keeps the size of its content.
        const wxSize size(std::max(minSize.x, image.GetWidth() + kiv::dipToPixels(10)), std::max(minSize.y, image.GetHeight()));
        // The frame width is one dip rounded to whole pixels and at least 1. If dipToPixels(100)
        // gives 150, the quotient 1.5 rounds to 2; if it gives 125, 1.25 rounds to 1.
        const int border = std::max(1, static_cast<int>(std::lround(kiv::dipToPixels(100) / 100.0)));
        image = kiv::overlayImage(kiv::createRectangleImage(size, chosen.plate, chosen.frame, border), image, wxALIGN_CENTER);
    }
    return image;
}

void setMinWidth(wxWindow& window, int dip)
{
    // Only the width is set; the minimum height the window already has is passed on unchanged.
    window.SetMinSize({kiv::dipToPixels(dip), window.GetMinSize().y});
}

void setShown(wxWindow& window, bool show)
{
    if (window.IsShown() != show)
        window.Show(show);
}
}

CloudAccountFunctions cloudBackEndAccounts()
{
    return {
        [] { return gdriveListAccounts(); },
        [](int timeoutSec) { return gdriveAddUser(nullptr, timeoutSec); },
        [](const std::string& email, int timeoutSec) { gdriveRemoveUser(email, timeoutSec); },
        [](const std::string& email, int timeoutSec) { return gdriveListLocations(email, timeoutSec); },
    };
}

// The three reference parameters are kept for the life of the dialog, so the caller's variables
// must outlive it. The spin values bind to controls the generated base class has created, which
// works because the base is constructed before the members.
CloudSetupDlg::CloudSetupDlg(wxWindow* parent, PathString& folderPathPhrase, PathString& sftpKeyFileLastSelected, size_t& parallelOps,
                             bool allowParallelOps, CloudAccountFunctions accounts, PasswordPrompt passwordPrompt) :
    CloudSetupDlgGenerated(parent, wxID_ANY, kiv::translate(L"Access Online Storage"), wxDefaultPosition, wxDefaultSize,
                           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
    txtLoading_(L"(" + kiv::translate(L"Loading...") + L")"),
    txtMyDrive_(kiv::translate(L"My Drive")),
    guiQueue_(50, kiv::guiEventLoop()),
    accounts_(std::move(accounts)),
    passwordPrompt_(std::move(passwordPrompt)),
    sftpKeyFileLastSelected_(sftpKeyFileLastSelected),
    folderPathPhraseOut_(folderPathPhrase),
    parallelOpsOut_(parallelOps),
    timeoutValue_(*m_spinCtrlTimeout),
    channelsValue_(*m_spinCtrlChannelCountSftp),
    parallelOpsValue_(*m_spinCtrlConnectionCount)
{
    new kiv::MouseMoveWindow(*this);

    const wxImage& gdriveImage = kiv::loadImage("google_drive");
    // The toggles' minimum height comes from the cloud drive picture, so the two toggles with only
    // a caption get plates of similar height. A picture that failed to load counts as height 0.
    const wxSize toggleMinSize(kiv::dipToPixels(80), (gdriveImage.IsOk() ? gdriveImage.GetHeight() : 0) + kiv::dipToPixels(4));
    const auto initToggle = [&](kiv::ToggleButton& toggle, const char* imageName) {
        // The font is enlarged first because the pictures rendered next use the button's font.
        kiv::setRelativeFontSize(toggle, 1.25);
        toggle.init(makeConnectionToggleImage(toggleMinSize, toggle, imageName, true), makeConnectionToggleImage(toggleMinSize, toggle, imageName, false));
        // The captions are text; the toggles not chosen grey their pictures on purpose.
        toggle.tellPictures(imageName ? std::vector<kiv::PictureOnColour>{{imageName, kiv::pictureOnChosenPlate(kiv::loadImage(imageName)), kiv::getChosenPlateColours().plate}}
                                      : std::vector<kiv::PictureOnColour>(),
                            {});
    };
    initToggle(*m_toggleBtnGdrive, "google_drive");
    initToggle(*m_toggleBtnSftp, nullptr);
    initToggle(*m_toggleBtnFtp, nullptr);

    const int gap = kiv::dipToPixels(5);
    kiv::setImageWithLabel(*m_buttonGdriveAddUser, kiv::loadImage("user_add", kiv::dipToPixels(20)), m_buttonGdriveAddUser->GetLabelText(), gap, gap);
    kiv::setImageWithLabel(*m_buttonGdriveRemoveUser, kiv::loadImage("user_remove", kiv::dipToPixels(20)), m_buttonGdriveRemoveUser->GetLabelText(), gap, gap);
    kiv::setImage(*m_bitmapGdriveUser, kiv::loadImage("user", kiv::dipToPixels(20)));
    kiv::setImage(*m_bitmapGdriveDrive, kiv::loadImage("drive", kiv::dipToPixels(20)));
    kiv::setImage(*m_bitmapServer, kiv::loadImage("server", kiv::dipToPixels(20), kiv::dipToPixels(20)));
    kiv::setImage(*m_bitmapCloud, kiv::loadImage("cloud"));
    kiv::setImage(*m_bitmapPerf, kiv::loadImage("speed"));
    kiv::setImage(*m_bitmapServerDir, IconBuffer::genericDirIcon(IconSize::small));
    kiv::tellShownPictures(*m_bitmapServerDir, {}); // the desktop's

    // Must be off before showFields runs: it puts the password into the masked field, while
    // readFields takes it from the field this box selects.
    m_checkBoxShowPassword->SetValue(false);
    m_checkBoxPasswordPrompt->SetValue(false);

    m_textCtrlServer->SetHint(kiv::translate(L"Example:") + L"    files.example.org    192.0.2.17");
    // Minimum sizes go in before SetSizeHints below, which reckons with them.
    setMinWidth(*m_textCtrlServer, 260);
    setMinWidth(*m_textCtrlPort, 60);
    for (wxSpinCtrl* spin : {m_spinCtrlConnectionCount, m_spinCtrlChannelCountSftp, m_spinCtrlTimeout})
        kiv::fixSpinCtrl(*spin);

    // The whole credentials panel takes the drop, so a key file can be dropped while another way
    // to log in is chosen; onKeyFileDropped then switches to the key file.
    kiv::setupShellItemDrop(*m_panelAuth, [](const std::vector<PathString>& paths) { return isKeyFileDrop(paths); });
    m_panelAuth->Bind(kiv::EVENT_SHELL_ITEMS_DROPPED, &CloudSetupDlg::onKeyFileDropped, this);
    kiv::passFileDragsThrough(*m_textCtrlKeyfilePath); // a dropped key file goes to the panel, not typed in as a URI

    // The agent is the desktop's SSH agent; the access key is the ampersand's letter.
    m_radioBtnAgent->SetLabel(kiv::translate(L"SSH &agent"));
    m_staticTextConnectionCountDescr->SetLabelText(L"(" + kiv::translate(L"Connections") + L")");

    // The credentials row keeps its height while parts of it hide.
    m_sizerAuthInner->Add(0, m_panelAuth->GetSize().y);

    // For a cloud drive phrase fillAccountList selects nothing and showFields picks the account,
    // so a drive list is not loaded for the first account in between. The list must be filled
    // before showFields, which searches it.
    const bool phraseIsCloudDrive = acceptsItemPathPhraseGdrive(folderPathPhrase);
    fillAccountList(phraseIsCloudDrive);
    // showFields can start a drive load through selectAccount before it reaches the phrase's own
    // timeout, so the control holds the default of an SFTP login by then.
    timeoutValue_.setValue(SftpLogin().timeoutSec);
    showFields(fieldsFromPhrase(folderPathPhrase));

    // Set even where the control is disabled just below, because onOkay writes the number back in
    // both cases.
    parallelOpsValue_.setValue(parallelOps);
    if (allowParallelOps)
        m_staticTextConnectionCountHint->SetLabelText(kiv::translate(L"Recommended range:") + L" [1\u201310]");
    else
    {
        m_spinCtrlConnectionCount->Disable();
        m_staticTextConnectionCountHint->SetLabelText(kiv::translate(L"Defined by context of use"));
    }

    // The size fits the largest page: every section shown but the cloud drive's and the FTP encryption.
    m_sizerGdrive->ShowItems(false);
    m_sizerFtpEncrypt->ShowItems(false);
    m_textCtrlPasswordVisible->Hide();
    m_checkBoxPasswordPrompt->Hide();
    GetSizer()->SetSizeHints(this);
    // Fixed now: the toolkit would otherwise fit a shown dialog to its smaller visible parts again.
    SetInitialSize(GetSize());
    Center();
    // Sections are cut down to the current connection only after the size is fixed; done earlier,
    // the window would have been fitted to this smaller page.
    refreshView();
    m_buttonOkay->SetFocus();
}

// Fills the controls without updating what is visible, so refreshView must follow. A cloud drive
// phrase leaves the server controls as they are, and a server phrase leaves the account list
// alone.
void CloudSetupDlg::showFields(const CloudSetupFields& fields)
{
    type_ = fields.type;
    if (fields.type == CloudConnection::gdrive)
    {
        if (!fields.gdriveEmail.empty())
            selectAccount(fields.gdriveEmail, fields.gdriveLocation);
    }
    else
    {
        // ChangeValue, unlike SetValue, sends no text event, so onTypingPassword does not run
        // while the fields are half filled.
        m_textCtrlPort->ChangeValue(fields.port);
        m_textCtrlServer->ChangeValue(fields.server);
        m_textCtrlUserName->ChangeValue(fields.userName);
        // An FTP phrase says nothing about SFTP authentication, so sftpAuth_ keeps its value for a
        // later switch to SFTP.
        if (fields.type == CloudConnection::sftp)
            sftpAuth_ = fields.authType;
        m_textCtrlPasswordHidden->ChangeValue(fields.password);
        m_checkBoxPasswordPrompt->SetValue(fields.promptForPassword);
        m_textCtrlKeyfilePath->ChangeValue(fields.keyFilePath);
        m_checkBoxAllowZlib->SetValue(fields.useZlib);
        channelsValue_.setValue(fields.channelsPerConnection);
        (fields.useTls ? m_radioBtnEncryptSsl : m_radioBtnEncryptNone)->SetValue(true);
    }
    m_textCtrlServerPath->ChangeValue(fields.folder);
    timeoutValue_.setValue(fields.timeoutSec);
}

// Collects the controls of all connections, whichever is chosen; type says which one is meant.
// Nothing is checked here, that is validateInput's part.
CloudSetupFields CloudSetupDlg::readFields() const
{
    CloudSetupFields fields;
    fields.type = type_;
    const int account = m_listBoxGdriveUsers->GetSelection();
    if (account != wxNOT_FOUND)
        fields.gdriveEmail = toUtf8(m_listBoxGdriveUsers->GetString(account));
    // The location stays empty with no drive selected, with the account's own drive and while the
    // list is still loading. An empty location thus stands for the own drive, as it does in
    // gdriveUpdateDrivesAndSelect.
    const int drive = m_listBoxGdriveDrives->GetSelection();
    if (drive != wxNOT_FOUND)
    {
        const std::wstring name = m_listBoxGdriveDrives->GetString(drive).ToStdWstring();
        // The account's own drive and the placeholder name no location.
        if (name != txtMyDrive_ && name != txtLoading_)
            fields.gdriveLocation = kiv::utfConvert<PathString>(name);
    }
    fields.server = m_textCtrlServer->GetValue().ToStdWstring();
    fields.port = m_textCtrlPort->GetValue().ToStdWstring();
    fields.userName = m_textCtrlUserName->GetValue().ToStdWstring();
    // Taken from the member and not from the radio buttons, which refreshView sets only while SFTP
    // is chosen.
    fields.authType = sftpAuth_;
    fields.promptForPassword = m_checkBoxPasswordPrompt->GetValue();
    fields.password = visiblePasswordField().GetValue().ToStdWstring();
    fields.keyFilePath = m_textCtrlKeyfilePath->GetValue().ToStdWstring();
    fields.useTls = m_radioBtnEncryptSsl->GetValue();
    fields.useZlib = m_checkBoxAllowZlib->GetValue();
    fields.folder = m_textCtrlServerPath->GetValue().ToStdWstring();
    fields.timeoutSec = timeoutValue_.getValue();
    fields.channelsPerConnection = channelsValue_.getValue();
    return fields;
}

// Two controls stand for one password, one masked and one plain. Only the one named by the check
// box is current; the other may hold older text until onToggleShowPassword copies it over.
wxTextCtrl& CloudSetupDlg::visiblePasswordField() const
{
    return m_checkBoxShowPassword->GetValue() ? *m_textCtrlPasswordVisible : *m_textCtrlPasswordHidden;
}

CloudSetupChoices CloudSetupDlg::currentChoices() const
{
    // The view rules learn only whether the password is empty, not its text.
    return {type_, sftpAuth_, m_checkBoxShowPassword->GetValue(), m_checkBoxPasswordPrompt->GetValue(), visiblePasswordField().IsEmpty()};
}

// Brings the controls in line with the state and can be called again at any time. Handlers that
// change the connection, the authentication, a password check box or the account selection call it
// afterwards.
void CloudSetupDlg::refreshView()
{
    wxWindowUpdateLocker noFlicker(this);
    const CloudSetupView view = decideCloudSetupView(currentChoices());

    const auto setToggle = [](kiv::ToggleButton& toggle, bool active) {
        if (toggle.isActive() != active)
            toggle.setActive(active);
    };
    setToggle(*m_toggleBtnGdrive, type_ == CloudConnection::gdrive);
    setToggle(*m_toggleBtnSftp, type_ == CloudConnection::sftp);
    setToggle(*m_toggleBtnFtp, type_ == CloudConnection::ftp);

    // ShowItems reaches everything nested in a sizer, so the wide sections come first and their
    // parts are narrowed afterwards. The parts are set only when the section shows, or they would
    // turn up inside a hidden one.
    m_sizerGdrive->ShowItems(view.gdriveSection);
    m_sizerServer->ShowItems(view.serverSection);
    m_sizerAuth->ShowItems(view.serverSection);
    if (view.serverSection)
    {
        m_sizerFtpEncrypt->ShowItems(view.ftpEncryption);
        m_sizerAuthType->ShowItems(view.sftpAuthentication);
    }

    setShown(*m_staticTextKeyfile, view.keyFile);
    m_sizerKeyFile->ShowItems(view.keyFile);
    setShown(*m_staticTextPassword, view.password);
    m_sizerPassword->ShowItems(view.password);
    // Skipped for a hidden password row: with plainPasswordField false, the call for the masked
    // field would make it visible again on its own.
    if (view.password)
    {
        setShown(*m_textCtrlPasswordVisible, view.plainPasswordField);
        setShown(*m_textCtrlPasswordHidden, !view.plainPasswordField);
        m_textCtrlPasswordVisible->Enable(view.passwordEnabled);
        m_textCtrlPasswordHidden->Enable(view.passwordEnabled);
        setShown(*m_checkBoxShowPassword, view.showPasswordCheckBox);
        setShown(*m_checkBoxPasswordPrompt, view.promptCheckBox);
        m_staticTextPassword->SetLabelText(view.passwordLabel);
    }
    // SetValue on a radio button sends no event, so this does not lead back into setAuth.
    if (type_ == CloudConnection::sftp)
    {
        m_radioBtnPassword->SetValue(sftpAuth_ == CloudSftpAuth::password);
        m_radioBtnKeyfile->SetValue(sftpAuth_ == CloudSftpAuth::keyFile);
        m_radioBtnAgent->SetValue(sftpAuth_ == CloudSftpAuth::agent);
    }
    if (view.serverSection)
        m_textCtrlPort->SetHint(view.portHint);
    // Depends on the selection in the list, so code that selects or deletes an account has to call
    // refreshView for the button to follow.
    m_buttonGdriveRemoveUser->Enable(m_listBoxGdriveUsers->GetSelection() != wxNOT_FOUND);

    for (wxWindow* window : {static_cast<wxWindow*>(m_staticTextChannelCountSftp), static_cast<wxWindow*>(m_spinCtrlChannelCountSftp),
                             static_cast<wxWindow*>(m_buttonChannelCountSftp), static_cast<wxWindow*>(m_checkBoxAllowZlib),
                             static_cast<wxWindow*>(m_staticTextZlibDescr)})
        setShown(*window, view.sftpOptions);

    // Showing and hiding does not move the remaining controls; Layout places them anew once all
    // visibility is settled.
    Layout();
    Refresh();
}

void CloudSetupDlg::setConnection(CloudConnection type)
{
    type_ = type;
    refreshView();
}

void CloudSetupDlg::setAuth(CloudSftpAuth auth)
{
    sftpAuth_ = auth;
    refreshView();
}

// Runs on each edit but does the full refresh only when one of the two check boxes has to appear
// or vanish. Typing can change only the password's emptiness: the first character typed into an
// empty field may flip them, the second cannot.
void CloudSetupDlg::onTypingPassword(wxCommandEvent&)
{
    const CloudSetupView view = decideCloudSetupView(currentChoices());
    if (m_checkBoxShowPassword->IsShown() != view.showPasswordCheckBox || m_checkBoxPasswordPrompt->IsShown() != view.promptCheckBox)
        refreshView();
}

void CloudSetupDlg::onToggleShowPassword(wxCommandEvent&)
{
    // The check box already has its new state when the event arrives. After ticking it, this is
    // the plain field, and the masked one still holds the text.
    wxTextCtrl& nowVisible = visiblePasswordField();
    wxTextCtrl& wasVisible = &nowVisible == m_textCtrlPasswordVisible ? *m_textCtrlPasswordHidden : *m_textCtrlPasswordVisible;
    // Copied before refreshView, which asks whether the visible field is empty and would otherwise
    // judge by the older text.
    nowVisible.ChangeValue(wasVisible.GetValue());
    refreshView();
    // Focus has to wait for refreshView, since the field was hidden until then. The caret is
    // placed last because gaining focus may move it or select the text.
    nowVisible.SetFocus();
    nowVisible.SetInsertionPointEnd();
}

void CloudSetupDlg::onKeyFileDropped(kiv::FileDropEvent& event)
{
    if (event.getPaths().empty())
        return;
    // Only the first of several dropped files is used. Setting sftpAuth_ as well makes the path
    // take effect and brings its row into view.
    m_textCtrlKeyfilePath->ChangeValue(kiv::utfConvert<std::wstring>(event.getPaths().front()));
    sftpAuth_ = CloudSftpAuth::keyFile;
    refreshView();
}

void CloudSetupDlg::onSelectKeyfile(wxCommandEvent&)
{
    wxString startFolder;
    if (!sftpKeyFileLastSelected_.empty())
    {
        // The picker opens in the folder of the last key file. For "/srv/keys/id_rsa" the last
        // slash is at 9, giving "/srv/keys"; for "/id_rsa" it is at 0, and the minimum of 1 keeps
        // "/" instead of an empty text. Without a slash no start folder is given.
        const std::string_view last = sftpKeyFileLastSelected_.view();
        const size_t slash = last.rfind('/');
        if (slash != std::string_view::npos)
            startFolder = wxString::FromUTF8(std::string(last.substr(0, std::max<size_t>(slash, 1))));
    }
    wxFileDialog picker(this, kiv::getFileChooserTitle(wxFD_OPEN), startFolder, wxString(),
                        kiv::translate(L"All files") + L" (*.*)|*" + L"|" + L"OpenSSL PEM (*.pem)|*.pem" + L"|" + L"PuTTY Private Key (*.ppk)|*.ppk",
                        wxFD_OPEN);
    if (picker.ShowModal() != wxID_OK)
        return;
    m_textCtrlKeyfilePath->ChangeValue(picker.GetPath());
    // Goes to the caller's variable at once, so the choice is remembered even if the dialog is
    // cancelled afterwards.
    sftpKeyFileLastSelected_ = kiv::utfConvert<PathString>(picker.GetPath().ToStdWstring());
}

void CloudSetupDlg::showError(const std::wstring& details)
{
    kiv::showNotificationDialog(this, kiv::DialogInfoType::error, kiv::PopupDialogCfg().setDetailText(details));
}

// The timeout for calls made while the dialog is open: a 0 in the control becomes 1. readFields
// passes the number on without this limit.
int CloudSetupDlg::currentTimeoutSec() const
{
    return std::max(timeoutValue_.getValue(), 1);
}

std::optional<AbstractPath> CloudSetupDlg::authenticatedFolderPath()
{
    // One password per action: a second prompt starts with what was typed last.
    PathString password;
    const RequestPasswordFun requestPassword = [&](const std::wstring& msg, const std::wstring& lastErrorMsg) {
        // A dialog made without a prompt function behaves like one whose prompt was cancelled.
        // Throwing is the way out of authenticateAccess, and the handler below ends the action
        // silently.
        if (!passwordPrompt_ || passwordPrompt_(this, msg, lastErrorMsg, password) != 1)
            throw CancelProcess();
        return password;
    };
    try
    {
        const AbstractPath folderPath = buildFolderPath();
        folderPath.afsDevice.ref().authenticateAccess(requestPassword);
        return folderPath;
    }
    catch (const CancelProcess&)
    {
    }
    catch (const kiv::FileError& e)
    {
        showError(e.toString());
    }
    // Reached after a cancelled prompt and after a shown error alike; callers simply stop and need
    // no message of their own.
    return std::nullopt;
}

void CloudSetupDlg::onDetectServerChannelLimit(wxCommandEvent&)
{
    // Removes the highlight left by an earlier probe, and Update paints that at once instead of
    // waiting for the event loop.
    m_spinCtrlChannelCountSftp->SetSelection(0, 0);
    m_spinCtrlChannelCountSftp->Update(); // the probe below holds the GUI thread
    const std::optional<AbstractPath> folderPath = authenticatedFolderPath();
    if (!folderPath)
        return;
    try
    {
        // The login is read back from the device after signing in, not rebuilt from the fields.
        const int channelLimit = probeSftpChannelLimit(getSftpLoginOfDevice(folderPath->afsDevice.ref()));
        channelsValue_.setValue(channelLimit);
        m_spinCtrlChannelCountSftp->SetFocus();
        // Selects the whole number, so that typing replaces it.
        m_spinCtrlChannelCountSftp->SetSelection(-1, -1);
    }
    catch (const kiv::FileError& e)
    {
        showError(e.toString());
    }
}

void CloudSetupDlg::onBrowseCloudFolder(wxCommandEvent&)
{
    // Checked first, so missing input is reported beside its field before a connection is tried.
    if (!validateInput())
        return;
    std::optional<AbstractPath> folderPath = authenticatedFolderPath();
    if (!folderPath)
        return;
    try
    {
        // A path without a parent is the device's root. On a server, browsing then starts in the
        // login's home folder; a deeper path, and the root of a cloud drive, are kept as they are.
        if (!getParentAfsPath(folderPath->afsPath))
        {
            if (type_ == CloudConnection::sftp)
                folderPath->afsPath = getSftpHomePath(folderPath->afsDevice.ref());
            else if (type_ == CloudConnection::ftp)
                folderPath->afsPath = getFtpHomePath(getFtpLoginOfDevice(folderPath->afsDevice));
        }
    }
    catch (const kiv::FileError& e)
    {
        showError(e.toString());
        return;
    }
    // The picker changes folderPath in place. Only its folder part returns to the dialog; server
    // and login fields stay as typed.
    if (showAbstractFolderPicker(this, *folderPath) == kiv::ConfirmationButton::accept)
        m_textCtrlServerPath->ChangeValue(folderFieldText(folderPath->afsPath));
}

bool CloudSetupDlg::validateInput()
{
    // Reports one problem at a time and moves the focus to its field. A missing account has no
    // text field to go to, so the focus is left alone.
    const std::optional<CloudInputProblem> problem = checkCloudInput(readFields());
    if (!problem)
        return true;
    kiv::showNotificationDialog(this, kiv::DialogInfoType::info, kiv::PopupDialogCfg().setMainText(problem->message));
    switch (problem->field)
    {
        case CloudInputProblem::Field::server: m_textCtrlServer->SetFocus(); break;
        case CloudInputProblem::Field::userName: m_textCtrlUserName->SetFocus(); break;
        case CloudInputProblem::Field::keyFile: m_textCtrlKeyfilePath->SetFocus(); break;
        case CloudInputProblem::Field::account: break;
    }
    return false;
}

void CloudSetupDlg::onOkay(wxCommandEvent&)
{
    // Both results are written only once nothing can fail any more: if building the phrase throws,
    // the assignment does not happen, the number of operations is not touched, and the dialog
    // stays open with the fields as typed.
    if (!validateInput())
        return;
    try
    {
        // A password goes into the phrase sealed; sealing can fail (the key file cannot be written).
        folderPathPhraseOut_ = AbstractFileSystem::getPathPhrase(buildFolderPath());
    }
    catch (const kiv::FileError& e)
    {
        return showError(e.toString());
    }
    catch (const kiv::SysError& e)
    {
        return showError(e.toString());
    }
    parallelOpsOut_ = parallelOpsValue_.getValue();
    EndModal(1);
}

// ---- cloud drive accounts

void CloudSetupDlg::fillAccountList(bool phraseIsCloudDrive)
{
    // A failure to list the accounts is shown but does not keep the dialog from opening; the list
    // is then empty and the server connections still work.
    try
    {
        for (const std::string& email : accounts_.listAccounts())
            m_listBoxGdriveUsers->Append(toWide(email));
    }
    catch (const kiv::FileError& e)
    {
        showError(e.toString());
    }
    // With an SFTP, FTP or empty phrase the first account is preselected and its drives start
    // loading, ready for a switch to the cloud drive.
    if (m_listBoxGdriveUsers->GetCount() > 0 && !phraseIsCloudDrive)
    {
        m_listBoxGdriveUsers->SetSelection(0);
        gdriveUpdateDrivesAndSelect(toUtf8(m_listBoxGdriveUsers->GetString(0)), PathString());
    }
}

void CloudSetupDlg::selectAccount(const std::string& email, const PathString& locationToSelect)
{
    const int index = m_listBoxGdriveUsers->FindString(toWide(email), false /*case ignored*/);
    // The phrase may name an account that is not connected here. Nothing is selected then, rather
    // than another account in its place.
    if (index == wxNOT_FOUND)
    {
        m_listBoxGdriveUsers->SetSelection(wxNOT_FOUND);
        m_listBoxGdriveDrives->Clear();
        return;
    }
    m_listBoxGdriveUsers->EnsureVisible(index);
    m_listBoxGdriveUsers->SetSelection(index);
    // Passes the spelling found in the list, not the phrase's. The search ignores case, but the
    // load's result is compared exactly with the list's text, so a phrase differing only in case
    // would have its result dropped.
    gdriveUpdateDrivesAndSelect(toUtf8(m_listBoxGdriveUsers->GetString(index)), locationToSelect);
}

void CloudSetupDlg::onGdriveUserSelect(wxCommandEvent&)
{
    // The Remove button depends on the selection that has just changed.
    refreshView();
    const int index = m_listBoxGdriveUsers->GetSelection();
    if (index != wxNOT_FOUND)
        gdriveUpdateDrivesAndSelect(toUtf8(m_listBoxGdriveUsers->GetString(index)), PathString());
}

int CloudSetupDlg::selectOrAppendAccount(const std::wstring& email)
{
    // Signing in again with an account already listed selects its row instead of adding a second
    // one.
    int index = m_listBoxGdriveUsers->FindString(email, false /*case ignored*/);
    if (index == wxNOT_FOUND)
        index = m_listBoxGdriveUsers->Append(email);
    m_listBoxGdriveUsers->EnsureVisible(index);
    m_listBoxGdriveUsers->SetSelection(index);
    return index;
}

void CloudSetupDlg::onGdriveUserAdd(wxCommandEvent&)
{
    // Read here because the first function below runs on a worker thread and must not touch
    // controls. For the same reason it captures copies and not the dialog.
    const int timeoutSec = currentTimeoutSec();
    guiQueue_.processAsync(
        [addUser = accounts_.addUser, timeoutSec]() -> std::variant<std::string, kiv::FileError> {
            try
            {
                return addUser(timeoutSec);
            }
            catch (const kiv::FileError& e)
            {
                // The error travels back as a value, so that it is shown by the second function,
                // on the GUI thread.
                return e;
            }
        },
        [this](const std::variant<std::string, kiv::FileError>& result) {
            if (const auto* error = std::get_if<kiv::FileError>(&result))
                return showError(error->toString());
            const int index = selectOrAppendAccount(toWide(std::get<std::string>(result)));
            // The new selection enables Remove. The drives are then loaded under the list's
            // spelling of the account, as in selectAccount.
            refreshView();
            gdriveUpdateDrivesAndSelect(toUtf8(m_listBoxGdriveUsers->GetString(index)), PathString());
        });
}

void CloudSetupDlg::onGdriveUserRemove(wxCommandEvent&)
{
    const int index = m_listBoxGdriveUsers->GetSelection();
    if (index == wxNOT_FOUND)
        return;
    const wxString email = m_listBoxGdriveUsers->GetString(index);
    if (kiv::showConfirmationDialog(this, kiv::DialogInfoType::warning,
                                    kiv::PopupDialogCfg()
                                        .setTitle(kiv::translate(L"Confirm"))
                                        .setMainText(kiv::replaceCopy(kiv::translate(L"Do you really want to disconnect from user account %x?"), L"%x",
                                                                      email.ToStdWstring())),
                                    kiv::translate(L"&Disconnect")) != kiv::ConfirmationButton::accept)
        return;
    try
    {
        // Runs directly on the GUI thread. The row is deleted only after this succeeds, so a
        // failed removal leaves the account listed and selected.
        accounts_.removeUser(toUtf8(email), currentTimeoutSec());
    }
    catch (const kiv::FileError& e)
    {
        return showError(e.toString());
    }
    // Deleting the selected row leaves no selection, so refreshView disables Remove, and a drive
    // list still loading for this account is dropped when it arrives.
    m_listBoxGdriveUsers->Delete(index);
    refreshView();
    m_listBoxGdriveDrives->Clear();
}

// Shows a placeholder, loads the drives in the background and then selects locationToSelect, or
// the account's own drive when that is empty. The email must be spelled as in the account list.
void CloudSetupDlg::gdriveUpdateDrivesAndSelect(const std::string& email, const PathString& locationToSelect)
{
    m_listBoxGdriveDrives->Clear();
    // While this row stands, readFields reports no location even if it is selected.
    m_listBoxGdriveDrives->Append(txtLoading_);
    const int timeoutSec = currentTimeoutSec();
    guiQueue_.processAsync(
        [listLocations = accounts_.listLocations, email, timeoutSec]() -> std::variant<std::vector<PathString>, kiv::FileError> {
            try
            {
                return listLocations(email, timeoutSec);
            }
            catch (const kiv::FileError& e)
            {
                return e;
            }
        },
        [this, email, locationToSelect](const std::variant<std::vector<PathString>, kiv::FileError>& result) {
            // A newer load for the account now selected is under way, or none is selected: not ours.
            const int account = m_listBoxGdriveUsers->GetSelection();
            // If account A is clicked and then B, A's result arrives with B selected: it is
            // dropped, errors included, and B's placeholder stays until B's own result comes.
            if (account == wxNOT_FOUND || toUtf8(m_listBoxGdriveUsers->GetString(account)) != email)
                return;
            // Cleared before the error check, so a failed load does not leave the loading text
            // behind.
            m_listBoxGdriveDrives->Clear();
            if (const auto* error = std::get_if<kiv::FileError>(&result))
                return showError(error->toString());
            for (const std::wstring& entry : driveListEntries(txtMyDrive_, std::get<std::vector<PathString>>(result)))
                m_listBoxGdriveDrives->Append(entry);
            const wxString wanted = locationToSelect.empty() ? wxString(txtMyDrive_) : wxString::FromUTF8(locationToSelect.c_str());
            const int index = m_listBoxGdriveDrives->FindString(wanted, true /*case counts*/);
            // A location that is no longer among the drives leaves nothing selected, and
            // readFields then reports an empty one.
            if (index != wxNOT_FOUND)
            {
                m_listBoxGdriveDrives->SetSelection(index);
                m_listBoxGdriveDrives->EnsureVisible(index);
            }
        });
}

void registerCloudSetupDialog(PasswordPrompt passwordPrompt)
{
    // Passes an adapter to the overload that takes a dialog function. The prompt is captured by
    // copy because the adapter is called after this function has returned.
    registerCloudSetupDialog([passwordPrompt](wxWindow* parent, PathString& folderPathPhrase, PathString& sftpKeyFileLastSelected, size_t& parallelOps,
                                              bool canChangeParallelOps) {
        // Each call builds a new dialog, so the accounts are listed afresh. ShowModal gives 1
        // after OK and 0 after Cancel or closing.
        CloudSetupDlg dialog(parent, folderPathPhrase, sftpKeyFileLastSelected, parallelOps, canChangeParallelOps, cloudBackEndAccounts(), passwordPrompt);
        return dialog.ShowModal();
    });
}
}
