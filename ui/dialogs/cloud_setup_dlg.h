// "Access Online Storage": a folder on a cloud drive account, an SFTP or an FTP server set up through
// fields instead of the phrase syntax. The caller's phrase is read into the fields; on OK the device's
// phrase of the fields and the parallel operations go back. Signing in an account and listing its
// drives run in the background (the dialog stays usable; late results of an account no longer
// selected are dropped); the channel probe and browsing run on the GUI thread and may ask for a
// password. Every back-end error shows in an error popup; a cancelled password prompt ends the action
// without a word. Modal, GUI thread only. A typed password goes only into the login, never into a
// popup or a log.
#pragma once

#include "afs/abstract.h"
#include "kiv/gui_task_queue.h"
#include "ui/dialogs/cloud_setup_phrase.h"
#include "ui/layouts/cloud_setup_layout.h"
#include "wx+/shell_item_drop.h"
#include "wx+/spin_stored_value.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mrq
{
// The cloud back end's account functions (replaceable for tests); all may throw FileError.
struct CloudAccountFunctions
{
    std::function<std::vector<std::string>()> listAccounts;
    std::function<std::string(int timeoutSec)> addUser; // the browser sign-in; runs on a worker thread
    std::function<void(const std::string& email, int timeoutSec)> removeUser;
    std::function<std::vector<PathString>(const std::string& email, int timeoutSec)> listLocations; // worker thread
};
CloudAccountFunctions cloudBackEndAccounts();

// (parent, prompt, last error, password in/out) => 1 when the user confirmed.
using PasswordPrompt = std::function<int(wxWindow* parent, const std::wstring& msg, const std::wstring& lastErrorMsg, PathString& password)>;

class CloudSetupDlg : public CloudSetupDlgGenerated
{
public:
    CloudSetupDlg(wxWindow* parent, PathString& folderPathPhrase, PathString& sftpKeyFileLastSelected, size_t& parallelOps,
                  bool allowParallelOps, CloudAccountFunctions accounts, PasswordPrompt passwordPrompt);

    // The fields as they stand; the path built of them.
    CloudSetupFields readFields() const;
    AbstractPath buildFolderPath() const { return folderPathFromFields(readFields()); }

    void gdriveUpdateDrivesAndSelect(const std::string& email, const PathString& locationToSelect);
    kiv::AsyncGuiQueue& taskQueue() { return guiQueue_; }
    const std::wstring& loadingText() const { return txtLoading_; }
    const std::wstring& myDriveText() const { return txtMyDrive_; }

private:
    void onClose(wxCloseEvent&) override { EndModal(0); }
    void onCancel(wxCommandEvent&) override { EndModal(0); }
    void onOkay(wxCommandEvent& event) override;
    void onConnectionGdrive(wxCommandEvent&) override { setConnection(CloudConnection::gdrive); }
    void onConnectionSftp(wxCommandEvent&) override { setConnection(CloudConnection::sftp); }
    void onConnectionFtp(wxCommandEvent&) override { setConnection(CloudConnection::ftp); }
    void onGdriveUserSelect(wxCommandEvent& event) override;
    void onGdriveUserAdd(wxCommandEvent& event) override;
    void onGdriveUserRemove(wxCommandEvent& event) override;
    void onAuthPassword(wxCommandEvent&) override { setAuth(CloudSftpAuth::password); }
    void onAuthKeyfile(wxCommandEvent&) override { setAuth(CloudSftpAuth::keyFile); }
    void onAuthAgent(wxCommandEvent&) override { setAuth(CloudSftpAuth::agent); }
    void onSelectKeyfile(wxCommandEvent& event) override;
    void onTypingPassword(wxCommandEvent& event) override;
    void onToggleShowPassword(wxCommandEvent& event) override;
    void onTogglePasswordPrompt(wxCommandEvent&) override { refreshView(); }
    void onBrowseCloudFolder(wxCommandEvent& event) override;
    void onDetectServerChannelLimit(wxCommandEvent& event) override;
    void onKeyFileDropped(kiv::FileDropEvent& event);

    void setConnection(CloudConnection type);
    void setAuth(CloudSftpAuth auth);
    void refreshView();
    CloudSetupChoices currentChoices() const;
    void showFields(const CloudSetupFields& fields);
    void fillAccountList(bool phraseIsCloudDrive);
    void selectAccount(const std::string& email, const PathString& locationToSelect);
    int selectOrAppendAccount(const std::wstring& email);
    int currentTimeoutSec() const;
    bool validateInput();
    // The path of the fields on its signed-in device, a password asked for as needed; none after a
    // cancelled prompt or a shown error.
    std::optional<AbstractPath> authenticatedFolderPath();
    wxTextCtrl& visiblePasswordField() const;
    void showError(const std::wstring& details);

    CloudConnection type_ = CloudConnection::gdrive;
    CloudSftpAuth sftpAuth_ = CloudSftpAuth::password;
    const std::wstring txtLoading_;
    const std::wstring txtMyDrive_;
    kiv::AsyncGuiQueue guiQueue_;
    const CloudAccountFunctions accounts_;
    const PasswordPrompt passwordPrompt_;
    PathString& sftpKeyFileLastSelected_;
    PathString& folderPathPhraseOut_;
    size_t& parallelOpsOut_;
    // A phrase or a count beyond the controls' range comes back as it was while left alone.
    kiv::StoredSpinValue<int> timeoutValue_;
    kiv::StoredSpinValue<int> channelsValue_;
    kiv::StoredSpinValue<size_t> parallelOpsValue_;
};

// The folder selector's online storage: the dialog over the back end's accounts.
void registerCloudSetupDialog(PasswordPrompt passwordPrompt);
}
