// Sorting a list of rows by an order of the file view. The order runs over a list of row numbers, and
// the rows move only once that sort has finished: an order that fails midway (a natural comparison
// raising its error, an allocation) leaves every row in its previous place, none lost or doubled.
// Rows whose item no longer exists are resolved once and go last, as every order puts them.
#pragma once

#include "ui/file_view.h"
#include "ui/sorting.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace mrq
{
namespace impl
{
// Row numbers are 32-bit: a comparison of 4 billion items would not fit in memory anyway.
inline void commitOrder(std::vector<FileView::RowRef>& rows, const std::vector<uint32_t>& order)
{
    std::vector<FileView::RowRef> sorted;
    sorted.reserve(rows.size()); // the last step that can fail, before any row moves
    for (uint32_t row : order)
        sorted.push_back(std::move(rows[row]));
    rows.swap(sorted);
}
}

// By a comparator over SortItems; the items are read through plain pointers while the model stays as it is.
template <class Less>
void sortRowsByItems(std::vector<FileView::RowRef>& rows, Less less, bool stable)
{
    std::vector<SortItem> live;
    std::vector<uint32_t> expired;
    live.reserve(rows.size());
    for (uint32_t row = 0; row < rows.size(); ++row)
        if (const std::shared_ptr<FileSystemObject> item = rows[row].lock())
            live.push_back(makeSortItem(item.get(), row));
        else
            expired.push_back(row);

    if (stable)
        std::stable_sort(live.begin(), live.end(), less);
    else
        std::sort(live.begin(), live.end(), less);

    std::vector<uint32_t> order;
    order.reserve(rows.size());
    for (const SortItem& item : live)
        order.push_back(item.row);
    order.insert(order.end(), expired.begin(), expired.end());
    impl::commitOrder(rows, order);
}

// By a key function (SortItem => SortKey) read once per row; expired rows get their key like any other.
template <class Key>
void sortRowsByKeys(std::vector<FileView::RowRef>& rows, Key key, bool stable)
{
    struct KeyedRow
    {
        uint64_t value;
        uint32_t group;
        uint32_t row;
    };
    std::vector<KeyedRow> keyed;
    keyed.reserve(rows.size());
    for (uint32_t row = 0; row < rows.size(); ++row)
    {
        const std::shared_ptr<FileSystemObject> item = rows[row].lock();
        const SortKey k = key(makeSortItem(item.get(), row));
        keyed.push_back({k.value, k.group, row});
    }
    const auto less = [](const KeyedRow& a, const KeyedRow& b) { return a.group != b.group ? a.group < b.group : a.value < b.value; };
    if (stable)
        std::stable_sort(keyed.begin(), keyed.end(), less);
    else
        std::sort(keyed.begin(), keyed.end(), less);

    std::vector<uint32_t> order;
    order.reserve(keyed.size());
    for (const KeyedRow& k : keyed)
        order.push_back(k.row);
    impl::commitOrder(rows, order);
}
}
