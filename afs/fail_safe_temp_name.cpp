#include "afs/fail_safe_temp_name.h"

#include "kiv/guid.h"

namespace mrq
{
namespace
{
constexpr size_t FAIL_SAFE_BASE_MAX = 200;

bool isUtf8Continuation(char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; }
}

kiv::PathString getFailSafeTempBase(const kiv::PathString& itemName)
{
    kiv::PathString::View base = itemName.view();
    if (const size_t dotPos = base.rfind('.'); dotPos != base.npos)
        base = base.substr(0, dotPos);

    while (base.size() > FAIL_SAFE_BASE_MAX)
    {
        size_t codePoints = 0;
        for (char ch : base)
            codePoints += !isUtf8Continuation(ch);

        size_t keep = codePoints / 2;
        size_t cutPos = 0;
        for (; cutPos < base.size(); ++cutPos)
            if (!isUtf8Continuation(base[cutPos]) && keep-- == 0)
                break;
        if (cutPos >= base.size()) // no code point starts at all: bytes count
            cutPos = base.size() / 2;
        base = base.substr(0, cutPos);
    }
    return kiv::PathString(base);
}

kiv::PathString makeFailSafeTempName(const kiv::PathString& itemName)
{
    return getFailSafeTempBase(itemName) + '-' + kiv::generateTempNameTag().c_str() + ".mwr_tmp";
}
}
