// The direction in which a click on a column label sorts, from the view's last sort. Pure functions of
// the recorded sort state; nothing fails.
//
//   left "Size", no sort yet           => descending (size and date start with the largest, newest)
//   left "Size" again                  => ascending;  then right "Size" => descending (other side)
//   centre "Difference" three times    => ascending, descending, ascending;  centre check box => no sort
#pragma once

#include "ui/view/file_view.h"

#include <optional>

namespace mrq
{
bool getClickSortAscending(const std::optional<FileView::SortInfo>& current, ColumnTypeRim type, bool onLeft);

// None for the check box column, which is not sorted.
std::optional<bool> getClickSortAscending(const std::optional<FileView::SortInfo>& current, ColumnTypeCenter type);
}
