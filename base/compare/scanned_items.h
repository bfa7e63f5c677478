// Files or links of one scanned folder in the order the device reported them, with all their names in
// one character buffer of the folder: a name costs its bytes, not a heap block of its own, so that a
// large scan held whole until the merge stays small.
//
//   add("b", x); add("a", y)              => items "b" x, "a" y, in that order
//   add("a", x); add("b", y); add("a", z) then keepLastReport() => "b" y, "a" z
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace mrq
{
template <class Attributes>
class ScannedItems
{
public:
    struct Item
    {
        std::string_view name; // valid while the list is neither added to nor cleared
        const Attributes& attributes;
    };

    class Iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Item;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Item;

        Iterator() = default;
        Iterator(const ScannedItems* items, size_t index) : items_(items), index_(index) {}
        Item operator*() const { return (*items_)[index_]; }
        Iterator& operator++()
        {
            ++index_;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        const ScannedItems* items_ = nullptr;
        size_t index_ = 0;
    };

    void add(std::string_view name, const Attributes& attributes)
    {
        if (name.size() > std::numeric_limits<uint32_t>::max() - names_.size())
            throw std::length_error("too many name bytes in one folder");
        entries_.push_back({static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(name.size()), attributes});
        names_.insert(names_.end(), name.begin(), name.end());
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    Item operator[](size_t index) const
    {
        const Entry& entry = entries_[index];
        return {std::string_view(names_.data() + entry.nameOffset, entry.nameLength), entry.attributes};
    }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, entries_.size()); }

    // A device may list a name twice (MTP allows it, a server's listing may repeat a line): its last
    // report stands, as if each had replaced the one before. The replaced names' bytes stay in the
    // buffer: a repeat is rare, and rewriting it would cost the room it saves.
    void keepLastReport()
    {
        std::vector<uint32_t> order(entries_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<uint32_t>(i);
        std::sort(order.begin(), order.end(), [&](uint32_t lhs, uint32_t rhs)
        {
            const std::string_view lhsName = (*this)[lhs].name;
            const std::string_view rhsName = (*this)[rhs].name;
            return lhsName != rhsName ? lhsName < rhsName : lhs < rhs;
        });
        std::vector<bool> replaced(entries_.size(), false);
        bool anyReplaced = false;
        for (size_t i = 0; i + 1 < order.size(); ++i)
            if ((*this)[order[i]].name == (*this)[order[i + 1]].name)
                anyReplaced = replaced[order[i]] = true;
        if (!anyReplaced)
            return;
        std::vector<Entry> kept;
        for (size_t i = 0; i < entries_.size(); ++i)
            if (!replaced[i])
                kept.push_back(entries_[i]);
        entries_.swap(kept);
    }

    // The listing is complete: the room the lists had to grow goes back.
    void shrinkToFit()
    {
        entries_.shrink_to_fit();
        names_.shrink_to_fit();
    }

private:
    struct Entry
    {
        uint32_t nameOffset;
        uint32_t nameLength;
        Attributes attributes;
    };

    std::vector<Entry> entries_;
    std::vector<char> names_;
};
}
