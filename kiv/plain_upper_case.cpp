/*
 * Fills the table of plain-case entries from ICU one block at a time and decides the cases in
 * which a code point's plainness hangs on the one before it. The inline look-ups build a block
 * when its flag is unset, then read its entries; staysPlainAfter uses the same look-up for the
 * previous code point, so it may build a block as well.
 */
#include "kiv/plain_upper_case.h"

#include "kiv/unicode_compare.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

namespace kiv
{
namespace impl
{
std::array<std::atomic<PlainCaseEntry>, MAX_CODE_POINT + 2> invertedPlainCaseEntries{};
std::array<std::atomic<bool>, (MAX_CODE_POINT + 1) / PLAIN_CASE_BLOCK_SIZE> plainCaseBlocksBuilt{};

void buildPlainCaseBlock(size_t blockIndex)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* const nfc = unorm2_getNFCInstance(&status);
    // Without the normaliser every starter is taken to compose with what follows: the pair is asked.
    const auto mayComposeForward = [&](UChar32 cp) { return U_FAILURE(status) || !unorm2_hasBoundaryAfter(nfc, cp); };
    const auto entryOf = [&](CodePoint cp) -> PlainCaseEntry
    {
        const auto icuCp = static_cast<UChar32>(cp);
        const auto quickCheck = static_cast<UNormalizationCheckResult>(u_getIntPropertyValue(icuCp, UCHAR_NFC_QUICK_CHECK));
        if (isSurrogate(cp) || isNonCharacter(cp) || quickCheck == UNORM_NO)
            return NOT_PLAIN;
        const PlainCaseEntry combiningClass = u_getCombiningClass(icuCp);
        const bool endsInStarter = quickCheck == UNORM_YES && combiningClass == 0 &&
                                   u_getIntPropertyValue(icuCp, UCHAR_TRAIL_CANONICAL_COMBINING_CLASS) == 0;
        // No entry made here equals NOT_PLAIN: an upper case is at most 0x10FFFF, so the low 21
        // bits are never all ones. U+0301, of class 230, carries 230 << 21 and MAY_COMPOSE.
        return static_cast<CodePoint>(u_toupper(icuCp)) | combiningClass << PLAIN_CLASS_SHIFT | (quickCheck == UNORM_MAYBE ? MAY_COMPOSE : 0) |
               (endsInStarter ? ENDS_IN_STARTER : 0) | (mayComposeForward(icuCp) ? MAY_COMPOSE_FORWARD : 0);
    };
    const size_t first = blockIndex * PLAIN_CASE_BLOCK_SIZE;
    for (size_t cp = first; cp != first + PLAIN_CASE_BLOCK_SIZE; ++cp)
        invertedPlainCaseEntries[cp].store(~entryOf(static_cast<CodePoint>(cp)), std::memory_order_relaxed);
    // Set last, with release: a thread that sees the flag through the acquire load also sees the
    // relaxed stores above.
    plainCaseBlocksBuilt[blockIndex].store(true, std::memory_order_release);
}

bool staysPlainAfter(CodePoint previous, CodePoint cp, PlainCaseEntry entry)
{
    if (entry == NOT_PLAIN)
        return false;
    // At the start of the text the entry 0 stands for class 0 without ENDS_IN_STARTER, so a mark
    // that may compose is refused there.
    const PlainCaseEntry previousEntry = previous == NOT_PLAIN ? 0 : getPlainCaseEntry(previous);
    const uint32_t previousClass = (previousEntry & PLAIN_CLASS_MASK) >> PLAIN_CLASS_SHIFT;
    const uint32_t combiningClass = (entry & PLAIN_CLASS_MASK) >> PLAIN_CLASS_SHIFT;
    // Canonical order: U+0323 (class 220) after U+0301 (class 230) is refused, while equal classes
    // pass.
    if (combiningClass != 0 && combiningClass < previousClass)
        return false;
    // Most starters before a mark that may compose compose with nothing: the table says so without a call.
    return !(entry & MAY_COMPOSE) ||
           ((previousEntry & ENDS_IN_STARTER) && (!(previousEntry & MAY_COMPOSE_FORWARD) || !composeCanonically(previous, cp)));
}
}
}
