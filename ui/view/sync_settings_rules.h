// What the synchronisation settings dialog decides without a window: the variant descriptions, how a
// direction button cycles and what it shows, switching the directions between per category and per
// change, the versioning limit controls, and reading the synchronisation page back into its record.
// Pure functions over plain values; nothing fails.
//
//   cycleDirection: none => right => left => none
//   toggleChangeDetection(mirror preset) => by change 2 2 2 2 2 2 (still "Mirror"); again => 2 2 2 2 by category
//   readSyncPage(by category, content comparison) => rightNewer = leftNewer (one button stands for both)
#pragma once

#include "base/structures.h"

#include <array>
#include <string>

namespace mrq
{
// Translated; "Error" for a value outside the enumeration.
std::wstring getCompareVariantDescription(CompareVariant variant);
std::wstring getSyncVariantDescription(SyncVariant variant);

SyncDirection cycleDirection(SyncDirection direction);

enum class DirectionButton
{
    // shown while the directions are per category
    leftOnly,
    leftNewer,
    different, // stands for both newer categories when the comparison cannot tell which side is newer
    rightNewer,
    rightOnly,
    // shown while the directions are per change
    leftCreate,
    leftUpdate,
    leftDelete,
    rightCreate,
    rightUpdate,
    rightDelete,
};

// Cycles the button's direction; false (nothing changed) when the button's group is not the one shown.
bool clickDirectionButton(SyncDirectionConfig& directions, DirectionButton button);
SyncDirection getButtonDirection(const SyncDirectionConfig& directions, DirectionButton button); // none when not shown

struct DirectionButtonLook
{
    const char* imageName;
    std::wstring tooltip;
};
DirectionButtonLook getDirectionButtonLook(DirectionButton button, SyncDirection direction);

// "Use database file to detect changes" toggled: the other alternative, carrying the directions over.
SyncDirectionConfig toggleChangeDetection(const SyncDirectionConfig& directions);

// Content and size comparisons cannot tell which side is newer: one "different content" button then.
bool showsDifferentContent(CompareVariant variantInForce);

// The three versioning limits as their check boxes and spin controls hold them.
struct VersioningLimitControls
{
    bool maxAgeChecked = false;
    int maxAgeDays = 30;
    bool minCountChecked = false;
    int minCount = 1;
    bool maxCountChecked = false;
    int maxCount = 1;

    bool operator==(const VersioningLimitControls&) const = default;
};
VersioningLimitControls getVersioningLimitControls(const SyncSettings& settings);

// The label, the check boxes and the spin controls always show, a spin control enabled while its limit
// is on: shown and hidden as limits went on and off, they made the rows below the label jump.
struct VersioningLimitStates
{
    bool minCountChecked; // "Minimum:" goes off with "Last x days:"
    bool labelEnabled;
    bool maxAgeEnabled;
    bool maxCountEnabled;
    bool minCountEnabled;
    bool maxAgeSpinEnabled;
    bool minCountSpinEnabled;
    bool maxCountSpinEnabled;

    bool operator==(const VersioningLimitStates&) const = default;
};
VersioningLimitStates getVersioningLimitStates(bool pageEnabled, VersioningStyle style, const VersioningLimitControls& limits);

// The three example labels under the naming choice.
//   timestampFile => {"/Documents/report.odt ", "YYYY-MM-DD hhmmss", ".odt"}
std::array<std::wstring, 3> getVersioningNamingExample(VersioningStyle style);

struct SyncPageState
{
    SyncDirectionConfig directions = getDefaultDirections(SyncVariant::twoWay);
    DeletionPolicy deletionPolicy = DeletionPolicy::recycleBin;
    PathString versioningFolder;
    VersioningStyle versioningStyle = VersioningStyle::replace;
    VersioningLimitControls limits;
};
// The limits count only where they take effect: none for "Replace", a minimum only with a maximum age.
SyncSettings readSyncPage(const SyncPageState& page, CompareVariant variantInForce);
}
