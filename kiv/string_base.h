// Kivbase: the copy-on-write string of the base library. The object is one pointer to the first
// character of a reference-counted buffer; copies share the buffer, and a string writes in place only
// while it holds the buffer alone. Every empty string shares one static empty buffer per character type,
// which is never freed, never written and not counted. Allocation failures throw BadAllocWithSize.
//
//   Kivbase<char>("0123456789").capacity()  => 16   (no buffer holds fewer than 16 characters)
//   Kivbase<char>(100 characters).capacity() => 150 (each allocation leaves half as much room again)
//   "file0.dat" after shrink_to_fit            => capacity 9 (a kept string drops the room to grow)
#pragma once

#include "kiv/allocation.h"
#include "kiv/kept_string_pool.h"

#include <atomic>
#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace kiv
{
template <class Char>
class DefaultStoragePolicy
{
public:
    // Allocates a buffer of the given length; the caller writes the characters and the terminator.
    // A minimum capacity of 0 hands out the shared empty buffer.
    static Char* create(size_t length, size_t minCapacity)
    {
        if (minCapacity == 0)
            return &emptyBlock.terminator;
        if (minCapacity > maxCapacity)
            throw std::length_error("Kivbase: string too long");

        size_t capacity = minCapacity + minCapacity / 2;
        if (capacity > maxCapacity)
            capacity = minCapacity;
        if (capacity < 16)
            capacity = 16;

        void* block = ::operator new(blockBytes(capacity));
        auto header = new (block) Header{{1}, static_cast<uint32_t>(length), static_cast<uint32_t>(capacity)};
        return charsOf(header);
    }

    // A buffer of exactly the given length, below the usual minimum: for strings that are kept and
    // no longer grow. The caller writes the characters and the terminator.
    static Char* createExact(size_t length)
    {
        if (length == 0)
            return create(0, 0);
        if (length > maxCapacity)
            throw std::length_error("Kivbase: string too long");
        void* block = ::operator new(blockBytes(length));
        auto header = new (block) Header{{1}, static_cast<uint32_t>(length), static_cast<uint32_t>(length)};
        return charsOf(header);
    }

    // createExact's buffer for a string that is kept for long, carved from the kept-string pool where
    // it is small: its capacity is its length, and it grows into a buffer of its own.
    static Char* createKept(size_t length)
    {
        const size_t bytes = blockBytes(length);
        if (length == 0 || bytes > kept_pool::maxCarvedBytes)
            return createExact(length);
        const kept_pool::Carved carved = kept_pool::carve(bytes);
        auto header = new (carved.block) Header{{1}, static_cast<uint32_t>(length), pooledFlag | carved.offset};
        return charsOf(header);
    }

    // Whether an exact buffer would take less of the heap than the present one: the allocator hands
    // out 16-byte steps (with one word of its own per block), so a few spare characters cost nothing.
    static bool exactIsSmaller(const Char* chars)
    {
        const Header* header = headerOf(chars);
        return header != &emptyBlock.header && !isPooled(header) &&
               heapSteps(blockBytes(header->length)) < heapSteps(blockBytes(header->capacity));
    }

    // The empty block is shared by every empty string of every thread: counting its holders would make
    // each empty string's birth and death a write to one contended cache line.
    static Char* clone(Char* chars)
    {
        if (Header* header = headerOf(chars); header != &emptyBlock.header)
            header->refCount.fetch_add(1);
        return chars;
    }

    static void destroy(Char* chars)
    {
        Header* header = headerOf(chars);
        if (header != &emptyBlock.header && header->refCount.fetch_sub(1) == 1)
        {
            const uint32_t capacity = header->capacity;
            header->~Header();
            if (capacity & pooledFlag)
                kept_pool::giveBack(header, capacity & ~pooledFlag);
            else
                ::operator delete(header);
        }
    }

    static bool canWrite(const Char* chars, size_t minCapacity)
    {
        const Header* header = headerOf(chars);
        return header->refCount.load() == 1 && minCapacity <= capacity(chars);
    }

    static size_t length(const Char* chars) { return headerOf(chars)->length; }
    static size_t capacity(const Char* chars)
    {
        const Header* header = headerOf(chars);
        return isPooled(header) ? header->length : header->capacity;
    }
    static uint32_t refCount(const Char* chars) { return headerOf(chars)->refCount.load(); }
    static void setLength(Char* chars, size_t length) { headerOf(chars)->length = static_cast<uint32_t>(length); }
    static const Char* emptyBuffer() { return &emptyBlock.terminator; }

private:
    struct Header
    {
        std::atomic<uint32_t> refCount;
        uint32_t length;
        uint32_t capacity;
    };
    static_assert(sizeof(Header) == 12);

    // A buffer from the kept-string pool has the flag in place of its capacity, which is its length,
    // beside its offset in its chunk; heap buffers stay below the flag.
    static constexpr uint32_t pooledFlag = uint32_t{1} << 31;
    static bool isPooled(const Header* header) { return (header->capacity & pooledFlag) != 0; }

    static constexpr size_t blockBytes(size_t capacity) { return sizeof(Header) + (capacity + 1) * sizeof(Char); }
    static constexpr size_t heapSteps(size_t bytes) { return (bytes + sizeof(void*) + 15) / 16; }

    // The characters start right behind the 12-byte header.
    static constexpr size_t maxCapacity = pooledFlag - 1;
    static Header* headerOf(const Char* chars)
    {
        return reinterpret_cast<Header*>(reinterpret_cast<char*>(const_cast<Char*>(chars)) - sizeof(Header));
    }
    static Char* charsOf(Header* header) { return reinterpret_cast<Char*>(reinterpret_cast<char*>(header) + sizeof(Header)); }

    struct EmptyBlock
    {
        Header header;
        Char terminator;
    };
    static_assert(offsetof(EmptyBlock, terminator) == sizeof(Header));

    // Never counted: its fixed count of 2 says "shared", so that no holder ever writes to it.
    static constinit inline EmptyBlock emptyBlock{{{2}, 0, 0}, 0};
};

template <class Char, class SP = DefaultStoragePolicy<Char>>
class Kivbase
{
public:
    using value_type = Char;
    using size_type = size_t;
    using iterator = Char*;
    using const_iterator = const Char*;
    using View = std::basic_string_view<Char>;
    static constexpr size_t npos = static_cast<size_t>(-1);

    Kivbase() : rawStr_(SP::create(0, 0)) {}
    Kivbase(const Char* str) : Kivbase(str, std::char_traits<Char>::length(str)) {}
    Kivbase(const Char* str, size_t length) : rawStr_(SP::create(length, length))
    {
        copyChars(rawStr_, str, length);
        terminateNew(rawStr_, length);
    }
    template <std::contiguous_iterator Iterator>
    Kivbase(Iterator first, Iterator last) : Kivbase(std::to_address(first), static_cast<size_t>(last - first)) {}
    explicit Kivbase(View view) : Kivbase(view.data(), view.size()) {}

    // A copy with no room to grow, for strings that are kept and never appended to, such as the names
    // of a large scan: a short name then takes one heap step instead of two.
    static Kivbase keptCopy(View view)
    {
        Kivbase kept;
        if (!view.empty())
        {
            Char* fresh = SP::createKept(view.size());
            copyChars(fresh, view.data(), view.size());
            fresh[view.size()] = 0;
            kept.release();
            kept.rawStr_ = fresh;
        }
        return kept;
    }

    Kivbase(const Kivbase& other) : rawStr_(SP::clone(other.rawStr_)) {}
    Kivbase(Kivbase&& other) noexcept : rawStr_(other.rawStr_) { other.rawStr_ = nullptr; }

    ~Kivbase()
    {
        if (rawStr_)
            SP::destroy(rawStr_);
    }

    Kivbase& operator=(const Kivbase& other)
    {
        Char* shared = SP::clone(other.rawStr_); // before releasing: self-assignment stays intact
        release();
        rawStr_ = shared;
        return *this;
    }
    Kivbase& operator=(Kivbase&& other) noexcept
    {
        if (this != &other)
        {
            release();
            rawStr_ = other.rawStr_;
            other.rawStr_ = nullptr;
        }
        return *this;
    }
    Kivbase& operator=(const Char* str) { return assign(str, std::char_traits<Char>::length(str)); }
    Kivbase& operator=(View view) { return assign(view.data(), view.size()); }
    Kivbase& operator=(Char ch) { return assign(&ch, 1); }

    Kivbase& assign(const Char* str, size_t length)
    {
        if (rawStr_ && SP::canWrite(rawStr_, length))
        {
            moveChars(rawStr_, str, length);
            rawStr_[length] = 0;
            SP::setLength(rawStr_, length);
        }
        else
        {
            Char* fresh = SP::create(length, length);
            copyChars(fresh, str, length);
            terminateNew(fresh, length);
            release();
            rawStr_ = fresh;
        }
        return *this;
    }

    // Appending may read from this string's own buffer: the old buffer is released only after copying.
    Kivbase& append(const Char* str, size_t count)
    {
        if (count == 0)
            return *this;
        const size_t oldLength = length();
        const size_t newLength = oldLength + count;
        if (SP::canWrite(rawStr_, newLength))
            moveChars(rawStr_ + oldLength, str, count);
        else
        {
            Char* fresh = SP::create(oldLength, newLength);
            copyChars(fresh, rawStr_, oldLength);
            copyChars(fresh + oldLength, str, count);
            release();
            rawStr_ = fresh;
        }
        rawStr_[newLength] = 0;
        SP::setLength(rawStr_, newLength);
        return *this;
    }
    template <std::contiguous_iterator Iterator>
    Kivbase& append(Iterator first, Iterator last) { return append(std::to_address(first), static_cast<size_t>(last - first)); }
    Kivbase& append(View view) { return append(view.data(), view.size()); }
    void push_back(Char ch) { append(&ch, 1); }

    Kivbase& operator+=(const Kivbase& other) { return append(other.c_str(), other.length()); }
    Kivbase& operator+=(const Char* str) { return append(str, std::char_traits<Char>::length(str)); }
    Kivbase& operator+=(View view) { return append(view.data(), view.size()); }
    Kivbase& operator+=(Char ch) { return append(&ch, 1); }

    void resize(size_t newLength, Char fill = 0)
    {
        const size_t oldLength = length();
        if (SP::canWrite(rawStr_, newLength))
        {
            if (newLength > oldLength)
                std::char_traits<Char>::assign(rawStr_ + oldLength, newLength - oldLength, fill);
            rawStr_[newLength] = 0;
            SP::setLength(rawStr_, newLength);
        }
        else
        {
            Char* fresh = SP::create(newLength, newLength);
            const size_t kept = std::min(oldLength, newLength);
            copyChars(fresh, rawStr_, kept);
            if (newLength > kept)
                std::char_traits<Char>::assign(fresh + kept, newLength - kept, fill);
            terminateNew(fresh, newLength);
            release();
            rawStr_ = fresh;
        }
    }

    void clear()
    {
        if (empty())
            return;
        if (SP::canWrite(rawStr_, 0))
        {
            rawStr_[0] = 0;
            SP::setLength(rawStr_, 0);
        }
        else
        {
            release();
            rawStr_ = SP::create(0, 0);
        }
    }

    // Writable access unshares the buffer first.
    Char* begin() { return makeUnique(); }
    Char* end() { return makeUnique() + length(); }
    Char& operator[](size_t pos) { return makeUnique()[pos]; }

    const Char* begin() const { return rawStr_; }
    const Char* end() const { return rawStr_ + length(); }
    const Char* cbegin() const { return begin(); }
    const Char* cend() const { return end(); }
    const Char& operator[](size_t pos) const { return rawStr_[pos]; }
    const Char* c_str() const { return rawStr_; }
    const Char* data() const { return rawStr_; }
    size_t length() const { return SP::length(rawStr_); }
    size_t size() const { return length(); }
    size_t capacity() const { return SP::capacity(rawStr_); }
    bool empty() const { return length() == 0; }
    Char front() const { return rawStr_[0]; }
    Char back() const { return rawStr_[length() - 1]; }

    View view() const { return View(rawStr_, length()); }
    operator View() const { return view(); }

    size_t find(Char ch, size_t pos = 0) const { return view().find(ch, pos); }
    size_t find(View term, size_t pos = 0) const { return view().find(term, pos); }
    size_t rfind(Char ch, size_t pos = npos) const { return view().rfind(ch, pos); }
    size_t rfind(View term, size_t pos = npos) const { return view().rfind(term, pos); }
    bool starts_with(View prefix) const { return view().starts_with(prefix); }
    bool ends_with(View suffix) const { return view().ends_with(suffix); }
    Kivbase substr(size_t pos, size_t count = npos) const { return Kivbase(view().substr(pos, count)); }

    // Makes this string the only holder of its buffer and returns its characters.
    Char* makeUnique()
    {
        if (!SP::canWrite(rawStr_, 0))
        {
            const size_t len = length();
            Char* fresh = SP::create(len, len);
            copyChars(fresh, rawStr_, len);
            terminateNew(fresh, len);
            release();
            rawStr_ = fresh;
        }
        return rawStr_;
    }

    // Gives the buffer no more room than the characters need where that takes less of the heap; for
    // strings that are kept for long and no longer grow. A shared buffer stays with its other holders.
    void shrink_to_fit()
    {
        if (SP::exactIsSmaller(rawStr_))
        {
            const size_t len = length();
            Char* fresh = SP::createExact(len);
            copyChars(fresh, rawStr_, len);
            fresh[len] = 0;
            release();
            rawStr_ = fresh;
        }
    }

    void swap(Kivbase& other) noexcept { std::swap(rawStr_, other.rawStr_); }

    friend bool operator==(const Kivbase& lhs, const Kivbase& rhs)
    {
        return lhs.rawStr_ == rhs.rawStr_ || (lhs.length() == rhs.length() && compareUnits(lhs.rawStr_, rhs.rawStr_, lhs.length()) == 0);
    }
    friend bool operator==(const Kivbase& lhs, const Char* rhs) { return lhs.view() == View(rhs); }
    friend bool operator==(const Kivbase& lhs, View rhs) { return lhs.view() == rhs; }

    friend std::strong_ordering operator<=>(const Kivbase& lhs, const Kivbase& rhs) { return ordinalCompare(lhs.view(), rhs.view()); }
    friend std::strong_ordering operator<=>(const Kivbase& lhs, const Char* rhs) { return ordinalCompare(lhs.view(), View(rhs)); }

    // Code-unit order, each unit compared as an unsigned number; a prefix orders first.
    static std::strong_ordering ordinalCompare(View lhs, View rhs)
    {
        const size_t common = std::min(lhs.size(), rhs.size());
        if (const int rv = compareUnits(lhs.data(), rhs.data(), common); rv != 0)
            return rv < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
        return lhs.size() <=> rhs.size();
    }

    // For tests and diagnostics.
    uint32_t refCount() const { return SP::refCount(rawStr_); }
    bool sharesBufferWith(const Kivbase& other) const { return rawStr_ == other.rawStr_; }
    bool usesSharedEmptyBuffer() const { return rawStr_ == SP::emptyBuffer(); }

private:
    void release()
    {
        if (rawStr_)
            SP::destroy(rawStr_);
        rawStr_ = nullptr;
    }

    // The terminator of a buffer fresh from SP::create. A length of 0 gets the shared empty buffer,
    // whose terminator is there already: writing it from two threads at once would be a data race.
    static void terminateNew(Char* buffer, size_t length)
    {
        if (length != 0)
            buffer[length] = 0;
    }
    static void copyChars(Char* target, const Char* source, size_t count)
    {
        if (count)
            std::memcpy(target, source, count * sizeof(Char));
    }
    static void moveChars(Char* target, const Char* source, size_t count)
    {
        if (count)
            std::memmove(target, source, count * sizeof(Char));
    }

    // memcmp compares bytes as unsigned and is vectorised by the C library; wider units compare as
    // unsigned numbers of their own width.
    static int compareUnits(const Char* lhs, const Char* rhs, size_t count)
    {
        if constexpr (sizeof(Char) == 1)
            return count ? std::memcmp(lhs, rhs, count) : 0;
        else
        {
            using Unit = std::make_unsigned_t<Char>;
            for (size_t i = 0; i < count; ++i)
                if (lhs[i] != rhs[i])
                    return static_cast<Unit>(lhs[i]) < static_cast<Unit>(rhs[i]) ? -1 : 1;
            return 0;
        }
    }

    Char* rawStr_;
};

// Appends to the left operand taken by value; an unshared left operand grows in place.
template <class Char, class SP>
Kivbase<Char, SP> operator+(Kivbase<Char, SP> lhs, const Kivbase<Char, SP>& rhs) { return std::move(lhs += rhs); }
template <class Char, class SP>
Kivbase<Char, SP> operator+(Kivbase<Char, SP> lhs, const Char* rhs) { return std::move(lhs += rhs); }
template <class Char, class SP>
Kivbase<Char, SP> operator+(Kivbase<Char, SP> lhs, std::basic_string_view<Char> rhs) { return std::move(lhs += rhs); }
template <class Char, class SP>
Kivbase<Char, SP> operator+(Kivbase<Char, SP> lhs, Char rhs) { return std::move(lhs += rhs); }

// A prefix in front of a string gives a new string; the right operand keeps its buffer.
template <class Char, class SP>
Kivbase<Char, SP> prependTo(std::basic_string_view<Char> prefix, const Kivbase<Char, SP>& rhs)
{
    Kivbase<Char, SP> result;
    result.resize(prefix.size() + rhs.length());
    Char* out = result.begin();
    std::memcpy(out, prefix.data(), prefix.size() * sizeof(Char));
    std::memcpy(out + prefix.size(), rhs.c_str(), rhs.length() * sizeof(Char));
    return result;
}
template <class Char, class SP>
Kivbase<Char, SP> operator+(const Char* lhs, const Kivbase<Char, SP>& rhs) { return prependTo<Char, SP>(lhs, rhs); }
template <class Char, class SP>
Kivbase<Char, SP> operator+(Char lhs, const Kivbase<Char, SP>& rhs) { return prependTo<Char, SP>({&lhs, 1}, rhs); }
}

template <class Char, class SP>
struct std::hash<kiv::Kivbase<Char, SP>>
{
    size_t operator()(const kiv::Kivbase<Char, SP>& str) const noexcept { return std::hash<std::basic_string_view<Char>>()(str.view()); }
};
