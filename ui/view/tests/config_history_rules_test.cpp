/*
 * Checks the rules behind the configuration history list: background colours, the row menu, column
 * visibility, renaming and the selection after a removal. The colour tests build on each other:
 * the fixed choices come first, colours in use are appended, and the colour dialog takes its
 * custom colours from that combined list. The rules work on values passed in, so no grid is
 * needed.
 */
#include "ui/view/config_history_rules.h"

#include <gtest/gtest.h>

using namespace mrq;
using kiv::PathString;

namespace
{
TEST(ConfigHistoryRules, fixedColoursFollowTheAppearance)
{
    const std::vector<BackColorChoice> light = getFixedBackColorChoices(false);
    const std::vector<BackColorChoice> dark = getFixedBackColorChoices(true);
    // The default entry, which carries no colour, plus seven fixed colours. Both appearances have
    // the same number of entries but different shades.
    ASSERT_EQ(light.size(), 8u);
    ASSERT_EQ(dark.size(), 8u);
    EXPECT_EQ(light[0].label, L"(&Default)");
    EXPECT_EQ(light[0].color, std::nullopt);
    EXPECT_EQ(light[1].label, L"Red");
    EXPECT_EQ(light[1].color, (RgbColor{255, 216, 203}));
    EXPECT_EQ(dark[1].color, (RgbColor{254, 89, 72}));
    EXPECT_EQ(light[7].label, L"Gray");
    EXPECT_EQ(dark[7].color, (RgbColor{183, 183, 183}));
    // The key holds red in the lowest byte, then green and blue, with ff on top: 11, 22, 33 gives
    // ff332211.
    EXPECT_EQ(getColorKey({0x11, 0x22, 0x33}), 0xff332211u);
}

TEST(ConfigHistoryRules, furtherColoursJoinOnceInOrderOfUse)
{
    const RgbColor custom{0x10, 0x20, 0xab};
    const RgbColor other{1, 2, 3};
    const RgbColor fixedRed{255, 216, 203};
    // Of the five colours in use only two are added to the eight choices: the empty one adds
    // nothing, the light red is already a fixed choice, and the second custom is a duplicate.
    const std::vector<BackColorChoice> choices = getBackColorChoices(false, {custom, std::nullopt, fixedRed, custom, other});
    ASSERT_EQ(choices.size(), 10u);
    // Each channel is written as two capital hex digits, so 1 becomes 01 in the next label.
    EXPECT_EQ(choices[8].label, L"#1020AB");
    EXPECT_EQ(choices[8].color, custom);
    EXPECT_EQ(choices[9].label, L"#010203");
    // a light fixed colour is a custom one in the dark appearance
    EXPECT_EQ(getBackColorChoices(true, {fixedRed}).size(), 9u);
}

TEST(ConfigHistoryRules, theColourDialogGetsAtMostSixteenCustomColours)
{
    std::vector<std::optional<RgbColor>> used;
    for (uint8_t i = 0; i < 12; ++i)
        used.push_back(RgbColor{i, i, i});
    const std::vector<BackColorChoice> choices = getBackColorChoices(false, used); // 7 fixed + 12
    // The default entry has no colour and is left out, which leaves 19 colours. The first 16 are
    // kept: 7 fixed and the greys 0 to 8, hence 8, 8, 8 at the end.
    const std::vector<RgbColor> custom = getCustomColorsForDialog(choices);
    ASSERT_EQ(custom.size(), 16u);
    EXPECT_EQ(custom[0], (RgbColor{255, 216, 203}));
    EXPECT_EQ(custom[15], (RgbColor{8, 8, 8}));

    // Without a colour of its own, the dialog starts at the first fixed colour of the appearance
    // in force.
    EXPECT_EQ(getColorDialogStart(false, std::nullopt), (RgbColor{255, 216, 203}));
    EXPECT_EQ(getColorDialogStart(true, std::nullopt), (RgbColor{254, 89, 72}));
    EXPECT_EQ(getColorDialogStart(true, RgbColor{1, 2, 3}), (RgbColor{1, 2, 3}));
}

TEST(ConfigHistoryRules, rowMenuNeedsASelectionAndRenameARealEntry)
{
    // The first flag of a row says whether it stands for an entry, the second whether that entry
    // is the last session.
    const struct
    {
        std::vector<SelectedHistoryEntry> rows;
        bool anySelected;
        bool rename;
    } cases[] = {
        {{}, false, false},
        {{{true, false}}, true, true},
        {{{true, true}}, true, false},                  // the last session
        {{{false, false}}, true, false},                // beyond the entries
        {{{true, false}, {true, true}}, true, true},    // only the first row decides
        {{{true, true}, {true, false}}, true, false},
    };
    for (const auto& c : cases)
    {
        const HistoryRowMenuState state = getHistoryRowMenuState(c.rows);
        EXPECT_EQ(state.anySelected, c.anySelected) << c.rows.size();
        EXPECT_EQ(state.renameEnabled, c.rename) << c.rows.size();
    }
}

TEST(ConfigHistoryRules, hidingAColumnWidensTheNameColumnAndShowingItNarrowsIt)
{
    const auto col = [](int type) { return static_cast<kiv::ColumnType>(type); };
    const std::vector<kiv::ColumnAttribute> columns = {{col(0), -107, 1, true}, {col(1), 65, 0, true}, {col(2), 42, 0, true}};
    // The name column stretches and takes up the hidden column's offset: -107 + 42 = -65. The
    // hidden column keeps its 42, so a second toggle can subtract it again and restore the list
    // exactly.
    const std::vector<kiv::ColumnAttribute> logHidden = toggleHistoryColumn(columns, 2);
    EXPECT_EQ(logHidden[0].offset, -65);
    EXPECT_FALSE(logHidden[2].visible);
    EXPECT_EQ(logHidden[2].offset, 42);
    EXPECT_EQ(toggleHistoryColumn(logHidden, 2), columns);

    EXPECT_EQ(toggleHistoryColumn(columns, 0), columns); // the name column stays
    // There is no column 3; an unknown type leaves the list unchanged.
    EXPECT_EQ(toggleHistoryColumn(columns, 3), columns);
}

TEST(ConfigHistoryRules, renameSplitsAtTheLastSeparatorAndDot)
{
    // The three parts joined give the path again, since the prefix keeps its slash and the
    // extension its dot. A dot in a folder name does not count, and a backslash is an ordinary
    // character of the name.
    const struct
    {
        const char* path;
        const char* prefix;
        const char* name;
        const char* extension;
    } cases[] = {
        {"/jobs/Backup.mwr_gui", "/jobs/", "Backup", ".mwr_gui"},
        {"/jobs/a.b.mwr_batch", "/jobs/", "a.b", ".mwr_batch"},
        {"/jo.bs/Backup", "/jo.bs/", "Backup", ""},
        {"Backup.mwr_gui", "", "Backup", ".mwr_gui"},
        {"/jobs/back\\slash.mwr_gui", "/jobs/", "back\\slash", ".mwr_gui"},
    };
    for (const auto& c : cases)
    {
        const RenameParts parts = splitForRename(PathString(c.path));
        EXPECT_EQ(parts.folderPrefix, PathString(c.prefix)) << c.path;
        EXPECT_EQ(parts.jobName, PathString(c.name)) << c.path;
        EXPECT_EQ(parts.extension, PathString(c.extension)) << c.path;
    }
}

TEST(ConfigHistoryRules, renameNeedsANewNameAfterTrimming)
{
    // Surrounding whitespace is removed before the comparison, so a padded old name counts as
    // unchanged and whitespace alone as empty. Blanks inside the name stay.
    const PathString job("Backup");
    EXPECT_EQ(getRenameTarget(L"  Backup2\t", job), PathString("Backup2"));
    EXPECT_EQ(getRenameTarget(L"backup", job), PathString("backup")); // case counts
    EXPECT_EQ(getRenameTarget(L" Backup ", job), std::nullopt);
    EXPECT_EQ(getRenameTarget(L" \r\n\v\f", job), std::nullopt);
    EXPECT_EQ(getRenameTarget(L"", job), std::nullopt);
    EXPECT_TRUE(isRenameAcceptable(L"Backup 2", job));
    EXPECT_FALSE(isRenameAcceptable(L"Backup", job));
}

TEST(ConfigHistoryRules, theRowAtTheFirstRemovedPlaceFollows)
{
    // The arguments are the first removed place and the number of rows left.
    EXPECT_EQ(getRowAfterRemoval(1, 3), 1u);
    EXPECT_EQ(getRowAfterRemoval(3, 3), 2u); // removed at the end: the last row
    EXPECT_EQ(getRowAfterRemoval(0, 0), std::nullopt);
    // Each path ends with a line break, the last one too, and a blank in it is not quoted.
    EXPECT_EQ(formatDeleteItemList({PathString("/a b"), PathString("/c")}), L"/a b\n/c\n");
}
}
