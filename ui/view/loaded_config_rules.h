// Whether the comparison result on screen survives a configuration put into the main window whole
// (New, Open, a history entry, a dropped job file): the result and the operations it plans were made
// of the folder pairs, the comparison settings, the directions and the filters, so it stays only with
// a configuration that has the same ones, in the same order, globally and for every pair. What a run
// reads only when it starts (deletion handling, versioning, error handling, log folder, notes) does
// not count. Pure function; nothing fails.
//
//   same pairs and settings, other notes or deletion handling => kept
//   one pair more or less, another folder, pairs reordered    => dropped
//   Mirror instead of Two way, another filter or variant      => dropped
#pragma once

#include "base/structures.h"

namespace mrq
{
// shown: the configuration the window shows with the result (the result fits it); loaded: the one to show.
bool keepsComparisonResult(const MainConfiguration& shown, const MainConfiguration& loaded);
}
