#include "kiv/lazy_library.h"

#include "kiv/file_error.h"
#include "kiv/file_path.h"
#include "kiv/sys_error.h"
#include "kiv/sys_info.h"
#include "kiv/utf.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>
#include <utility>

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

// The library whose set-up runs on this thread, with its handle not yet published: its own functions
// resolve from here. A set-up may open another library, so each restores the one it found.
thread_local const LazyLibrary* librarySettingUp = nullptr;
thread_local void* handleSettingUp = nullptr;

class SettingUpScope
{
public:
    SettingUpScope(const LazyLibrary* library, void* handle)
        : outerLibrary_(std::exchange(librarySettingUp, library)), outerHandle_(std::exchange(handleSettingUp, handle))
    {
    }
    ~SettingUpScope()
    {
        librarySettingUp = outerLibrary_;
        handleSettingUp = outerHandle_;
    }
    SettingUpScope(const SettingUpScope&) = delete;
    SettingUpScope& operator=(const SettingUpScope&) = delete;

private:
    const LazyLibrary* const outerLibrary_;
    void* const outerHandle_;
};
}

void* LazyLibrary::open()
{
    if (librarySettingUp == this)
        return handleSettingUp;
    std::lock_guard guard(openLock_);
    void* handle = handle_.load(std::memory_order_relaxed);
    if (handle)
        return handle;
    const std::string fileToOpen = inProgramFolder_ ? getPathInProgramFolder(soname_) : soname_;
    handle = ::dlopen(fileToOpen.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw SysError(formatSystemErrorText("dlopen(" + fileToOpen + ")", L"", lastDlError()));
    if (setUp_)
    {
        const SettingUpScope scope(this, handle);
        setUp_();
    }
    handle_.store(handle, std::memory_order_release);
    return handle;
}

void* LazyLibrary::getSymbol(const char* symbolName)
{
    void* handle = handle_.load(std::memory_order_acquire);
    if (!handle)
        handle = open();
    ::dlerror(); // the text below is this call's
    void* const symbol = ::dlsym(handle, symbolName);
    if (!symbol)
        throw SysError(formatSystemErrorText("dlsym(" + std::string(soname_) + ", " + symbolName + ")", L"", lastDlError()));
    return symbol;
}
}
