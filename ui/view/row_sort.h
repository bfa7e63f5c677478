// Sorting a list of rows by an order of the file view. Each row's key (or item) is read once, in one
// pass; the order runs over those, and the rows move only once that sort has finished: an order that
// fails midway (a natural comparison raising its error, an allocation) leaves every row in its previous
// place, none lost or doubled. Orders that compare by value read their keys up front; the path orders
// compare items, walking their folders.
#pragma once

#include "ui/view/file_view.h"
#include "ui/view/sorting.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace mrq
{
namespace impl
{
// Row numbers are 32-bit: a comparison of 4 billion items would not fit in memory anyway.
template <class Entry>
void commitOrder(std::vector<FileView::RowRef>& rows, const std::vector<Entry>& sorted)
{
    std::vector<FileView::RowRef> reordered;
    reordered.reserve(rows.size()); // the last step that can fail, before any row moves
    for (const Entry& entry : sorted)
        reordered.push_back(std::move(rows[entry.row]));
    rows.swap(reordered);
}

// Rows point into the tree in any order: reading ahead keeps many item loads in flight.
template <class Fun>
void forEachSortItem(const std::vector<FileView::RowRef>& rows, Fun fun)
{
    constexpr size_t readAhead = 16;
    for (uint32_t row = 0; row < rows.size(); ++row)
    {
        if (row + readAhead < rows.size())
            __builtin_prefetch(rows[row + readAhead].address());
        fun(makeSortItem(rows[row].get(), row));
    }
}

template <class Entry, class Less>
void sortEntries(std::vector<Entry>& entries, Less less, bool stable)
{
    if (stable)
        std::stable_sort(entries.begin(), entries.end(), less);
    else
        std::sort(entries.begin(), entries.end(), less);
}
}

// By a comparator over items (the path orders), read through plain pointers while the model stays as it is.
template <class Less>
void sortRowsByItems(std::vector<FileView::RowRef>& rows, Less less, bool stable)
{
    std::vector<SortItem> live;
    std::vector<SortItem> expired; // every order puts them last
    live.reserve(rows.size());
    impl::forEachSortItem(rows, [&](const SortItem& item) { (item.obj ? live : expired).push_back(item); });
    impl::sortEntries(live, less, stable);
    live.insert(live.end(), expired.begin(), expired.end());
    impl::commitOrder(rows, live);
}

// By an order that compares keys: Order::key(SortItem) gives each row's key once, Order::lessKey
// compares two keys exactly as the order compares their rows.
template <class Order>
void sortRowsByKeys(std::vector<FileView::RowRef>& rows, const Order& order, bool stable)
{
    using Key = decltype(Order::key(SortItem()));
    struct Entry
    {
        Key key;
        uint32_t row;
    };
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    impl::forEachSortItem(rows, [&](const SortItem& item) { entries.push_back({Order::key(item), item.row}); });
    impl::sortEntries(entries, [&](const Entry& a, const Entry& b) { return order.lessKey(a.key, b.key); }, stable);
    impl::commitOrder(rows, entries);
}

// The same for the group-and-number keys of size and date, in entries of 16 bytes.
template <class Order>
    requires std::is_same_v<decltype(Order::key(SortItem())), SortKey>
void sortRowsByKeys(std::vector<FileView::RowRef>& rows, const Order&, bool stable)
{
    struct Entry
    {
        uint64_t value;
        uint32_t group;
        uint32_t row;
    };
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    impl::forEachSortItem(rows, [&](const SortItem& item)
    {
        const SortKey key = Order::key(item);
        entries.push_back({key.value, key.group, item.row});
    });
    impl::sortEntries(entries, [](const Entry& a, const Entry& b) { return a.group != b.group ? a.group < b.group : a.value < b.value; },
                      stable);
    impl::commitOrder(rows, entries);
}

// By an order of a few ranks (Order::rank(SortItem) below Order::rankCount): a counting sort, stable,
// that moves every row once.
template <class Order>
void sortRowsByRank(std::vector<FileView::RowRef>& rows, const Order&)
{
    std::vector<uint8_t> ranks;
    ranks.reserve(rows.size());
    static_assert(Order::rankCount <= 256);
    uint32_t start[Order::rankCount + 1] = {};
    impl::forEachSortItem(rows, [&](const SortItem& item)
    {
        const uint32_t rank = Order::rank(item);
        ranks.push_back(static_cast<uint8_t>(rank));
        ++start[rank + 1];
    });
    for (uint32_t r = 1; r <= Order::rankCount; ++r)
        start[r] += start[r - 1];

    std::vector<FileView::RowRef> reordered(rows.size(), FileView::RowRef()); // the last step that can fail
    for (size_t row = 0; row < rows.size(); ++row)
        reordered[start[ranks[row]]++] = std::move(rows[row]);
    rows.swap(reordered);
}

// By an order whose keys are a group and a text of few distinct values (extensions): the distinct texts
// are ranked first, so the rows sort by numbers. Texts that compare equal get one rank: the order is the same.
template <class Order>
void sortRowsByTextRanks(std::vector<FileView::RowRef>& rows, const Order& order, bool stable)
{
    struct Entry
    {
        uint32_t group;
        uint32_t rank; // the text's index until the ranks are known
        uint32_t row;
    };
    std::vector<Entry> entries;
    std::vector<std::string_view> texts;
    std::unordered_map<std::string_view, uint32_t> textIndex;
    entries.reserve(rows.size());
    impl::forEachSortItem(rows, [&](const SortItem& item)
    {
        const TextKey key = Order::key(item);
        const auto [it, inserted] = textIndex.try_emplace(key.text, static_cast<uint32_t>(texts.size()));
        if (inserted)
            texts.push_back(key.text);
        entries.push_back({key.group, it->second, item.row});
    });

    std::vector<uint32_t> byText(texts.size());
    for (uint32_t i = 0; i < byText.size(); ++i)
        byText[i] = i;
    std::sort(byText.begin(), byText.end(), [&](uint32_t a, uint32_t b) { return order.lessText(texts[a], texts[b]); });
    std::vector<uint32_t> rankOf(texts.size());
    uint32_t rank = 0;
    for (size_t i = 0; i < byText.size(); ++i)
    {
        if (i > 0 && order.lessText(texts[byText[i - 1]], texts[byText[i]]))
            ++rank;
        rankOf[byText[i]] = rank;
    }
    for (Entry& entry : entries)
        entry.rank = rankOf[entry.rank];

    impl::sortEntries(entries, [](const Entry& a, const Entry& b) { return a.group != b.group ? a.group < b.group : a.rank < b.rank; }, stable);
    impl::commitOrder(rows, entries);
}
}
