// Files or links of one scanned folder in the order the device reported them, with all their names in
// one character buffer of the folder: a name costs its bytes, not a heap block of its own, so that a
// large scan held until the merge stays small. Once the listing is complete, seal() moves the folder
// into one block of scan memory, given back to the system as soon as the list goes.
//
//   add("b", x); add("a", y)              => items "b" x, "a" y, in that order
//   add("a", x); add("b", y); add("a", z) then keepLastReport() => "b" y, "a" z
//   seal() then add("c", w)               => the same items and "c" w, open again until the next seal()
#pragma once

#include "base/compare/scan_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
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

    ScannedItems() = default;
    ScannedItems(ScannedItems&&) noexcept = default;
    ScannedItems& operator=(ScannedItems&&) noexcept = default;
    ScannedItems(const ScannedItems& other) : entries_(other.entries_), names_(other.names_), sealedCount_(other.sealedCount_)
    {
        if (other.sealed_.data())
        {
            sealed_ = ScanBlock(other.sealed_.size());
            std::memcpy(sealed_.data(), other.sealed_.data(), other.sealed_.size());
        }
    }
    ScannedItems& operator=(const ScannedItems& other)
    {
        ScannedItems copy(other);
        return *this = std::move(copy);
    }

    void add(std::string_view name, const Attributes& attributes)
    {
        if (sealed_.data())
            reopen(); // a device that lists a folder twice fills one entry from both listings
        if (name.size() > std::numeric_limits<uint32_t>::max() - names_.size())
            throw std::length_error("too many name bytes in one folder");
        entries_.push_back({static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(name.size()), attributes});
        names_.insert(names_.end(), name.begin(), name.end());
    }

    size_t size() const { return sealed_.data() ? sealedCount_ : entries_.size(); }
    bool empty() const { return size() == 0; }
    Item operator[](size_t index) const
    {
        const Entry& entry = sealed_.data() ? sealedEntries()[index] : entries_[index];
        const char* names = sealed_.data() ? sealed_.data() + sealedCount_ * sizeof(Entry) : names_.data();
        return {std::string_view(names + entry.nameOffset, entry.nameLength), entry.attributes};
    }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

    // A device may list a name twice (MTP allows it, a server's listing may repeat a line): its last
    // report stands, as if each had replaced the one before. The replaced names' bytes stay in the
    // buffer: a repeat is rare, and rewriting it would cost the room it saves.
    void keepLastReport()
    {
        if (sealed_.data())
            return; // settled before it was sealed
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

    // The listing is complete: its entries and names move into one block of scan memory of their exact
    // size, and the lists they grew in go back to this thread's allocator, for the next folder it reads.
    void seal()
    {
        if (sealed_.data() || entries_.empty())
            return;
        ScanBlock block(entries_.size() * sizeof(Entry) + names_.size());
        std::memcpy(block.data(), entries_.data(), entries_.size() * sizeof(Entry));
        if (!names_.empty())
            std::memcpy(block.data() + entries_.size() * sizeof(Entry), names_.data(), names_.size());
        sealedCount_ = entries_.size();
        sealed_ = std::move(block);
        std::vector<Entry>().swap(entries_);
        std::vector<char>().swap(names_);
    }

private:
    struct Entry
    {
        uint32_t nameOffset;
        uint32_t nameLength;
        Attributes attributes;
    };

    static_assert(std::is_trivially_copyable_v<Entry> && alignof(Entry) <= 16, "entries are copied into a block as bytes");

    const Entry* sealedEntries() const { return reinterpret_cast<const Entry*>(sealed_.data()); }

    void reopen()
    {
        entries_.assign(sealedEntries(), sealedEntries() + sealedCount_);
        const char* names = sealed_.data() + sealedCount_ * sizeof(Entry);
        names_.assign(names, static_cast<const char*>(sealed_.data() + sealed_.size()));
        sealed_ = ScanBlock();
        sealedCount_ = 0;
    }

    std::vector<Entry> entries_;
    std::vector<char> names_;
    ScanBlock sealed_; // once set, holds the entries, then their names
    size_t sealedCount_ = 0;
};
}
