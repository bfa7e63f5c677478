#include "kiv/argon2.h"

#include "kiv/file_error.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint64_t blake2bIv[8] = {
    0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
    0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179,
};

constexpr uint8_t blake2bSigma[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4}, {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13}, {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11}, {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5}, {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
};

inline uint64_t rotr64(uint64_t x, unsigned n) { return (x >> n) | (x << (64 - n)); }

// The supported processors are little-endian; memcpy keeps the loads free of alignment assumptions.
inline uint64_t load64(const void* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof(v)); }

void wipe(void* p, size_t n) { ::explicit_bzero(p, n); }

constexpr size_t blockWords = 128; // 1024-byte Argon2 block
struct Block
{
    uint64_t v[blockWords];
};

// Argon2's BLAKE2b round function with the added multiplication of RFC 9106 section 3.6.
inline uint64_t fBlaMka(uint64_t x, uint64_t y)
{
    return x + y + 2 * (x & 0xffffffff) * (y & 0xffffffff);
}

inline void gb(uint64_t& a, uint64_t& b, uint64_t& c, uint64_t& d)
{
    a = fBlaMka(a, b);
    d = rotr64(d ^ a, 32);
    c = fBlaMka(c, d);
    b = rotr64(b ^ c, 24);
    a = fBlaMka(a, b);
    d = rotr64(d ^ a, 16);
    c = fBlaMka(c, d);
    b = rotr64(b ^ c, 63);
}

inline void permute(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3, uint64_t& v4, uint64_t& v5, uint64_t& v6,
                    uint64_t& v7, uint64_t& v8, uint64_t& v9, uint64_t& v10, uint64_t& v11, uint64_t& v12,
                    uint64_t& v13, uint64_t& v14, uint64_t& v15)
{
    gb(v0, v4, v8, v12);
    gb(v1, v5, v9, v13);
    gb(v2, v6, v10, v14);
    gb(v3, v7, v11, v15);
    gb(v0, v5, v10, v15);
    gb(v1, v6, v11, v12);
    gb(v2, v7, v8, v13);
    gb(v3, v4, v9, v14);
}

// next := next XOR G(x, y); with a zero-filled next this is plain G.
void compressInto(Block& next, const Block& x, const Block& y, Block& scratch)
{
    Block& r = scratch;
    for (size_t i = 0; i < blockWords; ++i)
        r.v[i] = x.v[i] ^ y.v[i];
    uint64_t z[blockWords];
    std::memcpy(z, r.v, sizeof(z));

    for (size_t row = 0; row < 8; ++row)
    {
        uint64_t* q = z + 16 * row;
        permute(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8], q[9], q[10], q[11], q[12], q[13], q[14],
                q[15]);
    }
    for (size_t col = 0; col < 8; ++col)
    {
        uint64_t* q = z + 2 * col;
        permute(q[0], q[1], q[16], q[17], q[32], q[33], q[48], q[49], q[64], q[65], q[80], q[81], q[96], q[97],
                q[112], q[113]);
    }
    for (size_t i = 0; i < blockWords; ++i)
        next.v[i] ^= z[i] ^ r.v[i];
    wipe(z, sizeof(z));
}

[[noreturn]] void throwParameterError(const std::wstring& what)
{
    throw kiv::SysError(L"Argon2: unsupported parameter: " + what + L" [deriveKeyArgon2]");
}

class BlockMemory
{
public:
    explicit BlockMemory(size_t count) : blocks_(new Block[count]()), count_(count) {}
    ~BlockMemory() { wipe(blocks_.get(), count_ * sizeof(Block)); }
    Block& operator[](size_t i) { return blocks_[i]; }

private:
    std::unique_ptr<Block[]> blocks_;
    size_t count_;
};

struct WipedBlocks
{
    Block address{}, input{}, zero{}, scratch{};
    ~WipedBlocks() { wipe(this, sizeof(*this)); }
};
}

kiv::Blake2b::Blake2b(size_t digestLength) : digestLength_(digestLength)
{
    KIV_CHECK_CONTRACT(0 < digestLength && digestLength <= maxDigestLength);
    std::copy(std::begin(blake2bIv), std::end(blake2bIv), h_);
    // parameter block: digest length, key length 0, fan-out 1, depth 1; the rest zero
    h_[0] ^= 0x01010000 ^ static_cast<uint64_t>(digestLength);
}

kiv::Blake2b::~Blake2b() { wipe(this, sizeof(*this)); }

