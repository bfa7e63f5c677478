#include "ui/view/bar_room_rules.h"
#include "ui/view/view_filter_buttons.h"

#include "kiv/format_unit.h"

#include <cstdlib>

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
// As measured on the main bar at scale 1: the groups need 686 with texts, 383 with pictures alone.
constexpr MainBarWidths mainBar{.compareWithTexts = 206, .compareAlone = 52, .cancel = 170, .cancelAlone = 170, .settings = 247, .syncWithTexts = 217,
                                .syncAlone = 66, .gaps = 16};

TEST(BarRoomRules, theBigButtonsShowTheirTextsWhileEveryGroupFitsAtItsOwnWidth)
{
    const struct
    {
        int barWidth;
        bool texts;
    } cases[] = {
        {757, true},  // each group its equal third
        {686, true},  // each group at its own least width
        {685, false},
        {672, false}, // half of a laptop's screen, less the gripper
        {100, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mainBarShowsTexts(c.barWidth, mainBar), c.texts) << c.barWidth;
}

TEST(BarRoomRules, cancelKeepsItsTextInComparesPlace)
{
    MainBarWidths wideCancel = mainBar;
    wideCancel.cancel = 300;
    wideCancel.cancelAlone = 300;
    EXPECT_FALSE(mainBarShowsTexts(686, wideCancel)) << "Cancel is wider than Compare with its texts";
    EXPECT_EQ(getMainBarLeastWidth(mainBar), 170 + 247 + 66 + 16) << "Cancel is wider than Compare's picture";
    EXPECT_EQ(getMainBarLeastWidth(wideCancel), 300 + 247 + 66 + 16);
    MainBarWidths narrowCancel = mainBar;
    narrowCancel.cancel = 40;
    narrowCancel.cancelAlone = 40;
    EXPECT_EQ(getMainBarLeastWidth(narrowCancel), 52 + 247 + 66 + 16);
    MainBarWidths cancelAsCompare = mainBar;
    cancelAsCompare.cancelAlone = 85;
    EXPECT_TRUE(mainBarShowsTexts(686, cancelAsCompare));
    EXPECT_EQ(getMainBarLeastWidth(cancelAsCompare), 85 + 247 + 66 + 16) << "beside pictures alone, Cancel is as wide as its text";
}

TEST(BarRoomRules, theViewBarFoldsTrailingButtonsAfterItsCaption)
{
    const ViewBarWidths bar{.fixed = 400, .caption = 75, .buttons = {60, 60, 60}};
    const struct
    {
        int barWidth;
        ViewBarFit fit;
    } cases[] = {
        {655, {3, true}},  // everything
        {654, {3, false}}, // the caption goes first
        {580, {3, false}},
        {579, {2, false}}, // then the last button
        {595, {3, false}},
        {400, {0, false}}, // the least width
        {399, {0, false}}, // narrower still: nothing more to fold
        {535, {2, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitViewBar(c.barWidth, bar), c.fit) << c.barWidth;

    // The caption comes back where a folded button left room for it.
    EXPECT_EQ(fitViewBar(540, {.fixed = 400, .caption = 75, .buttons = {60, 100}}), (ViewBarFit{1, true}));
    // A wide button folds with those after it, even where a later, narrower one would still fit: the
    // bar keeps the order of the menu's entries.
    EXPECT_EQ(fitViewBar(500, {.fixed = 400, .caption = 75, .buttons = {60, 120, 30}}), (ViewBarFit{1, false}));
    EXPECT_EQ(fitViewBar(100, {.fixed = 400, .caption = 75, .buttons = {}}), (ViewBarFit{0, false}));
    EXPECT_EQ(fitViewBar(475, {.fixed = 400, .caption = 75, .buttons = {}}), (ViewBarFit{0, true}));
}

TEST(BarRoomRules, theStatusRowTakesTheFirstFormThatFits)
{
    const std::array<int, statusRowFormCount> widths{640, 520, 400};
    EXPECT_EQ(fitStatusRow(700, widths), StatusRowForm::words);
    EXPECT_EQ(fitStatusRow(640, widths), StatusRowForm::words);
    EXPECT_EQ(fitStatusRow(639, widths), StatusRowForm::numbers);
    EXPECT_EQ(fitStatusRow(520, widths), StatusRowForm::numbers);
    EXPECT_EQ(fitStatusRow(519, widths), StatusRowForm::numbersWithoutSizes);
    EXPECT_EQ(fitStatusRow(100, widths), StatusRowForm::numbersWithoutSizes) << "the last form where none fits";
}

TEST(BarRoomRules, countsWithoutWordsStandBesideTheirPictures)
{
    const FileView::ItemStats stats{.fileCount = 12, .folderCount = 0, .bytes = 1024};
    const std::wstring size = L"(" + kiv::formatFileSize(1024) + L")";
    EXPECT_EQ(getStatusBarSideTexts(stats, StatusRowForm::words), (StatusBarSideTexts{false, true, L"0 directories", L"12 files", size}));
    EXPECT_EQ(getStatusBarSideTexts(stats, StatusRowForm::numbers), (StatusBarSideTexts{true, true, L"0", L"12", size}));
    EXPECT_EQ(getStatusBarSideTexts(stats, StatusRowForm::numbersWithoutSizes), (StatusBarSideTexts{true, true, L"0", L"12", L""}));
    const FileView::ItemStats many{.fileCount = 1'234'567, .folderCount = 234'567, .bytes = 0};
    EXPECT_EQ(getStatusBarSideTexts(many, StatusRowForm::numbers).fileLabel, kiv::formatNumber(1'234'567)) << "grouped as the locale groups";
    EXPECT_EQ(getStatusBarSideTexts(many, StatusRowForm::numbers).folderLabel, kiv::formatNumber(234'567));
}
}

// As measured on the first folder pair with two pairs at scale 1: the pair buttons 70, Browse 80 of
// which "…" alone saves 50, the online-storage button 35, a field's least 90.
constexpr FolderPairWidths folderPair{.leftFixed = 185, .rightFixed = 115, .browseSaves = 50, .fieldLeast = 90};

TEST(BarRoomRules, theFolderPairHalvesGiveBothFieldsOneWidth)
{
    const struct
    {
        int halvesWidth;
        FolderPairSplit split;
    } cases[] = {
        {700, {385, 315, true}},  // fields of 200
        {701, {385, 316, true}},  // the odd pixel to the right
        {480, {275, 205, true}},  // both fields at their least with texts
        {479, {274, 205, false}}, // one pixel less: "…" alone, the fields 139 and 140
        {380, {225, 155, false}}, // at the least width
        {300, {225, 155, false}}, // below it: the least, overflowing
    };
    for (const auto& [halvesWidth, split] : cases)
    {
        const FolderPairSplit got = splitFolderPair(halvesWidth, folderPair);
        EXPECT_EQ(got, split) << halvesWidth << ": " << got.left << ' ' << got.right << ' ' << got.browseTexts;
        if (halvesWidth >= getFolderPairHalvesLeastWidth(folderPair))
        {
            EXPECT_EQ(got.left + got.right, halvesWidth) << halvesWidth << ": the halves fill the row";
        }
        const int saved = got.browseTexts ? 0 : folderPair.browseSaves;
        EXPECT_LE(std::abs((got.left - folderPair.leftFixed) - (got.right - folderPair.rightFixed)), 1) << halvesWidth << ": fields within a pixel";
        EXPECT_GE(got.left - folderPair.leftFixed + saved, folderPair.fieldLeast) << halvesWidth;
    }
    EXPECT_EQ(getFolderPairHalvesLeastWidth(folderPair), 380);
}

TEST(BarRoomRules, sideDocksGiveUpWidthDownToTheirLeastAndTakeBackWhatTheyHad)
{
    const std::vector<SideDockWidths> docks{{.width = 300, .least = 200, .wanted = 300}, {.width = 250, .least = 240, .wanted = 250}};
    const struct
    {
        int spare;
        std::vector<int> widths;
    } shrinking[] = {
        {0, {300, 250}},     {40, {300, 250}},  // room enough: as they are, none wider than it wanted
        {-50, {250, 250}},   {-100, {200, 250}}, // the first dock gives first
        {-105, {200, 245}},  {-500, {200, 240}}, // then the next, each to its least
    };
    for (const auto& [spare, widths] : shrinking)
        EXPECT_EQ(fitSideDocks(spare, docks), widths) << spare;

    const std::vector<SideDockWidths> given{{.width = 200, .least = 200, .wanted = 300}, {.width = 240, .least = 240, .wanted = 250}};
    const struct
    {
        int spare;
        std::vector<int> widths;
    } growing[] = {{30, {230, 240}}, {100, {300, 240}}, {105, {300, 245}}, {1000, {300, 250}}};
    for (const auto& [spare, widths] : growing)
        EXPECT_EQ(fitSideDocks(spare, given), widths) << spare;
    EXPECT_TRUE(fitSideDocks(-10, {}).empty());
}
