#include "kiv/memory_release.h"

#include <malloc.h>

namespace kiv
{
void releaseFreedMemory() noexcept
{
    ::malloc_trim(0);
}
}
