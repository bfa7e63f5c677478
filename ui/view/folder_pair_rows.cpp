/*
 * Keeps the comparison result in step with moved or removed folder pairs and does the arithmetic
 * for the height and the visible rows of their pane. The functions share no state; the caller
 * passes in the remembered row count and stores a new one.
 */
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
    // The sum avoids size() - 1, which would wrap around for an empty result.
    if (additionalPairIndex + 1 < result.size())
        std::swap(result[additionalPairIndex], result[additionalPairIndex + 1]);
}

double getShownFolderPairRows(int rememberedVisibleRows, size_t additionalPairCount)
{
    // The number of pairs is the outer limit, so no pairs give 0 rows and not 1.5.
    return std::min(std::max(1.5, rememberedVisibleRows - 0.5), static_cast<double>(additionalPairCount));
}

std::optional<int> getRememberedFolderPairRows(double paneHeight, double headHeight, double rowHeight, std::optional<double> sizedForRows)
{
    if (!sizedForRows || headHeight < 1 || rowHeight < 1)
        return std::nullopt;
    const double rows = (paneHeight - headHeight) / rowHeight;
    if (std::abs(rows - *sizedForRows) <= 0.4)
        return std::nullopt;
    // Inverts getShownFolderPairRows: 3.5 rows give lround(3.4) + 1 = 4, which is shown as 3.5
    // again.
    return static_cast<int>(std::lround(rows - 0.1)) + 1;
}

FolderPairRowSpan getFolderPairRowsNearView(int viewTop, int viewHeight, int rowHeight, size_t rowCount, size_t marginRows)
{
    // Limited to the row count so that a huge margin cannot overflow the sums below.
    const auto margin = static_cast<int64_t>(std::min<size_t>(marginRows, rowCount));
    if (rowHeight < 1)
        return {0, rowCount};
    const int64_t top = std::max<int64_t>(viewTop, 0);
    const int64_t bottom = top + std::max(viewHeight, 0); // exclusive
    const int64_t first = std::max<int64_t>(top / rowHeight - margin, 0);
    // Rounds up so that a partly visible last row counts: a bottom of 220 with rows of 40 gives
    // 259 / 40 = 6.
    const int64_t end = (bottom + rowHeight - 1) / rowHeight + margin;
    const auto clamp = [rowCount](int64_t row) { return std::min(static_cast<size_t>(row), rowCount); };
    return {clamp(first), clamp(end)};
}
}
