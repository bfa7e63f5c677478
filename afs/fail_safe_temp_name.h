// Naming of the temporary sibling that the fail-safe file copy (AbstractFileSystem::copyFileViaTemp)
// writes before it replaces the target: base + "-" + four lower-case hex digits + ".mwr_tmp". The
// base is the target's name without its last extension, kept short enough for the name limit of
// Linux file systems (255 bytes). Nothing here fails.
//
//   report.final.txt => report.final      README => README      .txt => (empty)
//   401 ASCII bytes without "." => the first 200      402 => 201 => 100
#pragma once

#include "kiv/path_string.h"

namespace mrq
{
// While longer than 200 bytes the base is cut to the first half of its code points (a code point
// starts at every byte that is no UTF-8 continuation byte), so the bytes kept are never changed.
kiv::PathString getFailSafeTempBase(const kiv::PathString& itemName);

// The whole name with fresh random digits.
kiv::PathString makeFailSafeTempName(const kiv::PathString& itemName); // throw std::runtime_error
}
