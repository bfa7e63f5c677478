#include "ui/view/folder_pair_rows.h"

#include <algorithm>
#include <cmath>

namespace mrq
{
double getFolderPairRowsToShow(int rememberedRows, size_t additionalPairs)
{
    return std::min(std::max(1.5, rememberedRows - 0.5), static_cast<double>(additionalPairs));
}

std::optional<int> getRememberedFolderPairRows(int paneHeight, int headHeight, int rowHeight, double sizedForRows)
{
    if (headHeight < 1 || rowHeight < 1)
        return std::nullopt;
    const double rows = static_cast<double>(paneHeight - headHeight) / rowHeight;
    if (std::abs(rows - sizedForRows) <= 0.4)
        return std::nullopt;
    return static_cast<int>(std::lround(rows - 0.1)) + 1;
}
}
