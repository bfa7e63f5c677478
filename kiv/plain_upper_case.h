// The upper-case key of getUpperCase one code point at a time, for callers that fold a text in its own
// encoding (UTF-32) without a conversion or an allocation. A text is plain when it already is in normal
// form C by the quick test of every code point: none may compose with the code point before it, the
// combining marks after each starter come in canonical order, and none is a surrogate or non-character
// (which the key's cleaning would replace). Mapping each code point of a plain text to its upper case
// gives exactly the key; any other text takes the general path (getUpperCase).
//
//   "\u00E9t\u00E9 \u0391\u03B8\u03AE\u03BD\u03B1 \u5317\u4EAC" => plain;  "e\u0301" => not (the accent composes with the e)
//   PlainTextFolder: U'\u00E9' => U'\u00C9', U'\u00DF' => U'\u00DF' (one-to-one), then U'\u0301' => NOT_PLAIN
#pragma once

#include "kiv/utf.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace kiv
{
inline constexpr CodePoint NOT_PLAIN = 0xFFFFFFFF;

namespace impl
{
// Per code point: its upper case in the low 21 bits and its combining class above them, or NOT_PLAIN.
// Built from ICU's properties in blocks of 256 code points, each on its first use: texts use a few
// scripts, so a process builds a few kilobytes of it.
using PlainCaseEntry = uint32_t;
inline constexpr int PLAIN_CLASS_SHIFT = 21;
using PlainCaseBlock = std::array<PlainCaseEntry, 256>;
extern std::array<std::atomic<const PlainCaseBlock*>, (MAX_CODE_POINT + 1) / 256> plainCaseBlocks;
const PlainCaseBlock& buildPlainCaseBlock(size_t blockIndex);

inline PlainCaseEntry getPlainCaseEntry(CodePoint cp)
{
    if (cp > MAX_CODE_POINT)
        return NOT_PLAIN;
    const size_t blockIndex = cp >> 8;
    const PlainCaseBlock* block = plainCaseBlocks[blockIndex].load(std::memory_order_acquire);
    if (!block)
        block = &buildPlainCaseBlock(blockIndex);
    return (*block)[cp & 0xFF];
}
}

// Upper-cases a text one code point at a time while it stays plain: the caller feeds every code point in
// order, or tells of a stretch of ASCII it upper-cased itself.
class PlainTextFolder
{
public:
    // The simple (one-to-one) upper case of the text's next code point; NOT_PLAIN when the text is not
    // plain, after which the text needs the general path.
    CodePoint next(CodePoint cp)
    {
        if (cp < 0x80) // a starter of its own, without a table look-up
        {
            lastClass_ = 0;
            return 'a' <= cp && cp <= 'z' ? cp - 32 : cp;
        }
        const impl::PlainCaseEntry entry = impl::getPlainCaseEntry(cp);
        const uint32_t combiningClass = entry >> impl::PLAIN_CLASS_SHIFT;
        if (entry == NOT_PLAIN || (combiningClass != 0 && combiningClass < lastClass_))
            return NOT_PLAIN;
        lastClass_ = combiningClass;
        return entry & ((CodePoint{1} << impl::PLAIN_CLASS_SHIFT) - 1);
    }

    void skippedAscii() { lastClass_ = 0; }

private:
    uint32_t lastClass_ = 0;
};
}
