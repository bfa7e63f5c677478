// The view type of the file grids (difference or action view): the tooltip of its toggle button and
// the view a cleared comparison result switches to by the comparison variant. Nothing here fails.
//
//   action view => L"Action (F11)";  content comparison => difference view
#pragma once

#include "base/structures.h"

#include <optional>
#include <string>

namespace mrq
{
std::wstring getViewTypeTooltip(bool actionView);

// Time and size or size: the action view; content: the difference view; none for another value.
std::optional<bool> getActionViewForCompareVariant(CompareVariant variant);
}