void kiv::Blake2b::compress(const uint8_t* block, bool last)
{
    uint64_t m[16];
    for (size_t i = 0; i < 16; ++i)
        m[i] = load64(block + 8 * i);
    uint64_t v[16];
    std::copy(h_, h_ + 8, v);
    std::copy(std::begin(blake2bIv), std::end(blake2bIv), v + 8);
    v[12] ^= counter_[0];
    v[13] ^= counter_[1];
    if (last)
        v[14] = ~v[14];

    auto g = [&](int a, int b, int c, int d, uint64_t x, uint64_t y)
    {
        v[a] = v[a] + v[b] + x;
        v[d] = rotr64(v[d] ^ v[a], 32);
        v[c] = v[c] + v[d];
        v[b] = rotr64(v[b] ^ v[c], 24);
        v[a] = v[a] + v[b] + y;
        v[d] = rotr64(v[d] ^ v[a], 16);
        v[c] = v[c] + v[d];
        v[b] = rotr64(v[b] ^ v[c], 63);
    };
    for (const auto& s : blake2bSigma)
    {
        g(0, 4, 8, 12, m[s[0]], m[s[1]]);
        g(1, 5, 9, 13, m[s[2]], m[s[3]]);
        g(2, 6, 10, 14, m[s[4]], m[s[5]]);
        g(3, 7, 11, 15, m[s[6]], m[s[7]]);
        g(0, 5, 10, 15, m[s[8]], m[s[9]]);
        g(1, 6, 11, 12, m[s[10]], m[s[11]]);
        g(2, 7, 8, 13, m[s[12]], m[s[13]]);
        g(3, 4, 9, 14, m[s[14]], m[s[15]]);
    }
    for (size_t i = 0; i < 8; ++i)
        h_[i] ^= v[i] ^ v[i + 8];
    wipe(m, sizeof(m));
    wipe(v, sizeof(v));
}

void kiv::Blake2b::update(const void* data, size_t length)
{
    auto in = static_cast<const uint8_t*>(data);
    auto addToCounter = [this](uint64_t n)
    {
        counter_[0] += n;
        if (counter_[0] < n)
            ++counter_[1];
    };
    while (length > 0)
    {
        // The last block must go through final(), so a full buffer is compressed only once more
        // input arrives.
        if (buffered_ == sizeof(buffer_))
        {
            addToCounter(sizeof(buffer_));
            compress(buffer_, false);
            buffered_ = 0;
        }
        const size_t chunk = std::min(length, sizeof(buffer_) - buffered_);
        std::memcpy(buffer_ + buffered_, in, chunk);
        buffered_ += chunk;
        in += chunk;
        length -= chunk;
    }
}

void kiv::Blake2b::final(void* digest)
{
    counter_[0] += buffered_;
    if (counter_[0] < buffered_)
        ++counter_[1];
    std::memset(buffer_ + buffered_, 0, sizeof(buffer_) - buffered_);
    compress(buffer_, true);
    uint8_t out[64];
    std::memcpy(out, h_, sizeof(out));
    std::memcpy(digest, out, digestLength_);
    wipe(out, sizeof(out));
}

void kiv::argon2HashLong(void* output, size_t outputLength, const void* input, size_t inputLength)
{
    auto out = static_cast<uint8_t*>(output);
    if (outputLength <= Blake2b::maxDigestLength)
    {
        Blake2b h(outputLength);
        h.update(input, inputLength);
        h.final(out);
        return;
    }
    uint8_t v[Blake2b::maxDigestLength];
    {
        Blake2b h(Blake2b::maxDigestLength);
        h.update(input, inputLength);
        h.final(v);
    }
    size_t remaining = outputLength;
    while (remaining > Blake2b::maxDigestLength)
    {
        std::memcpy(out, v, 32);
        out += 32;
        remaining -= 32;
        Blake2b h(remaining > Blake2b::maxDigestLength ? Blake2b::maxDigestLength : remaining);
        h.update(v, sizeof(v));
        h.final(v);
    }
    std::memcpy(out, v, remaining);
    wipe(v, sizeof(v));
}

uint32_t kiv::argon2BlockCount(uint32_t memoryKiB, uint32_t parallelism)
{
    return 4 * parallelism * (memoryKiB / (4 * parallelism));
}

