// The Compare and Synchronize buttons' looks by the folder pairs' variants, the result and the
// planned operations.
#include "ui/view/top_button_looks.h"

#include <gtest/gtest.h>

using namespace mrq;

TEST(TopButtonLooks, variantsOfAllPairs)
{
    MainConfiguration cfg;
    cfg.compareSettings.compareVariant = CompareVariant::content;
    cfg.syncSettings.directions = getDefaultDirections(SyncVariant::mirror);

    // Without a result and with nothing planned, Compare is the highlighted button and export is
    // off. Mirror decides by category, so no database image appears.
    TopButtonLooks looks = getTopButtonLooks(cfg, false, 0);
    EXPECT_STREQ(looks.compareImage, "cmp_content");
    EXPECT_EQ(looks.compareText, L"File content");
    EXPECT_TRUE(looks.compareHighlighted);
    EXPECT_STREQ(looks.syncVariantImage, "sync_mirror");
    EXPECT_EQ(looks.syncDatabaseImage, nullptr);
    EXPECT_EQ(looks.syncText, L"Mirror");
    EXPECT_FALSE(looks.syncHighlighted);
    EXPECT_FALSE(looks.exportEnabled);

    // an additional pair with its own variants
    LocalPairConfig pair;
    pair.localCompareSettings = CompareSettings{};
    pair.localSyncSettings = SyncSettings{}; // two way by change detection
    cfg.additionalPairs.push_back(pair);
    // With a result and three planned operations the highlight moves to Synchronize.
    looks = getTopButtonLooks(cfg, true, 3);
    EXPECT_EQ(looks.compareImage, nullptr);
    EXPECT_EQ(looks.compareText, L"Multiple...");
    EXPECT_FALSE(looks.compareHighlighted);
    EXPECT_EQ(looks.syncVariantImage, nullptr);
    EXPECT_EQ(looks.syncText, L"Multiple...");
    // One pair that detects changes is enough for the database image, even though the main
    // settings do not. The variant image disappears because mirror and two way have no common one.
    EXPECT_STREQ(looks.syncDatabaseImage, "database");
    EXPECT_TRUE(looks.syncHighlighted);
    EXPECT_TRUE(looks.exportEnabled);
}

// The argument chooses between a pale tint for false and a deep one for true; Compare stays blue
// and Synchronize green in both.
TEST(TopButtonLooks, colours)
{
    EXPECT_EQ(getCompareHighlightColour(false), (ButtonColour{236, 236, 255}));
    EXPECT_EQ(getCompareHighlightColour(true), (ButtonColour{0, 0, 128}));
    EXPECT_EQ(getSyncHighlightColour(false), (ButtonColour{230, 255, 215}));
    EXPECT_EQ(getSyncHighlightColour(true), (ButtonColour{0, 64, 0}));
}
