#include "ui/view/cloud_setup_fields.h"

#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/url_encoding.h"
#include "kiv/unicode_compare.h"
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

bool isBlank(const std::wstring& text)
{
    return kiv::trimCopy(text).empty();
}
}

CloudSetupView decideCloudSetupView(const CloudSetupChoices& choices)
{
    const bool sftp = choices.type == CloudConnection::sftp;
    const bool ftp = choices.type == CloudConnection::ftp;
    CloudSetupView view;
    view.gdriveSection = choices.type == CloudConnection::gdrive;
    view.serverSection = sftp || ftp;
    view.ftpEncryption = ftp;
    view.sftpAuthentication = sftp;
    view.keyFile = sftp && choices.authType == CloudSftpAuth::keyFile;
    view.password = ftp || (sftp && choices.authType != CloudSftpAuth::agent);
    if (view.password)
    {
        view.plainPasswordField = choices.showPasswordTicked;
        view.passwordEnabled = !choices.promptTicked;
        view.showPasswordCheckBox = !choices.visiblePasswordEmpty;
        view.promptCheckBox = choices.visiblePasswordEmpty;
    }
    view.sftpOptions = sftp;
    if (sftp)
    {
        view.portHint = L"22";
        view.passwordLabel = choices.authType == CloudSftpAuth::keyFile ? kiv::translate(L"Key passphrase:") : kiv::translate(L"Password:");
    }
    else if (ftp)
    {
        view.portHint = L"21";
        view.passwordLabel = kiv::translate(L"Password:");
    }
    return view;
}

std::optional<CloudInputProblem> checkCloudInput(const CloudSetupFields& fields)
{
    using Field = CloudInputProblem::Field;
    if (fields.type == CloudConnection::sftp || fields.type == CloudConnection::ftp)
    {
        if (isBlank(fields.server))
            return CloudInputProblem{kiv::translate(L"Server name must not be empty."), Field::server};
        if (fields.type == CloudConnection::sftp)
        {
            if (isBlank(fields.userName))
                return CloudInputProblem{kiv::translate(L"Please enter a username."), Field::userName};
            if (fields.authType == CloudSftpAuth::keyFile && isBlank(fields.keyFilePath))
                return CloudInputProblem{kiv::translate(L"Please enter a file path."), Field::keyFile};
        }
    }
    else if (fields.gdriveEmail.empty())
        return CloudInputProblem{kiv::translate(L"Please select a user account first."), Field::account};
    return std::nullopt;
}

bool isKeyFileDrop(const std::vector<PathString>& droppedPaths)
{
    if (droppedPaths.empty() || kiv::hasUriScheme(droppedPaths.front().view())) // a key file is read from this machine
        return false;
    const std::string_view path = droppedPaths.front().view();
    const size_t slash = path.rfind('/');
    const std::string_view fileName = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return true;
    const std::string_view extension = fileName.substr(dot + 1);
    return kiv::equalAsciiNoCase(extension, std::string_view("pem")) || kiv::equalAsciiNoCase(extension, std::string_view("ppk"));
}

std::vector<std::wstring> driveListEntries(const std::wstring& myDriveText, std::vector<PathString> locationNames)
{
    std::stable_sort(locationNames.begin(), locationNames.end(),
                     [](const PathString& lhs, const PathString& rhs) { return kiv::compareNatural(lhs.view(), rhs.view()) < 0; });
    std::vector<std::wstring> entries{myDriveText};
    for (const PathString& name : locationNames)
        entries.push_back(toWide(name));
    return entries;
}
}
