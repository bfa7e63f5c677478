/*
 * Reads and writes length-prefixed byte strings in memory buffers and converts bytes to and from
 * Base64. A reader moves forward through its buffer, and a shortfall in the bytes or an impossible
 * length ends in throwUnexpectedEos. Base64 decoding has no such failure: it skips or stops. Both
 * Base64 directions rest on one alphabet string, from which the reverse table is built at compile
 * time.
 */
#include "kiv/serialize.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"

#include <limits>

namespace
{
constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0 to 63 for the alphabet, 64 for '=', -1 for everything that decoding skips
constexpr auto base64Values = []
{
    struct Table
    {
        signed char v[256];
    } table{};
    for (auto& v : table.v)
        v = -1;
    // Stops at 64 so that the string's closing null is left out and byte 0 stays a skipped
    // character.
    for (int i = 0; i < 64; ++i)
        table.v[static_cast<unsigned char>(base64Alphabet[i])] = static_cast<signed char>(i);
    table.v[static_cast<unsigned char>('=')] = 64;
    return table;
}();
}

void kiv::throwUnexpectedEos()
{
    throw SysErrorUnexpectedEos(translate(L"File content is corrupted.") + L" (unexpected end of stream)");
}

void kiv::MemoryStreamIn::read(void* data, size_t length)
{
    // With 3 bytes left and 8 asked for, 3 are copied, the position moves to the end, and then it
    // throws.
    const size_t available = std::min(length, remaining());
    if (available > 0)
        std::memcpy(data, buffer_.data() + pos_, available);
    pos_ += available;
    if (available < length)
        throwUnexpectedEos();
}

void kiv::writeContainer(MemoryStreamOut& stream, std::string_view bytes)
{
    // A larger size would turn negative in the cast below, and readContainer would refuse it.
    KIV_CHECK_CONTRACT(bytes.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max()));
    writeNumber(stream, static_cast<int32_t>(bytes.size()));
    writeArray(stream, bytes.data(), bytes.size());
}

std::string kiv::readContainer(MemoryStreamIn& stream)
{
    const auto length = readNumber<int32_t>(stream);
    // Checked before sizing the result, so a corrupt length never causes a large allocation.
    if (length < 0 || static_cast<size_t>(length) > stream.remaining())
        throwUnexpectedEos();

    std::string bytes;
    // A length that the stream can satisfy may still exceed the free memory; callers then see the
    // same exception as for a corrupt length.
    try
    {
        bytes.resize(static_cast<size_t>(length));
    }
    catch (const std::bad_alloc&)
    {
        throwUnexpectedEos();
    }
    catch (const std::length_error&)
    {
        throwUnexpectedEos();
    }
    stream.read(bytes.data(), bytes.size());
    return bytes;
}

std::string kiv::encodeBase64(std::string_view bytes)
{
    std::string text;
    // Four digits for each group of three begun: 1 byte gives 4, 4 bytes give 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    auto digit = [](uint32_t group, int shift) { return base64Alphabet[(group >> shift) & 0x3f]; };
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3)
    {
        // Through unsigned char, since a negative char would set the higher bits. "abc" is
        // 0x616263, which splits into 24, 22, 9 and 35: "YWJj".
        const uint32_t group = static_cast<unsigned char>(bytes[i]) << 16 |
                               static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
        text += digit(group, 18);
        text += digit(group, 12);
        text += digit(group, 6);
        text += digit(group, 0);
    }
    if (bytes.size() - i == 1)
    {
        const uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        text += digit(group, 18);
        text += digit(group, 12);
        text += "==";
    }
    else if (bytes.size() - i == 2)
    {
        const uint32_t group = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
        text += digit(group, 18);
        text += digit(group, 12);
        text += digit(group, 6);
        text += '=';
    }
    return text;
}

std::string kiv::decodeBase64(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    size_t pos = 0;
    // The next character of the alphabet or '=' (value 64); -1 at the end of the text.
    auto next = [&]() -> int
    {
        while (pos < text.size())
            if (const int v = base64Values.v[static_cast<unsigned char>(text[pos++])]; v >= 0)
                return v;
        return -1;
    };

    for (;;)
    {
        const int c1 = next();
        if (c1 < 0 || c1 == 64)
            break;
        const int c2 = next();
        if (c2 < 0 || c2 == 64)
            break;
        // Each byte is added as soon as its 8 bits are known, so missing padding loses nothing.
        // "YWI" has the values 24, 22 and 8: 24 << 2 | 22 >> 4 is 97, 'a', and 6 << 4 | 8 >> 2 is
        // 98, 'b'.
        bytes += static_cast<char>(c1 << 2 | c2 >> 4);
        const int c3 = next();
        if (c3 < 0 || c3 == 64)
            break;
        bytes += static_cast<char>((c2 & 0xf) << 4 | c3 >> 2);
        const int c4 = next();
        if (c4 < 0 || c4 == 64)
            break;
        bytes += static_cast<char>((c3 & 0x3) << 6 | c4);
    }
    return bytes;
}

int64_t kiv::stringToInt64(std::string_view text) { return stringTo<int64_t>(text); }
