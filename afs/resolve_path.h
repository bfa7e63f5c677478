// Resolution of the folder path phrase of a local folder, as the user typed or stored it, to the full
// path the local device works with: macros expanded, white space trimmed, a leading [label] replaced
// by the mount point of the volume carrying it, a leading "~" by the home folder, a relative path made
// absolute against the current folder and normalised lexically (links are not followed; nothing on disk is read but the mount
// table). Nothing fails for a phrase that names nothing: it resolves to an unresolved folder path.
// Only what expandMacros raises passes through.
//
//   "  /data/x/ "                 => /data/x
//   "data/./a/../b"               => <current folder>/data/b
//   ~/Backup                      => $HOME/Backup
//   [backup]/Photos, [Backup]:/Photos  (volume labelled BACKUP at /mnt/b) => /mnt/b/Photos
//   [Backup]\Photos\2024, [Backup]/Photos\2024 => /mnt/b/Photos/2024, /mnt/b/Photos\2024
//   [Missing]/Photos              => /proc/unresolved/[Missing]\Photos
//   c:\Data, \\server\share       => /proc/unresolved/c:\Data, /proc/unresolved/\\server\share
//   C:foo, \Data, //?/C:/x        => /proc/unresolved/C:foo, /proc/unresolved/\Data, /proc/unresolved/\\?\C:\x
#pragma once

#include "afs/volume_labels.h"
#include "kiv/path_string.h"

namespace mrq
{
using kiv::PathString;

// The one form of a folder that never exists, for every phrase that names no Linux folder: a label
// that no volume carries, or that more than one volume carries (never a guess between disks), and every
// path of a file written on Windows: drive letters with or without a separator after the colon, a
// leading '\', UNC, device and volume paths in any spelling. Its root lies in /proc, where
// nothing can be created, not even by root, so the folder is reported missing wherever it is used and
// nothing is ever written there or below the current folder. The trimmed phrase follows as one name,
// '/' written as '\', so the user still sees what was meant and ".." can never lead out.
inline constexpr char UNRESOLVED_FOLDER_ROOT[] = "/proc/unresolved";

//   [Missing]/Photos => /proc/unresolved/[Missing]\Photos      (empty) => /proc/unresolved
PathString getUnresolvedFolderPath(const PathString& phrase);
bool isUnresolvedFolderPath(const PathString& path);

// Empty for a phrase that is empty or white space only.
PathString resolvePathPhrase(const PathString& phrase, const VolumeSource& volumes = getSystemVolumes());

// A leading [label] replaced by the volume's mount point (the unresolved folder path when no single
// volume carries the label); other phrases come back with only leading white space removed. The label
// ends before the first '/' or '\'. The rest is read as written on Windows when its first separator is
// '\' (every '\' separates), else as written on Linux ('\' is part of a name); its ".." steps stop at
// the mount point.
//   [Backup]  => /mnt/b      [Backup]Photos => /mnt/b/Photos      []/x => /proc/unresolved/[]\x
//   [Backup]\a/b\c => /mnt/b/a/b/c      [Backup]:/a\b => /mnt/b/a\b      [Backup]\..\x => /mnt/b/x
PathString expandVolumeName(const PathString& phrase, const VolumeSource& volumes = getSystemVolumes());

// The mount point of the volume labelled so (letter case ignored); empty when no mounted volume
// carries the label, when more than one does, or when the volume's root is not mounted anywhere.
// Network and optical volumes carry no label here.
PathString getPathByVolumeName(const Utf8String& label, const VolumeSource& volumes = getSystemVolumes());

// Lexical: against the current folder when relative, "." and empty steps dropped, ".." taking one
// step back (never above "/"), no separator at the end. A relative path stays as it is when the
// current folder cannot be determined.
//   /a//b/./../c/ => /a/c      /.. => /
PathString getLexicalFullPath(const PathString& path);
}
