/*
 * Builds one dialog that holds the settings of all three connection types at once: Google Drive
 * accounts, server address, login, folder and performance. Nothing is hidden here, so after
 * construction the sections of every type are visible together, and the derived window has to show
 * those that fit the chosen type. For that, the parts that depend on the type are kept in members,
 * with their separators inside the same sizer. Order matters in three ways: grids fill by Add
 * order, radio groups form by creation order, and the events are bound after all values are set.
 */
#include "ui/layouts/cloud_setup_layout.h"

#include "ui/layouts/layout_building.h"
#include "ui/layouts/web_links.h"
#include "wx+/dialog_helpers.h"
#include "wx+/layout_helpers.h"

#include <wx/statline.h>

namespace mrq
{
using namespace layout;

namespace
{
constexpr int ACV = wxALIGN_CENTER_VERTICAL;

wxStaticLine* makeLine(wxWindow* parent, long style)
{
    return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
}

// The three connection buttons are created alike and independently; this layout does not make them
// exclusive. The bold font is set before the button joins a sizer, so the wider text counts when
// its minimum size is taken.
kiv::ToggleButton* makeConnectionToggle(wxWindow* parent, const wchar_t* label)
{
    auto* toggle = new kiv::ToggleButton(parent, wxID_ANY, tr(label), wxDefaultPosition, wxSize(-1, -1), 0);
    kiv::setBoldFont(*toggle);
    return toggle;
}

// The style has to be given at creation for the masked password field; the other callers leave it
// at 0.
wxTextCtrl* makeTextField(wxWindow* parent, long style = 0)
{
    return new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, -1), style);
}
}

wxString CloudSetupDlgGenerated::defaultTitle()
{
    return tr(L"Access Online Storage");
}

