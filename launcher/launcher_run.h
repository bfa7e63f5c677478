// The launcher's own work: find the build of its program beside the launcher's real file and become
// it with execv, so that the process keeps its id, priority, environment, working folder, standard
// streams and signal dispositions, and the exit code is the program's own. runLauncher returns only
// when that fails; every failure is shown by showLauncherError and gives exit code 4 (started from the
// desktop, once the user has closed its box).
//
//   <inst>/Mirrorwright a "b c"        => execv <inst>/Bin/Mirrorwright_x64 with argv {build, a, b c}
//   <link elsewhere> -> <inst>/Mirrorwright => the build beside <inst>/Mirrorwright
//   build missing                      => "Error: Cannot start <inst>/Bin/Mirrorwright_x64\n\n
//                                          ENOENT: No such file or directory [execv]", exit 4
#pragma once

#include "kiv/path_string.h"

#include <string>
#include <string_view>
#include <vector>

namespace mrq
{
inline constexpr int LAUNCHER_ERROR_EXIT_CODE = 4;

// argv as main receives it; the program name is fixed per launcher, never the launcher's file name.
int runLauncher(std::string_view programName, int argc, char* argv[]);

// The text of a command line for messages: each item through kiv::quoteCommandArg, joined by blanks.
//   {/a b/prog, x, ""} => '/a b/prog' x ''
std::wstring formatCommandLine(const std::vector<kiv::Utf8String>& items);

// "Error: " and the text in UTF-8 with a line feed on standard error; without a usable standard
// error (a closed descriptor) the line goes to the system log under the program's name. Where
// standard error reaches no one (a start from the desktop), the text also comes in a box.
void showLauncherError(std::string_view programName, const std::wstring& text);
}
