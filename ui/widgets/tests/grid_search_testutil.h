// The search against its definition: over every range of rows, in both directions and in both cases,
// searchGridText gives the first row whose visible cells' whole texts (getValue), normalised, hold the
// normalised needle.
#pragma once

#include "wx+/grid.h"

#include <string>
#include <vector>

namespace mrq::test
{
// what: named in each failure, beside the needle, the case, the range and the direction.
void expectSearchFindsWhatTheWholeTextsHold(const kiv::Grid& grid, const std::vector<std::wstring>& needles, const std::string& what = {});
}
