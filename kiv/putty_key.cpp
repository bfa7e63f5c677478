/*
 * Converts a PuTTY private key file, format 2 or 3, to PEM. convertPuttyKeyToPem drives
 * everything: LineReader takes the header lines in their fixed order, the private part is
 * decrypted when needed, and a MAC over headers and both blobs is checked before any key field is
 * parsed. Then one of the build functions, chosen by the algorithm name, reads its numbers from
 * the blobs in stored order and makes an OpenSSL key. Problems are reported by exceptions, and the
 * decrypted blob and derived keys sit in SecretString so that they are wiped on every way out.
 */
#include "kiv/putty_key.h"

#include "kiv/openssl_wrap.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/param_build.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace kiv
{
namespace
{
[[noreturn]] void throwKeyError(const std::wstring& text) { throw SysError(text); }

// OpenSSL's queue tells the cause when the call left one; some calls fail without it.
[[noreturn]] void throwOpenSslError(std::string_view functionName)
{
    // Peeks instead of taking the entry, so it is still queued when formatLastOpenSslError runs.
    throw SysError(ERR_peek_last_error() != 0 ? formatLastOpenSslError(functionName)
                                              : formatOpenSslNoDetails(functionName));
}

// Key material, decrypted blobs: wiped before the memory goes back.
struct SecretString
{
    std::string bytes;
    // A plain memset on memory about to be freed may be optimised away; OPENSSL_cleanse is not.
    ~SecretString() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Deleter for the unique_ptr aliases below. The free function is a template argument, so the
// deleter carries no state and a pointer cannot be paired with the wrong function at run time.
template <class T, void (*free)(T*)>
struct OpenSslFree
{
    void operator()(T* p) const { free(p); }
};
using BnCtxPtr = std::unique_ptr<BN_CTX, OpenSslFree<BN_CTX, BN_CTX_free>>;
using ParamBldPtr = std::unique_ptr<OSSL_PARAM_BLD, OpenSslFree<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using ParamsPtr = std::unique_ptr<OSSL_PARAM, OpenSslFree<OSSL_PARAM, OSSL_PARAM_free>>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, OpenSslFree<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, OpenSslFree<EVP_PKEY, EVP_PKEY_free>>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, OpenSslFree<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;

// Gives nothing for an odd length or a character that is no hex digit; empty text gives an empty
// string, not nothing. "1fA0" becomes the bytes 0x1F, 0xA0.
std::optional<std::string> decodeHex(std::string_view text)
{
    if (text.size() % 2 != 0 || !std::all_of(text.begin(), text.end(), isHexDigit))
        return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2)
        bytes += static_cast<char>(hexDigitValue(text[i]) * 16 + hexDigitValue(text[i + 1]));
    return bytes;
}

// The content cut at every CR and LF, empty lines dropped; lines are not trimmed.
std::vector<std::string_view> splitLines(std::string_view content)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    // Runs one step past the last character so that a final line without a line break is still
    // closed. In "a\r\nb" the LF finds i == start and adds nothing, so CRLF counts as one break.
    for (size_t i = 0; i <= content.size(); ++i)
        if (i == content.size() || content[i] == '\r' || content[i] == '\n')
        {
            if (i > start)
                lines.push_back(content.substr(start, i - start));
            start = i + 1;
        }
    return lines;
}

// Forward-only cursor over the lines. The lines and the values returned are views into content,
// which must outlive them. There is no way back, so headers have to be asked for in file order.
class LineReader
{
public:
    explicit LineReader(std::string_view content) : lines_(splitLines(content)) {}

    // The value after the line's first blank when the next line starts with prefix; else nothing
    // (and the line is not consumed).
    std::optional<std::string_view> headerValue(std::string_view prefix)
    {
        if (pos_ >= lines_.size() || !lines_[pos_].starts_with(prefix))
            return std::nullopt;
        const std::string_view line = lines_[pos_++];
        // Cuts at the first blank, not at the end of prefix; the two agree because the prefixes
        // used here have their only blank at the end. "Comment: my key" gives "my key".
        return line.substr(line.find(' ') + 1);
    }

    // Appends count lines; false when the lines run out first.
    bool appendLines(int64_t count, std::string& out)
    {
        // A count of zero or less appends nothing and succeeds. When the lines run out, out keeps
        // what was appended so far.
        for (int64_t i = 0; i < count; ++i)
        {
            if (pos_ >= lines_.size())
                return false;
            out += lines_[pos_++];
        }
        return true;
    }

    // Does not move the position; call skip() before reading the header that follows.
    std::optional<std::string_view> firstLine() const { return lines_.empty() ? std::nullopt : std::optional(lines_[0]); }
    void skip() { ++pos_; }

private:
    std::vector<std::string_view> lines_;
    size_t pos_ = 0;
};

// Writes the SSH wire form of a string: a four-byte length, highest byte first, then the bytes.
// "abc" becomes 00 00 00 03 61 62 63. extractSshString reads the same form.
void appendSshString(std::string& out, std::string_view bytes)
{
    const auto length = static_cast<uint32_t>(bytes.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((length >> shift) & 0xFF);
    out += bytes;
}

// Key derivation settings of an encrypted format 3 file, as filled and range-checked by
// readArgon2Params. The salt holds raw bytes, already decoded from hex.
struct Argon2Params
{
    Argon2Type type = Argon2Type::argon2id;
    uint32_t memoryKiB = 0;
    uint32_t passes = 0;
    uint32_t parallelism = 0;
    std::string salt;
};

// Consumes five header lines in exactly this order; a line that is absent or out of place is
// reported as missing. The range checks come after all five are read.
Argon2Params readArgon2Params(LineReader& reader)
{
    auto required = [&](const char* name) {
        const std::optional<std::string_view> value = reader.headerValue(std::string(name) + ": ");
        if (!value)
            throwKeyError(L"Missing Argon2 parameter: " + utfConvert<std::wstring>(name));
        return *value;
    };
    // Argon2 costs are unsigned: a negative number would turn into billions of passes or lanes.
    auto number = [&](const char* name) {
        const int32_t value = stringTo<int32_t>(required(name));
        if (value < 0)
            throwKeyError(L"Invalid Argon2 parameter: " + utfConvert<std::wstring>(name));
        return static_cast<uint32_t>(value);
    };

    Argon2Params params;
    params.type = parseArgon2Variant(required("Key-Derivation"));
    params.memoryKiB = number("Argon2-Memory");
    params.passes = number("Argon2-Passes");
    params.parallelism = number("Argon2-Parallelism");
    const std::optional<std::string> salt = decodeHex(required("Argon2-Salt"));
    if (!salt)
        throwKeyError(L"Invalid Argon2 parameter: Argon2-Salt");
    params.salt = *salt;

    // A key file must not make the derivation allocate or compute without bound.
    if (params.parallelism == 0 || params.parallelism > 0xFFFFFF)
        throwKeyError(L"Invalid Argon2 parameter: Argon2-Parallelism");
    // At least 8 KiB per lane: 4 lanes need 32. The lane limit has to be checked first, since it
    // keeps 8 * parallelism within 32 bits.
    if (params.memoryKiB < 8 * params.parallelism || params.memoryKiB > argon2MaxMemoryKiB)
        throwKeyError(L"Invalid Argon2 parameter: Argon2-Memory");
    // Multiplied in 64 bits because the product may not fit in 32: 1048576 KiB times 4096 passes
    // is 2^32, which would wrap to 0 and pass the limit.
    if (params.passes == 0 || uint64_t{params.memoryKiB} * params.passes > argon2MaxWorkKiB)
        throwKeyError(L"Invalid Argon2 parameter: Argon2-Passes");
    return params;
}

// The builder keeps only a pointer to the number until OSSL_PARAM_BLD_to_param runs, so callers
// must hold their BIGNUMs until keyFromParams has returned. functionName tells in the error which
// number failed.
void pushBn(OSSL_PARAM_BLD* bld, const char* key, const BIGNUM* value, const char* functionName)
{
    if (OSSL_PARAM_BLD_push_BN(bld, key, value) != 1)
        throwOpenSslError(functionName);
}

// Turns the collected parameters into a key of type keyType. The caller supplies
// contextFunctionName so that an error names the algorithm too.
PkeyPtr keyFromParams(OSSL_PARAM_BLD* bld, const char* keyType, const char* contextFunctionName)
{
    const ParamsPtr params(OSSL_PARAM_BLD_to_param(bld));
    if (!params)
        throwOpenSslError("OSSL_PARAM_BLD_to_param");
    const PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, keyType, nullptr));
    if (!ctx)
        throwOpenSslError(contextFunctionName);
    if (EVP_PKEY_fromdata_init(ctx.get()) != 1)
        throwOpenSslError("EVP_PKEY_fromdata_init");
    EVP_PKEY* key = nullptr;
    // EVP_PKEY_KEYPAIR imports the public and the private values together. The new key belongs to
    // us and goes straight into the returned pointer.
    if (EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_KEYPAIR, params.get()) != 1)
        throwOpenSslError("EVP_PKEY_fromdata");
    return PkeyPtr(key);
}

