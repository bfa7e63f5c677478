// OpenSSL's functions as this program calls them, each opening libcrypto (or libssl) at its first call
// (see kiv/lazy_library.h): a job without remote folders never maps OpenSSL. libcrypto starts as it
// opens, before any of its functions is handed out, without its clean-up at exit (setUpOpenSsl). The
// signatures are checked against OpenSSL's headers; hidden, so that no other library binds to them.
#include "kiv/openssl_wrap.h"

#include "kiv/extra_log.h"
#include "kiv/i18n.h"
#include "kiv/lazy_library.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/param_build.h>
#include <openssl/params.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

namespace
{
// Without its clean-up at exit: registered by the first use, it would run before the end of the
// session pools registered earlier (their sessions still talk TLS or SSH as they end), and it costs
// about 1 MB at exit. Configuration files stay unread, as with initOpenSsl. It resolves what it calls
// itself: the stub whose first call opens the library is still in its own first call (the one stub used,
// inside formatOpenSslError, is never the first OpenSSL call of a process).
void startLibcrypto();

// The object needs startLibcrypto's address and the function needs the object, hence the
// declaration above. constinit makes the pair constant data, so a stub called while other static
// objects are being built finds it ready.
constinit kiv::LazyLibrary libcrypto("libcrypto.so.3", startLibcrypto);
// setUpOpenSsl runs with libssl's lock held and takes libcrypto's lock if libcrypto is not open
// yet. The order is libssl, then libcrypto: were startLibcrypto to call into libssl, two threads
// could wait for each other.
constinit kiv::LazyLibrary libssl("libssl.so.3", kiv::setUpOpenSsl);

// Runs inside LazyLibrary::open() with the handle not yet published, so other threads' first
// libcrypto calls wait for it. If the initialisation fails, that is logged and the library still
// counts as open, so it is not repeated. A symbol that cannot be resolved throws instead: the
// handle stays null and the next call starts over.
void startLibcrypto()
{
    // resolve() enters open() a second time on this thread. There librarySettingUp == this returns
    // the handle before openLock_ is reached, a mutex this thread already holds and must not lock
    // again.
    const auto initCrypto = libcrypto.resolve<decltype(OPENSSL_init_crypto)>("OPENSSL_init_crypto");
    // OPENSSL_INIT_NO_ATEXIT has an effect only with the first initialisation, which many
    // libcrypto functions would otherwise start themselves with default options. So nothing else
    // in libcrypto may be called before this. 1 means success.
    if (initCrypto(OPENSSL_INIT_NO_ATEXIT | OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) == 1)
        return;
    // The code is copied out before the next line empties this thread's error queue; in the other
    // order it would be 0.
    const unsigned long errorCode = libcrypto.resolve<decltype(ERR_peek_last_error)>("ERR_peek_last_error")();
    // Leaves no stale error behind for the OpenSSL call that opened the library, whose caller may
    // look at the queue.
    libcrypto.resolve<decltype(ERR_clear_error)>("ERR_clear_error")();
    // Logged rather than thrown: open() then goes on to publish the handle.
    kiv::logExtraError(kiv::translate(L"Error during process initialization.") + L"\n\n" +
                       kiv::formatOpenSslError("OPENSSL_init_crypto", errorCode));
}
}

namespace kiv
{
// The resolved pointer is dropped; what counts is the side effect, that libcrypto is opened and
// startLibcrypto has run. Once it is open, this costs one symbol lookup. If libcrypto cannot be
// opened, SysError passes through, and as libssl's set-up it leaves libssl unopened as well.
void setUpOpenSsl() { libcrypto.resolve<decltype(OPENSSL_init_crypto)>("OPENSSL_init_crypto"); }
}

