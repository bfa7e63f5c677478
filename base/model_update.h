// Changes of a comparison tree in place after the program itself changed the items behind it (a
// deletion, a rename, a completed copy, a detected move), and the bulk setters of the active flag,
// the direction and the conflict state over a subtree. The member operations (setItemName,
// removeSide, markSyncedTo, removeSideRecursively) are declared with the tree's classes. Every changed
// item calls notifyChange, so folder pairs drop their cached operations up to the base folder pair.
// Nothing here fails.
//
//   removeLeftSide on a pair present on both sides => left name empty, direction kept
//   removeLeftSide on a left-only pair              => both names empty, direction none, no conflict
#pragma once

#include "base/file_hierarchy.h"

namespace mrq
{
// Every file, link and folder below the container (not the container itself).
void setActiveStatusRecursive(bool active, ContainerObject& con);

// Files and links become active exactly when their time lies in [timeFrom, timeTo]: a pair on both
// sides by its right time, else by its left one; every folder becomes inactive.
void setActiveByTimeRange(ContainerObject& con, int64_t timeFrom, int64_t timeTo);

// Every item below the container whose category is not equal: the direction, conflict text cleared.
void setSyncDirectionRecursive(SyncDirection dir, ContainerObject& con);

// Every item below the container whose category is not equal: direction none with the text.
void setConflictRecursive(const Utf8String& conflictText, ContainerObject& con);
}
