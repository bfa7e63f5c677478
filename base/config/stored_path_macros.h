// The macros with which the global settings store paths, so that they still point to the right files
// after the program folder has moved: "%mwr_path%" for the installation folder, "%mwr_resource%" for
// its resources (resolved only) and, for a portable copy, "%mwr_drive%" for the mount point of the
// volume that holds the installation ("MWR:" is an older form, resolved only). Nothing here fails: a
// text that matches no rule comes back unchanged, untrimmed.
//
//   install /opt/mw:                   /opt/mw/Cfg/a.mwr_gui => %mwr_path%/Cfg/a.mwr_gui      /opt/mwx/a => unchanged
//   portable on /media/usb:            /media/usb/Backup     => %mwr_drive%/Backup
//   stored %mwr_path%\Cfg\a on /srv/mw => /srv/mw/Cfg\a     (after the macro one '/' or '\'; the rest byte-exact)
//   stored %mwr_drive%/x, mount point "/" => unchanged
#pragma once

#include "afs/volume_labels.h"
#include "kiv/path_string.h"

#include <vector>

namespace mrq
{
using kiv::PathString;

struct PathMacroFolders
{
    PathString installDir;
    PathString resourceDir;
    bool portable = false;
    PathString installMountPoint; // the mount point of the volume holding installDir; "/" for the root file system
};

PathString insertPathMacros(const PathString& path, const PathMacroFolders& folders);
PathString resolvePathMacros(const PathString& storedPath, const PathMacroFolders& folders);
std::vector<PathString> insertPathMacros(const std::vector<PathString>& paths, const PathMacroFolders& folders);
std::vector<PathString> resolvePathMacros(const std::vector<PathString>& storedPaths, const PathMacroFolders& folders);

// The longest mount point at or above the path; "/" when the table names none.
//   /media/usb/x with mounts "/", "/media/usb" => /media/usb        /media/usbx => /
PathString findMountPoint(const PathString& path, const std::vector<MountEntry>& mounts);
// The same with the process's own mount table (/proc/self/mountinfo).
PathString findSystemMountPoint(const PathString& path);
}