void kiv::deriveKeyArgon2(uint32_t parallelism, uint32_t tagLength, uint32_t memoryKiB, uint32_t passes,
                          Argon2Type type, std::string_view password, std::string_view salt, std::string_view secret,
                          std::string_view associatedData, void* output)
{
    const uint32_t y = static_cast<uint32_t>(type);
    if (y > 2)
        throwParameterError(L"type " + std::to_wstring(y));
    if (parallelism == 0 || parallelism > 0xffffff)
        throwParameterError(L"parallelism " + std::to_wstring(parallelism));
    if (tagLength < 4)
        throwParameterError(L"tag length " + std::to_wstring(tagLength));
    if (passes == 0)
        throwParameterError(L"passes " + std::to_wstring(passes));
    if (memoryKiB < 8ull * parallelism || memoryKiB > argon2MaxMemoryKiB)
        throwParameterError(L"memory " + std::to_wstring(memoryKiB) + L" KiB");
    for (std::string_view s : {password, salt, secret, associatedData})
        if (s.size() > 0xffffffff)
            throwParameterError(L"input length");

    const uint32_t laneLength = argon2BlockCount(memoryKiB, parallelism) / parallelism;
    const uint32_t segmentLength = laneLength / 4;
    const uint32_t blockCount = laneLength * parallelism;

    // H0, followed by room for the two 32-bit numbers that make each lane's first blocks
    uint8_t h0[4 + 64 + 8];
    {
        Blake2b h(64);
        auto le32 = [&h](uint32_t v)
        {
            uint8_t b[4];
            store32(b, v);
            h.update(b, 4);
        };
        le32(parallelism);
        le32(tagLength);
        le32(memoryKiB);
        le32(passes);
        le32(0x13);
        le32(y);
        for (std::string_view s : {password, salt, secret, associatedData})
        {
            le32(static_cast<uint32_t>(s.size()));
            h.update(s);
        }
        h.final(h0 + 4);
    }
    store32(h0, sizeof(Block));

    BlockMemory memory(blockCount);
    WipedBlocks work;
    for (uint32_t lane = 0; lane < parallelism; ++lane)
        for (uint32_t j = 0; j < 2; ++j)
        {
            store32(h0 + 68, j);
            store32(h0 + 72, lane);
            uint8_t bytes[sizeof(Block)];
            argon2HashLong(bytes, sizeof(bytes), h0, sizeof(h0));
            std::memcpy(memory[lane * laneLength + j].v, bytes, sizeof(bytes));
            wipe(bytes, sizeof(bytes));
        }
    wipe(h0, sizeof(h0));

    for (uint32_t pass = 0; pass < passes; ++pass)
        for (uint32_t slice = 0; slice < 4; ++slice)
            for (uint32_t lane = 0; lane < parallelism; ++lane)
            {
                const bool dataIndependent =
                    type == Argon2Type::argon2i || (type == Argon2Type::argon2id && pass == 0 && slice < 2);
                if (dataIndependent)
                {
                    work.input = Block{};
                    work.input.v[0] = pass;
                    work.input.v[1] = lane;
                    work.input.v[2] = slice;
                    work.input.v[3] = blockCount;
                    work.input.v[4] = passes;
                    work.input.v[5] = y;
                }
                auto nextAddresses = [&]
                {
                    ++work.input.v[6];
                    Block tmp{};
                    compressInto(tmp, work.zero, work.input, work.scratch);
                    work.address = Block{};
                    compressInto(work.address, work.zero, tmp, work.scratch);
                    wipe(&tmp, sizeof(tmp));
                };

                uint32_t startIndex = 0;
                if (pass == 0 && slice == 0)
                {
                    startIndex = 2;
                    if (dataIndependent)
                        nextAddresses();
                }

                for (uint32_t index = startIndex; index < segmentLength; ++index)
                {
                    const uint32_t column = slice * segmentLength + index;
                    const size_t current = size_t{lane} * laneLength + column;
                    const size_t previous = column == 0 ? current + laneLength - 1 : current - 1;

                    uint64_t pseudoRandom;
                    if (dataIndependent)
                    {
                        if (index % blockWords == 0)
                            nextAddresses();
                        pseudoRandom = work.address.v[index % blockWords];
                    }
                    else
                        pseudoRandom = memory[previous].v[0];

                    uint32_t refLane = static_cast<uint32_t>((pseudoRandom >> 32) % parallelism);
                    if (pass == 0 && slice == 0)
                        refLane = lane;
                    const bool sameLane = refLane == lane;

                    uint64_t areaSize;
                    if (pass == 0)
                    {
                        if (slice == 0)
                            areaSize = index - 1;
                        else if (sameLane)
                            areaSize = uint64_t{slice} * segmentLength + index - 1;
                        else
                            areaSize = uint64_t{slice} * segmentLength - (index == 0 ? 1 : 0);
                    }
                    else if (sameLane)
                        areaSize = laneLength - segmentLength + index - 1;
                    else
                        areaSize = laneLength - segmentLength - (index == 0 ? 1 : 0);

                    uint64_t x = pseudoRandom & 0xffffffff;
                    x = (x * x) >> 32;
                    const uint64_t relative = areaSize - 1 - ((areaSize * x) >> 32);
                    const uint64_t start = pass == 0 || slice == 3 ? 0 : uint64_t{slice + 1} * segmentLength;
                    const uint32_t refColumn = static_cast<uint32_t>((start + relative) % laneLength);

                    compressInto(memory[current], memory[previous], memory[size_t{refLane} * laneLength + refColumn],
                                 work.scratch);
                }
            }

    Block& final = work.address;
    final = memory[laneLength - 1];
    for (uint32_t lane = 1; lane < parallelism; ++lane)
        for (size_t i = 0; i < blockWords; ++i)
            final.v[i] ^= memory[size_t{lane} * laneLength + laneLength - 1].v[i];

    std::vector<uint8_t> input(4 + sizeof(Block));
    store32(input.data(), tagLength);
    std::memcpy(input.data() + 4, final.v, sizeof(Block));
    argon2HashLong(output, tagLength, input.data(), input.size());
    wipe(input.data(), input.size());
}
