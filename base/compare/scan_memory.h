// Memory for the scan's finished folder listings that goes back to the system the moment the last
// block on a page of it is freed, on whichever thread. The listings are made on the reader threads and
// freed on the thread that builds the tree: in the allocator's arenas their pages would wait, each in
// its reader's arena, while the tree grows in fresh pages of its own, until a trim walked every free
// chunk of every arena. Each thread fills chunks of its own, one block after the other, so a page
// holds blocks finished one after the other (siblings, as the readers take folders in turn); a block
// is never reused, only its pages are given back.
//
//   ScanBlock b(100)            => 100 writable bytes, at least 16-aligned
//   b = ScanBlock()             => freed; a page with no block left is returned
//   ScanBlock(0)                => empty, no memory
//   ScanAllocator<T>            => a container's nodes and arrays in scan memory
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace mrq
{
void* allocateScanMemory(size_t bytes);
void freeScanMemory(void* block, size_t bytes) noexcept;

template <class T>
struct ScanAllocator
{
    using value_type = T;

    ScanAllocator() = default;
    template <class U>
    ScanAllocator(const ScanAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        static_assert(alignof(T) <= 16, "scan memory blocks are 16-aligned");
        if (count > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(allocateScanMemory(count * sizeof(T)));
    }
    void deallocate(T* block, size_t count) noexcept { freeScanMemory(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const ScanAllocator<U>&) const noexcept
    {
        return true;
    }
};

class ScanBlock
{
public:
    ScanBlock() = default;
    explicit ScanBlock(size_t bytes) : data_(bytes ? static_cast<char*>(allocateScanMemory(bytes)) : nullptr), bytes_(data_ ? bytes : 0) {}
    ~ScanBlock() { free(); }

    ScanBlock(ScanBlock&& other) noexcept : data_(std::exchange(other.data_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}
    ScanBlock& operator=(ScanBlock&& other) noexcept
    {
        if (this != &other)
        {
            free();
            data_ = std::exchange(other.data_, nullptr);
            bytes_ = std::exchange(other.bytes_, 0);
        }
        return *this;
    }

    char* data() const { return data_; }
    size_t size() const { return bytes_; }

private:
    void free() noexcept
    {
        if (data_)
            freeScanMemory(data_, bytes_);
        data_ = nullptr;
        bytes_ = 0;
    }

    char* data_ = nullptr;
    size_t bytes_ = 0;
};
}
