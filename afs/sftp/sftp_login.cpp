#include "afs/sftp/sftp_login.h"

#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <algorithm>
#include <array>

namespace mrq
{
namespace
{
int compareServer(const PathString& lhs, const PathString& rhs)
{
    const size_t common = std::min(lhs.size(), rhs.size());
    if (const int rv = kiv::compareAsciiNoCase(lhs.c_str(), rhs.c_str(), common); rv != 0)
        return rv;
    return lhs.size() < rhs.size() ? -1 : lhs.size() > rhs.size() ? 1 : 0;
}

constexpr std::array<const wchar_t*, 56> sshErrorNames{
    L"LIBSSH2_ERROR_NONE", L"LIBSSH2_ERROR_SOCKET_NONE", L"LIBSSH2_ERROR_BANNER_RECV", L"LIBSSH2_ERROR_BANNER_SEND",
    L"LIBSSH2_ERROR_INVALID_MAC", L"LIBSSH2_ERROR_KEX_FAILURE", L"LIBSSH2_ERROR_ALLOC", L"LIBSSH2_ERROR_SOCKET_SEND",
    L"LIBSSH2_ERROR_KEY_EXCHANGE_FAILURE", L"LIBSSH2_ERROR_TIMEOUT", L"LIBSSH2_ERROR_HOSTKEY_INIT",
    L"LIBSSH2_ERROR_HOSTKEY_SIGN", L"LIBSSH2_ERROR_DECRYPT", L"LIBSSH2_ERROR_SOCKET_DISCONNECT", L"LIBSSH2_ERROR_PROTO",
    L"LIBSSH2_ERROR_PASSWORD_EXPIRED", L"LIBSSH2_ERROR_FILE", L"LIBSSH2_ERROR_METHOD_NONE",
    L"LIBSSH2_ERROR_AUTHENTICATION_FAILED", L"LIBSSH2_ERROR_PUBLICKEY_UNVERIFIED", L"LIBSSH2_ERROR_CHANNEL_OUTOFORDER",
    L"LIBSSH2_ERROR_CHANNEL_FAILURE", L"LIBSSH2_ERROR_CHANNEL_REQUEST_DENIED", L"LIBSSH2_ERROR_CHANNEL_UNKNOWN",
    L"LIBSSH2_ERROR_CHANNEL_WINDOW_EXCEEDED", L"LIBSSH2_ERROR_CHANNEL_PACKET_EXCEEDED", L"LIBSSH2_ERROR_CHANNEL_CLOSED",
    L"LIBSSH2_ERROR_CHANNEL_EOF_SENT", L"LIBSSH2_ERROR_SCP_PROTOCOL", L"LIBSSH2_ERROR_ZLIB",
    L"LIBSSH2_ERROR_SOCKET_TIMEOUT", L"LIBSSH2_ERROR_SFTP_PROTOCOL", L"LIBSSH2_ERROR_REQUEST_DENIED",
    L"LIBSSH2_ERROR_METHOD_NOT_SUPPORTED", L"LIBSSH2_ERROR_INVAL", L"LIBSSH2_ERROR_INVALID_POLL_TYPE",
    L"LIBSSH2_ERROR_PUBLICKEY_PROTOCOL", L"LIBSSH2_ERROR_EAGAIN", L"LIBSSH2_ERROR_BUFFER_TOO_SMALL",
    L"LIBSSH2_ERROR_BAD_USE", L"LIBSSH2_ERROR_COMPRESS", L"LIBSSH2_ERROR_OUT_OF_BOUNDARY",
    L"LIBSSH2_ERROR_AGENT_PROTOCOL", L"LIBSSH2_ERROR_SOCKET_RECV", L"LIBSSH2_ERROR_ENCRYPT", L"LIBSSH2_ERROR_BAD_SOCKET",
    L"LIBSSH2_ERROR_KNOWN_HOSTS", L"LIBSSH2_ERROR_CHANNEL_WINDOW_FULL", L"LIBSSH2_ERROR_KEYFILE_AUTH_FAILED",
    L"LIBSSH2_ERROR_RANDGEN", L"LIBSSH2_ERROR_MISSING_USERAUTH_BANNER", L"LIBSSH2_ERROR_ALGO_UNSUPPORTED",
    L"LIBSSH2_ERROR_MAC_FAILURE", L"LIBSSH2_ERROR_HASH_INIT", L"LIBSSH2_ERROR_HASH_CALC",
    L"LIBSSH2_ERROR_STORE_OVERFLOW"};

constexpr std::array<const wchar_t*, 32> sftpStatusNames{
    L"SSH_FX_OK", L"SSH_FX_EOF", L"SSH_FX_NO_SUCH_FILE", L"SSH_FX_PERMISSION_DENIED", L"SSH_FX_FAILURE",
    L"SSH_FX_BAD_MESSAGE", L"SSH_FX_NO_CONNECTION", L"SSH_FX_CONNECTION_LOST", L"SSH_FX_OP_UNSUPPORTED",
    L"SSH_FX_INVALID_HANDLE", L"SSH_FX_NO_SUCH_PATH", L"SSH_FX_FILE_ALREADY_EXISTS", L"SSH_FX_WRITE_PROTECT",
    L"SSH_FX_NO_MEDIA", L"SSH_FX_NO_SPACE_ON_FILESYSTEM", L"SSH_FX_QUOTA_EXCEEDED", L"SSH_FX_UNKNOWN_PRINCIPAL",
    L"SSH_FX_LOCK_CONFLICT", L"SSH_FX_DIR_NOT_EMPTY", L"SSH_FX_NOT_A_DIRECTORY", L"SSH_FX_INVALID_FILENAME",
    L"SSH_FX_LINK_LOOP", L"SSH_FX_CANNOT_DELETE", L"SSH_FX_INVALID_PARAMETER", L"SSH_FX_FILE_IS_A_DIRECTORY",
    L"SSH_FX_BYTE_RANGE_LOCK_CONFLICT", L"SSH_FX_BYTE_RANGE_LOCK_REFUSED", L"SSH_FX_DELETE_PENDING",
    L"SSH_FX_FILE_CORRUPT", L"SSH_FX_OWNER_INVALID", L"SSH_FX_GROUP_INVALID", L"SSH_FX_NO_MATCHING_BYTE_RANGE_LOCK"};

constexpr int sftpProtocolError = -31;
}

bool operator<(const SshServerKey& lhs, const SshServerKey& rhs)
{
    if (const int rv = compareServer(lhs.server, rhs.server); rv != 0)
        return rv < 0;
    if (lhs.port != rhs.port)
        return lhs.port < rhs.port;
    return lhs.userName.view() < rhs.userName.view();
}

bool operator==(const SshServerKey& lhs, const SshServerKey& rhs)
{
    return compareServer(lhs.server, rhs.server) == 0 && lhs.port == rhs.port && lhs.userName == rhs.userName;
}

SshServerKey getServerKey(const SftpLogin& login)
{
    return {login.server, static_cast<uint16_t>(login.port <= 0 ? 22 : login.port), login.userName};
}

SshSessionId makeSshSessionId(const SftpLogin& login, const PathString& rememberedPassword)
{
    SshSessionId id{getServerKey(login), login.authType, {}, login.keyFilePath, login.useZlib};
    if (login.authType != SftpAuthType::agent)
        id.password = login.password ? *login.password : rememberedPassword;
    return id;
}

bool operator==(const SshSessionId& lhs, const SshSessionId& rhs)
{
    if (!(lhs.serverKey == rhs.serverKey) || lhs.authType != rhs.authType || lhs.useZlib != rhs.useZlib)
        return false;
    switch (lhs.authType)
    {
        case SftpAuthType::password:
            return lhs.password == rhs.password;
        case SftpAuthType::keyFile:
            return lhs.password == rhs.password && lhs.keyFilePath == rhs.keyFilePath;
        case SftpAuthType::agent:
            return true;
    }
    return false;
}

std::wstring getSftpDisplayPath(const SshServerKey& serverKey, const AfsPath& afsPath)
{
    std::wstring displayPath = L"sftp://";
    if (!serverKey.userName.empty())
        displayPath += kiv::utfConvert<std::wstring>(serverKey.userName) + L"@";
    displayPath += kiv::utfConvert<std::wstring>(serverKey.server);
    if (!afsPath.value.empty())
        displayPath += kiv::utfConvert<std::wstring>(toServerPath(afsPath));
    return displayPath;
}

std::wstring formatSshStatusCode(int sshStatusCode)
{
    if (sshStatusCode <= 0 && -sshStatusCode < static_cast<int>(sshErrorNames.size()))
        return sshErrorNames[static_cast<size_t>(-sshStatusCode)];
    return kiv::replaceCopy(std::wstring(L"SSH status %x"), std::wstring(L"%x"), std::to_wstring(sshStatusCode));
}

std::wstring formatSftpStatusCode(unsigned long sftpStatusCode)
{
    if (sftpStatusCode < sftpStatusNames.size())
        return sftpStatusNames[sftpStatusCode];
    return kiv::replaceCopy(std::wstring(L"SFTP status %x"), std::wstring(L"%x"), std::to_wstring(sftpStatusCode));
}

std::wstring formatSshErrorText(std::string_view functionName, int sshCode, const std::string& sshMessage,
                                unsigned long sftpStatus)
{
    std::wstring message = kiv::trimCopy(kiv::utfConvert<std::wstring>(sshMessage));
    std::wstring name;
    if (sshCode == sftpProtocolError && sftpStatus != 0)
    {
        if (message == L"SFTP Protocol Error")
            message.clear();
        name = formatSftpStatusCode(sftpStatus);
    }
    else
        name = formatSshStatusCode(sshCode);
    return kiv::formatSystemErrorText(functionName, name, message);
}
}
