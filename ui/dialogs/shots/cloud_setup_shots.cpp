// The online storage set-up on each of its pages: a cloud drive account with its drives, an SFTP
// server with a key file, an FTP server over TLS that asks for its password.
#include "wx+/shots/shot_registry.h"

#include "ui/dialogs/cloud_setup_dlg.h"
#include "wx+/event_pump.h"

namespace mrq
{
namespace
{
CloudAccountFunctions madeUpAccounts()
{
    return {
        [] { return std::vector<std::string>{"anna.berg@example.org", "team@example.org"}; },
        [](int) { return std::string("anna.berg@example.org"); },
        [](const std::string&, int) {},
        [](const std::string&, int) { return std::vector<PathString>{PathString("Projects 2027"), PathString("Photos")}; },
    };
}

wxTopLevelWindow* makeCloudShot(const char* phrase)
{
    kiv::ensureShotImages();
    static PathString folderPathPhrase, keyFile;
    static size_t parallelOps = 2;
    folderPathPhrase = PathString(phrase);
    return new CloudSetupDlg(nullptr, folderPathPhrase, keyFile, parallelOps, true, madeUpAccounts(), nullptr);
}

// The drives arrive from the background: the shot waits until they are listed.
void waitForDrives(wxTopLevelWindow& window)
{
    auto& dialog = static_cast<CloudSetupDlg&>(window);
    kiv::pumpEventsUntil([&] { return dialog.m_listBoxGdriveDrives->GetCount() == 3; });
}

const kiv::ShotRegistration cloudDriveShot{"cloud-drive", [] { return makeCloudShot("gdrive:/anna.berg@example.org/Documents"); }, waitForDrives};
const kiv::ShotRegistration cloudSftpShot{
    "cloud-sftp", [] { return makeCloudShot("sftp://anna@files.example.org:2022/srv/backup|keyfile=/home/anna/.ssh/id_ed25519|chan=4|zlib"); }};
const kiv::ShotRegistration cloudFtpShot{"cloud-ftp", [] { return makeCloudShot("ftp://anna@ftp.example.org/public|ssl|pwprompt"); }};
}
}
