// The settings of a comparison and a synchronisation as plain value records with their defaults and
// equality, the display names of the variants, the preset directions of each sync variant and the
// classification back into a variant, and the resolution of the soft filter's units into limits.
// Nothing here fails but getDefaultDirections, whose out-of-range variant is a contract violation.
//
//   getSyncVariant(DirectionByDiff{all right})   => mirror
//   getSyncVariant(DirectionByChange{all right}) => mirror   (the two configs still differ)
//   resolveSoftFilterUnits(.., 1 << 54, kilobyte, ..) => sizeMin = UINT64_MAX
#pragma once

#include "base/device_parallel_ops.h"
#include "kiv/path_string.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mrq
{
using kiv::PathString;

// The words in comments are the configuration files' element and value names; the value words are
// read and written through config_words.h.
enum class CompareVariant : int32_t
{
    timeAndSize = 0, // "TimeAndSize"
    content,         // "Content"
    size,            // "Size"
};

enum class SymlinkHandling : int32_t
{
    exclude = 0, // "Exclude"
    direct,      // "Direct"
    follow,      // "Follow"
};

enum class SyncVariant : int32_t
{
    twoWay = 0,
    mirror,
    update,
    custom,
};

enum class SyncDirection : uint8_t
{
    none = 0, // "none"
    left,     // "left"
    right,    // "right"
};

enum class DeletionPolicy : int32_t
{
    permanent = 0, // "Permanent"
    recycleBin,    // "RecycleBin"
    versioning,    // "Versioning"
};

enum class VersioningStyle : int32_t
{
    replace = 0,     // "Replace"
    timestampFolder, // "TimeStamp-Folder"
    timestampFile,   // "TimeStamp-File"
};

enum class TimeSpanUnit : int32_t
{
    none = 0,  // "None"
    today,     // "Today"
    thisMonth, // "Month"
    thisYear,  // "Year"
    lastDays,  // "x-days"
};

enum class SizeUnit : int32_t
{
    none = 0,  // "None"
    byte,      // "Byte"
    kilobyte,  // "KB"
    megabyte,  // "MB"
};

enum class PostSyncCondition : int32_t
{
    completion = 0, // "Completion"
    errors,         // "Errors"
    success,        // "Success"
};

enum class EmailNotifyCondition : int32_t
{
    always = 0,   // "Always"
    errorWarning, // "ErrorWarning"
    errorOnly,    // "ErrorOnly"
};

// Directions per comparison category ("Differences").
struct DirectionByDiff
{
    SyncDirection leftOnly = SyncDirection::none;   // "LeftOnly"
    SyncDirection rightOnly = SyncDirection::none;  // "RightOnly"
    SyncDirection leftNewer = SyncDirection::none;  // "LeftNewer"
    SyncDirection rightNewer = SyncDirection::none; // "RightNewer"

    bool operator==(const DirectionByDiff&) const = default;
};

// Directions per change since the last synchronisation ("Changes" / "Left", "Right" / "Create",
// "Update", "Delete").
struct DirectionByChange
{
    struct Changes
    {
        SyncDirection created = SyncDirection::none;
        SyncDirection updated = SyncDirection::none;
        SyncDirection deleted = SyncDirection::none;

        bool operator==(const Changes&) const = default;
    };
    Changes left;
    Changes right;

    bool operator==(const DirectionByChange&) const = default;
};

// The kind tag is the variant's index: 0 by difference, 1 by change.
using SyncDirectionConfig = std::variant<DirectionByDiff, DirectionByChange>;

struct CompareSettings // "Compare"
{
    CompareVariant compareVariant = CompareVariant::timeAndSize; // "Variant"
    SymlinkHandling symlinkHandling = SymlinkHandling::exclude;  // "Symlinks"
    std::vector<unsigned int> ignoreTimeShiftMinutes;            // "IgnoreTimeShift"

    bool operator==(const CompareSettings&) const = default;
};

SyncDirectionConfig getDefaultDirections(SyncVariant variant);

struct SyncSettings // "Synchronize"
{
    SyncDirectionConfig directions = getDefaultDirections(SyncVariant::twoWay);
    DeletionPolicy deletionPolicy = DeletionPolicy::recycleBin;   // "DeletionPolicy"
    PathString versioningFolder;                                  // "VersioningFolder"
    VersioningStyle versioningStyle = VersioningStyle::replace;   // "Style"
    // "MaxAge", "MinCount", "MaxCount": written only when above 0 and the style is not replace
    int maxAgeDays = 0;
    int minCount = 0;
    int maxCount = 0;
};
// The limits count only where they take effect: none for style replace, minCount only with a maximum age.
bool operator==(const SyncSettings& lhs, const SyncSettings& rhs);

struct FilterConfig // "Filter"
{
    PathString include = PathString("*"); // "Include"
    PathString exclude;                   // "Exclude"
    // the soft filter
    unsigned int timeSpan = 0; // "TimeSpan"
    TimeSpanUnit timeSpanUnit = TimeSpanUnit::none;
    uint64_t sizeMin = 0; // "SizeMin"
    SizeUnit sizeMinUnit = SizeUnit::none;
    uint64_t sizeMax = 0; // "SizeMax"
    SizeUnit sizeMaxUnit = SizeUnit::none;

    bool operator==(const FilterConfig&) const = default;
};

// Absent local settings: the pair uses the main configuration's.
struct LocalPairConfig
{
    PathString folderPhraseLeft;  // "Left"
    PathString folderPhraseRight; // "Right"
    std::optional<CompareSettings> localCompareSettings;
    std::optional<SyncSettings> localSyncSettings;
    FilterConfig localFilter;

    bool operator==(const LocalPairConfig&) const = default;
};

struct MainConfiguration
{
    CompareSettings compareSettings;
    SyncSettings syncSettings;
    FilterConfig globalFilter;
    LocalPairConfig firstPair;
    std::vector<LocalPairConfig> additionalPairs; // "FolderPairs" holds the first and these
    DeviceParallelOps deviceParallelOps;
    bool ignoreErrors = false;                                        // "Errors" attribute "Ignore"
    size_t retryCount = 0;                                            // "Retry"
    size_t retryDelay = 5;                                            // "Delay", seconds
    std::wstring postSyncCommand;                                     // "PostSyncCommand"
    PostSyncCondition postSyncCondition = PostSyncCondition::completion; // attribute "Condition"
    PathString logFolderPhrase;                                       // "LogFolder"
    std::string emailAddress;                                         // "EmailNotification"
    EmailNotifyCondition emailCondition = EmailNotifyCondition::always; // attribute "Condition"
    std::wstring notes;                                               // "Notes"
};
// Every setting and the notes; two device objects of the same storage count as one device.
bool operator==(const MainConfiguration& lhs, const MainConfiguration& rhs);

// The first pair, then the additional ones in their order: the order of the comparison's results.
std::vector<const LocalPairConfig*> listPairs(const MainConfiguration& mainCfg);
std::vector<LocalPairConfig> copyPairs(const MainConfiguration& mainCfg);

// Translated; absent: "Multiple...", an unknown value: "Error".
std::wstring getCompVariantName(std::optional<CompareVariant> var);
std::wstring getSyncVariantName(std::optional<SyncVariant> var);
// The translated name and an untranslated symbol:  twoWay => L"Two way <->"
std::wstring getSyncVariantLabel(SyncVariant var);

SyncVariant getSyncVariant(const SyncDirectionConfig& cfg);
// The variant shared by every folder pair's effective directions; absent when they differ.
std::optional<SyncVariant> getUnifiedSyncVariant(const MainConfiguration& mainCfg);

struct SoftFilterLimits
{
    int64_t timeFrom = 0; // seconds since 1970 UTC; INT64_MIN: no limit
    uint64_t sizeMin = 0; // bytes; 0: no limit
    uint64_t sizeMax = 0; // bytes; UINT64_MAX: no limit
};

// Time units count back from local midnight (of today, the first of the month or of the year):
//   lastDays 7  => local midnight today - 604,800 s
//   none, or a local time that does not convert => INT64_MIN
SoftFilterLimits resolveSoftFilterUnits(unsigned int timeSpan, TimeSpanUnit unitTimeSpan, uint64_t sizeMin, SizeUnit unitSizeMin,
                                        uint64_t sizeMax, SizeUnit unitSizeMax);
// The same against a given current time.
SoftFilterLimits resolveSoftFilterUnits(unsigned int timeSpan, TimeSpanUnit unitTimeSpan, uint64_t sizeMin, SizeUnit unitSizeMin,
                                        uint64_t sizeMax, SizeUnit unitSizeMax, time_t now);

// The warnings the user can switch off ("do not show again"), in the order of the configuration keys
// WarnFolderNotExisting, WarnFoldersDifferInCase, WarnDependentFolderPair, WarnDependentBaseFolders,
// WarnSignificantDifference, WarnNotEnoughDiskSpace, WarnUnresolvedConflicts,
// WarnRecycleBinNotAvailable, WarnDirectoryLockFailed, WarnVersioningFolderPartOfSync; true: shown.
// The comparison and the synchronisation clear a flag when the user chooses not to see that warning again.
struct WarningDialogs
{
    bool warnFolderNotExisting = true;
    bool warnFoldersDifferInCase = true;
    bool warnDependentFolderPair = true;
    bool warnDependentBaseFolders = true;
    bool warnSignificantDifference = true;
    bool warnNotEnoughDiskSpace = true;
    bool warnUnresolvedConflicts = true;
    bool warnRecycleBinNotAvailable = true;
    bool warnDirectoryLockFailed = true;
    bool warnVersioningFolderPartOfSync = true;

    bool operator==(const WarningDialogs&) const = default;
};

// Program start plus 365 days: the comparison treats later (and negative) modification times as invalid.
int64_t getFileTimeLimit();
}
