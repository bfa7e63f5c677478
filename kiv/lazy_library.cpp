#include "kiv/lazy_library.h"

#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/sys_error.h"
#include "kiv/sys_info.h"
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

std::string getPathInProgramFolder(const char* fileName)
{
    try
    {
        return std::string(appendPath(getParentFolderPath(getProcessPath()).value_or(PathString()), fileName).view());
    }
    catch (const FileError& e)
    {
        throw SysError(e.toString());
    }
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
            const std::string fileToOpen = inProgramFolder_ ? getPathInProgramFolder(soname_) : soname_;
            handle = ::dlopen(fileToOpen.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle)
                throw SysError(formatSystemErrorText("dlopen(" + fileToOpen + ")", L"", lastDlError()));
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
