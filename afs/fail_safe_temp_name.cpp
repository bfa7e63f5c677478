/*
 * Builds and recognises the names of temporary items. A name is made from the front: shortened
 * base, dash, random tag, ending. It is recognised from the back, where the parts have fixed
 * lengths. Both directions must agree on base limit, tag length and digits, or leftovers of an
 * interrupted run are no longer found.
 */
#include "afs/fail_safe_temp_name.h"

#include "kiv/guid.h"

#include <algorithm>
#include <string>

namespace mrq
{
namespace
{
constexpr size_t FAIL_SAFE_BASE_MAX = 200;
constexpr size_t TAG_LENGTH = 4;

bool isUtf8Continuation(char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; }

bool isTagDigit(char ch) { return ('0' <= ch && ch <= '9') || ('a' <= ch && ch <= 'f'); }

// prefix + tag + ending, the prefix taking all that is left in front of the tag.
bool hasTaggedForm(std::string_view itemName, std::string_view prefix)
{
    if (itemName.size() != prefix.size() + TAG_LENGTH + TEMP_NAME_ENDING.size() || !itemName.starts_with(prefix) ||
        !itemName.ends_with(TEMP_NAME_ENDING))
        return false;
    const std::string_view tag = itemName.substr(prefix.size(), TAG_LENGTH);
    return std::all_of(tag.begin(), tag.end(), isTagDigit);
}
}

kiv::PathString getFailSafeTempBase(const kiv::PathString& itemName)
{
    kiv::PathString::View base = itemName.view();
    // A leading dot counts too: ".profile" has an empty base, which isOwnTempFileName accepts.
    if (const size_t dotPos = base.rfind('.'); dotPos != base.npos)
        base = base.substr(0, dotPos);

    while (base.size() > FAIL_SAFE_BASE_MAX)
    {
        size_t codePoints = 0;
        for (char ch : base)
            codePoints += !isUtf8Continuation(ch);

        // The cut falls in front of the code point with this index: 101 characters of two bytes
        // (202 bytes) give 50, which keeps 100 bytes and splits no character.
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
    return makeTaggedTempName(std::string(getFailSafeTempBase(itemName).view()) + '-');
}

kiv::PathString makeTaggedTempName(std::string_view prefix)
{
    return kiv::PathString(std::string(prefix) + kiv::generateTempNameTag() + std::string(TEMP_NAME_ENDING));
}

bool isOwnTempFileName(std::string_view itemName)
{
    if (hasTaggedForm(itemName, DATABASE_TEMP_PREFIX))
        return true;
    // The copy's base is any name cut as getFailSafeTempBase cuts it: no more than its limit.
    const size_t minSize = 1 + TAG_LENGTH + TEMP_NAME_ENDING.size();
    if (itemName.size() < minSize || itemName.size() > FAIL_SAFE_BASE_MAX + minSize)
        return false;
    // "report.final-3fa2.mwr_tmp" has 25 bytes and minSize is 13, so the dash must be at 12;
    // dashes inside the base do not matter.
    const size_t dashPos = itemName.size() - minSize;
    return hasTaggedForm(itemName.substr(dashPos), "-");
}

bool isOwnTempFolderName(std::string_view itemName) { return hasTaggedForm(itemName, RECYCLE_SESSION_PREFIX); }
}
