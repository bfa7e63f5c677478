// libcurl brings OpenSSL with it: when libcurl is the first to use it, OpenSSL has still started without
// its clean-up at exit, so that what ends at exit after it (a session pool that registered its end at
// start-up) still has it.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "kiv/openssl_wrap.h"
#include "kiv/tests/child_process_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include <dlfcn.h>

TEST(LazyLibcurl, OpenSslFirstUsedByLibcurlStaysWorkingToTheEnd)
{
    const kiv::test::ChildResult r = kiv::test::runInChild(
        []
        {
            if (::dlopen("libcrypto.so.3", RTLD_LAZY | RTLD_NOLOAD))
            {
                std::cout << "libcrypto mapped before libcurl";
                return 1;
            }
            std::atexit([] { std::cout << "at exit: " << kiv::computeDigest("abc", EVP_sha256()).size() << std::flush; });
            return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK ? 0 : 2; // libcurl starts OpenSSL's TLS
        });
    EXPECT_TRUE(r.exitedNormally) << r.output;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "at exit: 32");
}
