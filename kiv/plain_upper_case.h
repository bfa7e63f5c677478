// The upper-case key of getUpperCase one code point at a time, for callers that fold a text in its own
// encoding (UTF-32) without a conversion or an allocation. A text is plain when it already is in normal
// form C by the quick test of every code point: none may compose with the code point before it, the
// combining marks after each starter come in canonical order, and none is a surrogate or non-character
// (which the key's cleaning would replace). Mapping each code point of a plain text to its upper case
// gives exactly the key; any other text takes the general path (getUpperCase).
//
//   isPlainText(U"\u00E9t\u00E9 \u0391\u03B8\u03AE\u03BD\u03B1 \u5317\u4EAC")   => true
//   isPlainText(U"e\u0301")   => false  (the accent composes with the e)
//   getPlainUpperCase(U'\u00E9') => U'\u00C9';  getPlainUpperCase(U'\u00DF') => U'\u00DF' (one-to-one)
#pragma once

#include "kiv/utf.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

namespace kiv
{
namespace impl
{
// Per code point: its upper case in the low 21 bits and its combining class above them, or NOT_PLAIN.
// Built from ICU's properties in blocks of 256 code points, each on its first use: texts use a few
// scripts, so a process builds a few kilobytes of it.
using PlainCaseEntry = uint32_t;
inline constexpr PlainCaseEntry NOT_PLAIN = 0xFFFFFFFF;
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

template <class Char>
    requires(sizeof(Char) == 4)
bool isPlainText(std::basic_string_view<Char> text)
{
    uint32_t lastClass = 0;
    for (const Char ch : text)
    {
        if (static_cast<CodePoint>(ch) < 0x80) // a starter of its own, without a table look-up
        {
            lastClass = 0;
            continue;
        }
        const impl::PlainCaseEntry entry = impl::getPlainCaseEntry(static_cast<CodePoint>(ch));
        const uint32_t combiningClass = entry >> impl::PLAIN_CLASS_SHIFT;
        if (entry == impl::NOT_PLAIN || (combiningClass != 0 && combiningClass < lastClass))
            return false;
        lastClass = combiningClass;
    }
    return true;
}

// The simple (one-to-one) upper case of a code point of a plain text.
inline CodePoint getPlainUpperCase(CodePoint cp)
{
    return impl::getPlainCaseEntry(cp) & ((CodePoint{1} << impl::PLAIN_CLASS_SHIFT) - 1);
}
}
