// ctest-labels: tsan
// OpenSSL is mapped at its first use and starts then, once, whichever thread comes first: without its
// clean-up at exit, so that what ends at exit after it (a session pool that registered its end at
// start-up) still has it.
#include "kiv/openssl_wrap.h"

#include "kiv/tests/child_process_testutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

#include <dlfcn.h>

using namespace kiv;

namespace
{
bool libcryptoMapped() { return ::dlopen("libcrypto.so.3", RTLD_LAZY | RTLD_NOLOAD) != nullptr; }

const std::string sha256OfAbc("\xba\x78\x16\xbf\x8f\x01\xcf\xea\x41\x41\x40\xde\x5d\xae\x22\x23"
                              "\xb0\x03\x61\xa3\x96\x17\x7a\x9c\xb4\x10\xff\x61\xf2\x00\x15\xad",
                              32);
}

TEST(LazyOpenSsl, FirstUseFromManyThreadsAtOnceLeavesOpenSslWorkingToTheEnd)
{
    const test::ChildResult r = test::runInChild(
        []
        {
            if (libcryptoMapped())
            {
                std::cout << "libcrypto mapped before its first use";
                return 1;
            }
            std::atexit(
                [] { std::cout << (computeDigest("abc", EVP_sha256()) == sha256OfAbc ? "at exit: right digest" : "at exit: wrong digest") << std::flush; });

            std::atomic<int> waiting{8};
            std::vector<std::string> digests(8);
            std::vector<std::thread> threads;
            for (std::string& digest : digests)
                threads.emplace_back(
                    [&]
                    {
                        for (--waiting; waiting > 0;) // all start their first call together
                            std::this_thread::yield();
                        digest = computeDigest("abc", EVP_sha256());
                    });
            for (std::thread& thread : threads)
                thread.join();
            for (const std::string& digest : digests)
                if (digest != sha256OfAbc)
                    std::cout << "a thread got a wrong digest\n";
            return 0;
        });
    EXPECT_TRUE(r.exitedNormally) << r.output;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "at exit: right digest");
}
