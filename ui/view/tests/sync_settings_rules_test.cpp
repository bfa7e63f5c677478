/*
 * Checks the rules behind the synchronization settings as plain functions on values, without
 * opening a window. Directions live in a variant that holds either four values per category or six
 * per change, and bytesOf flattens it so that one comparison covers the directions and the
 * alternative in use. Other tests pass page state or settings through the reading and showing
 * functions and compare the results. Each test builds its own input, but the steps inside the
 * click and read-back tests change one shared object, so their order matters.
 */
#include "ui/view/sync_settings_rules.h"
#include "ui/view/global_pair_config.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
// In the number lists below none reads as 0, left as 1 and right as 2, because bytesOf casts the
// enumerators to int. Renumbering the enum breaks those lists.
constexpr auto none = SyncDirection::none;
constexpr auto left = SyncDirection::left;
constexpr auto right = SyncDirection::right;

// Bytes 0 to 5 as the page stores them, then the alternative (0 per category, 1 per change).
std::vector<int> bytesOf(const SyncDirectionConfig& cfg)
{
    // get_if yields null when the other alternative is held, which leaves the change form for
    // std::get. The lists have five or seven entries, so configs of different alternatives never
    // compare equal, even if their directions agree.
    if (const auto* diff = std::get_if<DirectionByDiff>(&cfg))
        return {int(diff->leftOnly), int(diff->rightOnly), int(diff->leftNewer), int(diff->rightNewer), 0};
    const auto& c = std::get<DirectionByChange>(cfg);
    return {int(c.left.created), int(c.left.updated), int(c.left.deleted), int(c.right.created), int(c.right.updated), int(c.right.deleted), 1};
}

