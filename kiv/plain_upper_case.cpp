#include "kiv/plain_upper_case.h"

#include "kiv/unicode_compare.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <memory>

namespace kiv
{
namespace impl
{
std::array<PlainCaseSlot, PLAIN_CASE_BLOCK_COUNT + 1> plainCaseBlocks{};

const PlainCaseBlock& buildPlainCaseBlock(size_t blockIndex)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* const nfc = unorm2_getNFCInstance(&status);
    // Without the normaliser every starter is taken to compose with what follows: the pair is asked.
    const auto mayComposeForward = [&](UChar32 cp) { return U_FAILURE(status) || !unorm2_hasBoundaryAfter(nfc, cp); };
    auto block = std::make_unique<PlainCaseBlock>();
    for (CodePoint offset = 0; offset < 256; ++offset)
    {
        const CodePoint cp = static_cast<CodePoint>(blockIndex << 8) + offset;
        const auto icuCp = static_cast<UChar32>(cp);
        const auto quickCheck = static_cast<UNormalizationCheckResult>(u_getIntPropertyValue(icuCp, UCHAR_NFC_QUICK_CHECK));
        if (isSurrogate(cp) || isNonCharacter(cp) || quickCheck == UNORM_NO)
        {
            (*block)[offset] = NOT_PLAIN;
            continue;
        }
        const PlainCaseEntry combiningClass = u_getCombiningClass(icuCp);
        const bool endsInStarter = quickCheck == UNORM_YES && combiningClass == 0 &&
                                   u_getIntPropertyValue(icuCp, UCHAR_TRAIL_CANONICAL_COMBINING_CLASS) == 0;
        (*block)[offset] = static_cast<CodePoint>(u_toupper(icuCp)) | combiningClass << PLAIN_CLASS_SHIFT |
                           (quickCheck == UNORM_MAYBE ? MAY_COMPOSE : 0) | (endsInStarter ? ENDS_IN_STARTER : 0) |
                           (mayComposeForward(icuCp) ? MAY_COMPOSE_FORWARD : 0);
    }
    // Threads that build the same block at once build equal ones; the first one stored stays for good.
    const PlainCaseBlock* expected = &UNBUILT_BLOCK;
    if (plainCaseBlocks[blockIndex].block.compare_exchange_strong(expected, block.get(), std::memory_order_acq_rel))
        return *block.release();
    return *expected;
}

bool staysPlainAfter(CodePoint previous, CodePoint cp, PlainCaseEntry entry)
{
    if (entry == NOT_PLAIN)
        return false;
    const PlainCaseEntry previousEntry = previous == NOT_PLAIN ? 0 : getPlainCaseEntry(previous);
    const uint32_t previousClass = (previousEntry & PLAIN_CLASS_MASK) >> PLAIN_CLASS_SHIFT;
    const uint32_t combiningClass = (entry & PLAIN_CLASS_MASK) >> PLAIN_CLASS_SHIFT;
    if (combiningClass != 0 && combiningClass < previousClass)
        return false;
    // Most starters before a mark that may compose compose with nothing: the table says so without a call.
    return !(entry & MAY_COMPOSE) ||
           ((previousEntry & ENDS_IN_STARTER) && (!(previousEntry & MAY_COMPOSE_FORWARD) || !composeCanonically(previous, cp)));
}
}
}
