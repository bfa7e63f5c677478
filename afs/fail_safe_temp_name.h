// The names of the temporary items the program writes beside the user's own, and their recognition:
// an interrupted run leaves only names of these forms behind, and only these are removed as leftovers.
// Nothing here fails but the random tag.
//
//   copy of report.final.txt    => "report.final-3fa2.mwr_tmp" (base: the name without its last extension)
//   database being saved        => "sync.mwr_db.3fa2.mwr_tmp"
//   recycle session's folder    => "RecycleBin~3fa2.mwr_tmp"
//   "notes.mwr_tmp", "a-3FA2.mwr_tmp", "a-3fa.mwr_tmp" => a user's items like any other
//
// The base of a copy's name is kept short enough for the name limit of Linux file systems (255 bytes):
//   401 ASCII bytes without "." => the first 200      402 => 201 => 100
#pragma once

#include "kiv/path_string.h"

#include <string_view>

namespace mrq
{
inline constexpr std::string_view TEMP_NAME_ENDING = ".mwr_tmp";
inline constexpr std::string_view DATABASE_TEMP_PREFIX = "sync.mwr_db.";
inline constexpr std::string_view RECYCLE_SESSION_PREFIX = "RecycleBin~";

// While longer than 200 bytes the base is cut to the first half of its code points (a code point
// starts at every byte that is no UTF-8 continuation byte), so the bytes kept are never changed.
kiv::PathString getFailSafeTempBase(const kiv::PathString& itemName);

// The fail-safe copy's name with fresh random digits.
kiv::PathString makeFailSafeTempName(const kiv::PathString& itemName); // throw std::runtime_error

// prefix + four fresh lower-case hexadecimal digits + ".mwr_tmp"; the prefix is one of the above.
kiv::PathString makeTaggedTempName(std::string_view prefix); // throw std::runtime_error

// A file of a fail-safe copy or of a database save.
bool isOwnTempFileName(std::string_view itemName);
// A recycle session's folder.
bool isOwnTempFolderName(std::string_view itemName);
}
