// Conversion of PuTTY private-key files (formats 2 and 3; RSA, DSA, ECDSA over nistp256/384/521 and
// Ed25519; unencrypted or "aes256-cbc") into unencrypted PKCS #8 PEM, which the SSH library reads.
// Every failure throws SysError: the file format's own texts ("Missing private lines", "Wrong
// passphrase (or corrupted key)", ...) or an OpenSSL error naming the failed call. Argon2 parameters
// from the file are range-checked before anything is allocated.
#pragma once

#include "kiv/argon2.h"
#include "kiv/serialize.h"

#include <openssl/bn.h>

#include <memory>
#include <string>
#include <string_view>

namespace kiv
{
// After leading blanks and bytes 9 to 13, the content begins with "PuTTY-User-Key-File-".
bool isPuttyKeyStream(std::string_view content);

// The passphrase is ignored for an unencrypted key; an encrypted one needs a non-empty passphrase.
std::string convertPuttyKeyToPem(std::string_view content, std::string_view passphrase);

// SSH wire values (RFC 4251) read from a key blob.
std::string extractSshString(MemoryStreamIn& blob);

struct BignumDeleter
{
    void operator()(BIGNUM* n) const { BN_clear_free(n); }
};
using BignumPtr = std::unique_ptr<BIGNUM, BignumDeleter>;
BignumPtr extractSshMpint(MemoryStreamIn& blob);

//   "Argon2id" => argon2id      "argon2id" => SysError "Unexpected Argon2 parameter for Key-Derivation"
Argon2Type parseArgon2Variant(std::string_view text);
}
