/*
 * Checks BLAKE2b hashing and Argon2 key derivation against fixed expected digests, and the limits
 * on their parameters by the exceptions they raise. Results go through a hex conversion, so a
 * mismatch prints as readable text. The test of the variable-length hash has no fixed digest: it
 * builds its expectation with the Blake2b class, so it means something only while the BLAKE2b
 * tests pass.
 */
#include "kiv/argon2.h"
#include "kiv/sys_error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using kiv::Argon2Type;

namespace
{
std::string toHex(const void* data, size_t length)
{
    std::string hex;
    for (size_t i = 0; i < length; ++i)
    {
        char b[3];
        // The cast matters where char is signed: byte 0x80 would otherwise print as "ffffff80",
        // and the three-character buffer would keep "ff" of it.
        std::snprintf(b, sizeof(b), "%02x", static_cast<const unsigned char*>(data)[i]);
        hex += b;
    }
    return hex;
}

// With the default chunk all data goes into one update: pos becomes npos after the first round,
// which is not below any size, so the loop ends. Empty data makes no update call at all, and the
// last chunk may be short because substr clamps it.
std::string blake2bHex(const std::string& data, size_t digestLength, size_t chunk = std::string::npos)
{
    kiv::Blake2b h(digestLength);
    for (size_t pos = 0; pos < data.size(); pos += chunk)
        h.update(std::string_view(data).substr(pos, chunk));
    std::vector<unsigned char> digest(digestLength);
    h.final(digest.data());
    return toHex(digest.data(), digest.size());
}

std::string rfcArgon2(Argon2Type type, uint32_t memoryKiB = 32)
{
    unsigned char tag[32];
    kiv::deriveKeyArgon2(4, sizeof(tag), memoryKiB, 3, type, std::string(32, '\x01'), std::string(16, '\x02'),
                         std::string(8, '\x03'), std::string(12, '\x04'), tag);
    return toHex(tag, sizeof(tag));
}
}

