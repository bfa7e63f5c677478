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
std::string toHex(const std::string& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes)
        (hex += digits[static_cast<unsigned char>(c) >> 4]) += digits[static_cast<unsigned char>(c) & 0xF];
    return hex;
}

bool libcryptoMapped() { return ::dlopen("libcrypto.so.3", RTLD_LAZY | RTLD_NOLOAD) != nullptr; }

const std::string sha256OfAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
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
            std::atexit([] { std::cout << "at exit: " << toHex(computeDigest("abc", EVP_sha256())) << std::flush; });

            std::atomic<int> waiting{8};
            std::vector<std::string> digests(8);
            std::vector<std::thread> threads;
            for (std::string& digest : digests)
                threads.emplace_back(
                    [&]
                    {
                        for (--waiting; waiting > 0;) // all start their first call together
                            std::this_thread::yield();
                        digest = toHex(computeDigest("abc", EVP_sha256()));
                    });
            for (std::thread& thread : threads)
                thread.join();
            for (const std::string& digest : digests)
                if (digest != sha256OfAbc)
                    std::cout << "a thread got " << digest << '\n';
            return 0;
        });
    EXPECT_TRUE(r.exitedNormally) << r.output;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "at exit: " + sha256OfAbc);
}
