// Special-folder macros of folder path phrases (%csidl_Desktop%, %csidl_Documents%, ...): the table of
// macro names and the current user's folders, built from the XDG user and base directories. Macros
// whose folder has no Linux counterpart (the public folders, Favorites, NetHood, QuickLaunch, the
// Windows resources) and user directories that the XDG settings disable are left out, so nothing here
// fails. Macro names match without regard to the case of ASCII letters.
//
//   csidl_Desktop, CSIDL_DESKTOP, Csidl_Desktop => the same entry: $HOME/Desktop (XDG defaults)
//   csidl_Startup  => $XDG_CONFIG_HOME/autostart      csidl_Programs => $XDG_DATA_HOME/applications
#pragma once

#include "kiv/path_string.h"
#include "kiv/string_hash.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace kiv
{
// Macro name without percent signs => folder path.
using CsidlFolderMap = std::unordered_map<PathString, PathString, StringHashAsciiNoCase, StringEqualAsciiNoCase>;

// A new table, read from the environment and the XDG settings now.
CsidlFolderMap getCsidlFolderMacros();

// The table built at the first call, shared read-only for the rest of the process: folders that the
// user relocates later keep their old path until the program restarts. Null once the process has
// begun to exit.
std::shared_ptr<const CsidlFolderMap> getCsidlFolderPaths();
}
