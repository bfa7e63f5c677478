// Argon2 key derivation (RFC 9106, version 0x13) over our own BLAKE2b (RFC 7693). The only caller is the
// PuTTY key conversion, which derives key, IV and MAC key of a format-3 key file from the passphrase.
// Parameters outside the supported range raise SysError before any memory is allocated; every buffer
// that holds secret-dependent data is wiped before it is released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kiv
{
// The type numbers of RFC 9106 (the value y that enters H0).
enum class Argon2Type : uint32_t
{
    argon2d = 0,
    argon2i = 1,
    argon2id = 2,
};

// Unkeyed BLAKE2b with a digest of 1 to 64 bytes (fan-out 1, depth 1).
class Blake2b
{
public:
    static constexpr size_t maxDigestLength = 64;

    explicit Blake2b(size_t digestLength); // 1 to 64, else std::logic_error
    ~Blake2b();
    Blake2b(const Blake2b&) = delete;
    Blake2b& operator=(const Blake2b&) = delete;

    void update(const void* data, size_t length);
    void update(std::string_view data) { update(data.data(), data.size()); }
    // Writes the digest (digestLength bytes); the object is spent afterwards.
    void final(void* digest);

private:
    void compress(const uint8_t* block, bool last);

    uint64_t h_[8];
    uint64_t counter_[2] = {}; // 128-bit count of the bytes hashed so far
    uint8_t buffer_[128];
    size_t buffered_ = 0;
    size_t digestLength_;
};

// The variable-length hash H' of RFC 9106 section 3.3. The input must already start with the output
// length as a 32-bit little-endian number, as H' prescribes.
void argon2HashLong(void* output, size_t outputLength, const void* input, size_t inputLength);

// Largest memory parameter accepted: a key file cannot make us allocate more than this.
inline constexpr uint32_t argon2MaxMemoryKiB = 1024 * 1024; // 1 GiB

// Largest memory times passes that a key file may ask for: about a minute of derivation at most
// (32 passes over 1 GiB, or 4096 over PuTTY's usual 8 MiB), where far beyond it would hang the caller.
inline constexpr uint64_t argon2MaxWorkKiB = uint64_t{32} * argon2MaxMemoryKiB;

// Number of 1 KiB blocks a derivation uses: 4 * p * floor(m / (4 * p)).
//   memory 33, parallelism 4 => 32
uint32_t argon2BlockCount(uint32_t memoryKiB, uint32_t parallelism);

// Writes the tag of tagLength bytes to output. Memory is rounded down to a multiple of 4 * parallelism
// KiB. Throws SysError for parallelism 0 or above 2^24 - 1, a tag shorter than 4 bytes, zero passes, or
// memory below 8 * parallelism KiB or above argon2MaxMemoryKiB.
void deriveKeyArgon2(uint32_t parallelism, uint32_t tagLength, uint32_t memoryKiB, uint32_t passes, Argon2Type type,
                     std::string_view password, std::string_view salt, std::string_view secret,
                     std::string_view associatedData, void* output);
}
