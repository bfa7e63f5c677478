// RingBuffer: a double-ended queue on one growable circular array. Elements are moved, never copied,
// when the storage grows; all operations except growth run in constant time. Not thread-safe: owners
// lock around it. The only failure is allocation failure (BadAllocWithSize), which leaves the buffer
// unchanged.
//
//   growth to a needed size n:  capacity n + n / 2   (n itself when that overflows)
//   emptied by a removal:       the next element goes into slot 0
#pragma once

#include "kiv/allocation.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace kiv
{
template <class T>
class RingBuffer
{
    // Growth moves the elements over; a throwing move could leave neither storage whole.
    static_assert(std::is_nothrow_move_constructible_v<T>);

public:
    using value_type = T;

    RingBuffer() = default;
    RingBuffer(RingBuffer&& other) noexcept { swap(other); }
    RingBuffer& operator=(RingBuffer&& other) noexcept
    {
        RingBuffer(std::move(other)).swap(*this);
        return *this;
    }
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;
    ~RingBuffer() { clear(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }

    // Grows the storage to hold at least minCapacity elements; never shrinks.
    void reserve(size_t minCapacity)
    {
        if (capacity_ >= minCapacity)
            return;
        if (minCapacity > maxCapacity())
            throw BadAllocWithSize(std::numeric_limits<size_t>::max());
        size_t newCapacity = minCapacity + minCapacity / 2;
        if (newCapacity < minCapacity || newCapacity > maxCapacity())
            newCapacity = minCapacity;

        Storage fresh(static_cast<T*>(::operator new(newCapacity * sizeof(T))));
        T* target = fresh.get();
        for (size_t i = 0; i < size_; ++i)
        {
            T& source = (*this)[i];
            ::new (static_cast<void*>(target + i)) T(std::move(source));
            source.~T();
        }
        storage_ = std::move(fresh);
        capacity_ = newCapacity;
        bufStart_ = 0;
    }

    // The arguments may refer to an element of this buffer: when the storage has to grow, the new
    // element is made before the old storage goes.
    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        if (size_ == capacity_)
        {
            T value(std::forward<Args>(args)...);
            reserve(size_ + 1);
            return emplace_back(std::move(value));
        }
        T* slot = ::new (static_cast<void*>(slotPtr(size_))) T(std::forward<Args>(args)...);
        ++size_;
        return *slot;
    }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    void push_back(const T& value) { emplace_back(value); }

    template <class... Args>
    T& emplace_front(Args&&... args)
    {
        if (size_ == capacity_)
        {
            T value(std::forward<Args>(args)...);
            reserve(size_ + 1);
            return emplace_front(std::move(value));
        }
        const size_t slot = (bufStart_ + capacity_ - 1) % capacity_;
        T* obj = ::new (static_cast<void*>(storage_.get() + slot)) T(std::forward<Args>(args)...);
        bufStart_ = slot;
        ++size_;
        return *obj;
    }
    void push_front(T&& value) { emplace_front(std::move(value)); }
    void push_front(const T& value) { emplace_front(value); }

    T& front() { assert(!empty()); return (*this)[0]; }
    const T& front() const { assert(!empty()); return (*this)[0]; }
    T& back() { assert(!empty()); return (*this)[size_ - 1]; }
    const T& back() const { assert(!empty()); return (*this)[size_ - 1]; }

    void pop_front()
    {
        assert(!empty());
        front().~T();
        --size_;
        bufStart_ = size_ == 0 ? 0 : (bufStart_ + 1) % capacity_;
    }

    void pop_back()
    {
        assert(!empty());
        back().~T();
        if (--size_ == 0)
            bufStart_ = 0;
    }

    // Destroys the elements front to back; the storage stays.
    void clear()
    {
        while (!empty())
            pop_front();
    }

    void swap(RingBuffer& other) noexcept
    {
        std::swap(storage_, other.storage_);
        std::swap(capacity_, other.capacity_);
        std::swap(bufStart_, other.bufStart_);
        std::swap(size_, other.size_);
    }

    // Copies count elements behind the last one, in at most two runs (the storage wraps around).
    void insert_back(const T* source, size_t count)
        requires std::is_trivially_copyable_v<T>
    {
        if (count == 0)
            return;
        reserve(size_ + count);
        const size_t endSlot = (bufStart_ + size_) % capacity_;
        const size_t firstRun = std::min(count, capacity_ - endSlot);
        std::memcpy(storage_.get() + endSlot, source, firstRun * sizeof(T));
        std::memcpy(storage_.get(), source + firstRun, (count - firstRun) * sizeof(T));
        size_ += count;
    }

    // Moves up to count elements from the front to the destination; returns how many.
    size_t extract_front(T* target, size_t count)
        requires std::is_trivially_copyable_v<T>
    {
        count = std::min(count, size_);
        if (count == 0)
            return 0;
        const size_t firstRun = std::min(count, capacity_ - bufStart_);
        std::memcpy(target, storage_.get() + bufStart_, firstRun * sizeof(T));
        std::memcpy(target + firstRun, storage_.get(), (count - firstRun) * sizeof(T));
        size_ -= count;
        bufStart_ = size_ == 0 ? 0 : (bufStart_ + count) % capacity_;
        return count;
    }

    // Element i from the front.
    T& operator[](size_t i) { return *slotPtr(i); }
    const T& operator[](size_t i) const { return *slotPtr(i); }

    template <class Ring, class Value>
    class Iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::remove_const_t<Value>;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        Iterator() = default;
        Iterator(Ring* ring, size_t pos) : ring_(ring), pos_(pos) {}
        reference operator*() const { return (*ring_)[pos_]; }
        pointer operator->() const { return &(*ring_)[pos_]; }
        reference operator[](difference_type n) const { return (*ring_)[pos_ + n]; }
        Iterator& operator++() { ++pos_; return *this; }
        Iterator operator++(int) { Iterator old = *this; ++pos_; return old; }
        Iterator& operator--() { --pos_; return *this; }
        Iterator operator--(int) { Iterator old = *this; --pos_; return old; }
        Iterator& operator+=(difference_type n) { pos_ += n; return *this; }
        Iterator& operator-=(difference_type n) { pos_ -= n; return *this; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& lhs, const Iterator& rhs)
        {
            return static_cast<difference_type>(lhs.pos_) - static_cast<difference_type>(rhs.pos_);
        }
        friend bool operator==(const Iterator& lhs, const Iterator& rhs) { return lhs.pos_ == rhs.pos_; }
        friend auto operator<=>(const Iterator& lhs, const Iterator& rhs) { return lhs.pos_ <=> rhs.pos_; }

    private:
        Ring* ring_ = nullptr;
        size_t pos_ = 0;
    };
    using iterator = Iterator<RingBuffer, T>;
    using const_iterator = Iterator<const RingBuffer, const T>;

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size_}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    // For tests and diagnostics: the storage slot of the first element.
    size_t firstSlot() const { return bufStart_; }

private:
    struct FreeStorage
    {
        void operator()(T* p) const { ::operator delete(p); }
    };
    using Storage = std::unique_ptr<T, FreeStorage>;

    static constexpr size_t maxCapacity() { return std::numeric_limits<size_t>::max() / sizeof(T); }

    T* slotPtr(size_t i) const
    {
        const size_t slot = bufStart_ + i;
        return storage_.get() + (slot >= capacity_ ? slot - capacity_ : slot);
    }

    Storage storage_;
    size_t capacity_ = 0;
    size_t bufStart_ = 0;
    size_t size_ = 0;
};
}
