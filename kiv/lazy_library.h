// A shared library opened by its soname at the first call of one of its functions, so that a program
// maps the network and device libraries only when a job uses them; or one of the program's own, by
// its file name in the folder of the program's file (its windows). The library is opened once for the
// process (dlopen with RTLD_NOW | RTLD_LOCAL, thread-safe) and never closed. Errors: kiv::SysError with
// dlerror()'s text and the failed call; a library that cannot be opened is tried again at the next call.
// A library may have a set-up, which runs once, on the thread that opens it, before any of its functions
// is handed out to any thread: it may resolve the library's own functions (other threads wait for it).
//
//   library missing => "libmtp.so.9: cannot open shared object file: No such file or directory [dlopen(libmtp.so.9)]"
//   symbol missing  => "<dlerror() text> [dlsym(libcurl.so.4, curl_url)]"
//   program's own   => dlopen("/opt/x/Bin/libx_windows.so") for LazyLibrary("libx_windows.so", LazyLibrary::inProgramFolder)
#pragma once

#include <atomic>
#include <mutex>

namespace kiv
{
// Needs no constructor and no destructor: usable during static initialisation and destruction.
class LazyLibrary
{
public:
    constexpr explicit LazyLibrary(const char* soname) : soname_(soname) {}
    // setUp may throw kiv::SysError: the library then counts as not opened.
    constexpr LazyLibrary(const char* soname, void (*setUp)()) : soname_(soname), setUp_(setUp) {}
    // By the full path, which no search path (LD_LIBRARY_PATH, a sanitizer's dlopen in between) changes.
    struct InProgramFolder
    {
    };
    static constexpr InProgramFolder inProgramFolder{};
    constexpr LazyLibrary(const char* fileName, InProgramFolder) : soname_(fileName), inProgramFolder_(true) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    template <class Function>
    Function* resolve(const char* symbolName)
    {
        return reinterpret_cast<Function*>(getSymbol(symbolName));
    }

private:
    void* getSymbol(const char* symbolName);
    void* open();

    const char* const soname_;
    const bool inProgramFolder_ = false;
    void (*const setUp_)() = nullptr;
    std::mutex openLock_;
    std::atomic<void*> handle_{nullptr};
};
}

// The body of one of a lazy library's functions, defined with the signature of the library's header:
// resolves the function at the first call and forwards the arguments to it.
#define KIV_LAZY_CALL(library, function, ...)                                                          \
    static decltype(function)* const lazyFunction = (library).resolve<decltype(function)>(#function); \
    return lazyFunction(__VA_ARGS__)