ParamBldPtr newParamBuilder()
{
    ParamBldPtr bld(OSSL_PARAM_BLD_new());
    if (!bld)
        throwOpenSslError("OSSL_PARAM_BLD_new");
    return bld;
}

// Throws when allocation fails, so callers use the result without a null check.
BignumPtr newBignum()
{
    BignumPtr n(BN_new());
    if (!n)
        throwOpenSslError("BN_new");
    return n;
}

// Expects pub to stand just behind the algorithm name. Each extraction advances its stream, so the
// order of the reads is the file's layout: e and n from pub, then d, p, q and iqmp from priv.
PkeyPtr buildRsaKey(MemoryStreamIn& pub, MemoryStreamIn& priv)
{
    const BignumPtr e = extractSshMpint(pub);
    const BignumPtr n = extractSshMpint(pub);
    const BignumPtr d = extractSshMpint(priv);
    const BignumPtr p = extractSshMpint(priv);
    const BignumPtr q = extractSshMpint(priv);
    const BignumPtr iqmp = extractSshMpint(priv);

    const BignumPtr dmp1 = newBignum();
    const BignumPtr dmq1 = newBignum();
    const BignumPtr tmp = newBignum();
    const BnCtxPtr ctx(BN_CTX_new());
    if (!ctx)
        throwOpenSslError("BN_CTX_new");
    // The file lacks the two CRT exponents OpenSSL takes, so they are computed: d mod (p - 1) and
    // d mod (q - 1). With p = 11, q = 3, d = 7 they are 7 and 1. tmp serves both, so each BN_mod
    // must directly follow its own BN_sub.
    if (BN_sub(tmp.get(), p.get(), BN_value_one()) != 1)
        throwOpenSslError("BN_sub");
    if (BN_mod(dmp1.get(), d.get(), tmp.get(), ctx.get()) != 1)
        throwOpenSslError("BN_mod");
    if (BN_sub(tmp.get(), q.get(), BN_value_one()) != 1)
        throwOpenSslError("BN_sub");
    if (BN_mod(dmq1.get(), d.get(), tmp.get(), ctx.get()) != 1)
        throwOpenSslError("BN_mod");

    const ParamBldPtr bld = newParamBuilder();
    pushBn(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get(), "OSSL_PARAM_BLD_push_BN(n)");
    pushBn(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get(), "OSSL_PARAM_BLD_push_BN(e)");
    pushBn(bld.get(), OSSL_PKEY_PARAM_RSA_D, d.get(), "OSSL_PARAM_BLD_push_BN(d)");
    pushBn(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, p.get(), "OSSL_PARAM_BLD_push_BN(p)");
    pushBn(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, q.get(), "OSSL_PARAM_BLD_push_BN(q)");
    pushBn(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, dmp1.get(), "OSSL_PARAM_BLD_push_BN(dmp1)");
    pushBn(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, dmq1.get(), "OSSL_PARAM_BLD_push_BN(dmq1)");
    pushBn(bld.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, iqmp.get(), "OSSL_PARAM_BLD_push_BN(iqmp)");
    return keyFromParams(bld.get(), "RSA", "EVP_PKEY_CTX_new_from_name(RSA)");
}

