#include "base/config_words.h"

#include <span>
#include <utility>

namespace mrq
{
namespace
{
template <class Enum>
using WordTable = std::span<const std::pair<Enum, std::string_view>>;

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
constexpr std::pair<VersioningStyle, std::string_view> versioningStyleWords[] = {
    {VersioningStyle::replace, "Replace"},
    {VersioningStyle::timestampFolder, "TimeStamp-Folder"},
    {VersioningStyle::timestampFile, "TimeStamp-File"},
};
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
constexpr std::pair<EmailNotifyCondition, std::string_view> emailNotifyConditionWords[] = {
    {EmailNotifyCondition::always, "Always"},
    {EmailNotifyCondition::errorWarning, "ErrorWarning"},
    {EmailNotifyCondition::errorOnly, "ErrorOnly"},
};

WordTable<CompareVariant> wordsOf(CompareVariant*) { return compareVariantWords; }
WordTable<SymlinkHandling> wordsOf(SymlinkHandling*) { return symlinkHandlingWords; }
WordTable<SyncDirection> wordsOf(SyncDirection*) { return syncDirectionWords; }
WordTable<DeletionPolicy> wordsOf(DeletionPolicy*) { return deletionPolicyWords; }
WordTable<VersioningStyle> wordsOf(VersioningStyle*) { return versioningStyleWords; }
WordTable<TimeSpanUnit> wordsOf(TimeSpanUnit*) { return timeSpanUnitWords; }
WordTable<SizeUnit> wordsOf(SizeUnit*) { return sizeUnitWords; }
WordTable<PostSyncCondition> wordsOf(PostSyncCondition*) { return postSyncConditionWords; }
WordTable<EmailNotifyCondition> wordsOf(EmailNotifyCondition*) { return emailNotifyConditionWords; }
}

template <class Enum>
std::string_view getConfigWord(Enum value)
{
    for (const auto& [entry, word] : wordsOf(static_cast<Enum*>(nullptr)))
        if (entry == value)
            return word;
    return {};
}

template <class Enum>
std::optional<Enum> parseConfigWord(std::string_view word)
{
    for (const auto& [entry, entryWord] : wordsOf(static_cast<Enum*>(nullptr)))
        if (entryWord == word)
            return entry;
    return std::nullopt;
}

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
#undef MW_CONFIG_WORDS
}