TEST(SyncSettingsRules, presetsAndTheVariantTheyShow)
{
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces. Two way sends the three left changes right (2, 2,
    // 2) and the three right changes left (1, 1, 1).
    EXPECT_EQ(bytesOf(getDefaultDirections(SyncVariant::twoWay)), (std::vector{2, 2, 2, 1, 1, 1, 1}));
    EXPECT_EQ(bytesOf(getDefaultDirections(SyncVariant::mirror)), (std::vector{2, 2, 2, 2, 0}));
    EXPECT_EQ(bytesOf(getDefaultDirections(SyncVariant::update)), (std::vector{2, 2, 0, 0, 0, 0, 1}));
    // Custom starts by category: left only and left newer go right, right only and right newer go
    // left.
    EXPECT_EQ(bytesOf(getDefaultDirections(SyncVariant::custom)), (std::vector{2, 1, 2, 1, 0}));
    // A preset must be recognised from its directions alone, so no two presets may share the same
    // defaults.
    for (const SyncVariant v : {SyncVariant::twoWay, SyncVariant::mirror, SyncVariant::update, SyncVariant::custom})
        EXPECT_EQ(getSyncVariant(getDefaultDirections(v)), v);
}

TEST(SyncSettingsRules, directionsCycleNoneRightLeftOnlyInTheShownGroup)
{
    EXPECT_EQ(cycleDirection(none), right);
    EXPECT_EQ(cycleDirection(right), left);
    EXPECT_EQ(cycleDirection(left), none);

    SyncDirectionConfig byDiff = DirectionByDiff{};
    // A button of the group that is not shown is refused: the call returns false and the next line
    // checks that the config kept its value.
    EXPECT_FALSE(clickDirectionButton(byDiff, DirectionButton::leftCreate));
    EXPECT_EQ(byDiff, SyncDirectionConfig(DirectionByDiff{}));
    EXPECT_TRUE(clickDirectionButton(byDiff, DirectionButton::different)); // stands for both newer categories
    EXPECT_EQ(byDiff, SyncDirectionConfig(DirectionByDiff{none, none, right, right}));
    // The direction was still none, so a single click gives right, the first step of the cycle.
    EXPECT_TRUE(clickDirectionButton(byDiff, DirectionButton::rightOnly));
    EXPECT_EQ(getButtonDirection(byDiff, DirectionButton::rightOnly), right);

    SyncDirectionConfig byChange = DirectionByChange{};
    EXPECT_FALSE(clickDirectionButton(byChange, DirectionButton::leftOnly));
    EXPECT_TRUE(clickDirectionButton(byChange, DirectionButton::rightDelete));
    // Only the sixth value moved, from none to right (2). The refused click on leftOnly left no
    // trace.
    EXPECT_EQ(bytesOf(byChange), (std::vector{0, 0, 0, 0, 0, 2, 1}));
}

TEST(SyncSettingsRules, changeDetectionCarriesDirectionsOver)
{
    // With every category pointing right, all six changes point right as well. The variant is
    // still recognised as mirror, and toggling back gives the four values it started from.
    const SyncDirectionConfig mirrorByChange = toggleChangeDetection(getDefaultDirections(SyncVariant::mirror));
    EXPECT_EQ(bytesOf(mirrorByChange), (std::vector{2, 2, 2, 2, 2, 2, 1}));
    EXPECT_EQ(getSyncVariant(mirrorByChange), SyncVariant::mirror);
    EXPECT_EQ(toggleChangeDetection(mirrorByChange), getDefaultDirections(SyncVariant::mirror));

    // leftCreate = leftOnly, leftUpdate = leftNewer, leftDelete = rightOnly, rightCreate = rightOnly,
    // rightUpdate = rightNewer, rightDelete = leftOnly
    EXPECT_EQ(bytesOf(toggleChangeDetection(DirectionByDiff{right, left, none, left})), (std::vector{2, 0, 1, 1, 1, 2, 1}));
    // On the way back the created and updated directions decide. Left only becomes right from
    // left.created, although right.deleted, its other counterpart, says left; the deleted
    // directions are lost.
    EXPECT_EQ(toggleChangeDetection(DirectionByChange{{right, left, none}, {none, right, left}}),
              SyncDirectionConfig(DirectionByDiff{right, none, left, right}));
}

TEST(SyncSettingsRules, directionButtonLooks)
{
    // The same direction means different operations depending on the side that holds the item.
    // Left only pointing right copies the item, pointing left deletes it. After leftDelete the
    // item remains on the right, so pointing right deletes it there.
    struct Case
    {
        DirectionButton button;
        SyncDirection direction;
        const char* image;
        const wchar_t* tooltip;
    };
    const Case cases[] = {
        {DirectionButton::leftOnly, right, "so_create_right", L"Copy new item to right"},
        {DirectionButton::leftOnly, left, "so_delete_left", L"Delete left item"},
        {DirectionButton::rightOnly, left, "so_create_left", L"Copy new item to left"},
        {DirectionButton::different, right, "so_update_right", L"Update right item"},
        {DirectionButton::rightNewer, left, "so_update_left", L"Update left item"},
        {DirectionButton::leftDelete, right, "so_delete_right", L"Delete right item"},
        {DirectionButton::rightCreate, left, "so_create_left", L"Copy new item to left"},
        {DirectionButton::rightDelete, right, "so_create_right", L"Copy new item to right"},
        {DirectionButton::leftUpdate, none, "so_none", L"Do nothing"},
    };
    for (const Case& c : cases)
    {
        const DirectionButtonLook look = getDirectionButtonLook(c.button, c.direction);
        // EXPECT_STREQ compares the characters, not the pointers. The button's number in the
        // message tells which row of the table failed.
        EXPECT_STREQ(look.imageName, c.image) << int(c.button);
        EXPECT_EQ(look.tooltip, c.tooltip) << int(c.button);
    }
}

TEST(SyncSettingsRules, readBackOfTheSyncPage)
{
    SyncPageState page;
    page.directions = DirectionByDiff{right, left, right, none};
    page.deletionPolicy = DeletionPolicy::versioning;
    page.versioningFolder = "/backup";
    page.versioningStyle = VersioningStyle::timestampFile;
    page.limits = {.maxAgeChecked = false, .maxAgeDays = 30, .minCountChecked = true, .minCount = 4, .maxCountChecked = true, .maxCount = 9};

    // One page state is read under several compare variants, so differences in the result come
    // from the variant alone.
    const SyncSettings byTime = readSyncPage(page, CompareVariant::timeAndSize);
    EXPECT_EQ(byTime.directions, SyncDirectionConfig(DirectionByDiff{right, left, right, none}));
    EXPECT_EQ(byTime.versioningFolder.view(), "/backup");
    // The unchecked age reads as 0 although its control holds 30, and the checked minimum of 4
    // falls to 0 with it. The maximum needs no age and stays 9.
    EXPECT_EQ(std::tuple(byTime.maxAgeDays, byTime.minCount, byTime.maxCount), std::tuple(0, 0, 9)); // no minimum without an age

    // By content or size the two newer categories share one direction. The page holds right and
    // none for them, and the left newer value wins, giving right and right.
    EXPECT_EQ(readSyncPage(page, CompareVariant::content).directions, SyncDirectionConfig(DirectionByDiff{right, left, right, right}));
    EXPECT_EQ(readSyncPage(page, CompareVariant::size).directions, SyncDirectionConfig(DirectionByDiff{right, left, right, right}));

    page.limits.maxAgeChecked = true;
    const SyncSettings withAge = readSyncPage(page, CompareVariant::timeAndSize);
    EXPECT_EQ(std::tuple(withAge.maxAgeDays, withAge.minCount, withAge.maxCount), std::tuple(30, 4, 9));

    page.versioningStyle = VersioningStyle::replace; // "Replace" keeps no limits
    // All three limits are still checked on the page at this point, so the zeros come from the
    // style alone.
    const SyncSettings replace = readSyncPage(page, CompareVariant::timeAndSize);
    EXPECT_EQ(std::tuple(replace.maxAgeDays, replace.minCount, replace.maxCount), std::tuple(0, 0, 0));
}

TEST(SyncSettingsRules, limitControlsShownAndEnabled)
{
    SyncSettings settings;
    settings.versioningStyle = VersioningStyle::timestampFolder;
    // A stored 0 means no limit. Its box is shown unchecked while the number falls back to a
    // usable start value, here 30 days and a minimum of 1, not 0.
    settings.maxAgeDays = 0;
    settings.minCount = 3; // without an age it is not shown
    settings.maxCount = 8;
    EXPECT_EQ(getVersioningLimitControls(settings),
              (VersioningLimitControls{.maxAgeChecked = false, .maxAgeDays = 30, .minCountChecked = false, .minCount = 1, .maxCountChecked = true, .maxCount = 8}));
    settings.versioningStyle = VersioningStyle::replace;
    EXPECT_EQ(getVersioningLimitControls(settings), VersioningLimitControls{});

    // A minimum without an age is a state the page must resolve: the box comes in checked and goes
    // out unchecked.
    const VersioningLimitControls minWithoutAge{.maxAgeChecked = false, .minCountChecked = true, .maxCountChecked = false};
    const VersioningLimitStates off = getVersioningLimitStates(true, VersioningStyle::timestampFile, minWithoutAge);
    EXPECT_FALSE(off.minCountChecked); // unchecking "Last x days:" unchecks "Minimum:"
    EXPECT_EQ(off, (VersioningLimitStates{false, true, true, true, false, false, false, false})) << "the spin controls off with their limits";

    const VersioningLimitControls all{.maxAgeChecked = true, .minCountChecked = true, .maxCountChecked = true};
    EXPECT_EQ(getVersioningLimitStates(true, VersioningStyle::timestampFile, all),
              (VersioningLimitStates{true, true, true, true, true, true, true, true}));
    for (const bool pageEnabled : {true, false}) // "Replace", or a disabled page, disables every limit control
    {
        // Each pass has one cause only: the enabled page uses the replace style, the disabled page
        // a style that would allow limits. The first flag stays true while the other seven turn
        // false.
        const VersioningLimitStates replace = getVersioningLimitStates(pageEnabled, pageEnabled ? VersioningStyle::replace : VersioningStyle::timestampFile, all);
        EXPECT_EQ(replace, (VersioningLimitStates{true, false, false, false, false, false, false, false}));
    }
}

TEST(SyncSettingsRules, descriptionsAndExamples)
{
    EXPECT_EQ(getCompareVariantDescription(CompareVariant::content), L"Identify equal files by comparing the file content.");
    // A value outside the enumerators gives the text "Error" instead of failing.
    EXPECT_EQ(getCompareVariantDescription(static_cast<CompareVariant>(3)), L"Error");
    EXPECT_EQ(getSyncVariantDescription(SyncVariant::update), L"Copy new and updated files to the right folder.");
    EXPECT_EQ(getSyncVariantDescription(static_cast<SyncVariant>(-1)), L"Error");

    using Example = std::array<std::wstring, 3>;
    // The three parts are joined in order with the time stamp in the middle. The last style reads
    // "/Documents/report.odt YYYY-MM-DD hhmmss.odt"; replace adds no stamp, so its last two parts
    // are empty.
    EXPECT_EQ(getVersioningNamingExample(VersioningStyle::replace), (Example{L"/Documents/report.odt", L"", L""}));
    EXPECT_EQ(getVersioningNamingExample(VersioningStyle::timestampFolder), (Example{L"/", L"YYYY-MM-DD hhmmss", L"/Documents/report.odt "}));
    EXPECT_EQ(getVersioningNamingExample(VersioningStyle::timestampFile), (Example{L"/Documents/report.odt ", L"YYYY-MM-DD hhmmss", L".odt"}));
}

TEST(SyncSettingsRules, nullFilterLetsEverythingThrough)
{
    FilterConfig filter;
    EXPECT_TRUE(isNullFilter(filter));
    // Blanks and line breaks around the lone star do not count, so this include text still admits
    // everything.
    filter.include = " * \n";
    filter.sizeMin = 5; // a number without its unit limits nothing
    EXPECT_TRUE(isNullFilter(filter));

    FilterConfig today;
    today.timeSpanUnit = TimeSpanUnit::today;
    FilterConfig excluding;
    excluding.exclude = "*.tmp";
    FilterConfig sized;
    sized.sizeMaxUnit = SizeUnit::byte;
    // Each filter departs from the default in one field. "Today" needs no number, and a size unit
    // is enough to make a limit even with its number untouched.
    for (const FilterConfig& f : {today, excluding, sized})
        EXPECT_FALSE(isNullFilter(f));
}
}
