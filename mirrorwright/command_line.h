// The main program's command line: help requests, configuration files, an alternative global
// settings file, "-DirPair" folder pairs, "-sendto" items and "-Edit", read from left to right with
// switch names in any letter case; the folder pairs put into a configuration; the help text. A bad
// argument or a folder pair that cannot be applied is a FileError with the text to show.
//
//   x.mwr_batch -h y.txt             => help (y.txt is never read)
//   y.txt -h                         => FileError "Cannot open file \"<abs>/y.txt\"." ...
//   -DIRPAIR /a                      => FileError "A left and a right directory path are expected after -dirpair."
//   -sendto /a/file.txt /a           => one pair: left /a, right empty (the same folder twice)
//   a.xml b.xml                      => global settings file b.xml
#pragma once

#include "base/structures.h"
#include "kiv/path_string.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mrq
{
struct CommandLine
{
    bool helpRequested = false; // the arguments after the help request were not read
    bool editOnly = false;
    std::vector<std::pair<kiv::PathString, kiv::PathString>> folderPairs; // as typed (sendto: resolved)
    std::vector<kiv::PathString> configFiles;                             // resolved, in command-line order
    kiv::PathString globalConfigFile;                                     // resolved; empty: the default
};

CommandLine readCommandLine(const std::vector<kiv::PathString>& arguments); // throw FileError

// One or more leading '-' or '/' and then "help", "h" (any letter case) or "?".
//   -h, /?, --help, /HELP => true        help, -helpme, - => false
bool isHelpArgument(std::string_view argument);

// A "-sendto" item (a path or a file:// address) as a folder: an existing file's parent folder, else
// the path itself.
//   file:///tmp/a%20b.txt (a file) => /tmp        /tmp/dir => /tmp/dir
kiv::PathString getSendToFolder(const kiv::PathString& item);

// Puts the command line's folder pairs into the configuration: the first replaces the first pair's
// folders, the others follow as additional pairs; the configuration's other pairs go.
void replaceDirectories(MainConfiguration& mainCfg, const std::vector<std::pair<kiv::PathString, kiv::PathString>>& folderPairs,
                        size_t configFileCount); // throw FileError

// The help text's lines, joined by '\n', without a line break after the last one.
std::wstring getCommandLineHelp();
}
