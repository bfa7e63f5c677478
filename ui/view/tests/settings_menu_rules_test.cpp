/*
 * Calls the rules behind the settings menus with plain values and compares what they return,
 * without opening a window. Menu functions build entries from the current setting, while the
 * choose and set functions change the configuration passed to them and return the refresh the
 * caller has to carry out. Filters also travel to clipboard text and back, and that text decides
 * whether paste is offered. The last tests cover which hidden panes can be brought back and which
 * view filter flags are saved.
 */
#include "ui/view/settings_menu_rules.h"

#include "ui/view/global_pair_config.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
// Returns the choices of the active entries in menu order. The result is empty when nothing is
// checked, which the custom sync variant relies on.
template <class Choice>
std::vector<Choice> choicesChecked(const std::vector<ChoiceMenuEntry<Choice>>& entries)
{
    std::vector<Choice> checked;
    for (const auto& e : entries)
        if (e.active)
            checked.push_back(e.choice);
    return checked;
}

// Sets both masks, the time span and both size limits, with different units for minimum and
// maximum, so that a field lost or swapped on the way makes the comparison fail.
FilterConfig excludingFilter()
{
    FilterConfig filter;
    filter.include = PathString("*.txt\n/docs/");
    // Quotes, the ampersand and angle brackets have to be escaped in XML, and the blanks around
    // the folder mask would be lost if the text were trimmed.
    filter.exclude = PathString("*.tmp\n  /cache/ \n\"quoted\" & <angle>");
    filter.timeSpan = 3;
    filter.timeSpanUnit = TimeSpanUnit::lastDays;
    filter.sizeMin = 7;
    filter.sizeMinUnit = SizeUnit::kilobyte;
    filter.sizeMax = 2;
    filter.sizeMaxUnit = SizeUnit::megabyte;
    return filter;
}
}

TEST(SettingsMenuRules, variantMenusListTheThreePresetsWithOnlyTheActiveOneChecked)
{
    const auto cmp = getCompVariantMenu(CompareVariant::content);
    ASSERT_EQ(cmp.size(), 3u);
    // The parentheses around the expected value are needed: the preprocessor would otherwise split
    // the macro argument at the commas inside the braces.
    EXPECT_EQ(cmp[0], (ChoiceMenuEntry<CompareVariant>{CompareVariant::timeAndSize, L"File time and size", false}));
    EXPECT_EQ(cmp[1], (ChoiceMenuEntry<CompareVariant>{CompareVariant::content, L"File content", true}));
    EXPECT_EQ(cmp[2], (ChoiceMenuEntry<CompareVariant>{CompareVariant::size, L"File size", false}));

    const auto sync = getSyncVariantMenu(SyncVariant::mirror);
    ASSERT_EQ(sync.size(), 3u);
    EXPECT_EQ(sync[0], (ChoiceMenuEntry<SyncVariant>{SyncVariant::twoWay, L"Two way", false}));
    EXPECT_EQ(sync[1], (ChoiceMenuEntry<SyncVariant>{SyncVariant::mirror, L"Mirror", true}));
    EXPECT_EQ(sync[2], (ChoiceMenuEntry<SyncVariant>{SyncVariant::update, L"Update", false}));

    // Custom directions match none of the three presets, so the menu has no check mark at all.
    EXPECT_TRUE(choicesChecked(getSyncVariantMenu(SyncVariant::custom)).empty());
}

TEST(SettingsMenuRules, theShortcutStandsOnTheEntryThatSwitchesToTheOtherView)
{
    using Entry = ChoiceMenuEntry<GridViewType>;
    // The text after the tab is the shortcut. The key toggles the view, so it belongs to the entry
    // that is not active: in the difference view that is "Action".
    EXPECT_EQ(getViewTypeMenu(GridViewType::difference),
              (std::vector<Entry>{{GridViewType::difference, L"Difference", true},
                                  {GridViewType::action, L"Action\tF11", false}}));
    EXPECT_EQ(getViewTypeMenu(GridViewType::action),
              (std::vector<Entry>{{GridViewType::difference, L"Difference\tF11", false},
                                  {GridViewType::action, L"Action", true}}));
}

