// The one redaction of secrets in a text that is shown or written: a folder phrase in a status line,
// a command's text, a message on its way to a log file, an e-mail notification, standard error or a
// popup. Stored passwords of phrases ("pass64=" values) and the password of the user information of
// an address ("scheme://user:password@host") become "***"; the password runs from the first ':' of
// the user information up to its '@', whatever it holds ('/', blanks, '|', quotes, '<>', tabs), as the
// FTP and SFTP phrase readers take it. An address ends at a line break or where the next one starts.
// The display form of a folder phrase is the phrase so redacted. Texts are UTF-8; nothing here fails.
//
//   "ftp://bob@host|pass64=c2VjcmV0|ssl"  => "ftp://bob@host|pass64=***|ssl"
//   "curl 'ftp://bob:pa/ss w@host/x'"     => "curl 'ftp://bob:***@host/x'"
//   "FTP://bob:a@b@host:21/x"             => "FTP://bob:***@host:21/x"  (the server name holds no '@')
//   "ftp://host/a:b@c", "ftp://host:21/x" => unchanged (a user name holds no '/'; no '@', no user)
#pragma once

#include <string>
#include <string_view>

namespace mrq
{
std::string redactSecrets(std::string_view text);
std::wstring redactSecrets(const std::wstring& text);
}
