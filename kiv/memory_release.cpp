#include "kiv/memory_release.h"

#include <malloc.h>

#include <mutex>
#include <new>
#include <vector>

namespace kiv
{
namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool destroyLeftObjects = true;
#else
constexpr bool destroyLeftObjects = false;
#endif
}

void releaseFreedMemory() noexcept
{
    ::malloc_trim(0);
}

void leaveToProcessEnd(std::shared_ptr<const void> object) noexcept
{
    if (destroyLeftObjects)
        return;
    // Reachable to the end: a memory checker counts the objects as still in use, not as lost.
    static std::mutex keptLock;
    static auto* const kept = new std::vector<std::shared_ptr<const void>>;
    try
    {
        const std::lock_guard guard(keptLock);
        kept->push_back(std::move(object));
    }
    catch (const std::bad_alloc&) {} // destroyed here after all
}
}
