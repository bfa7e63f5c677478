// ctest-labels: gui
// The online storage set-up: phrases read into the fields and built back, what shows for each choice,
// the check of the input, the key-file drop, the cloud drive accounts through injected functions with
// delays (stale drive lists dropped, events handled during a sign-in), and against the SFTP and FTP
// test servers the password prompt, the channel probe and browsing from the home folder.
#include "ui/dialogs/cloud_setup_dlg.h"
#include "ui/dialogs/tests/dialog_events_testutil.h"

#include "afs/ftp/ftp_device.h"
#include "afs/ftp/ftp_path_phrase.h"
#include "afs/ftp/ftp_session_pool.h"
#include "afs/ftp/tests/ftp_server_testutil.h"
#include "afs/gdrive/gdrive_backend.h"
#include "afs/sftp/sftp_device.h"
#include "afs/sftp/sftp_backend.h"
#include "afs/sftp/sftp_phrase.h"
#include "afs/sftp/sftp_session_pool.h"
#include "afs/sftp/tests/sshd_testutil.h"
#include "kiv/file_error.h"
#include "kiv/secret_store.h"
#include "kiv/utf.h"
#include "ui/layouts/tests/layout_testutil.h"
#include "wx+/popup_dialog_cfg.h"
#include "wx+/tests/gui_testutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <mutex>

#include <gtk/gtk.h>

using namespace mrq;

namespace
{
void click(wxWindow& control, wxEventType type = wxEVT_BUTTON)
{
    wxCommandEvent event(type, control.GetId());
    event.SetEventObject(&control);
    if (auto* box = dynamic_cast<wxCheckBox*>(&control))
        event.SetInt(box->GetValue());
    control.ProcessWindowEvent(event);
}

void tick(wxCheckBox& box, bool value)
{
    box.SetValue(value);
    click(box, wxEVT_CHECKBOX);
}

// Accounts of a made-up cloud: listings wait for their account's gate when one is set.
struct FakeCloud
{
    std::vector<std::string> accounts;
    std::map<std::string, std::vector<PathString>> locations;
    std::map<std::string, std::shared_future<void>> gates;
    std::shared_future<void> signInGate;
    std::string signInEmail;
    std::atomic<int> listings{0};
    std::vector<std::string> removed;

    CloudAccountFunctions functions()
    {
        return {
            [this] { return accounts; },
            [this](int) {
                if (signInGate.valid())
                    signInGate.wait();
                return signInEmail;
            },
            [this](const std::string& email, int) { removed.push_back(email); },
            [this](const std::string& email, int) {
                if (auto it = gates.find(email); it != gates.end())
                    it->second.wait();
                ++listings;
                if (!locations.contains(email))
                    throw kiv::FileError(L"Cannot list the drives.");
                return locations.at(email);
            },
        };
    }
};

struct Dialog : test::ModalEndProbe<CloudSetupDlg>
{
    using test::ModalEndProbe<CloudSetupDlg>::ModalEndProbe;
};

struct Opened
{
    explicit Opened(const std::string& phrase, FakeCloud& cloud, bool allowParallelOps = true, PasswordPrompt prompt = nullptr) :
        phrase(phrase), dialog(nullptr, this->phrase, keyFile, parallelOps, allowParallelOps, cloud.functions(), std::move(prompt))
    {
    }
    PathString phrase;
    PathString keyFile;
    size_t parallelOps = 3;
    Dialog dialog;
};

std::vector<std::wstring> entries(const wxListBox& list)
{
    std::vector<std::wstring> out;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetString(i).ToStdWstring());
    return out;
}

std::wstring selected(const wxListBox& list)
{
    return list.GetSelection() == wxNOT_FOUND ? L"" : list.GetStringSelection().ToStdWstring();
}
}

TEST(CloudSetupPhrase, FieldsRoundTripToTheBackEndsPhrase)
{
    const char* phrases[] = {
        "sftp://me@host:2022/a/b",
        "sftp://me@host/a|keyfile=/home/me/.ssh/id|zlib|timeout=20|chan=3",
        "sftp://me@host|pwprompt",
        "ftp://me@host:2121/x/y|ssl",
        "ftp://me@host/dir|pwprompt",
        "ftp://host",
        "gdrive:/anna@x.com/dir",
        "gdrive:/anna@x.com:Team B/dir",
    };
    for (const char* text : phrases)
    {
        const PathString phrase(text);
        const AbstractPath direct = isSftpPathPhrase(phrase) ? parseSftpPathPhrase(phrase)
                                    : isFtpPathPhrase(phrase) ? parseFtpPathPhrase(phrase)
                                                              : createItemPathGdrive(phrase);
        const PathString expected = AbstractFileSystem::getPathPhrase(direct);
        EXPECT_EQ(AbstractFileSystem::getPathPhrase(folderPathFromFields(fieldsFromPhrase(phrase))), expected) << text;
    }
}