#pragma GCC visibility push(hidden)
// C linkage gives the stubs the names declared in OpenSSL's headers, so ordinary calls bind to
// them. Unlike the real functions, a stub throws kiv::SysError if its library or symbol is
// missing; the static pointer then stays uninitialised and the next call resolves again.
extern "C"
{
// By the time opts is forwarded, startLibcrypto has already initialised the library, so the choice
// about the clean-up at exit is no longer open to the caller.
int OPENSSL_init_crypto(uint64_t opts, const OPENSSL_INIT_SETTINGS* settings) { KIV_LAZY_CALL(libcrypto, OPENSSL_init_crypto, opts, settings); }
// The one stub here that resolves from libssl. Its first call runs setUpOpenSsl, so libcrypto is
// started without its exit handler before libssl's initialisation asks for libcrypto's own.
int OPENSSL_init_ssl(uint64_t opts, const OPENSSL_INIT_SETTINGS* settings) { KIV_LAZY_CALL(libssl, OPENSSL_init_ssl, opts, settings); }
void OPENSSL_cleanse(void* ptr, size_t len) { KIV_LAZY_CALL(libcrypto, OPENSSL_cleanse, ptr, len); }

void ERR_clear_error(void) { KIV_LAZY_CALL(libcrypto, ERR_clear_error); }
void ERR_error_string_n(unsigned long e, char* buf, size_t len) { KIV_LAZY_CALL(libcrypto, ERR_error_string_n, e, buf, len); }
unsigned long ERR_peek_last_error(void) { KIV_LAZY_CALL(libcrypto, ERR_peek_last_error); }

BIO* BIO_new(const BIO_METHOD* type) { KIV_LAZY_CALL(libcrypto, BIO_new, type); }
void BIO_free_all(BIO* a) { KIV_LAZY_CALL(libcrypto, BIO_free_all, a); }
// Header macros such as BIO_pending and BIO_get_mem_data expand to this function, so it can be
// needed where no caller spells its name.
long BIO_ctrl(BIO* bp, int cmd, long larg, void* parg) { KIV_LAZY_CALL(libcrypto, BIO_ctrl, bp, cmd, larg, parg); }
int BIO_read(BIO* b, void* data, int dlen) { KIV_LAZY_CALL(libcrypto, BIO_read, b, data, dlen); }
const BIO_METHOD* BIO_s_mem(void) { KIV_LAZY_CALL(libcrypto, BIO_s_mem); }

BN_CTX* BN_CTX_new(void) { KIV_LAZY_CALL(libcrypto, BN_CTX_new); }
void BN_CTX_free(BN_CTX* c) { KIV_LAZY_CALL(libcrypto, BN_CTX_free, c); }
BIGNUM* BN_new(void) { KIV_LAZY_CALL(libcrypto, BN_new); }
// Wipes the number before releasing it, which matters for parts of a private key.
void BN_clear_free(BIGNUM* a) { KIV_LAZY_CALL(libcrypto, BN_clear_free, a); }
// Reads big-endian bytes: 01 00 gives 256. With a null ret a new number is returned, which the
// caller has to free.
BIGNUM* BN_bin2bn(const unsigned char* s, int len, BIGNUM* ret) { KIV_LAZY_CALL(libcrypto, BN_bin2bn, s, len, ret); }
int BN_div(BIGNUM* dv, BIGNUM* rem, const BIGNUM* m, const BIGNUM* d, BN_CTX* ctx) { KIV_LAZY_CALL(libcrypto, BN_div, dv, rem, m, d, ctx); }
int BN_sub(BIGNUM* r, const BIGNUM* a, const BIGNUM* b) { KIV_LAZY_CALL(libcrypto, BN_sub, r, a, b); }
// A constant owned by the library: never to be freed or changed.
const BIGNUM* BN_value_one(void) { KIV_LAZY_CALL(libcrypto, BN_value_one); }

const EVP_MD* EVP_sha1(void) { KIV_LAZY_CALL(libcrypto, EVP_sha1); }
const EVP_MD* EVP_sha256(void) { KIV_LAZY_CALL(libcrypto, EVP_sha256); }
// md must have room for the digest, 20 bytes for SHA-1 and 32 for SHA-256.
int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size, const EVP_MD* type, ENGINE* impl)
{
    KIV_LAZY_CALL(libcrypto, EVP_Digest, data, count, md, size, type, impl);
}
unsigned char* HMAC(const EVP_MD* evp_md, const void* key, int key_len, const unsigned char* data, size_t data_len, unsigned char* md,
                    unsigned int* md_len)
{
    KIV_LAZY_CALL(libcrypto, HMAC, evp_md, key, key_len, data, data_len, md, md_len);
}
int RAND_bytes(unsigned char* buf, int num) { KIV_LAZY_CALL(libcrypto, RAND_bytes, buf, num); }

const EVP_CIPHER* EVP_aes_256_cbc(void) { KIV_LAZY_CALL(libcrypto, EVP_aes_256_cbc); }
const EVP_CIPHER* EVP_aes_256_gcm(void) { KIV_LAZY_CALL(libcrypto, EVP_aes_256_gcm); }
int EVP_CIPHER_get_iv_length(const EVP_CIPHER* cipher) { KIV_LAZY_CALL(libcrypto, EVP_CIPHER_get_iv_length, cipher); }
int EVP_CIPHER_get_key_length(const EVP_CIPHER* cipher) { KIV_LAZY_CALL(libcrypto, EVP_CIPHER_get_key_length, cipher); }
EVP_CIPHER_CTX* EVP_CIPHER_CTX_new(void) { KIV_LAZY_CALL(libcrypto, EVP_CIPHER_CTX_new); }
void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* c) { KIV_LAZY_CALL(libcrypto, EVP_CIPHER_CTX_free, c); }
// With GCM this carries the tag: fetched after EVP_EncryptFinal_ex, set before
// EVP_DecryptFinal_ex.
int EVP_CIPHER_CTX_ctrl(EVP_CIPHER_CTX* ctx, int type, int arg, void* ptr) { KIV_LAZY_CALL(libcrypto, EVP_CIPHER_CTX_ctrl, ctx, type, arg, ptr); }
int EVP_CIPHER_CTX_get_block_size(const EVP_CIPHER_CTX* ctx) { KIV_LAZY_CALL(libcrypto, EVP_CIPHER_CTX_get_block_size, ctx); }
// With pad 0 the total input must be a multiple of the block size, or the final call fails.
int EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX* c, int pad) { KIV_LAZY_CALL(libcrypto, EVP_CIPHER_CTX_set_padding, c, pad); }
int EVP_EncryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key, const unsigned char* iv)
{
    KIV_LAZY_CALL(libcrypto, EVP_EncryptInit_ex, ctx, cipher, impl, key, iv);
}
// Output can lag behind input: with CBC, 20 bytes in give 16 out and 4 are held back until
// EVP_EncryptFinal_ex, which pads them to a second block, 32 bytes in all.
int EVP_EncryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl)
{
    KIV_LAZY_CALL(libcrypto, EVP_EncryptUpdate, ctx, out, outl, in, inl);
}
int EVP_EncryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) { KIV_LAZY_CALL(libcrypto, EVP_EncryptFinal_ex, ctx, out, outl); }
int EVP_DecryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key, const unsigned char* iv)
{
    KIV_LAZY_CALL(libcrypto, EVP_DecryptInit_ex, ctx, cipher, impl, key, iv);
}
int EVP_DecryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl)
{
    KIV_LAZY_CALL(libcrypto, EVP_DecryptUpdate, ctx, out, outl, in, inl);
}
// With GCM the tag is checked only here, so what EVP_DecryptUpdate wrote is unverified until this
// succeeds.
int EVP_DecryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) { KIV_LAZY_CALL(libcrypto, EVP_DecryptFinal_ex, ctx, outm, outl); }

