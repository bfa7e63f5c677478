// The one redaction every text passes before it goes to a log file, an e-mail notification or the
// process error log: stored passwords of path phrases and the password of credentials written into
// an FTP or SFTP address are replaced by "***". Texts are UTF-8; nothing here fails.
//
//   "ftp://bob@host|pass64=c2VjcmV0|ssl"  => "ftp://bob@host|pass64=***|ssl"
//   "sftp://bob:s3cret@host/dir"          => "sftp://bob:***@host/dir"
//   "ftp://host/a:b@c"                    => unchanged (the credentials end before the first '/')
#pragma once

#include <string>
#include <string_view>

namespace mrq
{
std::string redactSecrets(std::string_view text);
}
