#include "kiv/allocation.h"

#include <cstdio>
#include <cstdlib>

extern "C" const int mw_allocation_functions_linked = 1;

namespace
{
thread_local uint64_t allocationCount = 0;
thread_local uint64_t allocatedBytes = 0;

void* allocateOrThrow(size_t size)
{
    if (void* memory = std::malloc(size == 0 ? 1 : size))
    {
        ++allocationCount;
        allocatedBytes += size;
        return memory;
    }
    throw kiv::BadAllocWithSize(size);
}

void* allocateAlignedOrThrow(size_t size, std::align_val_t alignment)
{
    void* memory = nullptr;
    if (::posix_memalign(&memory, static_cast<size_t>(alignment), size == 0 ? 1 : size) == 0)
    {
        ++allocationCount;
        allocatedBytes += size;
        return memory;
    }
    throw kiv::BadAllocWithSize(size);
}
}

kiv::BadAllocWithSize::BadAllocWithSize(size_t requestedBytes) noexcept
{
    std::snprintf(message_, sizeof(message_), "Memory allocation failed: %zu bytes", requestedBytes);
}

uint64_t kiv::impl::threadAllocationCount() noexcept { return allocationCount; }
uint64_t kiv::impl::threadAllocatedBytes() noexcept { return allocatedBytes; }

void* operator new(size_t size) { return allocateOrThrow(size); }
void* operator new[](size_t size) { return allocateOrThrow(size); }
void* operator new(size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow(size, alignment); }
void* operator new[](size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow(size, alignment); }

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow(size); } catch (const std::bad_alloc&) { return nullptr; }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow(size); } catch (const std::bad_alloc&) { return nullptr; }
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try { return allocateAlignedOrThrow(size, alignment); } catch (const std::bad_alloc&) { return nullptr; }
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try { return allocateAlignedOrThrow(size, alignment); } catch (const std::bad_alloc&) { return nullptr; }
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
