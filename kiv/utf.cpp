#include "kiv/utf.h"

namespace kiv
{
namespace
{
bool isContinuation(unsigned char ch) { return (ch & 0xC0) == 0x80; }
}

std::optional<CodePoint> Utf8Decoder::getNext()
{
    if (it_ == end_)
        return std::nullopt;

    const unsigned char lead = *it_++;
    if (lead < 0x80)
        return lead;

    int trailCount;
    CodePoint cp;
    CodePoint minValue;
    if (0xC0 <= lead && lead <= 0xDF)
    {
        trailCount = 1;
        cp = lead & 0x1F;
        minValue = 0x80;
    }
    else if (0xE0 <= lead && lead <= 0xEF)
    {
        trailCount = 2;
        cp = lead & 0x0F;
        minValue = 0x800;
    }
    else if (0xF0 <= lead && lead <= 0xF7)
    {
        trailCount = 3;
        cp = lead & 0x07;
        minValue = 0x10000;
    }
    else
        return REPLACEMENT_CHAR;

    // A missing continuation byte ends the malformed sequence: what was read so far is consumed, the byte
    // that broke the sequence is decoded on its own.
    for (int i = 0; i < trailCount; ++i)
    {
        if (it_ == end_ || !isContinuation(*it_))
            return REPLACEMENT_CHAR;
        cp = (cp << 6) | (*it_++ & 0x3F);
    }

    if (cp < minValue || isSurrogate(cp) || cp > MAX_CODE_POINT)
        return REPLACEMENT_CHAR;
    return cp;
}

std::optional<CodePoint> Utf16Decoder::getNext()
{
    if (it_ == end_)
        return std::nullopt;

    const CodePoint unit = *it_++;
    if (!isSurrogate(unit))
        return unit;

    if (unit <= 0xDBFF && it_ != end_ && 0xDC00 <= *it_ && *it_ <= 0xDFFF)
    {
        const CodePoint low = *it_++;
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    return REPLACEMENT_CHAR;
}

bool isValidUtf8(std::string_view str)
{
    Utf8Decoder decoder(str);
    while (const std::optional<CodePoint> cp = decoder.getNext())
        if (*cp == REPLACEMENT_CHAR)
            return false;
    return true;
}
}