TEST(Blake2b, MatchesReferenceDigests)
{
    // Two runs of 0 to 255 and one more byte make 513 bytes: four full blocks of 128 and a fifth
    // with a single byte.
    std::string counting;
    for (int i = 0; i < 512; ++i)
        counting += static_cast<char>(i & 0xff);
    counting += 'x';

    // The digest length enters the hash itself, so a short digest is no prefix of a long one:
    // "abc" gives ba... at 64 bytes but 6b at 1 byte.
    const struct { std::string data; size_t length; const char* hex; } cases[] = {
        {"", 64, "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419d25e1031afee585313896444934eb04b903a"
                 "685b1448b755d56f701afe9be2ce"},
        {"abc", 64, "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc95"
                    "18d38aa8dbf1925ab92386edd4009923"},
        {"abc", 1, "6b"},
        {counting, 32, "52fde97e5b78a95fde3d3f1c39b9cb798927e3568418aef1f5c596eea0b082f0"},
        // exactly one block, and one byte more: the last block is only compressed by final()
        {std::string(128, '\0'), 64, "865939e120e6805438478841afb739ae4250cf372653078a065cdcfffca4caf798e6d462b65d658f"
                                     "c165782640eded70963449ae1500fb0f24981d7727e22c41"},
        {std::string(129, '\0'), 48, "c285c96f9d765dad061a609a9a1e13e08b65c8d924430b0392478818a8c2de533c87f5aa4a581f"
                                     "a60701b4448e5399d4"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(blake2bHex(c.data, c.length), c.hex) << c.data.size() << " bytes";
        // the same digest however the input is split
        for (size_t chunk : {1, 7, 128})
            EXPECT_EQ(blake2bHex(c.data, c.length, chunk), c.hex) << c.data.size() << " bytes in chunks of " << chunk;
    }
}

TEST(Blake2b, DigestLengthOutsideOneToSixtyFourIsAContractViolation)
{
    EXPECT_THROW(kiv::Blake2b(0), std::logic_error);
    EXPECT_THROW(kiv::Blake2b(65), std::logic_error);
}

TEST(Argon2, MatchesTestVectorsOfRfc9106)
{
    EXPECT_EQ(rfcArgon2(Argon2Type::argon2d), "512b391b6f1162975371d30919734294f868e3be3984f3c1a13a4db9fabe4acb");
    EXPECT_EQ(rfcArgon2(Argon2Type::argon2i), "c814d9d1dc7f37aa13f0d77f2494bda1c8de6b016dd388d29952a4c4672b6ce8");
    EXPECT_EQ(rfcArgon2(Argon2Type::argon2id), "0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659");
}

TEST(Argon2, MemoryIsRoundedDownToAMultipleOfFourBlocksPerLane)
{
    // Four lanes of four blocks make a unit of 16: 33 / 16 = 2 units = 32 blocks, 47 still gives
    // 32, and 48 is 3 full units.
    EXPECT_EQ(kiv::argon2BlockCount(33, 4), 32u);
    EXPECT_EQ(kiv::argon2BlockCount(47, 4), 32u);
    EXPECT_EQ(kiv::argon2BlockCount(48, 4), 48u);
    EXPECT_EQ(kiv::argon2BlockCount(8, 1), 8u);
    EXPECT_EQ(rfcArgon2(Argon2Type::argon2id, 33).size(), 64u); // a memory that is no multiple still derives
}

TEST(Argon2, VariableLengthHashFollowsTheRfcConstruction)
{
    // H'(80) of A = first half of V1 followed by BLAKE2b-48 of V1, V1 = BLAKE2b-64(LE32(80) || A)
    std::string input = std::string("\x50\0\0\0", 4) + "input";
    unsigned char v1[64];
    kiv::Blake2b h(64);
    h.update(input);
    h.final(v1);
    unsigned char v2[48];
    kiv::Blake2b h2(48);
    h2.update(v1, sizeof(v1));
    h2.final(v2);

    unsigned char out[80];
    // The length prefix is already part of input (0x50 is 80, lowest byte first), so
    // argon2HashLong is expected to hash what it gets without adding one. The output is 32 bytes
    // of V1 and then the 48 of V2.
    kiv::argon2HashLong(out, sizeof(out), input.data(), input.size());
    EXPECT_EQ(toHex(out, 32), toHex(v1, 32));
    EXPECT_EQ(toHex(out + 32, 48), toHex(v2, 48));
}

TEST(Argon2, ParametersOutOfRangeFailBeforeAnyAllocation)
{
    unsigned char tag[32];
    // Columns are lanes, tag length in bytes, memory in KiB, passes and type. A row breaks one
    // limit and keeps the others: 4 lanes need 4 * 8 = 32 KiB, so 31 is one too few.
    const struct { uint32_t p, t, m, passes; Argon2Type type; } cases[] = {
        {0, 32, 32, 3, Argon2Type::argon2id},                            // no lane
        {4, 32, 31, 3, Argon2Type::argon2id},                            // below 8 KiB per lane
        {1, 32, 0xffffffff, 3, Argon2Type::argon2id},                    // 4 TiB from a hostile key file
        {1, 32, kiv::argon2MaxMemoryKiB + 1, 3, Argon2Type::argon2id},   // just above the limit
        {1, 32, 8, 0, Argon2Type::argon2id},                             // no pass
        {1, 3, 8, 1, Argon2Type::argon2id},                              // tag too short
        {1, 32, 8, 1, static_cast<Argon2Type>(3)},                       // unknown type
    };
    for (const auto& c : cases)
    {
        try
        {
            kiv::deriveKeyArgon2(c.p, c.t, c.m, c.passes, c.type, "pw", "saltsalt", "", "", tag);
            ADD_FAILURE() << "no error for p=" << c.p << " m=" << c.m;
        }
        catch (const kiv::SysError& e)
        {
            // The message is checked as well as the type, so an error raised for some other reason
            // does not pass for a parameter error.
            EXPECT_NE(e.toString().find(L"Argon2"), std::wstring::npos);
        }
    }
}
