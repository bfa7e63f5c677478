#include "kiv/kept_string_pool.h"

#include <atomic>
#include <new>

namespace kiv::kept_pool
{
namespace
{
constexpr size_t chunkBytes = 16 * 1024;

// The count of a chunk's blocks not given back, plus ownerHold while its thread still carves from it:
// the thread counts its carvings on its own and settles them once, when it lets the chunk go, so that a
// carving costs no atomic operation.
constexpr uint64_t ownerHold = uint64_t{1} << 48;

struct alignas(8) ChunkHead
{
    std::atomic<uint64_t> live{ownerHold};
};
static_assert(sizeof(ChunkHead) == 8 && chunkBytes < (uint32_t{1} << 15));

std::atomic<size_t> liveChunks{0};

void freeChunk(ChunkHead* chunk) noexcept
{
    chunk->~ChunkHead();
    ::operator delete(chunk);
    liveChunks.fetch_sub(1, std::memory_order_relaxed);
}

// Brings the count down by drop; whoever brings it to zero frees the chunk, after every other
// holder's writes to its blocks.
void release(ChunkHead* chunk, uint64_t drop) noexcept
{
    if (chunk->live.fetch_sub(drop, std::memory_order_acq_rel) == drop)
        freeChunk(chunk);
}

class ThreadChunk
{
public:
    ~ThreadChunk() { letGo(); }

    Carved carve(size_t bytes)
    {
        bytes = (bytes + 3) & ~size_t{3};
        if (!chunk_ || used_ + bytes > chunkBytes)
        {
            // The new chunk first: if it cannot be had, the old one stays as it was.
            auto* fresh = new (::operator new(chunkBytes)) ChunkHead;
            liveChunks.fetch_add(1, std::memory_order_relaxed);
            letGo();
            chunk_ = fresh;
            used_ = sizeof(ChunkHead);
        }
        const Carved carved{reinterpret_cast<char*>(chunk_) + used_, static_cast<uint32_t>(used_)};
        used_ += bytes;
        ++carvings_;
        return carved;
    }

private:
    void letGo() noexcept
    {
        if (chunk_)
            release(chunk_, ownerHold - carvings_);
        chunk_ = nullptr;
        carvings_ = 0;
    }

    ChunkHead* chunk_ = nullptr;
    size_t used_ = 0;
    uint64_t carvings_ = 0;
};

thread_local ThreadChunk threadChunk;
}

Carved carve(size_t bytes) { return threadChunk.carve(bytes); }

void giveBack(void* block, uint32_t offset) noexcept { release(reinterpret_cast<ChunkHead*>(static_cast<char*>(block) - offset), 1); }

size_t liveChunkCount() noexcept { return liveChunks.load(std::memory_order_relaxed); }
}