EVP_PKEY_CTX* EVP_PKEY_CTX_new_from_name(OSSL_LIB_CTX* libctx, const char* name, const char* propquery)
{
    KIV_LAZY_CALL(libcrypto, EVP_PKEY_CTX_new_from_name, libctx, name, propquery);
}
void EVP_PKEY_CTX_free(EVP_PKEY_CTX* ctx) { KIV_LAZY_CALL(libcrypto, EVP_PKEY_CTX_free, ctx); }
int EVP_PKEY_fromdata_init(EVP_PKEY_CTX* ctx) { KIV_LAZY_CALL(libcrypto, EVP_PKEY_fromdata_init, ctx); }
int EVP_PKEY_fromdata(EVP_PKEY_CTX* ctx, EVP_PKEY** ppkey, int selection, OSSL_PARAM param[])
{
    KIV_LAZY_CALL(libcrypto, EVP_PKEY_fromdata, ctx, ppkey, selection, param);
}
EVP_PKEY* EVP_PKEY_new_raw_private_key(int type, ENGINE* e, const unsigned char* priv, size_t len)
{
    KIV_LAZY_CALL(libcrypto, EVP_PKEY_new_raw_private_key, type, e, priv, len);
}
void EVP_PKEY_free(EVP_PKEY* pkey) { KIV_LAZY_CALL(libcrypto, EVP_PKEY_free, pkey); }
// A null enc writes the key unencrypted.
int PEM_write_bio_PrivateKey(BIO* out, const EVP_PKEY* x, const EVP_CIPHER* enc, const unsigned char* kstr, int klen, pem_password_cb* cb,
                             void* u)
{
    KIV_LAZY_CALL(libcrypto, PEM_write_bio_PrivateKey, out, x, enc, kstr, klen, cb, u);
}

OSSL_PARAM_BLD* OSSL_PARAM_BLD_new(void) { KIV_LAZY_CALL(libcrypto, OSSL_PARAM_BLD_new); }
void OSSL_PARAM_BLD_free(OSSL_PARAM_BLD* bld) { KIV_LAZY_CALL(libcrypto, OSSL_PARAM_BLD_free, bld); }
// The builder keeps a reference to bn, which must therefore live until OSSL_PARAM_BLD_to_param has
// run.
int OSSL_PARAM_BLD_push_BN(OSSL_PARAM_BLD* bld, const char* key, const BIGNUM* bn) { KIV_LAZY_CALL(libcrypto, OSSL_PARAM_BLD_push_BN, bld, key, bn); }
int OSSL_PARAM_BLD_push_octet_string(OSSL_PARAM_BLD* bld, const char* key, const void* buf, size_t bsize)
{
    KIV_LAZY_CALL(libcrypto, OSSL_PARAM_BLD_push_octet_string, bld, key, buf, bsize);
}
int OSSL_PARAM_BLD_push_utf8_string(OSSL_PARAM_BLD* bld, const char* key, const char* buf, size_t bsize)
{
    KIV_LAZY_CALL(libcrypto, OSSL_PARAM_BLD_push_utf8_string, bld, key, buf, bsize);
}
// The result is separate from the builder and is released with OSSL_PARAM_free.
OSSL_PARAM* OSSL_PARAM_BLD_to_param(OSSL_PARAM_BLD* bld) { KIV_LAZY_CALL(libcrypto, OSSL_PARAM_BLD_to_param, bld); }
void OSSL_PARAM_free(OSSL_PARAM* p) { KIV_LAZY_CALL(libcrypto, OSSL_PARAM_free, p); }
}
#pragma GCC visibility pop
