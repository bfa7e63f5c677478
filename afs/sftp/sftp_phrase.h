// The path phrase of an SFTP folder: "sftp://[user@]server[:port]/path" followed by "|option"s for
// what differs from the login's defaults. Writing and reading never fail; the reader is lenient
// (unknown options ignored, malformed numbers read as their leading digits or 0). A password is never
// written in clear: "pass64=" holds it sealed by the per-user secret store. A "pass64=" option of an
// older phrase is still read (plain Base64 of the UTF-8 bytes).
//
//   ({"host", 0, "a@b"}, root)                => "sftp://a%40b@host"
//   ({"host", 0, ""}, a@b)                    => "sftp://@host/a@b" (reads back the same)
//   ({"::1", 22, ""}, a/b)                    => "sftp://[::1]:22/a/b"
//   "sftp://u:pw@host/x|pwprompt"             => user "u", password none, path x
//   "sftp://host|keyfile=~/.ssh/id"           => key-file login, key path $HOME/.ssh/id
#pragma once

#include "afs/sftp/sftp_login.h"

namespace mrq
{
PathString formatSftpPathPhrase(const SftpLogin& login, const AfsPath& afsPath);

bool isSftpPathPhrase(const PathString& phrase);

struct SftpPathPhrase
{
    SftpLogin login;
    AfsPath afsPath;
};
SftpPathPhrase readSftpPathPhrase(const PathString& phrase);

// One option piece (without "|"); anything not known is ignored.
void parseSftpPhraseOption(SftpLogin& login, const PathString& option);
}
