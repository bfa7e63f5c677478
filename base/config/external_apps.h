// The external applications of the file grids' context menu: a label and a command line with item
// macros, the default list (the desktop's file manager and default application through xdg-open, and
// Meld when it is on PATH), and their element in the global settings with the upgrades of older
// formats. Nothing here fails: an entry without "Label" is dropped and the list element recorded.
//
//   format 27: ' notepad "%item_path%" '    => 'notepad %item_path%'   (a quoted program path keeps its quotes)
//   format 22 without an entry labelled ..Meld.. and Meld on PATH => the Meld entry appended
#pragma once

#include "base/config/settings_schema.h"
#include "kiv/path_string.h"

#include <string>
#include <string_view>
#include <vector>

namespace mrq
{
using kiv::PathString;

struct ExternalApp
{
    std::wstring description;
    PathString cmdLine;

    bool operator==(const ExternalApp&) const = default;
};

// The item macros a command line may hold, in the order the upgrades treat them.
inline constexpr std::string_view itemMacros[] = {
    "%item_path%",  "%item_path2%",  "%item_paths%",  "%local_path%",  "%local_path2%",  "%local_paths%",
    "%item_name%",  "%item_name2%",  "%item_names%",  "%parent_path%", "%parent_path2%", "%parent_paths%",
};

// meldPath: empty when Meld was not found.
std::vector<ExternalApp> getDefaultExternalApps(const PathString& meldPath);

// "meld" in the folders of PATH, searched once per process; empty when it is not there.
const PathString& getMeldPath();
// The search itself over a given PATH value: the first executable regular file named "meld".
PathString findProgramOnPath(std::string_view programName, std::string_view pathVariable);

// One "Item" of the list: the command line as its text, the label as its attribute.
const SettingsSchema<ExternalApp>& externalAppSchema();
// The steps a list read from an older format needs: the Meld entry (before 23), macros unquoted (before 28).
void upgradeExternalApps(std::vector<ExternalApp>& apps, int formatVersion, const PathString& meldPath);
}
