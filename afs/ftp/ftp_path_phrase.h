// The FTP folder as one line of text: "ftp://" [user "@"] server [":" port] [server path] options, with
// the options "|timeout=", "|ssl", "|pass64=" (the sealed password) and "|pwprompt". Writing gives the
// phrase that reads back into the same login and folder; reading never fails (text it cannot use is
// ignored: a missing or bad port is 21, a missing user an anonymous login).
//
//   {server "host", user "a@b", port 2121, folder x/y} => "ftp://a%40b@host:2121/x/y"
//   "FTP://me:secret@host/dir|ssl"                     => user "me", password "secret", TLS, folder dir
//   "ftp://[::1]:2121"                                 => server "::1", port 2121
//   no password                                        => "|pwprompt"; empty password => no option
//   empty user, "@" in the folder                      => "ftp://@host/a@b" (reads back the same)
#pragma once

#include "afs/ftp/ftp_session.h"

#include <utility>

namespace mrq
{
PathString formatFtpPathPhrase(const FtpLogin& login, const AfsPath& folder);
bool isFtpPathPhrase(const PathString& phrase);
std::pair<FtpLogin, AfsPath> readFtpPathPhrase(const PathString& phrase);
void parseFtpPhraseOptions(std::string_view optionText, FtpLogin& login);
}
