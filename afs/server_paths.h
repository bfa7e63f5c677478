// The paths of the server back ends: an item's path on the server and the FTP display path. Nothing
// here fails.
//
//   toServerPath(a/b) => "/a/b"        toServerPath(root) => "/"
#pragma once

#include "afs/abstract_path.h"

#include <string>

namespace mrq
{
PathString toServerPath(const AfsPath& afsPath);

// "ftp://" + user name and "@" (when there is one) + server + the item's server path unless it is "/".
// The port is not shown; user name and server appear as stored, without escapes or brackets.
//   ("host", 21, "me", a/b) => L"ftp://me@host/a/b"      ("host", 0, "", root) => L"ftp://host"
std::wstring getFtpDisplayPath(const PathString& server, int port, const PathString& userName, const AfsPath& afsPath);
}
