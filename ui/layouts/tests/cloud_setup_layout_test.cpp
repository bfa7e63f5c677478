// ctest-labels: gui
// The online storage set-up as built: eighteen hooks (both password fields on one), every part visible
// at once, two independent radio groups, the spin ranges, the manual link, extra height only to the
// Google Drive lists and extra width there only to the drives, Enter and the close box.
#include "ui/layouts/cloud_setup_layout.h"
#include "ui/layouts/tests/layout_testutil.h"
#include "ui/layouts/web_links.h"

#include "wx+/tests/gui_testutil.h"
#include "wx+/tests/hook_routing_testutil.h"

#include <gtest/gtest.h>

#include <wx/hyperlink.h>

using namespace mrq;

namespace
{
// Builds the generated dialog and replaces its event hooks with ones that only note their own
// name, so a test can send an event to a control and compare the recorded names with the expected
// one. The fixture makes a new dialog for each test, so values, sizes and recorded calls do not
// pass from one to the next. Two tests work through events, one by direct dispatch and one by a
// key press. The other two read the built state, or the sizes before and after a resize.
struct Recording : CloudSetupDlgGenerated, kiv::test::HookRecorder
{
    Recording() : CloudSetupDlgGenerated(nullptr) {}
// MW_RECORD(onOkay, wxCommandEvent) becomes an onOkay override that calls record("onOkay"), the #
// turning the argument into text. Through override, a hook renamed in the base or given another
// event type stops the build. The base version is not called.
#define MW_RECORD(hook, Event) \
    void hook(Event&) override { record(#hook); }
    // As the override does not destroy the window, the controls are still there for the rows that
    // follow the close event in the routing table.
    MW_RECORD(onClose, wxCloseEvent)
    MW_RECORD(onConnectionGdrive, wxCommandEvent)
    MW_RECORD(onConnectionSftp, wxCommandEvent)
    MW_RECORD(onConnectionFtp, wxCommandEvent)
    MW_RECORD(onGdriveUserSelect, wxCommandEvent)
    MW_RECORD(onGdriveUserAdd, wxCommandEvent)
    MW_RECORD(onGdriveUserRemove, wxCommandEvent)
    MW_RECORD(onAuthPassword, wxCommandEvent)
    MW_RECORD(onAuthKeyfile, wxCommandEvent)
    MW_RECORD(onAuthAgent, wxCommandEvent)
    MW_RECORD(onSelectKeyfile, wxCommandEvent)
    MW_RECORD(onTypingPassword, wxCommandEvent)
    MW_RECORD(onToggleShowPassword, wxCommandEvent)
    MW_RECORD(onTogglePasswordPrompt, wxCommandEvent)
    MW_RECORD(onBrowseCloudFolder, wxCommandEvent)
    MW_RECORD(onDetectServerChannelLimit, wxCommandEvent)
    MW_RECORD(onOkay, wxCommandEvent)
    MW_RECORD(onCancel, wxCommandEvent)
#undef MW_RECORD
};

class CloudSetupLayoutTest : public ::testing::Test
{
protected:
    // Destroy, not delete: wxWidgets puts a top-level window on its pending list and deletes it
    // later, once events are no longer due for it.
    void TearDown() override { dialog->Destroy(); }
    Recording* dialog = new Recording;
};
}

TEST_F(CloudSetupLayoutTest, EveryControlReachesItsHookOthersNone)
{
    Recording& d = *dialog;
    // Nineteen rows for eighteen hooks, because the two password boxes both lead to
    // onTypingPassword.
    kiv::test::fireAndExpectHooks(d, {
                                         {&d, wxEVT_CLOSE_WINDOW, "onClose"},
                                         {d.m_toggleBtnGdrive, wxEVT_BUTTON, "onConnectionGdrive"},
                                         {d.m_toggleBtnSftp, wxEVT_BUTTON, "onConnectionSftp"},
                                         {d.m_toggleBtnFtp, wxEVT_BUTTON, "onConnectionFtp"},
                                         {d.m_listBoxGdriveUsers, wxEVT_LISTBOX, "onGdriveUserSelect"},
                                         {d.m_buttonGdriveAddUser, wxEVT_BUTTON, "onGdriveUserAdd"},
                                         {d.m_buttonGdriveRemoveUser, wxEVT_BUTTON, "onGdriveUserRemove"},
                                         {d.m_radioBtnPassword, wxEVT_RADIOBUTTON, "onAuthPassword"},
                                         {d.m_radioBtnKeyfile, wxEVT_RADIOBUTTON, "onAuthKeyfile"},
                                         {d.m_radioBtnAgent, wxEVT_RADIOBUTTON, "onAuthAgent"},
                                         {d.m_buttonSelectKeyfile, wxEVT_BUTTON, "onSelectKeyfile"},
                                         {d.m_textCtrlPasswordVisible, wxEVT_TEXT, "onTypingPassword"},
                                         {d.m_textCtrlPasswordHidden, wxEVT_TEXT, "onTypingPassword"},
                                         {d.m_checkBoxShowPassword, wxEVT_CHECKBOX, "onToggleShowPassword"},
                                         {d.m_checkBoxPasswordPrompt, wxEVT_CHECKBOX, "onTogglePasswordPrompt"},
                                         {d.m_buttonSelectFolder, wxEVT_BUTTON, "onBrowseCloudFolder"},
                                         {d.m_buttonChannelCountSftp, wxEVT_BUTTON, "onDetectServerChannelLimit"},
                                         {d.m_buttonOkay, wxEVT_BUTTON, "onOkay"},
                                         {d.m_buttonCancel, wxEVT_BUTTON, "onCancel"},
                                     });
    // The encryption radios and the drive list stay silent, while the authentication radios and
    // the user list above have hooks.
    const std::pair<wxWindow*, wxEventType> unconnected[] = {
        {d.m_radioBtnEncryptNone, wxEVT_RADIOBUTTON}, {d.m_radioBtnEncryptSsl, wxEVT_RADIOBUTTON}, {d.m_listBoxGdriveDrives, wxEVT_LISTBOX},
        {d.m_textCtrlServer, wxEVT_TEXT},             {d.m_textCtrlUserName, wxEVT_TEXT},           {d.m_checkBoxAllowZlib, wxEVT_CHECKBOX},
        {d.m_spinCtrlTimeout, wxEVT_SPINCTRL}};
    for (const auto& [control, type] : unconnected)
    {
        // Command events travel up from the control through its parents, so a handler on the
        // dialog would be found as well as one on the control itself.
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        control->ProcessWindowEvent(event);
    }
    EXPECT_TRUE(d.takeCalls().empty());
}

TEST_F(CloudSetupLayoutTest, EverythingVisibleValuesAndLink)
{
    Recording& d = *dialog;
    EXPECT_EQ(d.GetTitle(), "Access Online Storage");
    EXPECT_TRUE(d.HasFlag(wxRESIZE_BORDER));
    // An item that holds a nested sizer counts as shown as soon as one of that sizer's own items
    // is, so only a sizer named in this list has its items checked one by one.
    for (wxSizer* part : {d.m_sizerGdrive, d.m_sizerServer, d.m_sizerAuth, d.m_sizerFtpEncrypt, d.m_sizerAuthType, d.m_sizerKeyFile,
                          d.m_sizerPassword, d.m_sizerParallelOps})
        for (wxSizerItem* item : part->GetChildren())
            EXPECT_TRUE(item->IsShown());
    // The list type is spelled out because the pointers are of different classes, from which a
    // plain braced list could not deduce one.
    for (wxWindow* control : std::initializer_list<wxWindow*>{d.m_textCtrlPasswordVisible, d.m_textCtrlPasswordHidden, d.m_staticTextKeyfile,
                                                              d.m_spinCtrlChannelCountSftp, d.m_checkBoxAllowZlib, d.m_panelAuth})
    {
        EXPECT_TRUE(control->IsShown());
        EXPECT_TRUE(control->IsEnabled());
    }
    EXPECT_TRUE(d.m_textCtrlPasswordHidden->HasFlag(wxTE_PASSWORD));
    EXPECT_FALSE(d.m_textCtrlPasswordVisible->HasFlag(wxTE_PASSWORD));

    EXPECT_TRUE(d.m_radioBtnEncryptNone->GetValue());
    EXPECT_FALSE(d.m_radioBtnEncryptSsl->GetValue());
    EXPECT_TRUE(d.m_radioBtnPassword->GetValue());
    // Independent groups: choosing in one leaves the other's choice alone.
    d.m_radioBtnAgent->SetValue(true);
    // The agent choice has cleared the password choice, its neighbour in the group, and left the
    // encryption alone. The next step tries the same the other way round.
    EXPECT_TRUE(d.m_radioBtnEncryptNone->GetValue());
    EXPECT_FALSE(d.m_radioBtnPassword->GetValue());
    d.m_radioBtnEncryptSsl->SetValue(true);
    EXPECT_TRUE(d.m_radioBtnAgent->GetValue());

    for (wxSpinCtrl* spin : {d.m_spinCtrlTimeout, d.m_spinCtrlConnectionCount, d.m_spinCtrlChannelCountSftp})
    {
        // wxSpinCtrl would start at 0 with a range of 0 to 100 by default, so these three values
        // show that the layout sets its own.
        EXPECT_EQ(spin->GetValue(), 1);
        EXPECT_EQ(spin->GetMin(), 1);
        EXPECT_EQ(spin->GetMax(), 2000000000);
    }
    for (wxWindow* toggle : {d.m_toggleBtnGdrive, d.m_toggleBtnSftp, d.m_toggleBtnFtp})
        EXPECT_TRUE(test::isBold(*toggle));
    EXPECT_EQ(d.m_toggleBtnGdrive->GetLabel(), "Google Drive");
    EXPECT_EQ(d.m_staticTextPassword->GetLabel(), "dummy");
    EXPECT_EQ(d.m_staticTextConnectionCountHint->GetLabel(), "dummy");
    EXPECT_FALSE(d.m_checkBoxShowPassword->GetValue());
    EXPECT_EQ(d.GetDefaultItem(), d.m_buttonOkay);
    EXPECT_TRUE(test::isBold(*d.m_buttonOkay));
    EXPECT_EQ(d.m_buttonSelectFolder->GetToolTipText(), "Select a folder");
    EXPECT_TRUE(d.m_buttonSelectKeyfile->GetToolTipText().empty());
    // The control sorts the users, so a row's index there need not be the order of adding; the
    // drives keep the order they are given.
    EXPECT_TRUE(d.m_listBoxGdriveUsers->HasFlag(wxLB_SORT));
    EXPECT_FALSE(d.m_listBoxGdriveDrives->HasFlag(wxLB_SORT));

    auto* link = test::firstOf<wxHyperlinkCtrl>(d);
    // ASSERT, because the lines below use the pointer.
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetURL(), manualPageUrl(L"ftp-setup"));
    EXPECT_EQ(link->GetToolTipText(), link->GetURL());
}

TEST_F(CloudSetupLayoutTest, ExtraHeightOnlyToTheDriveListsExtraWidthThereToTheDrives)
{
    Recording& d = *dialog;
    const wxSize fitted = d.GetSize();
    d.Layout();
    const wxSize users = d.m_listBoxGdriveUsers->GetSize(), drives = d.m_listBoxGdriveDrives->GetSize();
    const wxSize server = d.m_textCtrlServer->GetSize(), auth = d.m_panelAuth->GetSize();

    // The two amounts differ so that width and height cannot be mistaken for each other in the
    // results.
    d.SetSize(fitted + wxSize(200, 300));
    d.Layout();
    EXPECT_EQ(d.m_listBoxGdriveUsers->GetSize(), users + wxSize(0, 300));
    EXPECT_EQ(d.m_listBoxGdriveDrives->GetSize(), drives + wxSize(200, 300));
    // Only the height is compared here: these parts may become wider.
    EXPECT_EQ(d.m_textCtrlServer->GetSize().y, server.y);
    EXPECT_EQ(d.m_panelAuth->GetSize().y, auth.y);
}

TEST_F(CloudSetupLayoutTest, EnterRunsOkay)
{
    test::pressKeyInDialog(*dialog, *dialog->m_buttonOkay, WXK_RETURN);
    EXPECT_EQ(dialog->takeCalls(), std::vector<std::string>{"onOkay"});
}