TEST(SettingsMenuRules, eachCommandChangesItsSettingAndAsksForOneRefresh)
{
    MainConfiguration cfg;
    cfg.compareSettings.compareVariant = CompareVariant::content;
    EXPECT_EQ(chooseCompareVariant(cfg, CompareVariant::content), SettingsRefresh::clearComparisonResult); // the active one still drops
    EXPECT_EQ(chooseCompareVariant(cfg, CompareVariant::size), SettingsRefresh::clearComparisonResult);
    EXPECT_EQ(cfg.compareSettings.compareVariant, CompareVariant::size);

    DirectionByDiff custom;
    custom.leftOnly = SyncDirection::none;
    custom.rightOnly = SyncDirection::left;
    cfg.syncSettings.directions = custom;
    // Makes sure the directions really are custom before a preset is chosen. Without this the next
    // check could pass with directions that were two way from the start.
    ASSERT_EQ(getSyncVariant(cfg.syncSettings.directions), SyncVariant::custom);
    EXPECT_EQ(chooseSyncVariant(cfg, SyncVariant::twoWay), SettingsRefresh::applySyncDirections);
    EXPECT_EQ(cfg.syncSettings.directions, getDefaultDirections(SyncVariant::twoWay));

    const SettingsRefresh refresh = setGlobalFilter(cfg, excludingFilter());
    EXPECT_EQ(refresh, SettingsRefresh::applyFilterConfig);
    EXPECT_EQ(cfg.globalFilter, excludingFilter());
    // nothing else of the configuration moved
    MainConfiguration expected;
    // Starts from a default configuration and repeats just the three changes made above, so a
    // command that touched a neighbouring setting shows up as a difference.
    expected.compareSettings.compareVariant = CompareVariant::size;
    expected.syncSettings.directions = getDefaultDirections(SyncVariant::twoWay);
    expected.globalFilter = excludingFilter();
    EXPECT_EQ(cfg.compareSettings, expected.compareSettings);
    EXPECT_EQ(cfg.syncSettings, expected.syncSettings);
    EXPECT_EQ(cfg.firstPair, expected.firstPair);
}

TEST(SettingsMenuRules, aFilterCopiedToTheClipboardPastesBackEqual)
{
    const FilterConfig filter = excludingFilter();
    const std::wstring text = filterToClipboardText(filter);
    EXPECT_NE(text.find(L"<Filter>"), std::wstring::npos);
    EXPECT_EQ(filterFromClipboardText(text), filter);

    FilterConfig unicode;
    // Holds characters of two, three and four UTF-8 bytes. The last kind needs a surrogate pair
    // where wchar_t has 16 bits, so both directions of the conversion are exercised.
    unicode.exclude = PathString("/Bücher/€ \xF0\x9F\x98\x80/");
    EXPECT_EQ(filterFromClipboardText(filterToClipboardText(unicode)), unicode);

    // Copy depends on the current filter and paste on the clipboard text. With a default filter
    // and a valid text, the first is off and the second is still offered.
    const GlobalFilterMenu menu = getGlobalFilterMenu(FilterConfig(), text);
    EXPECT_FALSE(menu.copyEnabled);
    EXPECT_EQ(menu.pasteFilter, filter);
}

TEST(SettingsMenuRules, pasteIsOfferedOnlyForAFilterOnTheClipboard)
{
    // Empty text, plain text, a tag that is never closed and well-formed XML with another root
    // element: each must give no filter, not a default one.
    for (const std::wstring& text : {std::wstring(), std::wstring(L"hello"), std::wstring(L"<Filter>"),
                                    std::wstring(L"<?xml version=\"1.0\"?><Other/>")})
        EXPECT_EQ(getGlobalFilterMenu(excludingFilter(), text), (GlobalFilterMenu{true, std::nullopt})) << text;
}

