#include "ui/view/folder_pair_rows.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mrq
{
bool removeComparisonResultAt(FolderComparison& result, int64_t position)
{
    if (position < 0)
        result.clear();
    else if (static_cast<uint64_t>(position) < result.size())
        result.erase(result.begin() + position);
    return result.empty();
}

void moveComparisonResultUp(FolderComparison& result, size_t additionalPairIndex)
{
    if (additionalPairIndex + 1 < result.size())
        std::swap(result[additionalPairIndex], result[additionalPairIndex + 1]);
}

double getShownFolderPairRows(int rememberedVisibleRows, size_t additionalPairCount)
{
    return std::min(std::max(1.5, rememberedVisibleRows - 0.5), static_cast<double>(additionalPairCount));
}

std::optional<int> getRememberedFolderPairRows(double paneHeight, double headHeight, double rowHeight, std::optional<double> sizedForRows)
{
    if (!sizedForRows || headHeight < 1 || rowHeight < 1)
        return std::nullopt;
    const double rows = (paneHeight - headHeight) / rowHeight;
    if (std::abs(rows - *sizedForRows) <= 0.4)
        return std::nullopt;
    return static_cast<int>(std::lround(rows - 0.1)) + 1;
}
}
