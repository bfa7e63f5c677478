#include "ui/view/item_dialog_rules.h"

#include "kiv/format_unit.h"

#include <gtest/gtest.h>

using namespace mrq;
using namespace std::chrono_literals;

namespace
{
TEST(ItemDialogRules, onlyCtrlEnterClicksTheMainButton)
{
    EXPECT_TRUE(clicksMainButton(13, true));
    EXPECT_TRUE(clicksMainButton(370, true)); // the keypad's Enter
    EXPECT_FALSE(clicksMainButton(13, false));
    EXPECT_FALSE(clicksMainButton(370, false));
    EXPECT_FALSE(clicksMainButton('A', true));
    EXPECT_FALSE(clicksMainButton(32, true));
}

TEST(ItemDialogRules, mnemonicsGoDoubledAmpersandsStay)
{
    EXPECT_EQ(withoutMnemonics(L"&Delete"), L"Delete");
    EXPECT_EQ(withoutMnemonics(L"A && B"), L"A & B");
    EXPECT_EQ(withoutMnemonics(L"end&"), L"end");
}

TEST(ItemDialogRules, questionsUseTheSingularOnlyForOneItem)
{
    for (const int count : {0, 1, 2, 1234})
    {
        const bool one = count == 1;
        const DeleteQuestion recycle = getDeleteQuestion(true, count);
        const DeleteQuestion permanent = getDeleteQuestion(false, count);
        EXPECT_EQ(recycle.header, one ? L"Do you really want to move the following item to the Trash?"
                                      : L"Do you really want to move the following " + kiv::formatNumber(count) + L" items to the Trash?");
        EXPECT_EQ(permanent.header, one ? L"Do you really want to delete the following item?"
                                        : L"Do you really want to delete the following " + kiv::formatNumber(count) + L" items?");
        EXPECT_EQ(getCopyToQuestion(count), one ? L"Copy the following item to another folder?"
                                                : L"Copy the following " + kiv::formatNumber(count) + L" items to another folder?");
    }
    EXPECT_EQ(getDeleteQuestion(true, 1).confirmLabel, L"Move");
    EXPECT_EQ(getDeleteQuestion(false, 1).confirmLabel, L"Delete");
    EXPECT_EQ(std::string(getDeleteQuestion(false, 1).imageName), "delete_permanently");
}

TEST(ItemDialogRules, clicksWithinFiftyMillisecondsAreIgnored)
{
    const std::chrono::steady_clock::time_point opened{};
    EXPECT_TRUE(isClickTooEarly(opened, opened));
    EXPECT_TRUE(isClickTooEarly(opened, opened + 49999999ns));
    EXPECT_FALSE(isClickTooEarly(opened, opened + 50ms));
}

TEST(ItemDialogRules, blankTargetFolders)
{
    EXPECT_TRUE(isBlankTargetFolder(L""));
    EXPECT_TRUE(isBlankTargetFolder(L" \t\n\v\f\r"));
    EXPECT_FALSE(isBlankTargetFolder(L"  /data "));
}

TEST(ItemDialogRules, eachStatisticsColumnFollowsItsOwnCount)
{
    SyncConfirmationFigures figures;
    for (const StatisticsColumn& column : getStatisticsColumns(figures))
        EXPECT_FALSE(column.emphasised) << column.imageName;
    EXPECT_EQ(getStatisticsColumns(figures)[3].value, kiv::formatFileSize(0));
    EXPECT_EQ(getStatisticsColumns(figures)[0].value, L"0");

    figures = {.createLeft = 1, .createRight = 2, .updateLeft = 3, .updateRight = 0, .deleteLeft = 0, .deleteRight = 1200, .bytesToProcess = 5};
    const auto columns = getStatisticsColumns(figures);
    const struct
    {
        const char* image;
        std::wstring value;
        bool emphasised;
    } expected[] = {
        {"so_delete_left_sicon", L"0", false}, {"so_update_left_sicon", L"3", true},  {"so_create_left_sicon", L"1", true},
        {"data", kiv::formatFileSize(5), true}, {"so_create_right_sicon", L"2", true}, {"so_update_right_sicon", L"0", false},
        {"so_delete_right_sicon", kiv::formatNumber(1200), true},
    };
    for (size_t i = 0; i < columns.size(); ++i)
    {
        EXPECT_EQ(std::string(columns[i].imageName), expected[i].image);
        EXPECT_EQ(columns[i].value, expected[i].value) << i;
        EXPECT_EQ(columns[i].emphasised, expected[i].emphasised) << i;
    }
}

TEST(ItemDialogRules, captionsVariantsAndTitles)
{
    EXPECT_EQ(std::string(getSyncCaption(true).imageName), "start_sync_selection");
    EXPECT_EQ(getSyncCaption(true).text, L"Start to synchronize the selection?");
    EXPECT_EQ(std::string(getSyncCaption(false).imageName), "start_sync");
    EXPECT_EQ(getSyncCaption(false).text, L"Start synchronization now?");

    EXPECT_EQ(std::string(getSyncVariantImageName(std::nullopt)), "");
    EXPECT_EQ(std::string(getSyncVariantImageName(SyncVariant::twoWay)), "sync_twoway");
    EXPECT_EQ(std::string(getSyncVariantImageName(SyncVariant::mirror)), "sync_mirror");
    EXPECT_EQ(std::string(getSyncVariantImageName(SyncVariant::update)), "sync_update");
    EXPECT_EQ(std::string(getSyncVariantImageName(SyncVariant::custom)), "sync_custom");

    EXPECT_EQ(getPasswordPromptTitle(true, L"Mirrorwright"), L"");
    EXPECT_EQ(getPasswordPromptTitle(false, L"Mirrorwright"), L"Mirrorwright");
}
}
