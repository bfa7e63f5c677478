#include "kiv/string_hash.h"

#include "kiv/string_tools.h"

#include <cstring>

namespace kiv
{
namespace
{
uint64_t loadLittleEndian(const char* bytes, size_t count)
{
    unsigned char word[8] = {};
    std::memcpy(word, bytes, count);
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | word[i];
    return value;
}
}

uint64_t hashString(std::string_view str)
{
    constexpr uint64_t prime = 0x100000001b3;
    uint64_t hash = 0xcbf29ce484222325;
    size_t pos = 0;
    for (; pos + 8 <= str.size(); pos += 8)
        hash = (hash ^ loadLittleEndian(str.data() + pos, 8)) * prime;
    if (pos < str.size())
        hash = (hash ^ loadLittleEndian(str.data() + pos, str.size() - pos)) * prime;
    return hash;
}

uint64_t hashStringAsciiNoCase(std::string_view str)
{
    uint64_t hash = 0xcbf29ce484222325;
    for (const char ch : str)
    {
        hash ^= static_cast<unsigned char>(asciiToLower(ch));
        hash *= 0x100000001b3;
    }
    return hash;
}

std::vector<PathString> splitString(std::string_view text, char separator, bool dropEmpty)
{
    std::vector<PathString> parts;
    split(text, separator, [&](std::string_view part) {
        if (!dropEmpty || !part.empty())
            parts.emplace_back(part);
    });
    return parts;
}
}
