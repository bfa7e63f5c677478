// What the online storage set-up decides without a window: the record of the dialog's fields, which
// parts of the dialog show for the connection and authentication chosen, the check of the input, the
// key files a drop may bring, and the drive list of an account. Nothing throws.
//
//   isKeyFileDrop({"/k/id.PPK"}) => true     isKeyFileDrop({"/k/id_rsa"}) => true    ({"/k/a.txt"}) => false
#pragma once

#include "kiv/path_string.h"

#include <optional>
#include <string>
#include <vector>

namespace mrq
{
using kiv::PathString;

enum class CloudConnection : int32_t
{
    gdrive = 0,
    sftp = 1,
    ftp = 2,
};

// The values of the SFTP login's kinds of authentication.
enum class CloudSftpAuth : int32_t
{
    password = 0,
    keyFile = 1,
    agent = 2,
};

struct CloudSetupFields
{
    CloudConnection type = CloudConnection::gdrive;
    std::string gdriveEmail;     // the selected account; empty: none
    PathString gdriveLocation;   // empty: the account's own drive
    std::wstring server;
    std::wstring port;           // as typed; empty: the protocol's default port
    std::wstring userName;
    CloudSftpAuth authType = CloudSftpAuth::password;
    std::wstring password;       // the visible password field
    bool promptForPassword = false;
    std::wstring keyFilePath;
    bool useTls = false;
    bool useZlib = false;
    std::wstring folder = L"/";  // "/" + the path below the device's root
    int timeoutSec = 10;
    int channelsPerConnection = 1;

    bool operator==(const CloudSetupFields&) const = default;
};

// Which parts show, and how, for the current choices.
struct CloudSetupView
{
    bool gdriveSection = false;
    bool serverSection = false;   // server, port and the credentials block
    bool ftpEncryption = false;
    bool sftpAuthentication = false;
    bool keyFile = false;
    bool password = false;        // label and field
    bool plainPasswordField = false; // else the masked one
    bool passwordEnabled = false;
    bool showPasswordCheckBox = false;
    bool promptCheckBox = false;
    bool sftpOptions = false;     // channels, channel probe and compression
    std::wstring portHint;
    std::wstring passwordLabel;
};
struct CloudSetupChoices
{
    CloudConnection type = CloudConnection::gdrive;
    CloudSftpAuth authType = CloudSftpAuth::password;
    bool showPasswordTicked = false;
    bool promptTicked = false;
    bool visiblePasswordEmpty = true;
};
CloudSetupView decideCloudSetupView(const CloudSetupChoices& choices);

// What the check of the input found first, and the field to correct.
struct CloudInputProblem
{
    enum class Field
    {
        server,
        userName,
        keyFile,
        account,
    };
    std::wstring message; // translated
    Field field = Field::server;
};
std::optional<CloudInputProblem> checkCloudInput(const CloudSetupFields& fields);

// A key file has no extension, or "pem" or "ppk" in any letter case; only the first path counts.
bool isKeyFileDrop(const std::vector<PathString>& droppedPaths);

// The drive list of an account: myDriveText first, then the names in natural order.
std::vector<std::wstring> driveListEntries(const std::wstring& myDriveText, std::vector<PathString> locationNames);
}
