// The error of a command that failed, as every message names it: FileError "Command %x failed." with
// the command line quoted as kiv::quoteCommand shows it, and with the secrets of both the line and the
// details (its output, the exit code, the system's error) hidden as redactSecrets hides them.
//
//   commandFailure("curl ftp://bob:pa/ss@h/x", L"Exit code 6") => "Command \"curl ftp://bob:***@h/x\" failed." / "Exit code 6"
#pragma once

#include "kiv/file_error.h"
#include "kiv/path_string.h"

#include <string>

namespace mrq
{
kiv::FileError commandFailure(const kiv::PathString& commandLine, const std::wstring& details);
}