// The domain parameters p, q, g and the public value y come from pub in that order; priv
// contributes only x.
PkeyPtr buildDsaKey(MemoryStreamIn& pub, MemoryStreamIn& priv)
{
    const BignumPtr p = extractSshMpint(pub);
    const BignumPtr q = extractSshMpint(pub);
    const BignumPtr g = extractSshMpint(pub);
    const BignumPtr y = extractSshMpint(pub);
    const BignumPtr x = extractSshMpint(priv);

    const ParamBldPtr bld = newParamBuilder();
    pushBn(bld.get(), OSSL_PKEY_PARAM_FFC_P, p.get(), "OSSL_PARAM_BLD_push_BN(p)");
    pushBn(bld.get(), OSSL_PKEY_PARAM_FFC_Q, q.get(), "OSSL_PARAM_BLD_push_BN(q)");
    pushBn(bld.get(), OSSL_PKEY_PARAM_FFC_G, g.get(), "OSSL_PARAM_BLD_push_BN(g)");
    pushBn(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, y.get(), "OSSL_PARAM_BLD_push_BN(pub)");
    pushBn(bld.get(), OSSL_PKEY_PARAM_PRIV_KEY, x.get(), "OSSL_PARAM_BLD_push_BN(pri)");
    return keyFromParams(bld.get(), "DSA", "EVP_PKEY_CTX_new_from_name(DSA)");
}

