/*
 * Picks the direction for a click by comparing the clicked column with the recorded sort: the same
 * column reverses it, another one starts with its own default.
 */
#include "ui/view/sort_click.h"

namespace mrq
{
bool getClickSortAscending(const std::optional<FileView::SortInfo>& current, ColumnTypeRim type, bool onLeft)
{
    // A recorded centre column makes get_if return null, so the click counts as a first one.
    if (current && current->onLeft == onLeft)
        if (const ColumnTypeRim* sorted = std::get_if<ColumnTypeRim>(&current->sortColumn); sorted && *sorted == type)
            return !current->ascending;
    return type != ColumnTypeRim::size && type != ColumnTypeRim::date;
}

std::optional<bool> getClickSortAscending(const std::optional<FileView::SortInfo>& current, ColumnTypeCenter type)
{
    if (type == ColumnTypeCenter::checkbox)
        return std::nullopt;
    if (current)
        if (const ColumnTypeCenter* sorted = std::get_if<ColumnTypeCenter>(&current->sortColumn); sorted && *sorted == type)
            return !current->ascending;
    return true;
}
}
