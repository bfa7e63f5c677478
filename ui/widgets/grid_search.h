// Finds the next row of a grid whose shown text contains a search text: every visible column of every
// row in the range, in the chosen direction, with letter case respected or ignored. '\' and '/' match
// each other, and composed and decomposed forms of a letter match. Each cell is read once, through the
// data source's view of its text where it has one; texts already in normal form C take a fast path
// without a Unicode call, a conversion or an allocation. A column whose texts cannot hold the search
// text is not read, and a head that a column's rows share is read and normalised once for them all.
// Where the data source allows reads from several threads, a long range is shared out in chunks to as
// many threads as the machine runs at once; the row found is the same. Nothing here fails.
//
//   search "\dir" in "C:/dir/file"     => found, both modes
//   search "DIR"  in "C:/dir/file"     => found only with case ignored
//   rows [5, 10), matches in 7 and 9   => forward 7, backward 9
#pragma once

#include "wx+/grid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mrq
{
enum class SearchCase
{
    respected,
    ignored,
};

void normalizeForSearch(std::wstring& text, SearchCase searchCase);

namespace impl
{
// The normalisation through the Unicode library, which the fast paths must equal for every text.
void normalizeForSearchUnicode(std::wstring& text, SearchCase searchCase);

// Rows per share of a search on several threads (a few milliseconds of work); the first share of a
// range is read alone, on the calling thread.
constexpr size_t searchChunkRows = 16384;
}

// -1 when no row of [rowFirst, rowEnd) matches, the grid has no data source or no visible column.
int64_t searchGridText(const kiv::Grid& grid, const std::wstring& searchText, bool forward, size_t rowFirst, size_t rowEnd,
                       SearchCase searchCase);
// The same over a data source's columns, given in the grid's order: -1 also when none is given.
int64_t searchGridData(const kiv::GridData& data, const std::vector<kiv::ColumnType>& columns, const std::wstring& searchText, bool forward,
                       size_t rowFirst, size_t rowEnd, SearchCase searchCase);
}
