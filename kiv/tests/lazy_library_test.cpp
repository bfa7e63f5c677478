// ctest-labels: tsan
#include "kiv/lazy_library.h"

#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

using namespace kiv;

namespace
{
// Gives the text of the SysError that resolving threw, or an empty text on success. The function
// is not called here, so void() serves for any symbol, whatever its real signature.
std::wstring resolveError(LazyLibrary& library, const char* symbolName)
{
    try
    {
        library.resolve<void()>(symbolName);
    }
    catch (const SysError& e)
    {
        return e.toString();
    }
    return L"";
}
}

TEST(LazyLibrary, ResolvesAFunctionOnceFromEveryThread)
{
    // constinit makes the compiler refuse an object that would need initialising at run time.
    // Being static, it can be used by the thread lambdas without a capture.
    constinit static LazyLibrary zlib("libz.so.1");
    std::vector<decltype(zlibVersion)*> found(8);
    std::vector<std::thread> threads;
    // Each thread writes its own element and the vector keeps its size meanwhile, so the writes
    // need no lock; the joins make the results visible here.
    for (auto& function : found)
        threads.emplace_back([&function] { function = zlib.resolve<decltype(zlibVersion)>("zlibVersion"); });
    for (std::thread& thread : threads)
        thread.join();
    for (auto* function : found)
        EXPECT_EQ(function, found[0]);
    EXPECT_STREQ(found[0](), zlibVersion()); // the library the program already maps: the same function
}

// The set-up may use the library's own functions; no thread gets one before the set-up has ended.
TEST(LazyLibrary, SetUpRunsOnceBeforeAnyThreadGetsAFunction)
{
    // The set-up lambda captures nothing, so the counter and the flag it changes have to be
    // static. They are atomic because several threads reach them.
    static std::atomic<int> setUps{0};
    static std::atomic<bool> setUpEnded{false};
    constinit static LazyLibrary zlib("libz.so.1",
                                      []
                                      {
                                          ++setUps;
                                          // This call comes from inside the set-up, on the thread
                                          // that runs it. It must return without waiting for the
                                          // set-up to end, or the thread would wait for itself.
                                          EXPECT_STREQ(zlib.resolve<decltype(zlibVersion)>("zlibVersion")(), zlibVersion());
                                          setUpEnded = true;
                                      });
    // The elements are int and not bool because vector<bool> packs its elements into shared words,
    // where threads writing neighbouring ones would race.
    std::vector<int> endedBeforeResolved(8);
    std::vector<std::thread> threads;
    for (int& ended : endedBeforeResolved)
        threads.emplace_back(
            [&ended]
            {
                zlib.resolve<decltype(zlibVersion)>("zlibVersion");
                // The flag is set as the last step of the set-up, so a thread that got its
                // function too early could store 0 here.
                ended = setUpEnded;
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(setUps, 1);
    EXPECT_EQ(endedBeforeResolved, std::vector<int>(8, 1));
}

// A set-up that fails leaves the library unopened: the next call opens it and sets it up again.
TEST(LazyLibrary, FailedSetUpIsTriedAgainAtTheNextCall)
{
    static int setUps = 0;
    constinit static LazyLibrary zlib("libz.so.1",
                                      []
                                      {
                                          // Only the first run throws. The first call below
                                          // reports that error, the second runs the set-up again
                                          // and succeeds, and the third finds the library ready,
                                          // which makes two runs in all.
                                          if (++setUps == 1)
                                              throw SysError(L"not yet");
                                      });
    EXPECT_EQ(resolveError(zlib, "zlibVersion"), L"not yet");
    EXPECT_EQ(resolveError(zlib, "zlibVersion"), L"");
    EXPECT_EQ(resolveError(zlib, "zlibVersion"), L"");
    EXPECT_EQ(setUps, 2);
}

TEST(LazyLibrary, MissingLibraryAndSymbolNameTheCall)
{
    LazyLibrary missing("libmw-no-such-library.so.0");
    EXPECT_EQ(resolveError(missing, "f"), L"libmw-no-such-library.so.0: cannot open shared object file: No such file or "
                                          L"directory [dlopen(libmw-no-such-library.so.0)]");
    EXPECT_EQ(resolveError(missing, "f"), resolveError(missing, "f")) << "tried again, failing the same way";

    LazyLibrary zlib("libz.so.1");
    // Only the end is compared, because the loader's message starts with the path where it found
    // the library, and that differs between systems.
    const std::wstring error = resolveError(zlib, "mw_no_such_symbol");
    EXPECT_TRUE(error.ends_with(L"undefined symbol: mw_no_such_symbol [dlsym(libz.so.1, mw_no_such_symbol)]")) << error;
}

// A library of the program is looked for by its full path beside the program's file, whatever the
// search paths say.
TEST(LazyLibrary, ProgramsOwnLibraryIsOpenedFromTheProgramsFolder)
{
    LazyLibrary missing("libmw-not-beside-the-program.so", LazyLibrary::inProgramFolder);
    // /proc/self/exe links to the file of the running program, so the folder does not depend on
    // the working directory or on how the test was started.
    const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(resolveError(missing, "f"), utfConvert<std::wstring>(folder + "/libmw-not-beside-the-program.so: cannot open shared object "
                                                                            "file: No such file or directory [dlopen(" +
                                                                   folder + "/libmw-not-beside-the-program.so)]"));
}
