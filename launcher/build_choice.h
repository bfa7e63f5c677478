// Which build of a program the launcher starts: the machine the system reports (uname -m) and the
// program files in the Bin folder beside the launcher decide. A machine we build nothing for raises
// FileError "Cannot start %x." naming the program (unquoted) with the machine in the details.
//
//   x86_64, Bin holds <name>_x64 (or both)  => Bin/<name>_x64
//   x86_64, Bin holds only <name>_x86       => Bin/<name>_x86
//   x86_64, Bin holds neither               => Bin/<name>_x64 (starting it then fails naming it)
//   i386, i486, i586, i686                  => Bin/<name>_x86
//   aarch64                                 => error, details "No build for this machine: aarch64."
#pragma once

#include "kiv/path_string.h"

#include <string>
#include <string_view>

namespace mrq
{
using kiv::PathString;

// The build's path below installFolder; installFolder empty gives the relative path "Bin/<name>_x64".
PathString selectProgramBuild(std::string_view programName, const PathString& installFolder, std::string_view machine); // throw FileError

// The machine name of uname(2), as `uname -m` prints it; `setarch i686` makes it "i686".
std::string getMachineName(); // throw SysError
}
