#include "kiv/item_name_limit.h"

#include "kiv/file_error.h"

namespace kiv
{
namespace
{
bool isUtf8Continuation(char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; }

// The length a UTF-8 lead byte announces; 1 for ASCII and for bytes that lead nothing.
size_t getUtf8SequenceLength(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    return byte >= 0xF0 && byte <= 0xF4 ? 4 : byte >= 0xE0 && byte <= 0xEF ? 3 : byte >= 0xC2 && byte <= 0xDF ? 2 : 1;
}
}

PathString::View truncateItemName(PathString::View itemName, size_t maxBytes)
{
    if (itemName.size() <= maxBytes)
        return itemName;

    // The first byte dropped continues a character when the lead byte at most three bytes before it
    // announces a sequence that reaches over the cut: that character goes whole.
    size_t lead = maxBytes;
    while (lead > 0 && maxBytes - lead < 3 && isUtf8Continuation(itemName[lead]))
        --lead;
    if (lead < maxBytes && !isUtf8Continuation(itemName[lead]) && lead + getUtf8SequenceLength(itemName[lead]) > maxBytes)
        return itemName.substr(0, lead);
    return itemName.substr(0, maxBytes);
}

PathString makeTaggedItemName(PathString::View itemName, PathString::View tag)
{
    KIV_CHECK_CONTRACT(tag.size() < MAX_ITEM_NAME_BYTES);

    size_t dotPos = itemName.rfind('.');
    if (dotPos == PathString::View::npos || tag.size() + (itemName.size() - dotPos) > MAX_ITEM_NAME_BYTES)
        dotPos = itemName.size();
    const PathString::View extension = itemName.substr(dotPos);

    PathString name(truncateItemName(itemName.substr(0, dotPos), MAX_ITEM_NAME_BYTES - tag.size() - extension.size()));
    name += tag;
    name += extension;
    return name;
}
}
