#include "kiv/lazy_library.h"

#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace kiv
{
// Its stubs may run while static objects of other files are destroyed.
static_assert(std::is_trivially_destructible_v<LazyLibrary>);

namespace
{
std::wstring lastDlError()
{
    const char* const text = ::dlerror();
    return text ? utfConvert<std::wstring>(std::string_view(text)) : std::wstring();
}
}

void* LazyLibrary::getSymbol(const char* symbolName)
{
    void* handle = handle_.load(std::memory_order_acquire);
    if (!handle)
    {
        std::lock_guard guard(openLock_);
        handle = handle_.load(std::memory_order_relaxed);
        if (!handle)
        {
            handle = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
            if (!handle)
                throw SysError(formatSystemErrorText("dlopen(" + std::string(soname_) + ")", L"", lastDlError()));
            handle_.store(handle, std::memory_order_release);
        }
    }
    ::dlerror(); // the text below is this call's
    void* const symbol = ::dlsym(handle, symbolName);
    if (!symbol)
        throw SysError(formatSystemErrorText("dlsym(" + std::string(soname_) + ", " + symbolName + ")", L"", lastDlError()));
    return symbol;
}
}
