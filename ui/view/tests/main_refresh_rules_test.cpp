#include "ui/view/main_refresh_rules.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
LocalPairConfig pairWithCompare(CompareVariant variant)
{
    LocalPairConfig pair;
    pair.localCompareSettings = CompareSettings{.compareVariant = variant};
    return pair;
}

LocalPairConfig pairWithDirections(SyncDirectionConfig directions)
{
    LocalPairConfig pair;
    pair.localSyncSettings = SyncSettings{};
    pair.localSyncSettings->directions = std::move(directions);
    return pair;
}

TEST(MainRefreshRules, compareFaceNamesTheSharedVariantAndIsHighlightedWithoutResult)
{
    MainConfiguration cfg;
    cfg.compareSettings.compareVariant = CompareVariant::content;
    ButtonFace face = getCompareButtonFace(cfg, false, false);
    EXPECT_EQ(face.subtitle, getCompVariantName(CompareVariant::content));
    EXPECT_EQ(face.smallImage, "cmp_content");
    EXPECT_EQ(face.highlight, (RgbColor{236, 236, 255}));
    EXPECT_EQ(getCompareButtonFace(cfg, false, true).highlight, (RgbColor{34, 50, 92}));
    EXPECT_FALSE(getCompareButtonFace(cfg, true, false).highlight);

    // A local variant equal to the main one still agrees; a different one makes "Multiple...".
    cfg.additionalPairs = {pairWithCompare(CompareVariant::content)};
    EXPECT_EQ(getUnifiedCompareVariant(cfg), CompareVariant::content);
    cfg.firstPair = pairWithCompare(CompareVariant::size);
    face = getCompareButtonFace(cfg, true, false);
    EXPECT_EQ(face.subtitle, L"Multiple...");
    EXPECT_EQ(face.smallImage, "");
    cfg.additionalPairs = {pairWithCompare(CompareVariant::size)};
    EXPECT_EQ(getCompareButtonFace(cfg, true, false).smallImage, "cmp_size");
}

TEST(MainRefreshRules, syncFaceShowsVariantDatabaseAndHighlightOnlyWithWorkToDo)
{
    MainConfiguration cfg;
    cfg.syncSettings.directions = getDefaultDirections(SyncVariant::mirror);
    ButtonFace face = getSyncButtonFace(cfg, false, false);
    EXPECT_EQ(face.subtitle, getSyncVariantName(SyncVariant::mirror));
    EXPECT_EQ(face.smallImage, "sync_mirror");
    EXPECT_EQ(face.secondSmallImage, "");
    EXPECT_FALSE(face.highlight);
    EXPECT_EQ(getSyncButtonFace(cfg, true, false).highlight, (RgbColor{230, 255, 215}));
    EXPECT_EQ(getSyncButtonFace(cfg, true, true).highlight, (RgbColor{30, 74, 42}));

    // Two way works by change detection: one such pair brings the database image.
    cfg.additionalPairs = {pairWithDirections(getDefaultDirections(SyncVariant::twoWay))};
    face = getSyncButtonFace(cfg, false, false);
    EXPECT_EQ(face.subtitle, L"Multiple...");
    EXPECT_EQ(face.smallImage, "");
    EXPECT_EQ(face.secondSmallImage, "database");
}

TEST(MainRefreshRules, viewTypeAfterDroppingTheResultAndItsTooltip)
{
    EXPECT_EQ(getViewTypeForVariant(CompareVariant::timeAndSize), GridViewType::action);
    EXPECT_EQ(getViewTypeForVariant(CompareVariant::size), GridViewType::action);
    EXPECT_EQ(getViewTypeForVariant(CompareVariant::content), GridViewType::difference);
    EXPECT_EQ(getViewTypeForVariant(static_cast<CompareVariant>(9)), std::nullopt);
    EXPECT_EQ(getViewTypeTooltip(GridViewType::action), L"Action (F11)");
    EXPECT_EQ(getViewTypeTooltip(GridViewType::difference), L"Difference (F11)");
}

TEST(MainRefreshRules, aDirectionChangeRefiltersOnlyWhereRowsCanChange)
{
    const struct
    {
        DirectionChange change;
        bool actionView;
        DirectionRefresh refresh;
    } cases[] = {
        {DirectionChange::none, false, DirectionRefresh::none},
        {DirectionChange::none, true, DirectionRefresh::none},
        {DirectionChange::directions, false, DirectionRefresh::operations},
        {DirectionChange::directions, true, DirectionRefresh::full}, // rows shown by operation
        {DirectionChange::inclusion, false, DirectionRefresh::full}, // excluded rows came back
        {DirectionChange::inclusion, true, DirectionRefresh::full},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getDirectionRefresh(c.change, c.actionView), c.refresh) << static_cast<int>(c.change) << " " << c.actionView;
}

TEST(MainRefreshRules, panesTurnAtTheirRatios)
{
    EXPECT_TRUE(isTopButtonPanelHorizontal(400, 100));
    EXPECT_FALSE(isTopButtonPanelHorizontal(400, 150));
    EXPECT_TRUE(isConfigPanelHorizontal(400, 299));  // wider than 4/3 of its height
    EXPECT_FALSE(isConfigPanelHorizontal(400, 301));
    EXPECT_TRUE(isViewFilterPanelHorizontal(400, 399));
    EXPECT_FALSE(isViewFilterPanelHorizontal(400, 400));
}
}
