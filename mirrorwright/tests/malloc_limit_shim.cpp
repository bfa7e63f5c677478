// Preloaded into the program by the out-of-memory tests: every malloc of at least
// MW_TEST_MALLOC_LIMIT bytes fails as on a machine out of memory; smaller ones are served as usual.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(size_t size);

extern "C" void* malloc(size_t size)
{
    static const size_t limit = []
    {
        const char* text = std::getenv("MW_TEST_MALLOC_LIMIT");
        return text ? static_cast<size_t>(std::strtoull(text, nullptr, 10)) : 0;
    }();
    if (limit != 0 && size >= limit)
    {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
