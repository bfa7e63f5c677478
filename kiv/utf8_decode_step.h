// One step of UTF-8 decoding, inline for the loops that decode whole texts: the code point at `it`,
// which moves past the bytes it took; a malformed sequence gives U+FFFD as Utf8Decoder::getNext
// describes. Utf8Decoder and appendUtf8AsWide both decode with it, so the two never differ.
#pragma once

#include "kiv/utf.h"

namespace kiv::impl
{
// it != end.
inline CodePoint decodeUtf8Step(const unsigned char*& it, const unsigned char* end)
{
    const unsigned char lead = *it++;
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
        if (it == end || (*it & 0xC0) != 0x80)
            return REPLACEMENT_CHAR;
        cp = (cp << 6) | (*it++ & 0x3F);
    }

    if (cp < minValue || isSurrogate(cp) || cp > MAX_CODE_POINT)
        return REPLACEMENT_CHAR;
    return cp;
}
}
