// Room for the many small string buffers that are kept for long and never grow (the names of a scanned
// tree), carved one after the other from chunks of 16 KiB that each thread takes for itself. A short
// name then takes its own bytes, rounded up to 4, where a heap block would add the allocator's word and
// round to its 16-byte steps. A chunk goes back to the heap once every block carved from it has been
// given back, on whichever thread, and its thread has moved on to another chunk or ended.
//
//   carve(25)                      => 28 bytes at an offset of at least 8 in the thread's chunk
//   carve(maxCarvedBytes + 1)      => not allowed: such a block takes a heap block of its own
//   giveBack(the last live block)  => its chunk is freed, unless its thread still carves from it
#pragma once

#include <cstddef>
#include <cstdint>

namespace kiv::kept_pool
{
inline constexpr size_t maxCarvedBytes = 1024;

struct Carved
{
    void* block;     // aligned to 4
    uint32_t offset; // from the start of its chunk, below 2^15: giveBack finds the chunk from it
};

// Throws BadAllocWithSize when no chunk can be had.
Carved carve(size_t bytes);
void giveBack(void* block, uint32_t offset) noexcept;

// For tests: the chunks that are not yet back on the heap.
size_t liveChunkCount() noexcept;
}