TEST(CloudSetupPhrase, PortsPromptAndRootFolder)
{
    const CloudSetupFields zeroPort = fieldsFromPhrase(PathString("sftp://me@host:0/a"));
    EXPECT_EQ(zeroPort.port, L"");
    EXPECT_EQ(zeroPort.folder, L"/a");
    CloudSetupFields fields;
    fields.type = CloudConnection::ftp;
    fields.server = L"host";
    fields.password = L"secret";
    fields.promptForPassword = true;
    fields.folder = L"";
    const AbstractPath path = folderPathFromFields(fields);
    const FtpLogin login = getFtpLoginOfDevice(path.afsDevice);
    EXPECT_EQ(login.port, 0);
    EXPECT_FALSE(login.password) << "a prompted login keeps no password";
    EXPECT_EQ(path.afsPath, AfsPath());
    fields.folder = L"/";
    EXPECT_EQ(folderPathFromFields(fields).afsPath, AfsPath());
    EXPECT_EQ(fieldsFromPhrase(PathString("/home/me")), CloudSetupFields());
}

TEST(CloudSetupDlg, PasswordFieldsFollowThePrompt)
{
    FakeCloud cloud;
    Opened open("ftp://me@host/dir|pwprompt", cloud);
    Dialog& d = open.dialog;
    EXPECT_TRUE(d.m_checkBoxPasswordPrompt->GetValue());
    EXPECT_TRUE(d.m_checkBoxPasswordPrompt->IsShown());
    EXPECT_FALSE(d.m_checkBoxShowPassword->IsShown());
    EXPECT_FALSE(d.m_textCtrlPasswordHidden->IsEnabled());
    EXPECT_FALSE(getFtpLoginOfDevice(d.buildFolderPath().afsDevice).password);

    tick(*d.m_checkBoxPasswordPrompt, false);
    EXPECT_TRUE(d.m_textCtrlPasswordHidden->IsEnabled());
    d.m_textCtrlPasswordHidden->SetValue(L"s"); // the first character
    EXPECT_FALSE(d.m_checkBoxPasswordPrompt->IsShown());
    EXPECT_TRUE(d.m_checkBoxShowPassword->IsShown());
    EXPECT_EQ(getFtpLoginOfDevice(d.buildFolderPath().afsDevice).password, PathString("s"));

    tick(*d.m_checkBoxShowPassword, true);
    EXPECT_TRUE(d.m_textCtrlPasswordVisible->IsShown());
    EXPECT_FALSE(d.m_textCtrlPasswordHidden->IsShown());
    EXPECT_EQ(d.m_textCtrlPasswordVisible->GetValue(), L"s");
    d.m_textCtrlPasswordVisible->SetValue(L""); // the last one deleted
    EXPECT_TRUE(d.m_checkBoxPasswordPrompt->IsShown());
    EXPECT_FALSE(d.m_checkBoxShowPassword->IsShown());
}

TEST(CloudSetupDlg, KeyFileDropSwitchesToKeyFileAuthentication)
{
    const struct
    {
        std::vector<PathString> paths;
        bool accepted;
    } drops[] = {
        {{PathString("/keys/id_ed25519")}, true},
        {{PathString("/keys/id.PPK")}, true},
        {{PathString("/keys/id.pem")}, true},
        {{PathString("/keys/notes.txt")}, false},
        {{PathString("/keys.d/id")}, true}, // a dot in a folder is no extension
        {{PathString("/keys/notes.txt"), PathString("/keys/id.pem")}, false}, // the first decides
        {{PathString("sftp://host/keys/id_rsa")}, false},                     // a key is read from this machine
        {{}, false},
    };
    for (const auto& drop : drops)
        EXPECT_EQ(isKeyFileDrop(drop.paths), drop.accepted) << (drop.paths.empty() ? "(none)" : drop.paths.front().c_str());

    FakeCloud cloud;
    Opened open("sftp://me@host/dir", cloud);
    Dialog& d = open.dialog;
    EXPECT_FALSE(d.m_textCtrlKeyfilePath->IsShown());
    kiv::FileDropEvent event({PathString("/keys/first"), PathString("/keys/second.pem"), PathString("/keys/third")});
    event.SetEventObject(d.m_panelAuth);
    d.m_panelAuth->ProcessWindowEvent(event);
    EXPECT_EQ(d.m_textCtrlKeyfilePath->GetValue(), L"/keys/first");
    EXPECT_TRUE(d.m_radioBtnKeyfile->GetValue());
    EXPECT_TRUE(d.m_textCtrlKeyfilePath->IsShown());
    EXPECT_EQ(d.m_staticTextPassword->GetLabelText(), L"Key passphrase:");
}