TEST(SettingsMenuRules, copyAndCutNeedAFilterThatFiltersSomething)
{
    EXPECT_FALSE(getGlobalFilterMenu(FilterConfig(), L"").copyEnabled);
    FilterConfig blanks;
    // An include mask of "*" takes in everything, and blanks around it do not turn it into a
    // restriction.
    blanks.include = PathString("  *  ");
    blanks.sizeMin = 5; // without a unit it limits nothing
    EXPECT_FALSE(getGlobalFilterMenu(blanks, L"").copyEnabled);
    FilterConfig today;
    // The unit alone makes this filter active. No time span is set, unlike the size limit above,
    // where the number without a unit has no effect.
    today.timeSpanUnit = TimeSpanUnit::today;
    EXPECT_TRUE(getGlobalFilterMenu(today, L"").copyEnabled);
}

TEST(SettingsMenuRules, theFilterTooltipPutsTheTitleBeforeTheSummary)
{
    EXPECT_EQ(getGlobalFilterTooltip(FilterConfig()), L"Filter (F7)");
    FilterConfig filter;
    filter.exclude = PathString("*.tmp");
    EXPECT_EQ(getGlobalFilterTooltip(filter), L"Filter (F7)\n\nExclude:\n    *.tmp");
}

TEST(SettingsMenuRules, theLayoutMenuNeverOffersTheProgressLogAndSearchPanes)
{
    // The last member of an entry is the hidden flag. Five panes are hidden here; the progress,
    // search and log panes are withheld, which leaves the main bar and the overview in their
    // original order.
    const std::vector<PaneEntry> panes = {
        {"CenterPanel", L"", false},          {"TopPanel", L"Main Bar", true},   {"ProgressPanel", L"", true},
        {"FoldersPanel", L"Folder Pairs", false}, {"SearchPanel", L"Find", true}, {"LogPanel", L"Log", true},
        {"ViewFilterPanel", L"View Settings", false}, {"ConfigPanel", L"Configuration", false}, {"OverviewPanel", L"Overview", true},
    };
    std::vector<std::string> offered;
    for (const PaneEntry& pane : getPanesToShow(panes))
        offered.push_back(pane.name);
    EXPECT_EQ(offered, (std::vector<std::string>{"TopPanel", "OverviewPanel"}));

    std::vector<PaneEntry> allShown = panes;
    // Hides exactly the three withheld panes. The menu must then be empty, although there are
    // hidden panes.
    for (PaneEntry& pane : allShown)
        pane.hidden = pane.name == "ProgressPanel" || pane.name == "LogPanel" || pane.name == "SearchPanel";
    EXPECT_TRUE(getPanesToShow(allShown).empty());

    EXPECT_EQ(getShowPaneLabel(L"Overview"), L"Show \"Overview\"");
}

TEST(SettingsMenuRules, savingTheViewFilterKeepsTheFlagsOfHiddenButtons)
{
    std::array<bool, viewFilterButtonCount> stored{};
    // All stored flags are true and all buttons are inactive, so each saved value reveals its
    // source: true was kept from the store, false was read from a button.
    stored.fill(true);
    std::array<ViewFilterButtonState, viewFilterButtonCount> buttons{};
    for (size_t i = 0; i < viewFilterButtonCount; ++i)
    {
        // The cast relies on the button values running from 0 to viewFilterButtonCount - 1 without
        // gaps.
        const auto button = static_cast<ViewFilterButton>(i);
        // the action view hides the category buttons but "Excluded", "Equal" and "Conflict"
        const bool categoryOnly = button == ViewFilterButton::leftOnly || button == ViewFilterButton::rightOnly ||
                                  button == ViewFilterButton::leftNewer || button == ViewFilterButton::rightNewer ||
                                  button == ViewFilterButton::different;
        // The first member says whether the button is shown, the second whether it is active. With
        // leftOnly hidden its saved flag stays true; with "Equal" shown it becomes false.
        buttons[i] = {!categoryOnly, false};
    }
    const auto saved = getViewFilterDefaultsToSave(stored, buttons);
    for (size_t i = 0; i < viewFilterButtonCount; ++i)
        EXPECT_EQ(saved[i], !buttons[i].shown) << i;
}
