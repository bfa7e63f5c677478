// Small helpers that the server and cloud back ends share: the Base64 password option of path phrases,
// percent escapes in user names, IPv6 server addresses, server paths and the FTP display path, the
// conversion to a legacy character set for servers without UTF-8, splitting server replies into lines,
// and the protocol errors that carry the server's status code. Nothing here touches the network; only
// wideToAnsi fails (kiv::SysError).
//
//   encodeBase64Utf8(L"pw")            => "cHc="          decodeBase64Utf8("cHc=") => L"pw"
//   decodePercentEscapes("a%2540b")    => "a%40b"         (decoded once, "%25" last)
//   splitServerPort("[::1]:2121")      => ("::1", 2121)   splitServerPort("host:21") => none
//   toServerPath(a/b) => "/a/b"        toServerPath(root) => "/"
//   splitLines("a\r\n\r\nb")           => "a", "b"
#pragma once

#include "afs/abstract_path.h"
#include "kiv/sys_error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv
{
// The text as UTF-8, then standard Base64 (kiv::encodeBase64): the "pass64=" option of FTP and SFTP
// phrases, which carry no plain password.
PathString encodeBase64Utf8(const std::wstring& text);
// The inverse: characters outside the alphabet are skipped, decoding stops at "=".
std::wstring decodeBase64Utf8(const PathString& text);

// The "pass64=" value written for a password: Base64 of the password sealed by the secret store
// (kiv/secret_store.h); throws what sealing throws. Reading accepts that form and, from older phrases,
// plain Base64 of the UTF-8 password. A sealed blob that does not open (another user's key, altered),
// or a Windows data-protection blob, gives none: the user is asked rather than garbage sent.
//   decodeStoredPassword(encodeBase64("pw")) => "pw"
PathString encodeStoredPassword(const PathString& password);
std::optional<PathString> decodeStoredPassword(const PathString& pass64);

// The character set of servers without UTF-8 support, as iconv names it; "WINDOWS-1252" until set.
// Any thread, any time.
void setLegacyCharset(const std::string& charsetName);
std::string getLegacyCharset();

// The text in the legacy character set. A character the set lacks fails with "Conversion failed."
// rather than becoming a substitute, so a name is never silently changed on the server.
//   L"caf\u00e9 \u20ac" => "caf\xe9 \x80"     L"\u4e2d" => SysError "Conversion failed. [iconv(...)]"
std::string wideToAnsi(const std::wstring& text);
// The inverse, to UTF-8: a byte sequence the legacy set does not define fails with "Conversion failed.".
//   "caf\xe9" => "caf\u00e9" (UTF-8)     "\x81" (undefined in WINDOWS-1252) => SysError
std::string ansiToUtf8(std::string_view bytes);

// Splits at every NUL, LF and CR; empty lines are dropped. The views point into the argument.
std::vector<std::string_view> splitLines(std::string_view text);
}

namespace mrq
{
// Replaces, in this order and each everywhere: "%40" by "@", "%3A" and "%3a" by ":", "%25" by "%".
PathString decodePercentEscapes(PathString text);

struct ServerPort
{
    PathString address; // an IPv6 address, without brackets
    int port = 0;       // 0: none given

    bool operator==(const ServerPort&) const = default;
};

// Recognises an IPv6 address, bare or in brackets with an optional ":port" after them; anything else
// (a host name, an IPv4 address, a host name with a port) gives none, and the phrase parsers split it
// at its last ":" themselves.
//   "[2001:db8::1]:2121" => ("2001:db8::1", 2121)     "[2001:db8::1]" => port 0
//   "1234:5678" => ("1234:5678", 0)                   "[::1]:21a", "::ffff:1.2.3.4" => none
std::optional<ServerPort> splitServerPort(const PathString& server);

PathString toServerPath(const AfsPath& afsPath);

// "ftp://" + user name and "@" (when there is one) + server + the item's server path unless it is "/".
// The port is not shown; user name and server appear as stored, without escapes or brackets.
//   ("host", 21, "me", a/b) => L"ftp://me@host/a/b"      ("host", 0, "", root) => L"ftp://host"
std::wstring getFtpDisplayPath(const PathString& server, int port, const PathString& userName, const AfsPath& afsPath);

// A SysError carrying the protocol's status code of the failed exchange.
class SysErrorProtocol : public kiv::SysError
{
public:
    SysErrorProtocol(std::wstring message, int32_t code) : kiv::SysError(std::move(message)), code_(code) {}
    int32_t getCode() const { return code_; }

private:
    int32_t code_;
};

// The server refused the login: another password (or passphrase) may help. FTP and SFTP.
class SysErrorPassword : public kiv::SysError
{
public:
    using kiv::SysError::SysError;
};

// code: the status number of the FTP reply.
class SysErrorFtpProtocol : public SysErrorProtocol
{
public:
    using SysErrorProtocol::SysErrorProtocol;
};

// code: the SFTP status.
class SysErrorSftpProtocol : public SysErrorProtocol
{
public:
    using SysErrorProtocol::SysErrorProtocol;
};
}
