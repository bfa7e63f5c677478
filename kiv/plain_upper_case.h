// The upper-case key of getUpperCase one code point or one run of them at a time, for callers that fold a
// text in its own encoding (UTF-32) without a conversion or an allocation. A text is plain when it is in normal form C by
// a quick test of each code point against the one before it: the combining marks after each starter come
// in canonical order; a code point that may compose with what precedes it directly follows a starter
// that ends in a starter and does not compose with it; none is a surrogate or non-character (which the
// key's cleaning would replace). Mapping each code point of a plain text to its upper case gives exactly
// the key; any other text takes the general path (getUpperCase).
//
//   "\u00E9t\u00E9 \u0391\u03B8\u03AE\u03BD\u03B1 \u5317\u4EAC" => plain;  "e\u0301" => not (the accent composes with the e)
//   plainUpperCaseAt: U'\u00E9' => U'\u00C9', U'\u00DF' => U'\u00DF' (one-to-one), U'\u0301' after U'e' => NOT_PLAIN
#pragma once

#include "kiv/utf.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

namespace kiv
{
inline constexpr CodePoint NOT_PLAIN = 0xFFFFFFFF;

namespace impl
{
// Per code point: its upper case in the low 21 bits, its combining class in the 8 above them, and flags;
// NOT_PLAIN for what is never plain. Built from ICU's properties in blocks of 256 code points, each on its
// first use: texts use a few scripts, so a process touches a few pages of it.
using PlainCaseEntry = uint32_t;
inline constexpr int PLAIN_CLASS_SHIFT = 21;
inline constexpr PlainCaseEntry PLAIN_UPPER_MASK = (PlainCaseEntry{1} << PLAIN_CLASS_SHIFT) - 1;
inline constexpr PlainCaseEntry PLAIN_CLASS_MASK = PlainCaseEntry{0xFF} << PLAIN_CLASS_SHIFT;
inline constexpr PlainCaseEntry MAY_COMPOSE = PlainCaseEntry{1} << 29;     // with the code point before it
inline constexpr PlainCaseEntry ENDS_IN_STARTER = PlainCaseEntry{1} << 30; // a starter whose last code point of form D is one
inline constexpr PlainCaseEntry MAY_COMPOSE_FORWARD = PlainCaseEntry{1} << 31; // with a code point after it
// Set in NOT_PLAIN too: a code point without them is plain after whatever precedes it.
inline constexpr PlainCaseEntry DEPENDS_ON_PREVIOUS = PLAIN_CLASS_MASK | MAY_COMPOSE;
static_assert((NOT_PLAIN & DEPENDS_ON_PREVIOUS) == DEPENDS_ON_PREVIOUS);
inline constexpr size_t PLAIN_CASE_BLOCK_SIZE = 256;

// One look-up per code point, without a pointer to follow: the entries are stored inverted, so that the
// zeros of a block not built yet read as NOT_PLAIN, which sends a run to the look-up that builds. One
// entry more than there are code points: the one that code units beyond the last one read, never built.
// Each entry is whole by itself: threads that build the same block at once store the same values.
extern std::array<std::atomic<PlainCaseEntry>, MAX_CODE_POINT + 2> invertedPlainCaseEntries;
extern std::array<std::atomic<bool>, (MAX_CODE_POINT + 1) / PLAIN_CASE_BLOCK_SIZE> plainCaseBlocksBuilt;
void buildPlainCaseBlock(size_t blockIndex);

// Without a branch and without building: NOT_PLAIN also for a code point whose block is not built yet.
inline PlainCaseEntry peekPlainCaseEntry(CodePoint cp)
{
    return ~invertedPlainCaseEntries[std::min(cp, MAX_CODE_POINT + 1)].load(std::memory_order_relaxed);
}

inline PlainCaseEntry getPlainCaseEntry(CodePoint cp)
{
    if (cp > MAX_CODE_POINT)
        return NOT_PLAIN;
    if (!plainCaseBlocksBuilt[cp / PLAIN_CASE_BLOCK_SIZE].load(std::memory_order_acquire))
        buildPlainCaseBlock(cp / PLAIN_CASE_BLOCK_SIZE);
    return peekPlainCaseEntry(cp);
}

// For a combining mark or a code point that may compose: whether the code point before it (NOT_PLAIN at
// the start of the text) lets the text stay plain. Out of line: most code points need no such look.
bool staysPlainAfter(CodePoint previous, CodePoint cp, PlainCaseEntry entry);
}

// The simple (one-to-one) upper case of text[i], of a UTF-32 text that is plain up to it; NOT_PLAIN when
// the text is not plain with it, after which it needs the general path. Only a combining mark or a code
// point that may compose looks at the code point before it.
template <class Char>
    requires(sizeof(Char) == sizeof(CodePoint))
inline CodePoint plainUpperCaseAt(std::basic_string_view<Char> text, size_t i)
{
    const auto cp = static_cast<CodePoint>(text[i]);
    if (cp < 0x80)
        return 'a' <= cp && cp <= 'z' ? cp - 32 : cp;
    const impl::PlainCaseEntry entry = impl::getPlainCaseEntry(cp);
    if (!(entry & impl::DEPENDS_ON_PREVIOUS) || impl::staysPlainAfter(i == 0 ? NOT_PLAIN : static_cast<CodePoint>(text[i - 1]), cp, entry))
        return entry & impl::PLAIN_UPPER_MASK;
    return NOT_PLAIN;
}

// plainUpperCaseAt for text[first, first + count), of a text that is plain up to first, handed to
// store(i, upper case of text[i]): one table look-up per code point and no branch on it, for runs that
// mix scripts. False when the text is not plain there (store has been called for some or all of them).
template <class Char, class Store>
    requires(sizeof(Char) == sizeof(CodePoint))
inline bool plainUpperCaseRun(std::basic_string_view<Char> text, size_t first, size_t count, Store store)
{
    impl::PlainCaseEntry entries = 0;
    for (size_t i = first; i != first + count; ++i)
    {
        const impl::PlainCaseEntry entry = impl::peekPlainCaseEntry(static_cast<CodePoint>(text[i]));
        entries |= entry;
        store(i, entry & impl::PLAIN_UPPER_MASK);
    }
    if (!(entries & impl::DEPENDS_ON_PREVIOUS))
        return true;
    // A mark, a code point that may compose, or a block not built yet: each code point again, so that
    // those of a block that one of them builds are stored from it too.
    for (size_t i = first; i != first + count; ++i)
    {
        const auto cp = static_cast<CodePoint>(text[i]);
        const impl::PlainCaseEntry entry = impl::getPlainCaseEntry(cp);
        if ((entry & impl::DEPENDS_ON_PREVIOUS) && !impl::staysPlainAfter(i == 0 ? NOT_PLAIN : static_cast<CodePoint>(text[i - 1]), cp, entry))
            return false;
        store(i, entry & impl::PLAIN_UPPER_MASK);
    }
    return true;
}
}
