// The length limit of one item name on Linux file systems (NAME_MAX, 255 bytes), and the shortening
// that keeps a name made from another item's name (a temporary sibling, a local copy) within it. A
// name is cut on a UTF-8 character boundary; bytes that are no UTF-8 are cut where the limit falls.
// The added parts (random tags, suffixes) are always kept whole. Nothing here fails.
//
//   truncateItemName("abcd", 2)                         => "ab"
//   truncateItemName("a\xE2\x82\xAC" (a + euro sign), 3) => "a"         (never half a character)
//   truncateItemName("a\x80\x80\x80\x80", 3)            => "a\x80\x80" (no UTF-8: cut at the limit)
//   makeTaggedItemName("report.pdf", "~1a2b")           => "report~1a2b.pdf"
//   makeTaggedItemName(250 x "a" + ".pdf", "~1a2b")     => 246 x "a" + "~1a2b.pdf" (255 bytes)
#pragma once

#include "kiv/path_string.h"

#include <climits>
#include <cstddef>

namespace kiv
{
inline constexpr size_t MAX_ITEM_NAME_BYTES = NAME_MAX;

// The longest start of the name that has at most maxBytes bytes and ends on a character boundary.
PathString::View truncateItemName(PathString::View itemName, size_t maxBytes);

// The name with a tag inserted before its extension (from the last "."; ".profile" is all extension),
// the part before it shortened so that the whole fits MAX_ITEM_NAME_BYTES. An extension too long to fit
// beside the tag counts as part of the name. The tag must be shorter than the limit.
PathString makeTaggedItemName(PathString::View itemName, PathString::View tag);
}
