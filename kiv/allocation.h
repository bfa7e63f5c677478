// Allocation failure: every program replaces the global allocation functions, so a failed allocation
// anywhere (strings, containers, everything else) surfaces as one exception, BadAllocWithSize, which
// names the requested size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace kiv
{
class BadAllocWithSize : public std::bad_alloc
{
public:
    explicit BadAllocWithSize(size_t requestedBytes) noexcept;
    const char* what() const noexcept override { return message_; }

private:
    char message_[60];
};

namespace impl
{
// Number of successful global allocations made by the calling thread; lets tests show that an
// operation allocates nothing.
uint64_t threadAllocationCount() noexcept;
// The bytes those allocations asked for, freed or not; shows what an operation's buffers take.
uint64_t threadAllocatedBytes() noexcept;
}
}
