/*
 * Converts between the online storage fields and a path on a back end, in both directions. Reading
 * parses the phrase to a path and copies the login of that path's device into the fields. Building
 * fills a login from the fields, makes a device from it and joins it with the normalised folder.
 * Nothing is kept between calls, so they may come in any order.
 */
#include "ui/dialogs/cloud_setup_phrase.h"

#include "afs/device_factory.h"
#include "afs/ftp/ftp_device.h"
#include "afs/ftp/ftp_path_phrase.h"
#include "afs/gdrive/gdrive_backend.h"
#include "afs/gdrive/gdrive_device.h"
#include "afs/sftp/sftp_device.h"
#include "afs/sftp/sftp_phrase.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <algorithm>

namespace mrq
{
namespace
{
std::wstring toWide(const PathString& text)
{
    return kiv::utfConvert<std::wstring>(text);
}

PathString toPath(const std::wstring& text)
{
    return kiv::utfConvert<PathString>(text);
}

std::wstring portText(int port)
{
    // A phrase's port 0 is the protocol's default: the field then shows its hint.
    return port > 0 ? kiv::numberTo<std::wstring>(port) : std::wstring();
}

int portNumber(const std::wstring& text)
{
    return kiv::stringTo<int>(text);
}
}

// The stored path has no leading slash: "a/b" is shown as "/a/b", and the root, an empty value, as
// "/".
std::wstring folderFieldText(const AfsPath& path)
{
    return L"/" + toWide(path.value);
}

CloudSetupFields fieldsFromPhrase(const PathString& phrase)
{
    // Members a branch doesn't set keep their defaults: a cloud drive phrase leaves server, port
    // and password alone, and a phrase no branch accepts returns this object as it is.
    CloudSetupFields fields;
    if (acceptsItemPathPhraseGdrive(phrase))
    {
        const AbstractPath path = createItemPathGdrive(phrase);
        const GdriveLogin login = getGdriveLogin(path);
        fields.type = CloudConnection::gdrive;
        fields.gdriveEmail = login.email;
        fields.gdriveLocation = login.locationName;
        fields.folder = folderFieldText(path.afsPath);
        fields.timeoutSec = login.timeoutSec;
    }
    else if (isSftpPathPhrase(phrase))
    {
        const AbstractPath path = parseSftpPathPhrase(phrase);
        const SftpLogin login = getSftpLoginOfDevice(path.afsDevice.ref());
        fields.type = CloudConnection::sftp;
        fields.port = portText(login.port);
        fields.server = toWide(login.server);
        fields.userName = toWide(login.userName);
        // The cast goes by number, so both enumerations must keep the same values in the same
        // order; folderPathFromFields casts back the same way.
        fields.authType = static_cast<CloudSftpAuth>(login.authType);
        // A missing password means "ask at login", while an empty one is a real value: it leaves
        // the prompt off and the field blank.
        fields.promptForPassword = !login.password;
        fields.password = login.password ? toWide(*login.password) : std::wstring();
        fields.keyFilePath = toWide(login.keyFilePath);
        fields.folder = folderFieldText(path.afsPath);
        fields.useZlib = login.useZlib;
        fields.timeoutSec = login.timeoutSec;
        fields.channelsPerConnection = login.channelsPerConnection;
    }
    else if (isFtpPathPhrase(phrase))
    {
        const AbstractPath path = parseFtpPathPhrase(phrase);
        const FtpLogin login = getFtpLoginOfDevice(path.afsDevice);
        fields.type = CloudConnection::ftp;
        fields.port = portText(login.port);
        fields.server = toWide(login.server);
        fields.userName = toWide(login.user);
        fields.promptForPassword = !login.password;
        fields.password = login.password ? toWide(*login.password) : std::wstring();
        fields.folder = folderFieldText(path.afsPath);
        fields.useTls = login.useTls;
        fields.timeoutSec = login.timeoutSec;
    }
    return fields;
}

AbstractPath folderPathFromFields(const CloudSetupFields& fields)
{
    const AfsPath folder = normalizeAfsPath(toPath(fields.folder));
    // Shared by SFTP and FTP. With the prompt on, text still standing in the password field is
    // ignored; with it off, even an empty field yields a password, which keeps the two cases apart
    // when read back.
    const auto password = [&]() -> std::optional<PathString> {
        if (fields.promptForPassword)
            return std::nullopt;
        return toPath(fields.password);
    };
    switch (fields.type)
    {
        case CloudConnection::gdrive:
        {
            GdriveLogin login;
            // Blanks around the address would otherwise become part of the account's name.
            login.email = std::string(kiv::trimCopy(std::string_view(fields.gdriveEmail)));
            login.locationName = fields.gdriveLocation;
            // The time-out is raised to at least one second: 0 becomes 1, 30 stays 30.
            login.timeoutSec = std::max(fields.timeoutSec, 1);
            return AbstractPath(kiv::makeSharedRef<GdriveFileSystem>(login), folder);
        }
        case CloudConnection::sftp:
        {
            SftpLogin login;
            login.server = toPath(fields.server);
            login.port = portNumber(fields.port);
            login.userName = toPath(fields.userName);
            login.authType = static_cast<SftpAuthType>(fields.authType);
            login.keyFilePath = toPath(fields.keyFilePath);
            login.password = password();
            login.useZlib = fields.useZlib;
            login.timeoutSec = fields.timeoutSec;
            login.channelsPerConnection = fields.channelsPerConnection;
            return AbstractPath(makeSftpDevice(login), folder);
        }
        case CloudConnection::ftp:
        {
            FtpLogin login;
            login.server = toPath(fields.server);
            login.port = portNumber(fields.port);
            login.user = toPath(fields.userName);
            login.password = password();
            login.useTls = fields.useTls;
            login.timeoutSec = fields.timeoutSec;
            return AbstractPath(makeFtpDevice(login), folder);
        }
    }
    // Each case above returns, so this line serves a type value outside the three.
    return createAbstractPath(PathString());
}

}