TEST(CloudSetupDlg, SectionsOfEachConnection)
{
    const struct
    {
        CloudSetupChoices choices;
        bool gdrive, server, ftpEncryption, sftpAuth, keyFile, password, sftpOptions;
        const wchar_t* portHint;
    } cases[] = {
        {{CloudConnection::gdrive}, true, false, false, false, false, false, false, L""},
        {{CloudConnection::sftp, CloudSftpAuth::password}, false, true, false, true, false, true, true, L"22"},
        {{CloudConnection::sftp, CloudSftpAuth::keyFile}, false, true, false, true, true, true, true, L"22"},
        {{CloudConnection::sftp, CloudSftpAuth::agent}, false, true, false, true, false, false, true, L"22"},
        {{CloudConnection::ftp, CloudSftpAuth::keyFile}, false, true, true, false, false, true, false, L"21"},
    };
    for (const auto& c : cases)
    {
        const CloudSetupView view = decideCloudSetupView(c.choices);
        EXPECT_EQ(view.gdriveSection, c.gdrive);
        EXPECT_EQ(view.serverSection, c.server);
        EXPECT_EQ(view.ftpEncryption, c.ftpEncryption);
        EXPECT_EQ(view.sftpAuthentication, c.sftpAuth);
        EXPECT_EQ(view.keyFile, c.keyFile);
        EXPECT_EQ(view.password, c.password);
        EXPECT_EQ(view.sftpOptions, c.sftpOptions);
        EXPECT_EQ(view.portHint, c.portHint);
    }
}

TEST(CloudSetupDlg, InputChecksAndTheParallelOperations)
{
    const auto problem = [](CloudConnection type, const wchar_t* server, const wchar_t* user, CloudSftpAuth auth, const wchar_t* key) {
        CloudSetupFields fields;
        fields.type = type;
        fields.server = server;
        fields.userName = user;
        fields.authType = auth;
        fields.keyFilePath = key;
        const auto found = checkCloudInput(fields);
        return found ? found->message : L"";
    };
    EXPECT_EQ(problem(CloudConnection::sftp, L" ", L"me", CloudSftpAuth::password, L""), L"Server name must not be empty.");
    EXPECT_EQ(problem(CloudConnection::ftp, L"", L"", CloudSftpAuth::password, L""), L"Server name must not be empty.");
    EXPECT_EQ(problem(CloudConnection::sftp, L"h", L"\t", CloudSftpAuth::password, L""), L"Please enter a username.");
    EXPECT_EQ(problem(CloudConnection::sftp, L"h", L"me", CloudSftpAuth::keyFile, L" "), L"Please enter a file path.");
    EXPECT_EQ(problem(CloudConnection::sftp, L"h", L"me", CloudSftpAuth::agent, L""), L"");
    EXPECT_EQ(problem(CloudConnection::ftp, L"h", L"", CloudSftpAuth::password, L""), L""); // FTP needs no user
    EXPECT_EQ(problem(CloudConnection::gdrive, L"", L"", CloudSftpAuth::password, L""), L"Please select a user account first.");

    FakeCloud cloud;
    Opened open("sftp://me@host/dir", cloud, false);
    Dialog& d = open.dialog;
    EXPECT_FALSE(d.m_spinCtrlConnectionCount->IsEnabled());
    EXPECT_EQ(d.m_staticTextConnectionCountHint->GetLabelText(), L"Defined by context of use");
    open.parallelOps = 0; // what OK writes is the control's value: the caller's count
    click(*d.m_buttonOkay);
    EXPECT_EQ(d.endedWith, 1);
    EXPECT_EQ(open.parallelOps, 3u);
    EXPECT_EQ(open.phrase, AbstractFileSystem::getPathPhrase(parseSftpPathPhrase(PathString("sftp://me@host/dir"))));

    kiv::test::ModalScript script;
    script.answer(L"", 0); // the information popup
    d.m_textCtrlServer->ChangeValue(L"");
    d.endedWith = -1;
    click(*d.m_buttonOkay);
    EXPECT_EQ(d.endedWith, -1) << "the dialog stays open";
}

