// The login of an SFTP folder, the identity of the SSH session made from it, the display text of an
// SFTP item, and the error texts formed from libssh2 error codes and SFTP status codes. Nothing here
// touches the network and nothing fails except allocation. SysErrorSftpProtocol (afs/server_replies.h)
// carries a server's SFTP status; SysErrorPassword says another password or passphrase may help.
//
//   formatSshStatusCode(-18)  => "LIBSSH2_ERROR_AUTHENTICATION_FAILED"   formatSshStatusCode(-56) => "SSH status -56"
//   formatSftpStatusCode(2)   => "SSH_FX_NO_SUCH_FILE"                   formatSftpStatusCode(40) => "SFTP status 40"
//   getSftpDisplayPath({"host", 22, "me"}, a/b) => "sftp://me@host/a/b"  ({"host", 22, ""}, root) => "sftp://host"
#pragma once

#include "afs/abstract_path.h"
#include "afs/server_paths.h"
#include "afs/server_phrase_parts.h"
#include "afs/server_replies.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mrq
{
enum class SftpAuthType
{
    password = 0,
    keyFile = 1,
    agent = 2,
};

struct SftpLogin
{
    PathString server;
    int port = 0; // 0 or below: 22
    PathString userName;
    SftpAuthType authType = SftpAuthType::password;
    std::optional<PathString> password = PathString(); // none: the pool's remembered one is used
    PathString keyFilePath;
    bool useZlib = false;
    int timeoutSec = 10;
    int channelsPerConnection = 1;

    bool operator==(const SftpLogin&) const = default;
};

// What the pool groups sessions by. Ordered by server (ASCII case-insensitive), port, user name (exact).
struct SshServerKey
{
    PathString server;
    uint16_t port = 22;
    PathString userName;
};
bool operator<(const SshServerKey& lhs, const SshServerKey& rhs);
bool operator==(const SshServerKey& lhs, const SshServerKey& rhs);

struct SshSessionId
{
    SshServerKey serverKey;
    SftpAuthType authType = SftpAuthType::password;
    PathString password; // password or passphrase; always empty for the agent
    PathString keyFilePath;
    bool useZlib = false;
};

// The identity of a new session for the login; rememberedPassword stands in for an absent password.
SshSessionId makeSshSessionId(const SftpLogin& login, const PathString& rememberedPassword);

SshServerKey getServerKey(const SftpLogin& login);

// Equal when the server keys, kinds and compression agree, and the password (password kind) or the
// passphrase and key file (key-file kind) too; agent identities compare nothing more.
bool operator==(const SshSessionId& lhs, const SshSessionId& rhs);

std::wstring getSftpDisplayPath(const SshServerKey& serverKey, const AfsPath& afsPath);

std::wstring formatSshStatusCode(int sshStatusCode);
std::wstring formatSftpStatusCode(unsigned long sftpStatusCode);

// The error text of a failed libssh2 call: name of the code (or of the channel's SFTP status, when
// the code is the SFTP protocol error), the library's message and the function name in brackets.
std::wstring formatSshErrorText(std::string_view functionName, int sshCode, const std::string& sshMessage,
                                unsigned long sftpStatus);
}
