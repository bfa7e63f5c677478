/*
 * Translates between stored synchronisation settings and the buttons and versioning controls of a
 * settings page. A click finds the direction its button stands for in the held alternative of the
 * variant and advances it; pairing that direction with the button then gives the operation, and
 * from it the image and text. Versioning limits go from settings to controls, from controls to
 * their enabled states, and with the rest of the page back into settings. Nothing is remembered
 * between calls, so the caller passes the current values each time.
 */
#include "ui/view/sync_settings_rules.h"

#include "base/sync_operation.h"
#include "kiv/i18n.h"
#include "kiv/path_string.h"

namespace mrq
{
namespace
{
// The byte a button shows and cycles; null when its group is not the shown one.
SyncDirection* getButtonByte(SyncDirectionConfig& directions, DirectionButton button)
{
    // Each case of this switch returns, so the code after it runs only when the variant does not
    // hold DirectionByDiff.
    if (auto* diff = std::get_if<DirectionByDiff>(&directions))
        switch (button)
        {
            case DirectionButton::leftOnly:
                return &diff->leftOnly;
            case DirectionButton::leftNewer:
            // The combined button reads and cycles leftNewer; clickDirectionButton then copies the
            // result to rightNewer.
            case DirectionButton::different:
                return &diff->leftNewer;
            case DirectionButton::rightNewer:
                return &diff->rightNewer;
            case DirectionButton::rightOnly:
                return &diff->rightOnly;
            default:
                return nullptr;
        }
    auto& change = std::get<DirectionByChange>(directions);
    switch (button)
    {
        case DirectionButton::leftCreate:
            return &change.left.created;
        case DirectionButton::leftUpdate:
            return &change.left.updated;
        case DirectionButton::leftDelete:
            return &change.left.deleted;
        case DirectionButton::rightCreate:
            return &change.right.created;
        case DirectionButton::rightUpdate:
            return &change.right.updated;
        case DirectionButton::rightDelete:
            return &change.right.deleted;
        default:
            return nullptr;
    }
}

// What a direction does to the item the button stands for: writing the side where it is missing
// creates, writing the side where it exists deletes or updates.
struct ButtonOperations
{
    SyncOperation left;
    SyncOperation right;
};
// Change buttons are grouped by where the item exists after the change: following leftCreate or
// rightDelete it is on the left alone, as for leftOnly, so direction right creates it on the right
// and direction left deletes it.
ButtonOperations getButtonOperations(DirectionButton button)
{
    switch (button)
    {
        case DirectionButton::leftOnly:
        case DirectionButton::leftCreate:
        case DirectionButton::rightDelete:
            return {SyncOperation::deleteLeft, SyncOperation::createNewRight};
        case DirectionButton::rightOnly:
        case DirectionButton::leftDelete:
        case DirectionButton::rightCreate:
            return {SyncOperation::createNewLeft, SyncOperation::deleteRight};
        // The remaining buttons stand for items present on both sides, where either direction
        // overwrites.
        default:
            return {SyncOperation::overwriteLeft, SyncOperation::overwriteRight};
    }
}

const char* getOperationImageName(SyncOperation op)
{
    switch (op)
    {
        case SyncOperation::deleteLeft:
            return "so_delete_left";
        case SyncOperation::createNewRight:
            return "so_create_right";
        case SyncOperation::createNewLeft:
            return "so_create_left";
        case SyncOperation::deleteRight:
            return "so_delete_right";
        case SyncOperation::overwriteLeft:
            return "so_update_left";
        case SyncOperation::overwriteRight:
            return "so_update_right";
        // The cases above cover the six operations getButtonOperations can return.
        default:
            return "so_none";
    }
}
}

std::wstring getCompareVariantDescription(CompareVariant variant)
{
    switch (variant)
    {
        case CompareVariant::timeAndSize:
            return kiv::translate(L"Identify equal files by comparing modification time and size.");
        case CompareVariant::content:
            return kiv::translate(L"Identify equal files by comparing the file content.");
        case CompareVariant::size:
            return kiv::translate(L"Identify equal files by comparing their file size.");
    }
    // Reached by a value that has no case above; without a default case the compiler can warn
    // about a newly added variant.
    return kiv::translate(L"Error");
}

std::wstring getSyncVariantDescription(SyncVariant variant)
{
    switch (variant)
    {
        case SyncVariant::twoWay:
            return kiv::translate(
                L"Identify and propagate changes on both sides. Deletions, moves and conflicts are detected automatically using a database.");
        case SyncVariant::mirror:
            return kiv::translate(L"Create a mirror backup of the left folder by adapting the right folder to match.");
        case SyncVariant::update:
            return kiv::translate(L"Copy new and updated files to the right folder.");
        case SyncVariant::custom:
            return kiv::translate(L"Configure your own synchronization rules.");
    }
    return kiv::translate(L"Error");
}

// The cycle is none, right, left and back to none, so three clicks restore the start.
SyncDirection cycleDirection(SyncDirection direction)
{
    switch (direction)
    {
        case SyncDirection::none:
            return SyncDirection::right;
        case SyncDirection::right:
            return SyncDirection::left;
        case SyncDirection::left:
            break;
    }
    return SyncDirection::none;
}

// Returns false and changes nothing when the button belongs to the group not held, such as
// leftCreate while DirectionByDiff is held.
bool clickDirectionButton(SyncDirectionConfig& directions, DirectionButton button)
{
    SyncDirection* byte = getButtonByte(directions, button);
    if (!byte)
        return false;
    *byte = cycleDirection(*byte);
    // The std::get finds its alternative here, because getButtonByte returns null for this button
    // unless DirectionByDiff is held.
    if (button == DirectionButton::different)
        std::get<DirectionByDiff>(directions).rightNewer = *byte;
    return true;
}

SyncDirection getButtonDirection(const SyncDirectionConfig& directions, DirectionButton button)
{
    // getButtonByte needs a mutable object, so it gets a copy; its pointer is read before the copy
    // goes out of scope.
    SyncDirectionConfig copy = directions;
    const SyncDirection* byte = getButtonByte(copy, button);
    return byte ? *byte : SyncDirection::none;
}

// For leftOnly, direction right gives createNewRight and thus "so_create_right", while left gives
// "so_delete_left".
DirectionButtonLook getDirectionButtonLook(DirectionButton button, SyncDirection direction)
{
    const ButtonOperations ops = getButtonOperations(button);
    switch (direction)
    {
        case SyncDirection::left:
            return {getOperationImageName(ops.left), getSyncOperationText(ops.left)};
        case SyncDirection::right:
            return {getOperationImageName(ops.right), getSyncOperationText(ops.right)};
        case SyncDirection::none:
            break;
    }
    return {"so_none", getSyncOperationText(SyncOperation::doNothing)};
}

SyncDirectionConfig toggleChangeDetection(const SyncDirectionConfig& directions)
{
    // An item deleted on one side is one that exists only on the other, so left deletions take the
    // rightOnly direction and right deletions take leftOnly.
    if (const auto* diff = std::get_if<DirectionByDiff>(&directions))
        return DirectionByChange{{diff->leftOnly, diff->leftNewer, diff->rightOnly}, {diff->rightOnly, diff->rightNewer, diff->leftOnly}};

    const auto& change = std::get<DirectionByChange>(directions);
    // The deleted directions are not carried over. Toggling twice therefore rebuilds them from the
    // creation direction of the opposite side, and a deletion rule that differed from it is lost.
    return DirectionByDiff{change.left.created, change.right.created, change.left.updated, change.right.updated};
}

// Without a time comparison there is no newer side, so one direction has to serve for both newer
// cases; readSyncPage relies on this to make them equal.
bool showsDifferentContent(CompareVariant variantInForce) { return variantInForce != CompareVariant::timeAndSize; }

// A stored 0 means the limit is off. The control then shows a starting value instead of the 0: 30
// days, or a count of 1.
VersioningLimitControls getVersioningLimitControls(const SyncSettings& settings)
{
    const bool limited = settings.versioningStyle != VersioningStyle::replace;
    VersioningLimitControls controls;
    controls.maxAgeChecked = limited && settings.maxAgeDays > 0;
    // The minimum count depends on the age limit: with maxAgeDays 0, minCount 5 and maxCount 10,
    // the minimum is unchecked and shows 1, while the maximum stays checked at 10.
    controls.minCountChecked = limited && settings.minCount > 0 && settings.maxAgeDays > 0;
    controls.maxCountChecked = limited && settings.maxCount > 0;
    controls.maxAgeDays = controls.maxAgeChecked ? settings.maxAgeDays : 30;
    controls.minCount = controls.minCountChecked ? settings.minCount : 1;
    controls.maxCount = controls.maxCountChecked ? settings.maxCount : 1;
    return controls;
}

// Check boxes are enabled by page and style, and the number fields additionally by their own check
// box. The minimum count also needs the age limit, both for its check box and for its number.
VersioningLimitStates getVersioningLimitStates(bool pageEnabled, VersioningStyle style, const VersioningLimitControls& limits)
{
    const bool available = pageEnabled && style != VersioningStyle::replace;
    // Unchecking the age limit clears the minimum count too, even while the page is disabled.
    const bool minChecked = limits.minCountChecked && limits.maxAgeChecked;
    return {
        .minCountChecked = minChecked,
        .labelEnabled = available,
        .maxAgeEnabled = available,
        .maxCountEnabled = available,
        .minCountEnabled = available && limits.maxAgeChecked,
        .maxAgeSpinEnabled = available && limits.maxAgeChecked,
        .minCountSpinEnabled = available && limits.maxAgeChecked && minChecked,
        .maxCountSpinEnabled = available && limits.maxCountChecked,
    };
}

// The three parts read in order form one example path, with the time stamp kept apart in the
// middle where the style has one.
std::array<std::wstring, 3> getVersioningNamingExample(VersioningStyle style)
{
    using kiv::translate;
    const std::wstring separator(1, static_cast<wchar_t>(kiv::FILE_NAME_SEPARATOR));
    // A document in the user's Documents folder, named as a Linux desktop names its files.
    const std::wstring extension = L".odt";
    const std::wstring folderFile = separator + translate(L"Documents") + separator + translate(L"report") + extension;
    switch (style)
    {
        case VersioningStyle::replace:
            return {folderFile, L"", L""};
        case VersioningStyle::timestampFolder:
            // With "/" as separator and untranslated words, the parts join to "/YYYY-MM-DD
            // hhmmss/Documents/report.odt" and a closing blank.
            return {separator, translate(L"YYYY-MM-DD hhmmss"), folderFile + L" "};
        case VersioningStyle::timestampFile:
            // The extension appears twice, since the stamp follows the complete file name:
            // "/Documents/report.odt YYYY-MM-DD hhmmss.odt".
            return {folderFile + L" ", translate(L"YYYY-MM-DD hhmmss"), extension};
    }
    return {};
}

// Builds the settings from new, so a member not assigned below keeps its initial value and nothing
// of previously stored settings is merged in.
SyncSettings readSyncPage(const SyncPageState& page, CompareVariant variantInForce)
{
    SyncSettings settings;
    settings.directions = page.directions;
    // A page loaded with two differing newer directions may never have had its combined button
    // clicked, so they are made equal here as well; leftNewer wins because it is the one that
    // button shows.
    if (auto* diff = std::get_if<DirectionByDiff>(&settings.directions); diff && showsDifferentContent(variantInForce))
        diff->rightNewer = diff->leftNewer;
    settings.deletionPolicy = page.deletionPolicy;
    settings.versioningFolder = page.versioningFolder;
    settings.versioningStyle = page.versioningStyle;
    // With the replace style the limits in the controls are not read, whatever is checked.
    if (page.versioningStyle != VersioningStyle::replace)
    {
        const VersioningLimitControls& limits = page.limits;
        settings.maxAgeDays = limits.maxAgeChecked ? limits.maxAgeDays : 0;
        // The same dependency as in getVersioningLimitControls: a checked minimum of 5 is stored
        // as 0 while the age limit is unchecked.
        settings.minCount = limits.maxAgeChecked && limits.minCountChecked ? limits.minCount : 0;
        settings.maxCount = limits.maxCountChecked ? limits.maxCount : 0;
    }
    return settings;
}
}
