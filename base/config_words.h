// The words by which the configuration files name the values of the settings' enumerations, one table
// for reading and writing. Nothing here fails: a value without a word gives an empty text, a word
// that names no value gives none; words are matched exactly, letter case included.
//
//   getConfigWord(CompareVariant::timeAndSize)          => "TimeAndSize"
//   parseConfigWord<TimeSpanUnit>("x-days")             => lastDays
//   parseConfigWord<CompareVariant>("timeandsize")      => none
#pragma once

#include "base/column_types.h"
#include "base/settings_enums.h"
#include "base/structures.h"
#include "base/sync_result.h"

#include <optional>
#include <string_view>

namespace mrq
{
// Defined for CompareVariant, SymlinkHandling, SyncDirection, DeletionPolicy, VersioningStyle,
// TimeSpanUnit, SizeUnit, PostSyncCondition, EmailNotifyCondition, the enumerations of
// settings_enums.h, ItemPathFormat, ColumnTypeRim and SyncResult. ColumnTypeCenter has no words: no
// file stores it.
template <class Enum>
std::string_view getConfigWord(Enum value);

template <class Enum>
std::optional<Enum> parseConfigWord(std::string_view word);
}
