// What the main window's settings menus decide without a window: the entries of the comparison
// variant, synchronisation variant and view type menus, the global filter menu with its clipboard
// text, what each command changes in the configuration together with the one refresh it asks for, the
// "Show" entries of the layout menu, and what "&Save as default" writes of the view filter.
// Pure functions over plain values; nothing fails.
//
//   sync variant menu with custom directions          => no entry checked
//   clipboard text that is no filter XML              => "&Paste" disabled
//   "&Save as default" with a button hidden           => that button's stored flag kept
#pragma once

#include "base/settings_enums.h"
#include "base/structures.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mrq
{
// One entry of a menu of exclusive choices, shown as a check item: GTK hides menu pictures by default
// (gtk-menu-images), so the active choice is checked, not drawn in colour.
template <class Choice>
struct ChoiceMenuEntry
{
    Choice choice{};
    std::wstring label;
    bool active = false;

    bool operator==(const ChoiceMenuEntry&) const = default;
};

// Time and size, content, size; labelled by getCompVariantName.
std::vector<ChoiceMenuEntry<CompareVariant>> getCompVariantMenu(CompareVariant active);
// Two way, mirror, update; labelled by getSyncVariantName. Custom directions: none checked.
std::vector<ChoiceMenuEntry<SyncVariant>> getSyncVariantMenu(SyncVariant active);
// "Difference", "Action"; the entry that switches to the other view carries "\tF11".
std::vector<ChoiceMenuEntry<GridViewType>> getViewTypeMenu(GridViewType active);

// The one refresh a settings command asks of the window: drop the comparison result (switching the
// view to suit the comparison variant), recompute its directions, or filter it again.
enum class SettingsRefresh
{
    clearComparisonResult,
    applySyncDirections,
    applyFilterConfig,
};

// Also when the variant chosen is the one in force: the result is dropped all the same.
SettingsRefresh chooseCompareVariant(MainConfiguration& mainCfg, CompareVariant variant);
// The preset directions of a variant other than custom (getDefaultDirections).
SettingsRefresh chooseSyncVariant(MainConfiguration& mainCfg, SyncVariant variant);
SettingsRefresh setGlobalFilter(MainConfiguration& mainCfg, const FilterConfig& filter);

// The filter as the clipboard carries it (filterConfigToXmlText, as UTF-16 text) and back: none for
// an empty text or one that is no filter.
std::wstring filterToClipboardText(const FilterConfig& filter);
std::optional<FilterConfig> filterFromClipboardText(const std::wstring& text);

struct GlobalFilterMenu
{
    bool copyEnabled = false; // also "Cu&t"
    std::optional<FilterConfig> pasteFilter; // "&Paste" enabled while there is one

    bool operator==(const GlobalFilterMenu&) const = default;
};
// Copy and cut need a filter that filters something (isNullFilter).
GlobalFilterMenu getGlobalFilterMenu(const FilterConfig& globalFilter, const std::wstring& clipboardText);

// The filter settings button's tooltip: the translated "Filter", " (F7)" and the filter summary.
std::wstring getGlobalFilterTooltip(const FilterConfig& globalFilter);

struct PaneEntry
{
    std::string name;
    std::wstring caption;
    bool hidden = false;
};
// The panes the layout menu offers to show again, in the manager's order: the hidden ones but the
// comparison progress, log and search panes.
std::vector<PaneEntry> getPanesToShow(const std::vector<PaneEntry>& panes);
// The translated `Show "%x"` with the caption.
std::wstring getShowPaneLabel(const std::wstring& caption);

// The fifteen view filter buttons in the order of the "View Settings" pane's tooltips table.
enum class ViewFilterButton
{
    excluded,
    equal,
    conflict,
    leftOnly,
    rightOnly,
    leftNewer,
    rightNewer,
    different,
    createLeft,
    createRight,
    updateLeft,
    updateRight,
    deleteLeft,
    deleteRight,
    doNothing,
};
inline constexpr size_t viewFilterButtonCount = 15;

struct ViewFilterButtonState
{
    bool shown = false;
    bool active = false;
};
// The default flags "&Save as default" leaves: a shown button's state, a hidden button's stored flag
// (the view type decides which buttons are shown).
std::array<bool, viewFilterButtonCount> getViewFilterDefaultsToSave(const std::array<bool, viewFilterButtonCount>& stored,
                                                                     const std::array<ViewFilterButtonState, viewFilterButtonCount>& buttons);
}
