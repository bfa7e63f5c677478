/*
 * Calls OpenSSL and turns what its return values report into the base library's texts and
 * exceptions. The digest and PEM functions check a call and, when it failed, take the text from
 * the thread's error queue at once and throw it; initOpenSsl logs it instead. The text for a
 * queued error joins the failed call's name, the code and OpenSSL's own description.
 */
#include "kiv/openssl_wrap.h"

#include "kiv/extra_log.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <memory>

namespace kiv
{
namespace
{
std::wstring errorCodeText(unsigned long errorCode)
{
    // "%x" is a placeholder in the translated text, not a hexadecimal format: the code goes in as
    // a decimal number.
    return replaceCopy(translate(L"Error code %x"), L"%x", numberTo<std::wstring>(errorCode));
}
}

void initOpenSsl()
{
    if (OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS | OPENSSL_INIT_NO_LOAD_CONFIG,
                         nullptr) != 1)
        logExtraError(translate(L"Error during process initialization.") + L"\n\n" +
                      formatLastOpenSslError("OPENSSL_init_ssl"));
}

std::wstring formatOpenSslError(std::string_view functionName, unsigned long errorCode)
{
    char buffer[256] = {};
    ERR_error_string_n(errorCode, buffer, sizeof(buffer));
    return formatSystemErrorText(functionName, errorCodeText(errorCode), utfConvert<std::wstring>(buffer));
}

std::wstring formatLastOpenSslError(std::string_view functionName)
{
    // Read before the clear, which would leave only 0 to report. Peeking takes the newest entry,
    // where ERR_get_error would take the oldest.
    const unsigned long errorCode = ERR_peek_last_error();
    ERR_clear_error();
    return formatOpenSslError(functionName, errorCode);
}

std::wstring formatOpenSslNoDetails(std::string_view functionName)
{
    return formatSystemErrorText(functionName, L"", L"No more error details.");
}

std::string computeDigest(std::string_view data, const EVP_MD* algorithm)
{
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, algorithm, nullptr) != 1)
        throw SysError(formatLastOpenSslError("EVP_Digest"));
    // The raw bytes, not hex digits: 32 of them for SHA-256.
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string writePrivateKeyPem(EVP_PKEY* privateKey)
{
    // The deleter frees the memory BIO on the throwing paths too.
    const std::unique_ptr<BIO, decltype(&BIO_free_all)> bio(BIO_new(BIO_s_mem()), BIO_free_all);
    if (!bio)
        throw SysError(formatLastOpenSslError("BIO_new"));

    if (PEM_write_bio_PrivateKey(bio.get(), privateKey, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw SysError(formatLastOpenSslError("PEM_write_bio_PrivateKey"));

    const int pending = BIO_pending(bio.get());
    if (pending < 0)
        throw SysError(formatLastOpenSslError("BIO_pending"));
    // Zero pending bytes is no error to OpenSSL, so the queue would have nothing to tell.
    if (pending == 0)
        throw SysError(formatOpenSslNoDetails("BIO_pending"));

    std::string pem(static_cast<size_t>(pending), '\0');
    if (BIO_read(bio.get(), pem.data(), pending) != pending)
        throw SysError(formatLastOpenSslError("BIO_read"));
    return pem;
}
}