TEST(CloudSetupDlg, AccountsAndTheirDrives)
{
    FakeCloud cloud;
    cloud.accounts = {"bob@x.com", "anna@x.com"};
    cloud.locations["anna@x.com"] = {PathString("Team 10"), PathString("team 9"), PathString("My Drive")};
    cloud.locations["bob@x.com"] = {PathString("Bob's")};
    std::promise<void> releaseAnna;
    cloud.gates["anna@x.com"] = releaseAnna.get_future().share();

    Opened open("", cloud);
    Dialog& d = open.dialog;
    // The list keeps itself sorted: anna first, loading.
    EXPECT_EQ(selected(*d.m_listBoxGdriveUsers), L"anna@x.com");
    EXPECT_EQ(entries(*d.m_listBoxGdriveDrives), std::vector<std::wstring>{d.loadingText()});

    // Another account while anna's drives still load: her late result is dropped.
    d.m_listBoxGdriveUsers->SetSelection(1);
    click(*d.m_listBoxGdriveUsers, wxEVT_LISTBOX);
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return entries(*d.m_listBoxGdriveDrives).size() == 2; }));
    EXPECT_EQ(entries(*d.m_listBoxGdriveDrives), (std::vector<std::wstring>{d.myDriveText(), L"Bob's"}));
    releaseAnna.set_value();
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return cloud.listings == 2; }));
    kiv::pumpEventsUntil([] { return false; }, std::chrono::milliseconds(150)); // one more poll of the queue
    EXPECT_EQ(entries(*d.m_listBoxGdriveDrives), (std::vector<std::wstring>{d.myDriveText(), L"Bob's"}));

    // Back to anna: natural order, the own drive first and selected (the second "My Drive" is hers too).
    d.m_listBoxGdriveUsers->SetSelection(0);
    click(*d.m_listBoxGdriveUsers, wxEVT_LISTBOX);
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return entries(*d.m_listBoxGdriveDrives).size() == 4; }));
    EXPECT_EQ(entries(*d.m_listBoxGdriveDrives), (std::vector<std::wstring>{d.myDriveText(), L"My Drive", L"team 9", L"Team 10"}));
    EXPECT_EQ(d.m_listBoxGdriveDrives->GetSelection(), 0);
    EXPECT_EQ(d.readFields().gdriveLocation, PathString());
    d.m_listBoxGdriveDrives->SetSelection(3);
    EXPECT_EQ(d.readFields().gdriveLocation, PathString("Team 10"));
}

TEST(CloudSetupDlg, SignInKeepsTheDialogUsableAndSelectsTheListedAccount)
{
    FakeCloud cloud;
    cloud.accounts = {"anna@x.com"};
    cloud.locations["anna@x.com"] = {};
    std::promise<void> finishSignIn;
    cloud.signInGate = finishSignIn.get_future().share();
    cloud.signInEmail = "ANNA@x.com"; // already listed, in other letters

    Opened open("gdrive:/gone@x.com/dir", cloud);
    Dialog& d = open.dialog;
    EXPECT_EQ(d.m_listBoxGdriveUsers->GetSelection(), wxNOT_FOUND) << "an account no longer signed in";
    EXPECT_TRUE(entries(*d.m_listBoxGdriveDrives).empty());
    EXPECT_FALSE(d.m_buttonGdriveRemoveUser->IsEnabled());

    click(*d.m_buttonGdriveAddUser);
    // While the sign-in waits in the browser the dialog goes on handling events.
    click(*d.m_toggleBtnSftp);
    EXPECT_TRUE(d.m_textCtrlServer->IsShown());
    click(*d.m_toggleBtnGdrive);
    finishSignIn.set_value();
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return d.m_listBoxGdriveUsers->GetSelection() != wxNOT_FOUND; }));
    EXPECT_EQ(entries(*d.m_listBoxGdriveUsers), std::vector<std::wstring>{L"anna@x.com"});
    EXPECT_TRUE(d.m_buttonGdriveRemoveUser->IsEnabled());
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return entries(*d.m_listBoxGdriveDrives) == std::vector<std::wstring>{d.myDriveText()}; }));

    kiv::test::ModalScript script;
    script.answer(L"Confirm", 0);
    click(*d.m_buttonGdriveRemoveUser);
    EXPECT_TRUE(cloud.removed.empty());
    script.answer(L"Confirm", static_cast<int>(kiv::ConfirmationButton::accept));
    click(*d.m_buttonGdriveRemoveUser);
    EXPECT_EQ(cloud.removed, std::vector<std::string>{"anna@x.com"});
    EXPECT_TRUE(entries(*d.m_listBoxGdriveUsers).empty());
}