CloudSetupDlgGenerated::CloudSetupDlgGenerated(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                               const wxSize& size, long style) :
    wxDialog(parent, id, title, pos, size, style)
{
    initDialog(*this);
    auto* topSizer = new wxBoxSizer(wxVERTICAL);

    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapCloud = makeBitmap(this);
    typeRow->Add(m_bitmapCloud, 0, wxTOP | wxBOTTOM | wxLEFT | ACV, 10);
    auto* typeColumn = new wxBoxSizer(wxVERTICAL);
    typeColumn->Add(makeText(this, L"Connection type:"), 0, wxTOP | wxRIGHT | wxLEFT, 5);
    auto* toggles = new wxBoxSizer(wxHORIZONTAL);
    // The connection buttons have the dialog itself as parent, so they stay outside the
    // window-coloured panel and remain when its sections are hidden.
    m_toggleBtnGdrive = makeConnectionToggle(this, L"Google Drive");
    toggles->Add(m_toggleBtnGdrive, 0, wxALL | wxEXPAND, 5);
    m_toggleBtnSftp = makeConnectionToggle(this, L"SFTP");
    // The left border is left out because the previous button's right border already separates the
    // two by 5 pixels.
    toggles->Add(m_toggleBtnSftp, 0, wxTOP | wxBOTTOM | wxRIGHT, 5);
    m_toggleBtnFtp = makeConnectionToggle(this, L"FTP");
    toggles->Add(m_toggleBtnFtp, 0, wxTOP | wxBOTTOM | wxRIGHT, 5);
    typeColumn->Add(toggles, 1, wxEXPAND, 5);
    typeRow->Add(typeColumn, 0, wxALL, 5);
    topSizer->Add(typeRow, 0, wxEXPAND, 5);
    topSizer->Add(makeLine(this, wxLI_HORIZONTAL), 0, wxEXPAND, 5);

    auto* content = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*content, wxSYS_COLOUR_WINDOW);
    auto* contentSizer = new wxBoxSizer(wxVERTICAL);

    // The horizontal line goes into this sizer as its last item, so hiding the sizer removes the
    // section together with its separator. The server and login sections are built the same way.
    m_sizerGdrive = new wxBoxSizer(wxVERTICAL);
    auto* accountsAndDrives = new wxBoxSizer(wxHORIZONTAL);
    auto* accounts = new wxBoxSizer(wxVERTICAL);
    auto* accountsLabel = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapGdriveUser = makeBitmap(content);
    accountsLabel->Add(m_bitmapGdriveUser, 0, wxRIGHT | ACV, 5);
    accountsLabel->Add(makeText(content, L"Connected user accounts:"), 0, ACV, 5);
    accounts->Add(accountsLabel, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    // wxLB_SORT places a new entry by its text, not at the end, so an index kept from before an
    // insertion may point to another account afterwards. The drive list below has no such flag and
    // keeps the order in which it is filled.
    m_listBoxGdriveUsers = new wxListBox(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE | wxLB_SORT);
    accounts->Add(m_listBoxGdriveUsers, 1, wxBOTTOM | wxRIGHT | wxLEFT | wxEXPAND, 5);
    auto* accountButtons = new wxBoxSizer(wxHORIZONTAL);
    m_buttonGdriveAddUser = new kiv::BitmapTextButton(content, wxID_ANY, tr(L"&Add connection"), wxDefaultPosition, wxSize(-1, -1), 0);
    // Both account buttons have proportion 1 and so share the width of the row.
    accountButtons->Add(m_buttonGdriveAddUser, 1, ACV, 5);
    m_buttonGdriveRemoveUser = new kiv::BitmapTextButton(content, wxID_ANY, tr(L"&Disconnect"), wxDefaultPosition, wxSize(-1, -1), 0);
    accountButtons->Add(m_buttonGdriveRemoveUser, 1, wxLEFT | ACV, 5);
    accounts->Add(accountButtons, 0, wxBOTTOM | wxRIGHT | wxLEFT | wxALIGN_CENTER_HORIZONTAL, 5);
    accountsAndDrives->Add(accounts, 0, wxALL | wxEXPAND, 5);
    accountsAndDrives->Add(makeLine(content, wxLI_VERTICAL), 0, wxEXPAND, 5);
    auto* drives = new wxBoxSizer(wxVERTICAL);
    auto* drivesLabel = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapGdriveDrive = makeBitmap(content);
    drivesLabel->Add(m_bitmapGdriveDrive, 0, wxRIGHT | ACV, 5);
    drivesLabel->Add(makeText(content, L"Select drive:"), 0, ACV, 5);
    drives->Add(drivesLabel, 0, wxALL, 5);
    m_listBoxGdriveDrives = new wxListBox(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    drives->Add(m_listBoxGdriveDrives, 1, wxBOTTOM | wxRIGHT | wxLEFT | wxEXPAND, 5);
    // Extra width goes to the drives, whose proportion is 1, while the accounts column with 0
    // keeps its natural width.
    accountsAndDrives->Add(drives, 1, wxALL | wxEXPAND, 5);
    m_sizerGdrive->Add(accountsAndDrives, 1, wxEXPAND, 5);
    m_sizerGdrive->Add(makeLine(content, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    // The one section with proportion 1: when the dialog grows, its two lists get the height. With
    // this section hidden, the height remains empty at the bottom of the panel.
    contentSizer->Add(m_sizerGdrive, 1, wxEXPAND, 5);

    m_sizerServer = new wxBoxSizer(wxVERTICAL);
    auto* serverRow = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapServer = makeBitmap(content);
    serverRow->Add(m_bitmapServer, 0, wxTOP | wxBOTTOM | wxLEFT | ACV, 5);
    serverRow->Add(makeText(content, L"Server name or IP address:"), 0, wxTOP | wxBOTTOM | wxLEFT | ACV, 5);
    m_textCtrlServer = makeTextField(content);
    serverRow->Add(m_textCtrlServer, 1, wxALL | ACV, 5);
    serverRow->Add(makeText(content, L"Port:"), 0, wxTOP | wxBOTTOM | wxLEFT | ACV, 5);
    // A plain text field, so it can be empty or hold something other than a number; whoever reads
    // the port has to convert and check it.
    m_textCtrlPort = makeTextField(content);
    serverRow->Add(m_textCtrlPort, 0, wxALL | ACV, 5);
    m_sizerServer->Add(serverRow, 0, wxALL | wxEXPAND, 5);
    m_sizerServer->Add(makeLine(content, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    contentSizer->Add(m_sizerServer, 0, wxEXPAND, 5);

    m_sizerAuth = new wxBoxSizer(wxVERTICAL);
    // The row under m_sizerAuth holds three neighbours: encryption, authentication type and the
    // panel with the login fields. The first two bring their own vertical line, so either can be
    // hidden without leaving a stray separator.
    m_sizerAuthInner = new wxBoxSizer(wxHORIZONTAL);
    m_sizerFtpEncrypt = new wxBoxSizer(wxHORIZONTAL);
    auto* encryption = new wxBoxSizer(wxVERTICAL);
    encryption->Add(makeText(content, L"Encryption:"), 0, wxTOP | wxRIGHT | wxLEFT, 5);
    // Starts the first of two radio groups. The second begins at "Password" with its own
    // wxRB_GROUP; without that flag there, all five buttons would exclude each other and choosing
    // a login method would clear the encryption choice.
    m_radioBtnEncryptNone = new wxRadioButton(content, wxID_ANY, tr(L"&Disabled"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_radioBtnEncryptNone->SetValue(true);
    encryption->Add(m_radioBtnEncryptNone, 0, wxALL | wxEXPAND, 5);
    m_radioBtnEncryptSsl = new wxRadioButton(content, wxID_ANY, tr(L"&Explicit SSL/TLS"), wxDefaultPosition, wxDefaultSize, 0);
    encryption->Add(m_radioBtnEncryptSsl, 0, wxBOTTOM | wxRIGHT | wxLEFT | wxEXPAND, 5);
    m_sizerFtpEncrypt->Add(encryption, 0, wxALL | ACV, 5);
    m_sizerFtpEncrypt->Add(makeLine(content, wxLI_VERTICAL), 0, wxEXPAND, 5);
    m_sizerAuthInner->Add(m_sizerFtpEncrypt, 0, wxEXPAND, 5);
    m_sizerAuthType = new wxBoxSizer(wxHORIZONTAL);
    auto* authentication = new wxBoxSizer(wxVERTICAL);
    authentication->Add(makeText(content, L"Authentication:"), 0, wxTOP | wxRIGHT | wxLEFT, 5);
    m_radioBtnPassword = new wxRadioButton(content, wxID_ANY, tr(L"&Password"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    // Setting the value sends no event, and the handlers are not bound yet, so onAuthPassword does
    // not run for this initial choice. The fields that belong to it have to be brought into line
    // separately.
    m_radioBtnPassword->SetValue(true);
    authentication->Add(m_radioBtnPassword, 0, wxALL | wxEXPAND, 5);
    m_radioBtnKeyfile = new wxRadioButton(content, wxID_ANY, tr(L"&Key file"), wxDefaultPosition, wxDefaultSize, 0);
    authentication->Add(m_radioBtnKeyfile, 0, wxBOTTOM | wxRIGHT | wxLEFT | wxEXPAND, 5);
    m_radioBtnAgent = new wxRadioButton(content, wxID_ANY, tr(L"&SSH agent"), wxDefaultPosition, wxDefaultSize, 0);
    authentication->Add(m_radioBtnAgent, 0, wxBOTTOM | wxRIGHT | wxLEFT | wxEXPAND, 5);
    m_sizerAuthType->Add(authentication, 0, wxALL | ACV, 5);
    m_sizerAuthType->Add(makeLine(content, wxLI_VERTICAL), 0, wxEXPAND, 5);
    m_sizerAuthInner->Add(m_sizerAuthType, 0, wxEXPAND, 5);

    // A panel of its own for the login fields, which therefore take it as their parent rather than
    // content. As one window it can be disabled or hidden in a single call.
    m_panelAuth = new wxPanel(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*m_panelAuth, wxSYS_COLOUR_WINDOW);
    auto* authSizer = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* authGrid = makeFlexGrid(0, 2, 0, 0);
    // Columns count from 0, so 1 is the column of input fields: it takes the extra width while the
    // labels keep theirs.
    authGrid->AddGrowableCol(1);
    authGrid->Add(makeText(m_panelAuth, L"Username:"), 0, wxTOP | wxBOTTOM | wxLEFT | wxALIGN_RIGHT | ACV, 5);
    m_textCtrlUserName = makeTextField(m_panelAuth);
    authGrid->Add(m_textCtrlUserName, 0, wxALL | wxEXPAND | ACV, 5);
    // The label and the field row of the key file are two separate grid cells. Both have to be
    // hidden or shown together, or the remaining one would shift into the wrong column and move
    // everything after it.
    m_staticTextKeyfile = makeText(m_panelAuth, L"Private key file:");
    authGrid->Add(m_staticTextKeyfile, 0, wxTOP | wxBOTTOM | wxLEFT | wxALIGN_RIGHT | ACV, 5);
    m_sizerKeyFile = new wxBoxSizer(wxHORIZONTAL);
    m_textCtrlKeyfilePath = makeTextField(m_panelAuth);
    m_sizerKeyFile->Add(m_textCtrlKeyfilePath, 1, ACV, 5);
    m_buttonSelectKeyfile = new wxButton(m_panelAuth, wxID_ANY, tr(L"Browse"));
    m_sizerKeyFile->Add(m_buttonSelectKeyfile, 0, wxEXPAND, 5);
    authGrid->Add(m_sizerKeyFile, 0, wxALL | wxEXPAND, 5);
    // Placeholder: the label has to be set to suit the authentication type.
    m_staticTextPassword = makeText(m_panelAuth, L"dummy");
    authGrid->Add(m_staticTextPassword, 0, wxTOP | wxBOTTOM | wxLEFT | wxALIGN_RIGHT | ACV, 5);
    m_sizerPassword = new wxBoxSizer(wxHORIZONTAL);
    // The password has two fields side by side, this one readable and the next one masked. Both
    // are visible at first and share the width equally, so the derived window has to hide one of
    // them and carry the text over when "Show password" changes.
    m_textCtrlPasswordVisible = makeTextField(m_panelAuth);
    m_sizerPassword->Add(m_textCtrlPasswordVisible, 1, wxTOP | wxBOTTOM | wxLEFT | ACV, 5);
    m_textCtrlPasswordHidden = makeTextField(m_panelAuth, wxTE_PASSWORD);
    m_sizerPassword->Add(m_textCtrlPasswordHidden, 1, wxTOP | wxBOTTOM | wxLEFT | ACV, 5);
    m_checkBoxShowPassword = new wxCheckBox(m_panelAuth, wxID_ANY, tr(L"&Show password"), wxDefaultPosition, wxDefaultSize, 0);
    m_sizerPassword->Add(m_checkBoxShowPassword, 0, wxALL | ACV, 5);
    m_checkBoxPasswordPrompt = new wxCheckBox(m_panelAuth, wxID_ANY, tr(L"Prompt during login"), wxDefaultPosition, wxDefaultSize, 0);
    m_sizerPassword->Add(m_checkBoxPasswordPrompt, 0, wxALL | ACV, 5);
    authGrid->Add(m_sizerPassword, 0, wxEXPAND | ACV, 5);
    authSizer->Add(authGrid, 0, wxALL | wxEXPAND, 5);
    // Finished before the panel around it, so that the outer layout can work with this panel's
    // size.
    kiv::finishPanel(*m_panelAuth, *authSizer);
    m_sizerAuthInner->Add(m_panelAuth, 1, ACV, 5);
    m_sizerAuth->Add(m_sizerAuthInner, 0, wxEXPAND, 5);
    m_sizerAuth->Add(makeLine(content, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    contentSizer->Add(m_sizerAuth, 0, wxEXPAND, 5);

    // The folder and timeout part is held by local sizers, unlike the sections above, as it is not
    // meant to be switched as a whole; its single controls can still be reached through members.
    auto* folderAndTimeout = new wxBoxSizer(wxVERTICAL);
    auto* folderHeading = new wxBoxSizer(wxHORIZONTAL);
    auto* folderLabel = new wxBoxSizer(wxHORIZONTAL);
    m_bitmapServerDir = makeBitmap(content);
    folderLabel->Add(m_bitmapServerDir, 0, wxTOP | wxBOTTOM | wxLEFT | ACV, 5);
    folderLabel->Add(makeText(content, L"Directory on server:"), 0, wxALL | ACV, 5);
    folderHeading->Add(folderLabel, 0, wxTOP | wxRIGHT | wxLEFT | wxALIGN_BOTTOM, 5);
    // A stretching spacer of no size of its own: it keeps the folder label at the left and pushes
    // the timeout box to the right edge.
    folderHeading->Add(0, 0, 1, 0, 5);
    auto* timeoutBox = new wxBoxSizer(wxVERTICAL);
    auto* timeoutLine = new wxBoxSizer(wxHORIZONTAL);
    // Together with the horizontal line added below the row, this line frames the timeout at its
    // left and bottom, setting it apart from the folder field.
    timeoutLine->Add(makeLine(content, wxLI_VERTICAL), 0, wxEXPAND, 5);
    auto* timeoutRow = new wxBoxSizer(wxHORIZONTAL);
    m_staticTextTimeout = makeText(content, L"Access timeout (in seconds):");
    timeoutRow->Add(m_staticTextTimeout, 0, wxTOP | wxBOTTOM | wxLEFT | ACV, 5);
    m_spinCtrlTimeout = makeSpin(content, 1, 2000000000, 1);
    timeoutRow->Add(m_spinCtrlTimeout, 0, wxALL | ACV, 5);
    timeoutLine->Add(timeoutRow, 0, wxALL, 5);
    timeoutBox->Add(timeoutLine, 0, wxALIGN_RIGHT, 5);
    timeoutBox->Add(makeLine(content, wxLI_HORIZONTAL), 0, wxEXPAND, 5);
    folderHeading->Add(timeoutBox, 0, wxBOTTOM, 10);
    folderAndTimeout->Add(folderHeading, 0, wxEXPAND, 5);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    m_textCtrlServerPath = makeTextField(content);
    folderRow->Add(m_textCtrlServerPath, 1, wxLEFT | ACV, 5);
    m_buttonSelectFolder = new wxButton(content, wxID_ANY, tr(L"Browse"));
    m_buttonSelectFolder->SetToolTip(tr(L"Select a folder"));
    folderRow->Add(m_buttonSelectFolder, 0, wxRIGHT | wxEXPAND, 5);
    folderAndTimeout->Add(folderRow, 0, wxRIGHT | wxLEFT | wxEXPAND, 5);
    // Leaves 10 pixels free below the path field; the arguments are width, then height.
    folderAndTimeout->Add(0, 10, 0, 0, 5);
    contentSizer->Add(folderAndTimeout, 0, wxEXPAND, 5);

    kiv::finishPanel(*content, *contentSizer);
    // Proportion 1 here and 0 for the performance panel below, so extra height goes to the
    // connection settings.
    topSizer->Add(content, 1, wxEXPAND, 5);
    topSizer->Add(makeLine(this, wxLI_HORIZONTAL), 0, wxEXPAND, 5);

    auto* performanceHeading = new wxBoxSizer(wxHORIZONTAL);
    // Indents the icon by 5 pixels on top of its own border of 5, which makes 10 at the left edge.
    performanceHeading->Add(5, 0, 0, 0, 5);
    m_bitmapPerf = makeBitmap(this);
    performanceHeading->Add(m_bitmapPerf, 0, wxALL | ACV, 5);
    performanceHeading->Add(makeText(this, L"Performance improvements:"), 0, wxTOP | wxBOTTOM | wxRIGHT | ACV, 10);
    // Takes up the free width, so the link to the manual stands at the right edge.
    performanceHeading->Add(0, 0, 1, wxEXPAND, 5);
    performanceHeading->Add(makeWebLink(this, L"How to get the best performance?", manualPageUrl(L"ftp-setup")), 0, wxALL | ACV, 10);
    topSizer->Add(performanceHeading, 0, wxEXPAND, 5);

    auto* performance = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    kiv::setSysBackground(*performance, wxSYS_COLOUR_WINDOW);
    auto* performanceSizer = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* performanceGrid = makeFlexGrid(0, 2, 0, 0);
    performanceGrid->AddGrowableCol(1);
    // Stacks the caption and the connection count description in a single grid cell, so the two
    // texts count as one label beside the spin control.
    m_sizerParallelOps = new wxBoxSizer(wxVERTICAL);
    m_staticTextParallelOps = makeText(performance, L"Parallel file operations:");
    m_sizerParallelOps->Add(m_staticTextParallelOps, 0, 0, 5);
    m_staticTextConnectionCountDescr = makeText(performance, L"dummy");
    m_sizerParallelOps->Add(m_staticTextConnectionCountDescr, 0, wxALIGN_RIGHT, 5);
    performanceGrid->Add(m_sizerParallelOps, 0, wxTOP | wxBOTTOM | wxLEFT | wxALIGN_RIGHT | ACV, 5);
    auto* connectionCount = new wxBoxSizer(wxHORIZONTAL);
    m_spinCtrlConnectionCount = makeSpin(performance, 1, 2000000000, 1);
    connectionCount->Add(m_spinCtrlConnectionCount, 0, wxALL | ACV, 5);
    // Another placeholder, as is the description above; both texts have to be set or cleared
    // before the dialog is shown.
    m_staticTextConnectionCountHint = makeGreyText(performance, L"dummy");
    connectionCount->Add(m_staticTextConnectionCountHint, 0, wxALL | ACV, 5);
    performanceGrid->Add(connectionCount, 0, ACV, 5);
    m_staticTextChannelCountSftp = makeText(performance, L"SFTP channels per connection:");
    performanceGrid->Add(m_staticTextChannelCountSftp, 0, wxTOP | wxBOTTOM | wxLEFT | wxALIGN_RIGHT | ACV, 5);
    // This row's sizer is local, so hiding the SFTP setting means hiding the label, the spin
    // control and the button one by one through their members.
    auto* channelCount = new wxBoxSizer(wxHORIZONTAL);
    m_spinCtrlChannelCountSftp = makeSpin(performance, 1, 2000000000, 1);
    channelCount->Add(m_spinCtrlChannelCountSftp, 0, wxALL | ACV, 5);
    m_buttonChannelCountSftp = new wxButton(performance, wxID_ANY, tr(L"Detect server limit"));
    channelCount->Add(m_buttonChannelCountSftp, 0, wxALL | ACV, 5);
    performanceGrid->Add(channelCount, 0, ACV, 5);
    // Empty label cell. Without it the compression check box would move into the label column.
    performanceGrid->Add(0, 0, 0, 0, 5);
    auto* compression = new wxBoxSizer(wxHORIZONTAL);
    m_checkBoxAllowZlib = new wxCheckBox(performance, wxID_ANY, tr(L"Enable &compression"), wxDefaultPosition, wxDefaultSize, 0);
    compression->Add(m_checkBoxAllowZlib, 0, wxALL | ACV, 5);
    m_staticTextZlibDescr = makeGreyText(performance, L"(zlib)");
    compression->Add(m_staticTextZlibDescr, 0, wxTOP | wxBOTTOM | wxRIGHT | ACV, 5);
    performanceGrid->Add(compression, 0, ACV, 5);
    performanceSizer->Add(performanceGrid, 0, wxALL, 5);
    kiv::finishPanel(*performance, *performanceSizer);
    topSizer->Add(performance, 0, wxEXPAND, 5);

    m_sizerStdButtons = addStandardFoot(*this, *topSizer, wxALIGN_RIGHT);
    // With the base hook, a click continues to wxDialog, which by default validates and closes for
    // wxID_OK. An override that finds bad input can keep the dialog open by not skipping the
    // event.
    m_buttonOkay = makeDefaultButton(this, wxID_OK, L"OK");
    m_sizerStdButtons->Add(m_buttonOkay, 0, wxALL | ACV, 5);
    m_buttonCancel = new wxButton(this, wxID_CANCEL, tr(L"Cancel"), wxDefaultPosition, wxSize(-1, -1));
    m_sizerStdButtons->Add(m_buttonCancel, 0, wxTOP | wxBOTTOM | wxRIGHT | ACV, 5);
    // Runs after both buttons were added, because it rearranges the items already in the sizer.
    kiv::layoutStandardButtons(*m_sizerStdButtons, kiv::StandardButtons().setAccept(m_buttonOkay).setCancel(m_buttonCancel));

    // Comes last in the layout, when every panel is complete, since the dialog's size depends on
    // all of them.
    kiv::finishTopLevel(*this, *topSizer);

    Bind(wxEVT_CLOSE_WINDOW, &CloudSetupDlgGenerated::onClose, this);
    // The toggles are bound to wxEVT_BUTTON, not to wxEVT_TOGGLEBUTTON, so they report a click
    // like ordinary buttons.
    m_toggleBtnGdrive->Bind(wxEVT_BUTTON, &CloudSetupDlgGenerated::onConnectionGdrive, this);
    m_toggleBtnSftp->Bind(wxEVT_BUTTON, &CloudSetupDlgGenerated::onConnectionSftp, this);
    m_toggleBtnFtp->Bind(wxEVT_BUTTON, &CloudSetupDlgGenerated::onConnectionFtp, this);
    // A selection made in code sends no wxEVT_LISTBOX, so after selecting an account that way the
    // drive list has to be refreshed explicitly. The drive list itself has no handler.
    m_listBoxGdriveUsers->Bind(wxEVT_LISTBOX, &CloudSetupDlgGenerated::onGdriveUserSelect, this);
    m_buttonGdriveAddUser->Bind(wxEVT_BUTTON, &CloudSetupDlgGenerated::onGdriveUserAdd, this);
    m_buttonGdriveRemoveUser->Bind(wxEVT_BUTTON, &CloudSetupDlgGenerated::onGdriveUserRemove, this);
    m_radioBtnPassword->Bind(wxEVT_RADIOBUTTON, &CloudSetupDlgGenerated::onAuthPassword, this);
    m_radioBtnKeyfile->Bind(wxEVT_RADIOBUTTON, &CloudSetupDlgGenerated::onAuthKeyfile, this);
    m_radioBtnAgent->Bind(wxEVT_RADIOBUTTON, &CloudSetupDlgGenerated::onAuthAgent, this);
    m_buttonSelectKeyfile->Bind(wxEVT_BUTTON, &CloudSetupDlgGenerated::onSelectKeyfile, this);
    // Both password fields share one handler. Copying text between them with SetValue would send
    // wxEVT_TEXT and call it again; ChangeValue sets the text without an event.
    m_textCtrlPasswordVisible->Bind(wxEVT_TEXT, &CloudSetupDlgGenerated::onTypingPassword, this);
    m_textCtrlPasswordHidden->Bind(wxEVT_TEXT, &CloudSetupDlgGenerated::onTypingPassword, this);
    m_checkBoxShowPassword->Bind(wxEVT_CHECKBOX, &CloudSetupDlgGenerated::onToggleShowPassword, this);
    m_checkBoxPasswordPrompt->Bind(wxEVT_CHECKBOX, &CloudSetupDlgGenerated::onTogglePasswordPrompt, this);
    m_buttonSelectFolder->Bind(wxEVT_BUTTON, &CloudSetupDlgGenerated::onBrowseCloudFolder, this);
    m_buttonChannelCountSftp->Bind(wxEVT_BUTTON, &CloudSetupDlgGenerated::onDetectServerChannelLimit, this);
    m_buttonOkay->Bind(wxEVT_BUTTON, &CloudSetupDlgGenerated::onOkay, this);
    m_buttonCancel->Bind(wxEVT_BUTTON, &CloudSetupDlgGenerated::onCancel, this);
}
}
