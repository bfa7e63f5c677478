// The command Nightwatcher runs after a change: the user's command line through /bin/sh, with the
// changed item's path and the kind of change in the child's environment as change_path and
// change_action. %change_path% and %change_action% in the line (any letter case) become references
// to these variables quoted for where they stand, so a file name never becomes command text; then the
// other path macros expand. Failures are FileError "Command %x failed." with the cause, passwords hidden.
//
//   printf %s %change_path%         => printf %s "$change_path"
//   echo "in %CHANGE_PATH%"         => echo "in ${change_path}"
//   echo 'in %change_action%'       => echo 'in '"$change_action"''
//   echo "$(ls %change_path%)"      => echo "$(ls "$change_path")" (a substitution has quotes of its own)
//   exit code 1, output "line"      => details "Exit code 1: line"
#pragma once

#include "kiv/path_string.h"

#include <string>

namespace nwt
{
using kiv::PathString;

PathString referToChangeVariables(const PathString& commandLine);

void executeChangeCommand(const PathString& commandLine, const PathString& changedPath, const std::wstring& actionName); // throw FileError
}