TEST(CloudSetupDlg, FailedDriveListingLeavesTheListEmpty)
{
    FakeCloud cloud;
    cloud.accounts = {"anna@x.com"}; // no locations: the listing fails
    kiv::test::ModalScript script;
    std::wstring shown;
    script.answer(L"Error", [&](wxDialog& popup) {
        for (wxWindow* child : popup.GetChildren())
            shown += child->GetLabel().ToStdWstring();
        return 0;
    });
    Opened open("", cloud);
    ASSERT_TRUE(kiv::pumpEventsUntil([&] { return script.answered().size() == 1; }));
    EXPECT_TRUE(entries(*open.dialog.m_listBoxGdriveDrives).empty());
}

TEST(CloudSetupDlg, SftpServerChannelLimitPromptAndHomeFolder)
{
    if (const auto reason = test::sshdUnavailable())
        GTEST_FAIL() << *reason;
    // The prompt is answered with the server's password until the login succeeds.
    if (const auto reason = test::passwordLoginsUnavailable())
        GTEST_SKIP() << *reason;
    const std::filesystem::path folder = std::filesystem::path(std::getenv("TMPDIR")) / "cloud-sftp";
    std::filesystem::create_directories(folder);
    test::SshdServer server(folder.string(), test::SshdMode::passwordAndKey);
    globalSftpSessionManager.set(std::make_unique<SftpSessionManager>(SshHostKeyStore{PathString((folder / "known_hosts").string())}));
    SftpLogin login = server.login();
    login.password = std::nullopt; // asked for
    FakeCloud cloud;
    int prompts = 0;
    bool cancel = true;
    Opened open(formatSftpPathPhrase(login, AfsPath()).c_str(), cloud, true,
                [&](wxWindow*, const std::wstring&, const std::wstring&, PathString& password) {
                    ++prompts;
                    password = PathString(server.password());
                    return cancel ? 0 : 1;
                });
    Dialog& d = open.dialog;
    const int channelsBefore = d.m_spinCtrlChannelCountSftp->GetValue();
    const bool needsPassword = login.authType == SftpAuthType::password;

    click(*d.m_buttonChannelCountSftp);
    EXPECT_EQ(d.m_spinCtrlChannelCountSftp->GetValue(), needsPassword ? channelsBefore : 4) << "a cancelled prompt changes nothing";
    cancel = false;
    click(*d.m_buttonChannelCountSftp);
    EXPECT_EQ(d.m_spinCtrlChannelCountSftp->GetValue(), 4) << server.log();

    kiv::test::ModalScript script;
    script.answer(L"Select a folder", static_cast<int>(kiv::ConfirmationButton::accept));
    click(*d.m_buttonSelectFolder);
    EXPECT_EQ(d.m_textCtrlServerPath->GetValue(), folderFieldText(normalizeAfsPath(PathString(server.home()))));
    if (needsPassword)
    {
        EXPECT_GE(prompts, 2);
    }
}

