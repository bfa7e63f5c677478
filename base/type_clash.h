// Items of different types that share a name across the two sides (a file on the left, a folder of
// that name on the right) are separate items of the tree; where the directions would create one of
// them on a side where the other stays, the copy could only fail on the name. Such a pair becomes a
// conflict that names both types; where the other item gives way on that side (it is deleted first,
// as a mirror plans it), the pair is left to the passes, which replace it. Names match without regard
// to case, as the passes compare them. Nothing here fails.
//
//   two way, file "x" left, folder "x" right        => both: conflict "... a file on the left side and
//                                                      a folder on the right side ..."
//   update: file "x" left to be copied, folder kept  => both: that conflict
//   mirror: file "x" copied, folder "x" deleted      => nothing changes
#pragma once

#include "base/file_hierarchy.h"

namespace mrq
{
// Runs over every folder level below and including the container, after the directions are set.
void setTypeClashConflicts(ContainerObject& con);
}
