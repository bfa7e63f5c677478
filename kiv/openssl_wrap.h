// A thin layer over OpenSSL 3 for the rest of the base library: the one-time initialisation, OpenSSL's
// error queue turned into system-error texts, message digests, and a private key written as
// unencrypted PKCS #8 PEM. Failures throw SysError whose text ends in the failed call's name in
// brackets; formatting an error empties the thread's error queue, so a later error never reports a
// stale code.
#pragma once

#include <openssl/evp.h>

#include <string>
#include <string_view>

namespace kiv
{
// Never throws: a failure goes to the extra log and start-up goes on.
void initOpenSsl();

// Opens libcrypto, which starts as it opens (once for the process, before any of its functions is used
// on any thread). A library that uses OpenSSL on its own (libcurl, libssh2) has it called as it opens,
// so OpenSSL's first start is always this one. Throws SysError where libcrypto cannot be opened.
void setUpOpenSsl();

// "Error code 33554536: error:02000068:rsa routines::bad signature [RSA_verify]" (code in decimal)
std::wstring formatOpenSslError(std::string_view functionName, unsigned long errorCode);

// Formats the thread's most recent OpenSSL error and clears the queue.
std::wstring formatLastOpenSslError(std::string_view functionName);

// For a call that failed without putting an error into the queue.
//   "BIO_pending" => "No more error details. [BIO_pending]"
std::wstring formatOpenSslNoDetails(std::string_view functionName);

std::string computeDigest(std::string_view data, const EVP_MD* algorithm);

std::string writePrivateKeyPem(EVP_PKEY* privateKey);
}
