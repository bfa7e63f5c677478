// The other phrases that name a local folder, the reverse of macro expansion and phrase resolution:
// the [label] form of the volume holding it and the forms that start with an environment variable or
// a special-folder macro. Every entry resolves back to the path itself. Nothing fails but allocation
// and the natural order's own fault report (std::runtime_error).
//
//   /home/me/.config/tool (HOME=/home/me, volume labelled root at /)
//       => %HOME%/.config/tool, %XDG_CONFIG_HOME%/tool (where set), /home/me/.config/tool, [root]/home/me/.config/tool
#pragma once

#include "afs/volume_labels.h"
#include "kiv/path_string.h"

#include <vector>

namespace mrq
{
using kiv::PathString;

// The path itself among them, in natural order; duplicates are kept.
//   "" => {""}
std::vector<PathString> getFolderPathAliases(const PathString& folderPath, const VolumeSource& volumes = getSystemVolumes());

// A phrase is trimmed when it is resolved: a separator after trailing white space keeps it.
//   "/data/Games " => "/data/Games /"      "/data/Tab\t" => "/data/Tab\t/"      "/data" => "/data"
PathString protectTrailingSpace(const PathString& phrase);
}
