#include "ui/view/settings_menu_rules.h"

#include "base/config/settings_elements.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"
#include "ui/view/global_pair_config.h"
#include "ui/view/main_utility_rules.h"

#include <algorithm>

using namespace mrq;

std::vector<ChoiceMenuEntry<CompareVariant>> mrq::getCompVariantMenu(CompareVariant active)
{
    std::vector<ChoiceMenuEntry<CompareVariant>> entries;
    for (const CompareVariant variant : {CompareVariant::timeAndSize, CompareVariant::content, CompareVariant::size})
        entries.push_back({variant, getCompVariantName(variant), variant == active});
    return entries;
}

std::vector<ChoiceMenuEntry<SyncVariant>> mrq::getSyncVariantMenu(SyncVariant active)
{
    std::vector<ChoiceMenuEntry<SyncVariant>> entries;
    for (const SyncVariant variant : {SyncVariant::twoWay, SyncVariant::mirror, SyncVariant::update})
        entries.push_back({variant, getSyncVariantName(variant), variant == active});
    return entries;
}

std::vector<ChoiceMenuEntry<GridViewType>> mrq::getViewTypeMenu(GridViewType active)
{
    const bool actionView = active == GridViewType::action;
    return {
        {GridViewType::difference, kiv::translate(L"Difference") + (actionView ? L"\tF11" : L""), !actionView},
        {GridViewType::action, kiv::translate(L"Action") + (actionView ? L"" : L"\tF11"), actionView},
    };
}

SettingsRefresh mrq::chooseCompareVariant(MainConfiguration& mainCfg, CompareVariant variant)
{
    mainCfg.compareSettings.compareVariant = variant;
    return SettingsRefresh::clearComparisonResult;
}

SettingsRefresh mrq::chooseSyncVariant(MainConfiguration& mainCfg, SyncVariant variant)
{
    mainCfg.syncSettings.directions = getDefaultDirections(variant);
    return SettingsRefresh::applySyncDirections;
}

SettingsRefresh mrq::setGlobalFilter(MainConfiguration& mainCfg, const FilterConfig& filter)
{
    mainCfg.globalFilter = filter;
    return SettingsRefresh::applyFilterConfig;
}

std::wstring mrq::filterToClipboardText(const FilterConfig& filter)
{
    return kiv::utfConvert<std::wstring>(filterConfigToXmlText(filter));
}

std::optional<FilterConfig> mrq::filterFromClipboardText(const std::wstring& text)
{
    if (text.empty())
        return std::nullopt;
    return filterConfigFromXmlText(kiv::utfConvert<std::string>(text));
}

GlobalFilterMenu mrq::getGlobalFilterMenu(const FilterConfig& globalFilter, const std::wstring& clipboardText)
{
    return {!isNullFilter(globalFilter), filterFromClipboardText(clipboardText)};
}

std::wstring mrq::getGlobalFilterTooltip(const FilterConfig& globalFilter)
{
    return kiv::translate(L"Filter") + L" (F7)" + formatFilterSummary(globalFilter);
}

std::vector<PaneEntry> mrq::getPanesToShow(const std::vector<PaneEntry>& panes)
{
    std::vector<PaneEntry> offered;
    std::copy_if(panes.begin(), panes.end(), std::back_inserter(offered), [](const PaneEntry& pane) {
        return pane.hidden && pane.name != "ProgressPanel" && pane.name != "LogPanel" && pane.name != "SearchPanel";
    });
    return offered;
}

std::wstring mrq::getShowPaneLabel(const std::wstring& caption)
{
    return kiv::replaceCopy(kiv::translate(L"Show \"%x\""), L"%x", caption);
}

std::array<bool, viewFilterButtonCount> mrq::getViewFilterDefaultsToSave(const std::array<bool, viewFilterButtonCount>& stored,
                                                                          const std::array<ViewFilterButtonState, viewFilterButtonCount>& buttons)
{
    std::array<bool, viewFilterButtonCount> defaults = stored;
    for (size_t i = 0; i < viewFilterButtonCount; ++i)
        if (buttons[i].shown)
            defaults[i] = buttons[i].active;
    return defaults;
}
