/*
 * Checks the rules behind the options dialog without opening a window: the list of optional
 * dialogs, the sorting of hidden ones to the front, and the small conversions between stored
 * settings and what the controls show. Each item carries a text and a pair of functions that read
 * and write its flag in a GlobalConfig, so the tests change a config through one side and read it
 * back through the other. Positions in the list matter here, as the tests address items by index.
 */
#include "ui/dialogs/options_rules.h"

#include "kiv/utf.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
GlobalConfig makeConfig()
{
    return GlobalConfig(SettingsEnvironment{});
}

TEST(OptionsRules, everyOptionalDialogReadsAndWritesItsOwnFlag)
{
    std::vector<OptionalDialogItem> items = getOptionalDialogItems();
    ASSERT_EQ(items.size(), 15u);
    EXPECT_EQ(items[0].text, L"Start synchronization now?");
    EXPECT_EQ(items[1].text, L"Do you want to save changes to [configuration]?");
    EXPECT_EQ(items[4].text, L"Do you really want to execute the command [command] for 42 items?");
    EXPECT_EQ(items[5].text, L"The following folders do not yet exist: [...] The folders are created automatically when needed.");
    EXPECT_EQ(items[12].text, L"The Trash is not available for [folder]. Ignore and delete permanently each time the Trash is unavailable?");
    for (const OptionalDialogItem& item : items)
        EXPECT_EQ(item.text.find(L'%'), std::wstring::npos) << "a placeholder as it stands: " << kiv::utfConvert<std::string>(item.text);

    const GlobalConfig defaults = makeConfig();
    // Each item gets a config of its own, so that a flag shared by two items would show up in the
    // inner loop as a second hidden dialog.
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_TRUE(items[i].isShown(defaults)) << "every dialog starts shown: " << i;
        GlobalConfig cfg = makeConfig();
        items[i].setShown(cfg, false);
        for (size_t j = 0; j < items.size(); ++j)
            EXPECT_EQ(items[j].isShown(cfg), i != j) << "hiding " << i << " hides it alone, seen from " << j;
        items[i].setShown(cfg, true);
        EXPECT_TRUE(cfg.confirmDlgs == defaults.confirmDlgs && cfg.warnDlgs == defaults.warnDlgs && cfg.progressDlgAutoClose == defaults.progressDlgAutoClose)
            << i;
    }

    // The flag of item 2 runs the other way round: auto-close true means hidden, so showing the
    // dialog must write false.
    GlobalConfig autoClosing = makeConfig();
    autoClosing.progressDlgAutoClose = true;
    EXPECT_FALSE(items[2].isShown(autoClosing)) << "auto-close hides the open progress dialog";
    items[2].setShown(autoClosing, true);
    EXPECT_FALSE(autoClosing.progressDlgAutoClose);
}

TEST(OptionsRules, hiddenDialogsComeFirstInTheirOwnOrder)
{
    GlobalConfig cfg = makeConfig();
    cfg.progressDlgAutoClose = true;
    cfg.warnDlgs.warnNotEnoughDiskSpace = false;
    cfg.confirmDlgs.confirmSaveConfig = false;
    std::vector<OptionalDialogItem> items = getOptionalDialogItems();
    const std::vector<OptionalDialogItem> original = getOptionalDialogItems();
    putHiddenDialogsFirst(items, cfg);

    // Items 1, 2 and 10 are hidden and move to the front; both groups keep their order, 2 before
    // 10 and 9 before 11.
    const size_t expectedOrder[] = {1, 2, 10, 0, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14};
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].text, original[expectedOrder[i]].text) << i;
}

TEST(OptionsRules, hiddenCountLogAgeAndSoundPaths)
{
    EXPECT_EQ(getHiddenDialogsText(0), L"(No dialogs hidden)");
    EXPECT_EQ(getHiddenDialogsText(1), L"(1 dialog hidden)");
    EXPECT_EQ(getHiddenDialogsText(3), L"(3 dialogs hidden)");

    const struct
    {
        // A stored age of 0 or less unchecks the box, and the field then offers the default passed
        // in, here 30.
        int stored;
        LogAgeControls shown;
    } ages[] = {{30, {true, 30}}, {1, {true, 1}}, {0, {false, 30}}, {-1, {false, 30}}};
    for (const auto& c : ages)
        EXPECT_EQ(getLogAgeControls(c.stored, 30), c.shown) << c.stored;
    EXPECT_EQ(getStoredLogAge(false, 30), -1);
    EXPECT_EQ(getStoredLogAge(true, 12), 12);
    EXPECT_EQ(getStoredLogAge(true, 0), 1) << "a checked box keeps at least one day";

    const struct
    {
        const wchar_t* typed;
        const wchar_t* stored;
    } sounds[] = {
        {L"   ", L""}, {L"\t/usr/share/sounds/a b.wav \r\n", L"/usr/share/sounds/a b.wav"}, {L"", L""}, {L"x", L"x"}, {L"\v\fx y\v", L"x y"},
    };
    for (const auto& c : sounds)
        EXPECT_EQ(trimSoundPath(c.typed), c.stored);
}
}