TEST(CloudSetupDlg, FtpBrowseStartsAtTheHomeFolder)
{
    if (const std::string reason = test::proftpdUnavailableReason(); !reason.empty())
        GTEST_FAIL() << reason;
    test::ProftpdServer server(test::ProftpdServer::Setup::a);
    globalFtpSessionManager.set(std::make_unique<FtpSessionManager>(PathString(server.caFile())));
    const std::string keyFolder = std::string(std::getenv("TMPDIR")) + "/keys";
    kiv::setSecretKeyFolder([keyFolder] { return PathString(keyFolder); });
    FtpLogin login;
    login.server = PathString("127.0.0.1");
    login.port = server.port();
    login.user = PathString(server.user());
    login.password = PathString(server.password());
    FakeCloud cloud;
    Opened open(formatFtpPathPhrase(login, AfsPath()).c_str(), cloud);
    kiv::test::ModalScript script;
    script.answer(L"Select a folder", static_cast<int>(kiv::ConfirmationButton::accept));
    click(*open.dialog.m_buttonSelectFolder);
    EXPECT_EQ(open.dialog.m_textCtrlServerPath->GetValue(), folderFieldText(normalizeAfsPath(PathString(server.serverPath("")))));
}

TEST(CloudSetupDlg, AWrongPasswordIsNeverShown)
{
    if (const std::string reason = test::proftpdUnavailableReason(); !reason.empty())
        GTEST_FAIL() << reason;
    test::ProftpdServer server(test::ProftpdServer::Setup::a);
    globalFtpSessionManager.set(std::make_unique<FtpSessionManager>(PathString(server.caFile())));
    FakeCloud cloud;
    Opened open("ftp://" + server.user() + "@127.0.0.1:" + std::to_string(server.port()) + "|pwprompt", cloud);
    Dialog& d = open.dialog;
    tick(*d.m_checkBoxPasswordPrompt, false);
    const std::wstring secret = L"Wr0ng-Secret-42";
    d.m_textCtrlPasswordHidden->SetValue(secret);

    kiv::test::ModalScript script;
    std::wstring shown;
    script.answer(L"Error", [&](wxDialog& popup) {
        std::function<void(wxWindow&)> collect = [&](wxWindow& window) {
            for (wxWindow* child : window.GetChildren())
            {
                shown += child->GetLabel().ToStdWstring() + L"\n";
                if (auto* text = dynamic_cast<wxTextCtrl*>(child))
                    shown += text->GetValue().ToStdWstring() + L"\n";
                collect(*child);
            }
        };
        collect(popup);
        return 0;
    });
    click(*d.m_buttonSelectFolder);
    ASSERT_EQ(script.answered().size(), 1u);
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown.find(secret), std::wstring::npos) << kiv::utfConvert<std::string>(shown);
}

TEST(CloudSetupDlg, spinControlsSelectTheirWholeNumberAfterAChange)
{
    FakeCloud cloud;
    Opened open("sftp://me@host/dir", cloud);
    Dialog& d = open.dialog;
    d.Show();
    ASSERT_TRUE(kiv::test::waitUntilSettled(d));
    for (wxSpinCtrl* spin : {d.m_spinCtrlTimeout, d.m_spinCtrlConnectionCount, d.m_spinCtrlChannelCountSftp})
    {
        spin->SetFocus();
        ASSERT_TRUE(kiv::test::waitForFocus(*spin));
        spin->SetSelection(0, 0);
        kiv::test::simulateKey(WXK_UP); // the arrow key steps the number, as the arrow buttons do
        const std::string text = spin->GetTextValue().utf8_string();
        gint from = -1;
        gint to = -1;
        EXPECT_TRUE(gtk_editable_get_selection_bounds(GTK_EDITABLE(spin->GetHandle()), &from, &to)) << text;
        EXPECT_EQ(std::pair(from, to), std::pair(0, static_cast<gint>(text.size()))) << text;
    }
    EXPECT_EQ(d.m_spinCtrlTimeout->GetValue(), 11);
}

TEST(CloudSetupDlg, valuesBeyondTheSpinRangesSurviveOk)
{
    FakeCloud cloud;
    PathString phrase("sftp://me@host/dir|timeout=2100000000|chan=2100000001");
    PathString keyFile;
    size_t parallelOps = 3'000'000'000;
    Dialog dialog(nullptr, phrase, keyFile, parallelOps, true, cloud.functions(), nullptr);
    mrq::test::clickOnScreen(*dialog.m_buttonOkay);
    ASSERT_EQ(dialog.endedWith, 1);
    EXPECT_EQ(parallelOps, 3'000'000'000u);
    const SftpLogin login = getSftpLoginOfDevice(parseSftpPathPhrase(phrase).afsDevice.ref());
    EXPECT_EQ(login.timeoutSec, 2'100'000'000);
    EXPECT_EQ(login.channelsPerConnection, 2'100'000'001);
}
