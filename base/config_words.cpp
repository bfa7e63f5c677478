/*
 * Each enumeration has a constexpr array of pairs of value and word, and an overload of wordsOf
 * that finds the array from the enumeration's type. The two function templates walk that array
 * from front to back, one comparing values and the other words, so writing and reading cannot
 * drift apart. The tables never change, so lookups need no lock and no set-up call. The explicit
 * instantiations at the end make the templates usable from other source files.
 */
#include "base/config_words.h"

#include <span>
#include <utility>

namespace mrq
{
namespace
{
// A span is a pointer and a length, so arrays of different lengths fit one type. It only borrows
// the array, which is fine here because the tables have static storage.
template <class Enum>
using WordTable = std::span<const std::pair<Enum, std::string_view>>;

// Changing a word makes parseConfigWord find nothing for files that hold the old one, whereas an
// enumerator can be renamed freely. Words must differ within a table, since the first match wins.
constexpr std::pair<CompareVariant, std::string_view> compareVariantWords[] = {
    {CompareVariant::timeAndSize, "TimeAndSize"},
    {CompareVariant::content, "Content"},
    {CompareVariant::size, "Size"},
};
constexpr std::pair<SymlinkHandling, std::string_view> symlinkHandlingWords[] = {
    {SymlinkHandling::exclude, "Exclude"},
    {SymlinkHandling::direct, "Direct"},
    {SymlinkHandling::follow, "Follow"},
};
// All lower case and compared exactly: "None" is a word of TimeSpanUnit but gives no
// SyncDirection.
constexpr std::pair<SyncDirection, std::string_view> syncDirectionWords[] = {
    {SyncDirection::none, "none"},
    {SyncDirection::left, "left"},
    {SyncDirection::right, "right"},
};
constexpr std::pair<DeletionPolicy, std::string_view> deletionPolicyWords[] = {
    {DeletionPolicy::permanent, "Permanent"},
    {DeletionPolicy::recycleBin, "RecycleBin"},
    {DeletionPolicy::versioning, "Versioning"},
};
// The hyphen and the inner capital belong to the word: "Timestamp-File" gives no value.
constexpr std::pair<VersioningStyle, std::string_view> versioningStyleWords[] = {
    {VersioningStyle::replace, "Replace"},
    {VersioningStyle::timestampFolder, "TimeStamp-Folder"},
    {VersioningStyle::timestampFile, "TimeStamp-File"},
};
// The x in "x-days" is literal text, not a place for a number: "7-days" matches nothing.
constexpr std::pair<TimeSpanUnit, std::string_view> timeSpanUnitWords[] = {
    {TimeSpanUnit::none, "None"},
    {TimeSpanUnit::today, "Today"},
    {TimeSpanUnit::thisMonth, "Month"},
    {TimeSpanUnit::thisYear, "Year"},
    {TimeSpanUnit::lastDays, "x-days"},
};
constexpr std::pair<SizeUnit, std::string_view> sizeUnitWords[] = {
    {SizeUnit::none, "None"},
    {SizeUnit::byte, "Byte"},
    {SizeUnit::kilobyte, "KB"},
    {SizeUnit::megabyte, "MB"},
};
constexpr std::pair<PostSyncCondition, std::string_view> postSyncConditionWords[] = {
    {PostSyncCondition::completion, "Completion"},
    {PostSyncCondition::errors, "Errors"},
    {PostSyncCondition::success, "Success"},
};
// Whole words are compared, so a bare "Error" gives no value here, although SyncResult has that
// word.
constexpr std::pair<EmailNotifyCondition, std::string_view> emailNotifyConditionWords[] = {
    {EmailNotifyCondition::always, "Always"},
    {EmailNotifyCondition::errorWarning, "ErrorWarning"},
    {EmailNotifyCondition::errorOnly, "ErrorOnly"},
};
constexpr std::pair<GridViewType, std::string_view> gridViewTypeWords[] = {
    {GridViewType::difference, "Difference"},
    {GridViewType::action, "Action"},
};
constexpr std::pair<BatchErrorHandling, std::string_view> batchErrorHandlingWords[] = {
    {BatchErrorHandling::showPopup, "Show"},
    {BatchErrorHandling::cancel, "Cancel"},
};
constexpr std::pair<PostBatchAction, std::string_view> postBatchActionWords[] = {
    {PostBatchAction::none, "None"},
    {PostBatchAction::sleep, "Sleep"},
    {PostBatchAction::shutdown, "Shutdown"},
};
// The system theme is stored as "Default"; the text "System" gives no value.
constexpr std::pair<ColorTheme, std::string_view> colorThemeWords[] = {
    {ColorTheme::system, "Default"},
    {ColorTheme::light, "Light"},
    {ColorTheme::dark, "Dark"},
};
constexpr std::pair<LogFileFormat, std::string_view> logFileFormatWords[] = {
    {LogFileFormat::html, "HTML"},
    {LogFileFormat::text, "Text"},
};
constexpr std::pair<GridIconSize, std::string_view> gridIconSizeWords[] = {
    {GridIconSize::small, "Small"},
    {GridIconSize::medium, "Medium"},
    {GridIconSize::large, "Large"},
};
constexpr std::pair<ItemPathFormat, std::string_view> itemPathFormatWords[] = {
    {ItemPathFormat::itemName, "Item"},
    {ItemPathFormat::relativePath, "Relative"},
    {ItemPathFormat::fullPath, "Full"},
};
constexpr std::pair<ColumnTypeRim, std::string_view> columnTypeRimWords[] = {
    {ColumnTypeRim::path, "Path"},
    {ColumnTypeRim::size, "Size"},
    {ColumnTypeRim::date, "Date"},
    {ColumnTypeRim::extension, "Ext"},
};
constexpr std::pair<ColumnTypeCfg, std::string_view> columnTypeCfgWords[] = {
    {ColumnTypeCfg::name, "Name"},
    {ColumnTypeCfg::lastSync, "Last"},
    {ColumnTypeCfg::lastLog, "Log"},
};
constexpr std::pair<ColumnTypeTree, std::string_view> columnTypeTreeWords[] = {
    {ColumnTypeTree::folder, "Tree"},
    {ColumnTypeTree::itemCount, "Count"},
    {ColumnTypeTree::bytes, "Bytes"},
};
// "Success" also stands in postSyncConditionWords; that does no harm, because the enumeration
// asked for picks the table.
constexpr std::pair<SyncResult, std::string_view> syncResultWords[] = {
    {SyncResult::finishedSuccess, "Success"},
    {SyncResult::finishedWarning, "Warning"},
    {SyncResult::finishedError, "Error"},
    {SyncResult::aborted, "Stopped"},
};

// The parameter is only a tag: its type selects the overload and its value is never read, so
// callers pass null. Pointers to different enumerations do not convert into each other, so an
// enumeration without an overload fails to compile instead of getting a wrong table. The overloads
// must stand above the templates, whose lookup would not find later ones in this unnamed
// namespace.
WordTable<CompareVariant> wordsOf(CompareVariant*) { return compareVariantWords; }
WordTable<SymlinkHandling> wordsOf(SymlinkHandling*) { return symlinkHandlingWords; }
WordTable<SyncDirection> wordsOf(SyncDirection*) { return syncDirectionWords; }
WordTable<DeletionPolicy> wordsOf(DeletionPolicy*) { return deletionPolicyWords; }
WordTable<VersioningStyle> wordsOf(VersioningStyle*) { return versioningStyleWords; }
WordTable<TimeSpanUnit> wordsOf(TimeSpanUnit*) { return timeSpanUnitWords; }
WordTable<SizeUnit> wordsOf(SizeUnit*) { return sizeUnitWords; }
WordTable<PostSyncCondition> wordsOf(PostSyncCondition*) { return postSyncConditionWords; }
WordTable<EmailNotifyCondition> wordsOf(EmailNotifyCondition*) { return emailNotifyConditionWords; }
WordTable<GridViewType> wordsOf(GridViewType*) { return gridViewTypeWords; }
WordTable<BatchErrorHandling> wordsOf(BatchErrorHandling*) { return batchErrorHandlingWords; }
WordTable<PostBatchAction> wordsOf(PostBatchAction*) { return postBatchActionWords; }
WordTable<ColorTheme> wordsOf(ColorTheme*) { return colorThemeWords; }
WordTable<LogFileFormat> wordsOf(LogFileFormat*) { return logFileFormatWords; }
WordTable<GridIconSize> wordsOf(GridIconSize*) { return gridIconSizeWords; }
WordTable<ItemPathFormat> wordsOf(ItemPathFormat*) { return itemPathFormatWords; }
WordTable<ColumnTypeRim> wordsOf(ColumnTypeRim*) { return columnTypeRimWords; }
WordTable<ColumnTypeCfg> wordsOf(ColumnTypeCfg*) { return columnTypeCfgWords; }
WordTable<ColumnTypeTree> wordsOf(ColumnTypeTree*) { return columnTypeTreeWords; }
WordTable<SyncResult> wordsOf(SyncResult*) { return syncResultWords; }
}

// The result points at a string literal and stays valid for the whole run. For SizeUnit::megabyte
// the scan passes "None", "Byte" and "KB" and returns "MB".
template <class Enum>
std::string_view getConfigWord(Enum value)
{
    for (const auto& [entry, word] : wordsOf(static_cast<Enum*>(nullptr)))
        if (entry == value)
            return word;
    // Reached for an enumerator that was given no table entry. No table holds an empty word, so an
    // empty result cannot be mistaken for one.
    return {};
}

// The enumeration cannot be deduced from the argument, so the call must name it: "Size" gives
// CompareVariant::size or ColumnTypeRim::size.
template <class Enum>
std::optional<Enum> parseConfigWord(std::string_view word)
{
    for (const auto& [entry, entryWord] : wordsOf(static_cast<Enum*>(nullptr)))
        if (entryWord == word)
            return entry;
    return std::nullopt;
}

// The header only declares the templates, so other source files link against the instances made
// here. An enumeration with a table and an overload but no line below fails only at link time,
// where it is used.
#define MW_CONFIG_WORDS(Enum)                                  \
    template std::string_view getConfigWord<Enum>(Enum value); \
    template std::optional<Enum> parseConfigWord<Enum>(std::string_view word);

MW_CONFIG_WORDS(CompareVariant)
MW_CONFIG_WORDS(SymlinkHandling)
MW_CONFIG_WORDS(SyncDirection)
MW_CONFIG_WORDS(DeletionPolicy)
MW_CONFIG_WORDS(VersioningStyle)
MW_CONFIG_WORDS(TimeSpanUnit)
MW_CONFIG_WORDS(SizeUnit)
MW_CONFIG_WORDS(PostSyncCondition)
MW_CONFIG_WORDS(EmailNotifyCondition)
MW_CONFIG_WORDS(GridViewType)
MW_CONFIG_WORDS(BatchErrorHandling)
MW_CONFIG_WORDS(PostBatchAction)
MW_CONFIG_WORDS(ColorTheme)
MW_CONFIG_WORDS(LogFileFormat)
MW_CONFIG_WORDS(GridIconSize)
MW_CONFIG_WORDS(ItemPathFormat)
MW_CONFIG_WORDS(ColumnTypeRim)
MW_CONFIG_WORDS(ColumnTypeCfg)
MW_CONFIG_WORDS(ColumnTypeTree)
MW_CONFIG_WORDS(SyncResult)
#undef MW_CONFIG_WORDS
}
