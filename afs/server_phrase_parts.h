// The parts of server path phrases that the FTP and SFTP back ends share: the Base64 password option
// and the stored (sealed) password, percent escapes in user names and IPv6 server addresses. Only
// sealing a password fails (what kiv/secret_store.h throws); the rest are pure text functions.
//
//   encodeBase64Utf8(L"pw")            => "cHc="          decodeBase64Utf8("cHc=") => L"pw"
//   decodePercentEscapes("a%2540b")    => "a%40b"         (decoded once, "%25" last)
//   splitServerPort("[::1]:2121")      => ("::1", 2121)   splitServerPort("host:21") => none
#pragma once

#include "kiv/path_string.h"

#include <optional>
#include <string>
#include <string_view>

namespace mrq
{
using kiv::PathString;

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

// The user part of an FTP or SFTP phrase, which goes before the rest of the phrase (server, port,
// path, options): the user name with "%" as "%25", then "@" as "%40", then ":" as "%3A", and "@".
// Without a user name it is empty, or a lone "@" when the rest holds an "@": the readers take the
// first "@" of a phrase for the end of its credentials.
//   ("a@b", "host") => "a%40b@"        ("", "host/a@b") => "@"        ("", "host") => ""
PathString formatPhraseUserPart(const PathString& userName, std::string_view rest);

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

// The server name of a login as the device keeps it: the name the user typed without the spaces
// around it, a scheme before it, slashes around it, or the brackets (and a port) of an IPv6 address.
//   " sftp://[::1]:22/ " => "::1"                     "ftp://host.example.com/" => "host.example.com"
PathString cleanServerName(const PathString& server);
}
