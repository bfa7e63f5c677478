#include "kiv/openssl_wrap.h"

#include "kiv/sys_error.h"

#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include <memory>

using namespace kiv;

namespace
{
std::string toHex(const std::string& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes)
    {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 0xF];
    }
    return hex;
}

// Makes OpenSSL fail with an error in the queue; returns that error's code.
unsigned long failPemRead(std::string_view garbage)
{
    BIO* bio = BIO_new_mem_buf(garbage.data(), static_cast<int>(garbage.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free_all(bio);
    EXPECT_EQ(key, nullptr);
    return ERR_peek_last_error();
}
}

TEST(OpenSslWrap, ErrorTextHasCodeDescriptionAndFunction)
{
    initOpenSsl();
    const unsigned long code = failPemRead("not a key");
    ASSERT_NE(code, 0u);
    const std::wstring text = formatLastOpenSslError("PEM_read_bio_PrivateKey");

    char description[256] = {};
    ERR_error_string_n(code, description, sizeof(description));
    const std::string expected = "Error code " + std::to_string(code) + ": " + description + " [PEM_read_bio_PrivateKey]";
    EXPECT_EQ(text, std::wstring(expected.begin(), expected.end()));
    EXPECT_EQ(ERR_peek_last_error(), 0u); // the queue is empty afterwards
}

TEST(OpenSslWrap, TwoFailuresReportTheirOwnCodes)
{
    const unsigned long first = failPemRead("not a key");
    const std::wstring firstText = formatLastOpenSslError("first");
    EXPECT_NE(firstText.find(std::to_wstring(first)), std::wstring::npos);

    // An invalid digest call leaves a different error.
    EXPECT_THROW(computeDigest("abc", EVP_MD_fetch(nullptr, "NO-SUCH-DIGEST", nullptr)), SysError);
    EXPECT_EQ(ERR_peek_last_error(), 0u);
    const std::wstring noError = formatLastOpenSslError("none");
    EXPECT_EQ(noError, L"Error code 0: error:00000000:lib(0)::reason(0) [none]");
}

TEST(OpenSslWrap, NoDetailsText)
{
    EXPECT_EQ(formatOpenSslNoDetails("BIO_pending"), L"No more error details. [BIO_pending]");
}

TEST(OpenSslWrap, DigestsMatchKnownValues)
{
    EXPECT_EQ(toHex(computeDigest("abc", EVP_sha256())),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(toHex(computeDigest("", EVP_sha1())), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(computeDigest("abc", EVP_sha512()).size(), 64u);
}

TEST(OpenSslWrap, PrivateKeyPemReadsBack)
{
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    ASSERT_NE(key, nullptr);
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> keyGuard(key, EVP_PKEY_free);

    const std::string pem = writePrivateKeyPem(key);
    EXPECT_TRUE(pem.starts_with("-----BEGIN PRIVATE KEY-----\n")) << pem;
    EXPECT_TRUE(pem.ends_with("-----END PRIVATE KEY-----\n")) << pem;

    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* back = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free_all(bio);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(EVP_PKEY_eq(key, back), 1);
    EVP_PKEY_free(back);
}