PkeyPtr buildEcdsaKey(std::string_view algorithm, MemoryStreamIn& pub, MemoryStreamIn& priv)
{
    const std::string curve = extractSshString(pub);
    // The blob repeats the curve name, which must agree with the algorithm's ending:
    // ecdsa-sha2-nistp256 requires nistp256.
    if (curve != afterLast(algorithm, '-'))
        throwKeyError(L"Invalid public key stream (header)");
    const std::string point = extractSshString(pub);
    const BignumPtr privateValue = extractSshMpint(priv);

    // The last branch may stand for nistp521 without a test because the caller admits just three
    // algorithms and the check above ties curve to them.
    const char* group = curve == "nistp256" ? "prime256v1" : curve == "nistp384" ? "secp384r1" : "secp521r1";
    const ParamBldPtr bld = newParamBuilder();
    // Length 0 lets OpenSSL measure the zero-terminated name itself; the point below is binary and
    // needs its size.
    if (OSSL_PARAM_BLD_push_utf8_string(bld.get(), OSSL_PKEY_PARAM_GROUP_NAME, group, 0) != 1)
        throwOpenSslError("OSSL_PARAM_BLD_push_utf8_string(group)");
    if (OSSL_PARAM_BLD_push_octet_string(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()) != 1)
        throwOpenSslError("OSSL_PARAM_BLD_push_octet_string(pub)");
    pushBn(bld.get(), OSSL_PKEY_PARAM_PRIV_KEY, privateValue.get(), "OSSL_PARAM_BLD_push_BN(priv)");
    return keyFromParams(bld.get(), "EC", "EVP_PKEY_CTX_new_from_name(EC)");
}

PkeyPtr buildEd25519Key(MemoryStreamIn& priv)
{
    // Read as a plain string, not as a number: a BIGNUM would lose leading zero bytes, and OpenSSL
    // accepts only the full 32 bytes. The public half is derived from it, so pub is not needed.
    const SecretString raw{extractSshString(priv)};
    EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                                 reinterpret_cast<const unsigned char*>(raw.bytes.data()), raw.bytes.size());
    if (!key)
        throwOpenSslError("EVP_PKEY_new_raw_private_key");
    return PkeyPtr(key);
}

