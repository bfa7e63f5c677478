#include "base/compare/scan_memory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace mrq
{
namespace
{
// A chunk starts at a multiple of its size, so a block finds its chunk's header by its address alone.
constexpr size_t chunkBytes = size_t(1) << 20;
constexpr size_t maxPagesPerChunk = chunkBytes / 4096;
constexpr size_t blockAlignment = 16;
// Larger blocks get a mapping of their own: a chunk would keep only a few of them.
constexpr size_t ownMappingBytes = chunkBytes / 4;

size_t systemPageSize()
{
    static const size_t pageSize = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return pageSize;
}

struct ChunkHeader
{
    size_t mappedBytes;
    bool ownMapping; // one block only, unmapped when it goes
    // The chunk's blocks not yet freed, and one more while a thread still fills it.
    std::atomic<size_t> holds;
    // Per page: the blocks on it, and one more while the fill position is on it (the header's page
    // keeps one for the header). A page whose count drops to none is returned.
    std::atomic<uint32_t> pageUse[maxPagesPerChunk];
};

char* mapAligned(size_t bytes)
{
    // Twice the alignment's room, then the parts before and after the aligned range go back.
    const size_t mapped = bytes + chunkBytes;
    void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + chunkBytes - 1) & ~(chunkBytes - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    if (const uintptr_t end = start + mapped; end > aligned + bytes)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
    return reinterpret_cast<char*>(aligned);
}

ChunkHeader* newChunk(size_t bytes, bool ownMapping)
{
    char* memory = mapAligned(bytes);
    auto* header = new (memory) ChunkHeader{bytes, ownMapping, {1}, {}};
    header->pageUse[0].store(1, std::memory_order_relaxed);
    return header;
}

ChunkHeader* chunkOf(const char* block)
{
    return reinterpret_cast<ChunkHeader*>(reinterpret_cast<uintptr_t>(block) & ~(chunkBytes - 1));
}

size_t pageIndex(const ChunkHeader* chunk, const char* at)
{
    return static_cast<size_t>(at - reinterpret_cast<const char*>(chunk)) / systemPageSize();
}

void dropHold(ChunkHeader* chunk)
{
    if (chunk->holds.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ::munmap(chunk, chunk->mappedBytes);
}

// Pages [first, last] lose a use; the runs of pages left without one go back.
void dropPageUses(ChunkHeader* chunk, size_t first, size_t last)
{
    const size_t pageSize = systemPageSize();
    char* const base = reinterpret_cast<char*>(chunk);
    size_t runStart = 0;
    size_t runLength = 0;
    for (size_t page = first; page <= last; ++page)
    {
        if (chunk->pageUse[page].fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            if (runLength == 0)
                runStart = page;
            ++runLength;
            continue;
        }
        if (runLength != 0)
            ::madvise(base + runStart * pageSize, runLength * pageSize, MADV_DONTNEED);
        runLength = 0;
    }
    if (runLength != 0)
        ::madvise(base + runStart * pageSize, runLength * pageSize, MADV_DONTNEED);
}

// The chunk this thread fills; it is let go (its holds dropped) when full or when the thread ends.
class ThreadChunk
{
public:
    ~ThreadChunk() { letGo(); }

    char* allocate(size_t bytes)
    {
        char* block = chunk_ ? alignUp(next_) : nullptr;
        if (!chunk_ || bytes > static_cast<size_t>(end_ - block))
        {
            letGo();
            chunk_ = newChunk(chunkBytes, false);
            next_ = reinterpret_cast<char*>(chunk_) + sizeof(ChunkHeader);
            end_ = reinterpret_cast<char*>(chunk_) + chunkBytes;
            fillPage_ = 0; // the header's use stands for the fill position's
            chunk_->pageUse[0].fetch_add(1, std::memory_order_relaxed);
            block = alignUp(next_);
        }
        const size_t firstPage = pageIndex(chunk_, block);
        const size_t lastPage = pageIndex(chunk_, block + bytes - 1);
        for (size_t page = firstPage; page <= lastPage; ++page)
            chunk_->pageUse[page].fetch_add(1, std::memory_order_relaxed);
        chunk_->holds.fetch_add(1, std::memory_order_relaxed);

        next_ = block + bytes;
        moveFillPage(next_ < end_ ? pageIndex(chunk_, next_) : maxPagesPerChunk);
        return block;
    }

private:
    static char* alignUp(char* at)
    {
        return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(at) + blockAlignment - 1) & ~(blockAlignment - 1));
    }

    // The page the next block starts on must not be returned while it is written.
    void moveFillPage(size_t page)
    {
        if (page == fillPage_)
            return;
        if (page < maxPagesPerChunk)
            chunk_->pageUse[page].fetch_add(1, std::memory_order_relaxed);
        if (fillPage_ < maxPagesPerChunk)
            dropPageUses(chunk_, fillPage_, fillPage_);
        fillPage_ = page;
    }

    void letGo()
    {
        if (!chunk_)
            return;
        moveFillPage(maxPagesPerChunk);
        dropHold(std::exchange(chunk_, nullptr));
    }

    ChunkHeader* chunk_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    size_t fillPage_ = maxPagesPerChunk;
};

thread_local ThreadChunk threadChunk;
}

void* allocateScanMemory(size_t bytes)
{
    bytes = std::max<size_t>(bytes, 1);
    if (bytes >= ownMappingBytes)
    {
        const size_t pageSize = systemPageSize();
        const size_t start = (sizeof(ChunkHeader) + blockAlignment - 1) / blockAlignment * blockAlignment;
        ChunkHeader* chunk = newChunk((start + bytes + pageSize - 1) / pageSize * pageSize, true);
        return reinterpret_cast<char*>(chunk) + start;
    }
    return threadChunk.allocate(bytes);
}

void freeScanMemory(void* block, size_t bytes) noexcept
{
    if (!block)
        return;
    char* const data = static_cast<char*>(block);
    ChunkHeader* chunk = chunkOf(data);
    if (!chunk->ownMapping)
        dropPageUses(chunk, pageIndex(chunk, data), pageIndex(chunk, data + std::max<size_t>(bytes, 1) - 1));
    dropHold(chunk);
}
}
