#include "kiv/serialize.h"

#include "kiv/allocation.h"

#include <gtest/gtest.h>

#include <string>

using kiv::MemoryStreamIn;
using kiv::MemoryStreamOut;

namespace
{
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

template <class Function>
bool failsWithEndOfStream(Function f)
{
    try
    {
        f();
        return false;
    }
    catch (const kiv::SysErrorUnexpectedEos& e)
    {
        return e.toString() == L"File content is corrupted. (unexpected end of stream)";
    }
}
}

TEST(Serialize, NumbersAreLittleEndianInTheWidthOfTheirType)
{
    MemoryStreamOut out;
    kiv::writeNumber<int32_t>(out, 11);
    kiv::writeNumber<uint64_t>(out, 0x0102030405060708);
    kiv::writeNumber<bool>(out, true);
    kiv::writeNumber<int8_t>(out, -2);
    kiv::writeNumber<int32_t>(out, -1);
    kiv::writeContainer(out, "abc");
    kiv::writeContainer(out, "");
    EXPECT_EQ(out.ref(), bytes({0x0b, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 1, 0xfe, 0xff, 0xff, 0xff, 0xff, 3, 0, 0, 0,
                                'a', 'b', 'c', 0, 0, 0, 0}));

    MemoryStreamIn in(out.ref());
    EXPECT_EQ(kiv::readNumber<int32_t>(in), 11);
    EXPECT_EQ(kiv::readNumber<uint64_t>(in), 0x0102030405060708u);
    EXPECT_EQ(kiv::readNumber<bool>(in), true);
    EXPECT_EQ(kiv::readNumber<int8_t>(in), -2);
    EXPECT_EQ(kiv::readNumber<int32_t>(in), -1);
    EXPECT_EQ(kiv::readContainer(in), "abc");
    const size_t beforeEmpty = in.position();
    EXPECT_EQ(kiv::readContainer(in), "");
    EXPECT_EQ(in.position(), beforeEmpty + 4);
    EXPECT_EQ(in.remaining(), 0u);
}

// A corrupt file may hold any byte where a bool was written; copied into a bool as it lies, it would be
// a value no bool may hold (undefined behaviour, reported by the sanitizer build).
TEST(Serialize, BoolByteOtherThanZeroOrOneReadsAsTrue)
{
    const std::string data = bytes({0, 1, 2, 0x68, 0xff});
    MemoryStreamIn in(data);
    EXPECT_FALSE(kiv::readNumber<bool>(in));
    for (int i = 0; i < 4; ++i)
    {
        const bool value = kiv::readNumber<bool>(in);
        EXPECT_EQ(static_cast<int>(value), 1) << i;
    }
    EXPECT_TRUE(failsWithEndOfStream([&] { kiv::readNumber<bool>(in); }));
}

TEST(Serialize, ShortReadConsumesWhatWasThereAndFails)
{
    const std::string data = bytes({1, 2, 3, 4, 5});
    MemoryStreamIn in(data);
    EXPECT_TRUE(failsWithEndOfStream([&] { kiv::readNumber<uint64_t>(in); }));
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(in.position(), 5u);
}

TEST(Serialize, CorruptContainerLengthFailsWithoutAllocating)
{
    const std::string cases[] = {
        bytes({0xff, 0xff, 0xff, 0xff}),                // -1
        bytes({0x00, 0x00, 0x00, 0x80}),                // most negative
        bytes({0xff, 0xff, 0xff, 0x7f, 'a', 'b'}),      // 2 GiB promised, two bytes there
        bytes({0x03, 0x00, 0x00, 0x00, 'a', 'b'}),      // one byte short
        bytes({0x03, 0x00}),                            // the length itself is cut
    };
    for (const std::string& data : cases)
    {
        MemoryStreamIn in(data);
        const uint64_t allocationsBefore = kiv::impl::threadAllocationCount();
        EXPECT_TRUE(failsWithEndOfStream([&] { kiv::readContainer(in); })) << data.size();
        // the exception object itself is all that may be allocated: no buffer of the claimed size
        EXPECT_LE(kiv::impl::threadAllocationCount() - allocationsBefore, 4u) << data.size();
    }
}

TEST(Base64, EncodingPadsTheLastGroup)
{
    const struct { std::string bytes, text; } cases[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="},
        {bytes({0xfb, 0xff, 0xbf}), "+/+/"}, {bytes({0, 0, 0}), "AAAA"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(kiv::encodeBase64(c.bytes), c.text);
        EXPECT_EQ(kiv::decodeBase64(c.text), c.bytes) << c.text;
    }
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    for (size_t n = 0; n < 6; ++n)
        EXPECT_EQ(kiv::decodeBase64(kiv::encodeBase64(all.substr(n))), all.substr(n));
}

TEST(Base64, DecodingIsLenient)
{
    const struct { std::string text, bytes; } cases[] = {
        {"YW\r\nJj", "abc"},           // line break inside
        {" Y W J j ", "abc"},          // blanks everywhere
        {"YQ", "a"},                   // padding missing: two characters give one byte
        {"YWI", "ab"},                 // three give two
        {"Y", ""},                     // a single leftover character gives nothing
        {"YQ==YWJj", "a"},             // nothing after the padding
        {"YWI=YWJj", "ab"},
        {"=YWJj", ""},
        {"Y=Jj", ""},                  // padding as the second character
        {"YW\xc3\xa9Jj", "abc"},       // bytes from 0x80 up are skipped
        {"YW*Jj!", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kiv::decodeBase64(c.text), c.bytes) << c.text;
}

TEST(Serialize, StringToInt64)
{
    const struct { const char* text; int64_t value; } cases[] = {
        {"  -42a", -42}, {"+7", 7}, {"-", 0}, {"+", 0}, {"a12", 0}, {"", 0}, {"\t\n9", 9},
        {"9223372036854775807", 9223372036854775807}, {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", INT64_MIN}, // wraps
    };
    for (const auto& c : cases)
        EXPECT_EQ(kiv::stringToInt64(c.text), c.value) << c.text;
}