// Returns the plaintext in an ordinary string; the caller has to put it into a SecretString.
std::string decryptAes256Cbc(std::string_view encrypted, const unsigned char* key, const unsigned char* iv)
{
    const CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        throw SysError(formatOpenSslNoDetails("EVP_CIPHER_CTX_new"));
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv) != 1)
        throwOpenSslError("EVP_DecryptInit_ex");
    // With padding off, trailing filler stays in the result, as the MAC covers it, and input that
    // is no multiple of 16 bytes fails in EVP_DecryptFinal_ex. A wrong key is not noticed here.
    if (EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        throw SysError(formatOpenSslNoDetails("EVP_CIPHER_CTX_set_padding"));

    // One block more than the input, the room OpenSSL asks for on decryption: 48 bytes of input
    // get a 64-byte buffer, cut back to 48 at the end.
    std::string plain(encrypted.size() + static_cast<size_t>(EVP_CIPHER_CTX_get_block_size(ctx.get())), '\0');
    int updateLength = 0;
    if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &updateLength,
                          reinterpret_cast<const unsigned char*>(encrypted.data()), static_cast<int>(encrypted.size())) != 1)
    {
        // plain has no wiping destructor, so partial plaintext is cleared by hand before the
        // throw.
        OPENSSL_cleanse(plain.data(), plain.size());
        throwOpenSslError("EVP_DecryptUpdate");
    }
    int finalLength = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + updateLength, &finalLength) != 1)
    {
        OPENSSL_cleanse(plain.data(), plain.size());
        throwOpenSslError("EVP_DecryptFinal_ex");
    }
    plain.resize(static_cast<size_t>(updateLength + finalLength));
    return plain;
}
}

// Tests the family prefix only, after leading white space. A file of format 1 passes here and is
// refused by convertPuttyKeyToPem as an unknown format.
bool isPuttyKeyStream(std::string_view content)
{
    while (!content.empty() && isWhiteSpace(content.front()))
        content.remove_prefix(1);
    return content.starts_with("PuTTY-User-Key-File-");
}

// Takes one length-prefixed string from the current position and leaves the stream behind it.
// Length 0 is valid and gives an empty string.
std::string extractSshString(MemoryStreamIn& blob)
{
    if (blob.remaining() < 4)
        throw SysError(L"String extraction failed: unexpected end of stream");
    unsigned char lengthBytes[4];
    blob.read(lengthBytes, 4);
    // Highest byte first: 00 00 01 02 means 258 bytes.
    const uint32_t length = (uint32_t{lengthBytes[0]} << 24) | (uint32_t{lengthBytes[1]} << 16) |
                            (uint32_t{lengthBytes[2]} << 8) | uint32_t{lengthBytes[3]};
    if (length > blob.remaining()) // checked before anything is allocated
        throw SysError(L"String extraction failed: unexpected end of stream(2)");
    std::string bytes(length, '\0');
    blob.read(bytes.data(), length);
    return bytes;
}

// Reads the bytes as an unsigned number, highest byte first. A leading zero byte, there to keep
// the sign bit clear, does not change the value: 00 80 is 128. An empty string gives 0.
BignumPtr extractSshMpint(MemoryStreamIn& blob)
{
    // The number may be a private one, so its bytes are wiped as well.
    SecretString bytes{extractSshString(blob)};
    BignumPtr number(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.bytes.data()),
                               static_cast<int>(bytes.bytes.size()), nullptr));
    if (!number)
        throwOpenSslError("BN_bin2bn");
    return number;
}

// Matches exactly, including case; there is no default variant, and other text throws.
Argon2Type parseArgon2Variant(std::string_view text)
{
    if (text == "Argon2d")
        return Argon2Type::argon2d;
    if (text == "Argon2i")
        return Argon2Type::argon2i;
    if (text == "Argon2id")
        return Argon2Type::argon2id;
    throw SysError(L"Unexpected Argon2 parameter for Key-Derivation");
}

