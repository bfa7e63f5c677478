// The sort state and the dispatch of a column to its order.
#include "ui/view/file_view.h"

#include "ui/view/row_sort.h"
#include "ui/view/sorting.h"

namespace mrq
{
// The direction arrives at run time, but the row orders take it as a template argument, so each
// branch names both instantiations; the side is already fixed by this function's own parameter.
// The outer switch has no default: a column value it does not list runs to the end and leaves
// sortedRows_ as it is.
template <SelectSide side>
void FileView::sortSideColumn(ColumnTypeRim type, ItemPathFormat pathFormat, bool ascending)
{
    switch (type)
    {
        case ColumnTypeRim::path:
            switch (pathFormat)
            {
                case ItemPathFormat::itemName:
                    return ascending ? sortRowsByKeys(sortedRows_, LessItemName<side, true>(), false)
                                     : sortRowsByKeys(sortedRows_, LessItemName<side, false>(), false);
                case ItemPathFormat::relativePath:
                    // Unlike the item name, this order and the full path are built with
                    // folderPairs_, and they go through sortRowsByItems instead of sortRowsByKeys.
                    return ascending ? sortRowsByItems(sortedRows_, LessRelativeFolder<side, true>(folderPairs_), false)
                                     : sortRowsByItems(sortedRows_, LessRelativeFolder<side, false>(folderPairs_), false);
                case ItemPathFormat::fullPath:
                    return ascending ? sortRowsByItems(sortedRows_, LessFullPath<side, true>(folderPairs_), false)
                                     : sortRowsByItems(sortedRows_, LessFullPath<side, false>(folderPairs_), false);
            }
            return; // a path form of a newer settings file: the order stays
        case ColumnTypeRim::size:
            return ascending ? sortRowsByKeys(sortedRows_, LessFilesize<side, true>(), false)
                             : sortRowsByKeys(sortedRows_, LessFilesize<side, false>(), false);
        case ColumnTypeRim::date:
            return ascending ? sortRowsByKeys(sortedRows_, LessFiletime<side, true>(), false)
                             : sortRowsByKeys(sortedRows_, LessFiletime<side, false>(), false);
        case ColumnTypeRim::extension:
            return ascending ? sortRowsByTextRanks(sortedRows_, LessExtension<side, true>(), true)
                             : sortRowsByTextRanks(sortedRows_, LessExtension<side, false>(), true);
    }
}

void FileView::sortRows(ColumnTypeRim type, ItemPathFormat pathFormat, bool onLeft, bool ascending)
{
    clearVisibleRows();
    // Stored before the dispatch, so it is set even when the order then stays. The path format is
    // not part of it: sorting by item name and by full path leaves equal states.
    currentSort_ = SortInfo{type, onLeft, ascending};
    if (onLeft)
        sortSideColumn<SelectSide::left>(type, pathFormat, ascending);
    else
        sortSideColumn<SelectSide::right>(type, pathFormat, ascending);
}

void FileView::sortRows(ColumnTypeCenter type, bool ascending)
{
    clearVisibleRows();
    // A center column belongs to neither grid, so the side flag is a fixed false and does not mean
    // the right one.
    currentSort_ = SortInfo{type, false, ascending};
    switch (type)
    {
        case ColumnTypeCenter::checkbox:
            // The visible rows are cleared and currentSort_ names this column by now; just the
            // order of the rows is kept.
            return; // not sortable
        case ColumnTypeCenter::category:
            return ascending ? sortRowsByRank(sortedRows_, LessCategory<true>())
                             : sortRowsByRank(sortedRows_, LessCategory<false>());
        case ColumnTypeCenter::action:
            return ascending ? sortRowsByRank(sortedRows_, LessSyncOperation<true>())
                             : sortRowsByRank(sortedRows_, LessSyncOperation<false>());
    }
}
}
