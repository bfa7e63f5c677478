// The folder phrase of an item that a file manager names by the URI of a server or a portable device,
// for the back ends that reach it: SFTP, FTP and MTP. Plain text; nothing here throws or touches the
// network. A password in the URI is left out (the login asks for it, and the box never shows it), and
// a URI whose path the phrase would read otherwise ('|' starts an option) or that carries a query
// names nothing.
//
//   "sftp://me:pw@host:2222/home/a%20b"       => "sftp://me@host:2222/home/a b"
//   "FTP://host"                              => "ftp://host"
//   "mtp://Pixel%207/Internal%20storage/DCIM" => "mtp:/Pixel 7/Internal storage/DCIM"
//   "smb://host/share", "sftp://host/a%7Cb"   => none
#pragma once

#include "kiv/path_string.h"

#include <optional>

namespace mrq
{
using kiv::PathString;

std::optional<PathString> getItemUriPhrase(const PathString& uri);
}
