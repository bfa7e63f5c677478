// Where the program finds its own files and the user's settings: the installation folder (the parent
// of the Bin folder holding the program file), its Resources folder, the configuration folder and the
// default folder of run logs. An item "Uninstall" (or "Uninstall.exe") in the installation folder
// marks an installed copy, whose settings live in $XDG_CONFIG_HOME/Mirrorwright (~/.config when the
// variable is unset or relative), created 0700; a portable copy keeps them in the installation folder.
// Each answer is computed once per process, safely from any thread. A process path that cannot be
// found is an internal error (std::runtime_error), never a FileError.
//
//   /opt/mw/Bin/Mirrorwright, no /opt/mw/Uninstall => config folder /opt/mw, logs /opt/mw/Logs
//   /opt/mw/Uninstall (file or folder)             => config folder ~/.config/Mirrorwright
#pragma once

#include "kiv/path_string.h"

#include <functional>

namespace mrq
{
using kiv::PathString;

PathString getInstallDirPath();
PathString getResourceDirPath();
bool isPortableVersion();
PathString getConfigDirPath();
PathString getDefaultLogFolderPath();

// The steps behind the cached answers, with the process path and the XDG folder passed in.
namespace impl
{
// throw std::runtime_error "[file:line] Failed to get process parent folder. <FileError text>"
PathString getProcessParentFolderPath(const std::function<PathString()>& getProcessPath);
bool hasUninstaller(const PathString& installDir);
// throw std::runtime_error "[file:line] Failed to get config path. <FileError text>"
PathString getRoamingConfigDirPath(const std::function<PathString()>& getConfigHome);
// Creates the installed copy's folder; a failure only goes to the extra log.
PathString getConfigDirPathImpl(bool portable, const PathString& installDir, const std::function<PathString()>& getConfigHome);
}
}
