/*
 * Derives the look of the main window's buttons, view type and panels from the configuration and a
 * few flags. The button faces first reduce all folder pairs to one variant, or to none if the
 * pairs disagree, and then add a highlight for the step that is due. The remaining functions are
 * independent lookups and size tests, and nothing is remembered between calls.
 */
#include "ui/view/main_refresh_rules.h"

#include "kiv/i18n.h"
#include "ui/view/item_dialog_rules.h"

#include <variant>

namespace mrq
{
namespace
{
// Visits the first pair even when there are no additional ones, so a visitor runs at least once.
template <class Function>
void forEachPair(const MainConfiguration& mainCfg, Function&& visit)
{
    visit(mainCfg.firstPair);
    for (const LocalPairConfig& pair : mainCfg.additionalPairs)
        visit(pair);
}

const char* getCompareVariantImage(CompareVariant variant)
{
    switch (variant)
    {
        case CompareVariant::timeAndSize:
            return "cmp_time";
        case CompareVariant::content:
            return "cmp_content";
        case CompareVariant::size:
            return "cmp_size";
    }
    return "";
}

bool usesChangeDetection(const MainConfiguration& mainCfg)
{
    bool found = false;
    forEachPair(mainCfg, [&](const LocalPairConfig& pair) {
        // A pair's own settings replace the global ones entirely; the global directions count only
        // for pairs without their own.
        const SyncDirectionConfig& directions = pair.localSyncSettings ? pair.localSyncSettings->directions : mainCfg.syncSettings.directions;
        found = found || std::holds_alternative<DirectionByChange>(directions);
    });
    return found;
}
}

std::optional<CompareVariant> getUnifiedCompareVariant(const MainConfiguration& mainCfg)
{
    std::optional<CompareVariant> unified;
    bool differ = false;
    forEachPair(mainCfg, [&](const LocalPairConfig& pair) {
        const CompareVariant variant = pair.localCompareSettings ? pair.localCompareSettings->compareVariant : mainCfg.compareSettings.compareVariant;
        // Comparing with the previous pair is enough because the flag is never reset: content,
        // size, content differs at the second pair and stays so.
        if (unified && *unified != variant)
            differ = true;
        unified = variant;
    });
    // As at least one pair was visited, an empty result means that the pairs differ, not that
    // there were none.
    return differ ? std::nullopt : unified;
}

ButtonFace getCompareButtonFace(const MainConfiguration& mainCfg, bool haveResult, bool darkAppearance)
{
    const std::optional<CompareVariant> variant = getUnifiedCompareVariant(mainCfg);
    ButtonFace face{getCompVariantName(variant), variant ? getCompareVariantImage(*variant) : "", "", std::nullopt};
    // Highlighted as long as there is no result; the sync button works the other way round and is
    // highlighted when there is work.
    if (!haveResult)
        face.highlight = darkAppearance ? RgbColor{34, 50, 92} : RgbColor{236, 236, 255};
    return face;
}

ButtonFace getSyncButtonFace(const MainConfiguration& mainCfg, bool haveWorkToDo, bool darkAppearance)
{
    const std::optional<SyncVariant> variant = getUnifiedSyncVariant(mainCfg);
    // One pair that takes its directions from changes is enough for the database picture, even if
    // the other pairs do not.
    ButtonFace face{getSyncVariantName(variant), getSyncVariantImageName(variant), usesChangeDetection(mainCfg) ? "database" : "",
                    std::nullopt};
    if (haveWorkToDo)
        face.highlight = darkAppearance ? RgbColor{30, 74, 42} : RgbColor{230, 255, 215};
    return face;
}

std::optional<GridViewType> getViewTypeForVariant(CompareVariant variant)
{
    switch (variant)
    {
        case CompareVariant::timeAndSize:
        case CompareVariant::size:
            return GridViewType::action;
        case CompareVariant::content:
            return GridViewType::difference;
    }
    return std::nullopt;
}

DirectionRefresh getDirectionRefresh(DirectionChange change, bool actionView)
{
    switch (change)
    {
        case DirectionChange::none:
            return DirectionRefresh::none;
        case DirectionChange::directions:
            // A new direction needs the full refresh only in the action view; elsewhere refreshing
            // the operations is enough. A change of inclusion takes the full refresh in both
            // views.
            return actionView ? DirectionRefresh::full : DirectionRefresh::operations;
        case DirectionChange::inclusion:
            break;
    }
    return DirectionRefresh::full;
}

std::wstring getViewTypeTooltip(GridViewType viewType)
{
    return (viewType == GridViewType::action ? kiv::translate(L"Action") : kiv::translate(L"Difference")) + L" (F11)";
}

bool isTopButtonPanelHorizontal(int width, int height)
{
    // Horizontal only if clearly wider than high: at a width of 400, a height of 100 passes (120 >
    // 100) and 150 does not.
    return width * 0.3 > height;
}

bool isConfigPanelHorizontal(int width, int height)
{
    // A milder ratio than for the top buttons: at a width of 400, heights below 300 are horizontal
    // and 300 itself is not.
    return width * 0.75 > height;
}

bool isViewFilterPanelHorizontal(int width, int height)
{
    // A square panel counts as vertical.
    return height < width;
}
}
