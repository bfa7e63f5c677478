/*
 * Decodes UTF-8 and UTF-16 one code point per call, with an empty optional at the end; the
 * validity test runs the UTF-8 decoder until the first U+FFFD.
 */
#include "kiv/utf.h"

#include "kiv/utf8_decode_step.h"

namespace kiv
{
std::optional<CodePoint> Utf8Decoder::getNext()
{
    if (it_ == end_)
        return std::nullopt;
    return impl::decodeUtf8Step(it_, end_);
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
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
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
