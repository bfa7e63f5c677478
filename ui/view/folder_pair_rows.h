// How many further folder-pair rows the main window's folders pane is sized for, and how many rows a
// pane that the user resized remembers. Pure functions; nothing fails.
//
//   remembered 6, 3 pairs   => 3         remembered 6, 10 pairs => 5.5
//   remembered 1, 10 pairs  => 1.5       no pairs               => 0
//   sized for 3, pane now shows 5 rows  => remember 6 (the row being edited counts)
#pragma once

#include <cstddef>
#include <optional>

namespace mrq
{
// Half a row less than remembered, so that a further row shows it is there; never under one and a half.
double getFolderPairRowsToShow(int rememberedRows, size_t additionalPairs);

// Absent while the pane shows what it was sized for (within 0.4 rows), or when nothing can be measured.
std::optional<int> getRememberedFolderPairRows(int paneHeight, int headHeight, int rowHeight, double sizedForRows);
}
