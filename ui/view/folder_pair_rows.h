// The folder pairs of the main window beside their comparison result: additional pair n is entry
// n + 1 of the result, so moving or removing a pair moves or removes its entry; and how many pair
// rows the folders pane is sized for, and remembers when the user resized it, and which rows meet the
// scroll area's view. Nothing here fails.
//
//   remove additional pair 2 of 4      => result entry 3 goes, the others keep their order
//   4 rows remembered, 10 pairs        => 3.5 rows shown;  1 pair => 1
//   rows of 40, view 100..220, 100 rows => rows 2 to 5: [2, 6); with a margin of 3: [0, 9)
#pragma once

#include "base/file_hierarchy.h"

#include <cstdint>
#include <optional>

namespace mrq
{
// A negative position empties the result; else the entry there goes (nothing beyond the end). True
// when the result is empty afterwards (its pending log is then dropped).
bool removeComparisonResultAt(FolderComparison& result, int64_t position);

// Moving additional pair n up exchanges result entries n and n + 1 (the first pair's for n = 0).
void moveComparisonResultUp(FolderComparison& result, size_t additionalPairIndex);

// min(max(1.5, remembered - 0.5), additional pairs).
double getShownFolderPairRows(int rememberedVisibleRows, size_t additionalPairCount);

// The rows a pane of that height holds, as the number to remember (x - 0.1 rounded, plus 1), when it
// differs from the rows it was sized for by more than 0.4; none while the pane was never sized or a
// height is below 1.
std::optional<int> getRememberedFolderPairRows(double paneHeight, double headHeight, double rowHeight, std::optional<double> sizedForRows);

// The rows [first, end) of rowHeight, stacked from 0, that the view from viewTop down viewHeight
// shows, and marginRows more on each side. All rows while the height of a row is not known.
struct FolderPairRowSpan
{
    size_t first = 0;
    size_t end = 0;
    bool operator==(const FolderPairRowSpan&) const = default;
};
FolderPairRowSpan getFolderPairRowsNearView(int viewTop, int viewHeight, int rowHeight, size_t rowCount, size_t marginRows);
}
