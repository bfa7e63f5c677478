// The upper-case key of getUpperCase one code point at a time, for callers that fold a text in its own
// encoding (UTF-32) without a conversion or an allocation. A text is plain when it is in normal form C by
// a quick test of each code point against the one before it: the combining marks after each starter come
// in canonical order; a code point that may compose with what precedes it directly follows a starter
// that ends in a starter and does not compose with it; none is a surrogate or non-character (which the
// key's cleaning would replace). Mapping each code point of a plain text to its upper case gives exactly
// the key; any other text takes the general path (getUpperCase).
//
//   "\u00E9t\u00E9 \u0391\u03B8\u03AE\u03BD\u03B1 \u5317\u4EAC" => plain;  "e\u0301" => not (the accent composes with the e)
//   PlainTextFolder: U'\u00E9' => U'\u00C9', U'\u00DF' => U'\u00DF' (one-to-one), then U'\u0301' => NOT_PLAIN
#pragma once

#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace kiv
{
inline constexpr CodePoint NOT_PLAIN = 0xFFFFFFFF;

namespace impl
{
// Per code point: its upper case in the low 21 bits, its combining class in the 8 above them, and flags;
// NOT_PLAIN for what is never plain. Built from ICU's properties in blocks of 256 code points, each on its
// first use: texts use a few scripts, so a process builds a few kilobytes of it.
using PlainCaseEntry = uint32_t;
inline constexpr int PLAIN_CLASS_SHIFT = 21;
inline constexpr PlainCaseEntry PLAIN_UPPER_MASK = (PlainCaseEntry{1} << PLAIN_CLASS_SHIFT) - 1;
inline constexpr PlainCaseEntry MAY_COMPOSE = PlainCaseEntry{1} << 29;     // with the code point before it
inline constexpr PlainCaseEntry ENDS_IN_STARTER = PlainCaseEntry{1} << 30; // a starter whose last code point of form D is one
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
            lastStarter_ = cp;
            return 'a' <= cp && cp <= 'z' ? cp - 32 : cp;
        }
        const impl::PlainCaseEntry entry = impl::getPlainCaseEntry(cp);
        const uint32_t combiningClass = (entry >> impl::PLAIN_CLASS_SHIFT) & 0xFF;
        if (entry == NOT_PLAIN || (combiningClass != 0 && combiningClass < lastClass_) ||
            ((entry & impl::MAY_COMPOSE) && (lastStarter_ == NO_STARTER || composeCanonically(lastStarter_, cp))))
            return NOT_PLAIN;
        lastClass_ = combiningClass;
        lastStarter_ = entry & impl::ENDS_IN_STARTER ? cp : NO_STARTER;
        return entry & impl::PLAIN_UPPER_MASK;
    }

    // The caller upper-cased ASCII itself; the last character it saw, before upper-casing.
    void skippedAscii(CodePoint last)
    {
        lastClass_ = 0;
        lastStarter_ = last;
    }

private:
    static constexpr CodePoint NO_STARTER = NOT_PLAIN;
    uint32_t lastClass_ = 0;
    CodePoint lastStarter_ = NO_STARTER; // the code point before, when one may compose with it
};
}
