#include "kiv/plain_upper_case.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <memory>

namespace kiv
{
namespace impl
{
std::array<std::atomic<const PlainCaseBlock*>, (MAX_CODE_POINT + 1) / 256> plainCaseBlocks{};

const PlainCaseBlock& buildPlainCaseBlock(size_t blockIndex)
{
    auto block = std::make_unique<PlainCaseBlock>();
    for (CodePoint offset = 0; offset < 256; ++offset)
    {
        const CodePoint cp = static_cast<CodePoint>(blockIndex << 8) + offset;
        const auto icuCp = static_cast<UChar32>(cp);
        const bool plain = !isSurrogate(cp) && !isNonCharacter(cp) && u_getIntPropertyValue(icuCp, UCHAR_NFC_QUICK_CHECK) == UNORM_YES;
        (*block)[offset] =
            plain ? static_cast<CodePoint>(u_toupper(icuCp)) | CodePoint{u_getCombiningClass(icuCp)} << PLAIN_CLASS_SHIFT : NOT_PLAIN;
    }
    // Threads that build the same block at once build equal ones; the first one stored stays for good.
    const PlainCaseBlock* expected = nullptr;
    if (plainCaseBlocks[blockIndex].compare_exchange_strong(expected, block.get(), std::memory_order_acq_rel))
        return *block.release();
    return *expected;
}
}
}
