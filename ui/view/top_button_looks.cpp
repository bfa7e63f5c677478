/*
 * Reduces the settings of the folder pairs to one comparison variant and one sync variant, each an
 * optional, and looks up images and names from them. An empty optional gives no image, while the
 * name functions still receive it and supply the text. The highlights and the export flag follow
 * from the two result arguments alone.
 */
#include "ui/view/top_button_looks.h"

#include <optional>
#include <variant>

namespace mrq
{
namespace
{
// Takes the first pair's value as the reference and stops at the first additional pair that
// differs. Content, content, size gives nullopt; without additional pairs the first pair's value
// stands.
template <class Value, class Of>
std::optional<Value> unified(const MainConfiguration& mainCfg, Of valueOf)
{
    const Value first = valueOf(mainCfg.firstPair);
    for (const LocalPairConfig& pair : mainCfg.additionalPairs)
        if (valueOf(pair) != first)
            return std::nullopt;
    return first;
}

const char* getCompareImage(std::optional<CompareVariant> variant)
{
    if (!variant)
        return nullptr;
    switch (*variant)
    {
        case CompareVariant::timeAndSize: return "cmp_time";
        case CompareVariant::content: return "cmp_content";
        case CompareVariant::size: return "cmp_size";
    }
    return nullptr;
}

const char* getSyncImage(std::optional<SyncVariant> variant)
{
    if (!variant)
        return nullptr;
    switch (*variant)
    {
        case SyncVariant::twoWay: return "sync_twoway";
        case SyncVariant::mirror: return "sync_mirror";
        case SyncVariant::update: return "sync_update";
        case SyncVariant::custom: return "sync_custom";
    }
    return nullptr;
}
}

TopButtonLooks getTopButtonLooks(const MainConfiguration& mainCfg, bool hasResult, int64_t plannedOperations)
{
    // A pair's own settings replace the main ones as a whole; the main ones count only for a pair
    // without its own.
    const auto compareVariantOf = [&](const LocalPairConfig& pair)
    { return pair.localCompareSettings ? pair.localCompareSettings->compareVariant : mainCfg.compareSettings.compareVariant; };
    const auto usesDatabase = [&](const LocalPairConfig& pair)
    {
        const SyncSettings& sync = pair.localSyncSettings ? *pair.localSyncSettings : mainCfg.syncSettings;
        return std::holds_alternative<DirectionByChange>(sync.directions);
    };
    // One pair working by change is enough for the database image, whereas a variant image needs
    // agreement. A mixed configuration can therefore show the database image alone.
    bool anyDatabase = usesDatabase(mainCfg.firstPair);
    for (const LocalPairConfig& pair : mainCfg.additionalPairs)
        anyDatabase = anyDatabase || usesDatabase(pair);

    const std::optional<CompareVariant> compareVariant = unified<CompareVariant>(mainCfg, compareVariantOf);
    const std::optional<SyncVariant> syncVariant = getUnifiedSyncVariant(mainCfg);

    TopButtonLooks looks;
    looks.compareImage = getCompareImage(compareVariant);
    looks.compareText = getCompVariantName(compareVariant);
    looks.compareHighlighted = !hasResult;
    looks.syncVariantImage = getSyncImage(syncVariant);
    looks.syncDatabaseImage = anyDatabase ? "database" : nullptr;
    looks.syncText = getSyncVariantName(syncVariant);
    looks.syncHighlighted = plannedOperations > 0;
    looks.exportEnabled = hasResult;
    return looks;
}

ButtonColour getCompareHighlightColour(bool darkAppearance)
{
    return darkAppearance ? ButtonColour{0, 0, 128} : ButtonColour{236, 236, 255};
}

ButtonColour getSyncHighlightColour(bool darkAppearance)
{
    return darkAppearance ? ButtonColour{0, 64, 0} : ButtonColour{230, 255, 215};
}
}