// The steps follow the file from top to bottom, since each header is looked for only on the next
// line. The passphrase is ignored for a file that is not encrypted.
std::string convertPuttyKeyToPem(std::string_view content, std::string_view passphrase)
{
    LineReader reader(content);

    const std::optional<std::string_view> firstLine = reader.firstLine();
    const bool format2 = firstLine && firstLine->starts_with("PuTTY-User-Key-File-2: ");
    const bool format3 = firstLine && firstLine->starts_with("PuTTY-User-Key-File-3: ");
    if (!format2 && !format3)
        throwKeyError(L"Unknown key file format");
    const std::string_view algorithm = firstLine->substr(firstLine->find(' ') + 1);
    reader.skip();

    const std::optional<std::string_view> encryption = reader.headerValue("Encryption: ");
    if (!encryption)
        throwKeyError(L"Missing key encryption");
    if (*encryption != "aes256-cbc" && *encryption != "none")
        throwKeyError(L"Unknown key encryption");
    const bool encrypted = *encryption == "aes256-cbc";

    // The comment is no mere decoration: its exact text goes into the MAC. It may be empty, but
    // the line must exist.
    const std::optional<std::string_view> comment = reader.headerValue("Comment: ");
    if (!comment)
        throwKeyError(L"Missing comment");

    const std::optional<std::string_view> publicLines = reader.headerValue("Public-Lines: ");
    if (!publicLines)
        throwKeyError(L"Missing public lines");
    std::string publicBase64;
    // "Public-Lines: 2" joins the next two lines without a separator, giving one run of Base64.
    if (!reader.appendLines(stringToInt64(*publicLines), publicBase64))
        throwKeyError(L"Invalid key: incomplete public lines");

    std::optional<Argon2Params> argon2;
    // Only encrypted format 3 files carry these lines. The same condition leads to the branch
    // below that dereferences argon2, so it is set there.
    if (format3 && encrypted)
        argon2 = readArgon2Params(reader);

    const std::optional<std::string_view> privateLines = reader.headerValue("Private-Lines: ");
    if (!privateLines)
        throwKeyError(L"Missing private lines");
    std::string privateBase64;
    if (!reader.appendLines(stringToInt64(*privateLines), privateBase64))
        throwKeyError(L"Invalid key: incomplete private lines");

    const std::optional<std::string_view> macHex = reader.headerValue("Private-MAC: ");
    if (!macHex)
        throwKeyError(L"MAC missing");
    const std::optional<std::string> fileMac = decodeHex(*macHex);
    if (!fileMac)
        throwKeyError(L"Invalid key: invalid MAC");

    const std::string publicBlob = decodeBase64(publicBase64);
    SecretString privateBlob{decodeBase64(privateBase64)};

    // Stays empty for an unencrypted format 3 file, whose MAC is then computed with an empty key.
    SecretString macKey;
    if (encrypted)
    {
        // Checked before the derivation, which can be costly.
        if (passphrase.empty())
            throwKeyError(L"Passphrase required to access private key");
        const EVP_CIPHER* cipher = EVP_aes_256_cbc();
        const auto keyLength = static_cast<size_t>(EVP_CIPHER_get_key_length(cipher));
        const auto ivLength = static_cast<size_t>(EVP_CIPHER_get_iv_length(cipher));

        SecretString cipherKey;
        SecretString iv;
        if (format2)
        {
            // Format 2 hashes a four-byte counter, 0 and then 1, followed by the passphrase. Two
            // SHA-1 digests give 40 bytes, of which the first 32 become the key. The explicit
            // length 4 is needed because the literals begin with a zero byte.
            SecretString material{computeDigest(std::string("\0\0\0\0", 4) + std::string(passphrase), EVP_sha1()) +
                                  computeDigest(std::string("\0\0\0\1", 4) + std::string(passphrase), EVP_sha1())};
            cipherKey.bytes = material.bytes.substr(0, keyLength);
            iv.bytes.assign(ivLength, '\0');
        }
        else
        {
            // One derivation yields 32 + 16 + 32 = 80 bytes, cut in this order into cipher key, IV
            // and MAC key. Reading them in another order would give wrong keys.
            SecretString derived{std::string(keyLength + ivLength + 32, '\0')};
            deriveKeyArgon2(argon2->parallelism, static_cast<uint32_t>(derived.bytes.size()), argon2->memoryKiB,
                            argon2->passes, argon2->type, passphrase, argon2->salt, "", "", derived.bytes.data());
            MemoryStreamIn stream(derived.bytes);
            cipherKey.bytes.resize(keyLength);
            iv.bytes.resize(ivLength);
            macKey.bytes.resize(32);
            stream.read(cipherKey.bytes.data(), keyLength);
            stream.read(iv.bytes.data(), ivLength);
            stream.read(macKey.bytes.data(), 32);
        }
        SecretString decrypted{decryptAes256Cbc(privateBlob.bytes,
                                                reinterpret_cast<const unsigned char*>(cipherKey.bytes.data()),
                                                reinterpret_cast<const unsigned char*>(iv.bytes.data()))};
        // From here on privateBlob is plaintext, whether or not the file was encrypted.
        std::swap(privateBlob.bytes, decrypted.bytes);
    }

    // The passphrase enters only for an encrypted file, so one supplied needlessly does not upset
    // the check.
    if (format2)
        macKey.bytes =
            computeDigest("putty-private-key-file-mac-key" + std::string(encrypted ? passphrase : ""), EVP_sha1());

    // Five fields in fixed order, the private blob in plaintext. The length before each keeps the
    // borders distinct: "ab", "c" does not produce the same bytes as "a", "bc".
    SecretString macData;
    appendSshString(macData.bytes, algorithm);
    appendSshString(macData.bytes, *encryption);
    appendSshString(macData.bytes, *comment);
    appendSshString(macData.bytes, publicBlob);
    appendSshString(macData.bytes, privateBlob.bytes);

    unsigned char mac[EVP_MAX_MD_SIZE] = {};
    unsigned int macLength = 0;
    static const unsigned char noKey = 0; // HMAC wants a key pointer even for an empty key
    if (!HMAC(format3 ? EVP_sha256() : EVP_sha1(),
              macKey.bytes.empty() ? &noKey : reinterpret_cast<const unsigned char*>(macKey.bytes.data()),
              static_cast<int>(macKey.bytes.size()), reinterpret_cast<const unsigned char*>(macData.bytes.data()),
              macData.bytes.size(), mac, &macLength))
        throw SysError(formatOpenSslNoDetails("HMAC"));
    // The file's MAC must also have the right length: 20 bytes for format 2, 32 for format 3. With
    // encryption, a wrong passphrase and a damaged file look the same here, hence the wording.
    if (std::string_view(reinterpret_cast<const char*>(mac), macLength) != *fileMac)
        throwKeyError(encrypted ? L"Wrong passphrase (or corrupted key)" : L"Validation failed: corrupted key");

    MemoryStreamIn pub(publicBlob);
    MemoryStreamIn priv(privateBlob.bytes);
    // Besides comparing the name, this moves pub past it to the first key field, where the build
    // functions start reading.
    if (extractSshString(pub) != algorithm)
        throwKeyError(L"Invalid public key stream (header)");

    // Each branch sets key or throws, so it is not null when the PEM is written.
    PkeyPtr key;
    if (algorithm == "ssh-rsa")
        key = buildRsaKey(pub, priv);
    else if (algorithm == "ssh-dss")
        key = buildDsaKey(pub, priv);
    else if (algorithm == "ecdsa-sha2-nistp256" || algorithm == "ecdsa-sha2-nistp384" || algorithm == "ecdsa-sha2-nistp521")
        key = buildEcdsaKey(algorithm, pub, priv);
    else if (algorithm == "ssh-ed25519")
        key = buildEd25519Key(priv);
    else
        throwKeyError(L"Unsupported key algorithm: " + utfConvert<std::wstring>(algorithm));

    return writePrivateKeyPem(key.get());
}
}
